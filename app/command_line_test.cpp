#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{

struct Case
{
    const char* name;
    std::vector<std::string> args;
    std::optional<int> status;
    const char* outStart; // what standard output begins with
    const char* err;      // standard error, whole
};

TEST(TrackCommandLine, StartsWithNoArgumentAndAnswersOrRefusesAnyOther)
{
    const Case cases[] = {
        {"no argument: the program starts", {}, std::nullopt, "", ""},
        {"--help", {"--help"}, 0, "Usage: velorin-track [--help] [--version]\n", ""},
        {"-h", {"-h"}, 0, "Usage: velorin-track", ""},
        {"--version", {"--version"}, 0, "velorin-track (Velorin Tracking) ", ""},
        {"unknown option",
         {"--bogus"},
         2,
         "",
         "velorin-track: unknown option '--bogus'\nTry 'velorin-track --help' for more "
         "information.\n"},
        {"a file name",
         {"Home.dat"},
         2,
         "",
         "velorin-track: unexpected argument 'Home.dat'\nTry 'velorin-track --help' for more "
         "information.\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(app::answerCommandLine(c.args, out, err), c.status);
        EXPECT_EQ(out.str().rfind(c.outStart, 0), 0u) << out.str();
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(TrackCommandLine, AnOutputThatCannotBeWrittenIsAFailure)
{
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(app::answerCommandLine({"--help"}, out, err), 1);
}

} // namespace
