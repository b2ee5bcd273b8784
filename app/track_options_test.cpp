/*
 * Checks the defaults, accepted values and exact error messages of the command line, each case
 * through a fresh call of readTrackOptions, so that no case sees another's values.
 */
#include "app/track_options.h"

#include <gtest/gtest.h>

namespace app
{
namespace
{

TEST(TrackOptions, TheStallCheckIsSettable)
{
    const TrackOptionsResult none = readTrackOptions({});
    EXPECT_EQ(none.error, "");
    // With no arguments nothing is stored, so these are the initial values of StallLimits, which
    // the usage text also quotes.
    EXPECT_FLOAT_EQ(none.options.stall.minimumMoveDeg, 1.0f);
    EXPECT_DOUBLE_EQ(none.options.stall.windowS, 10.0);

    const TrackOptionsResult set = readTrackOptions({"--stall-deg", "0.5", "--stall-s", "20"});
    EXPECT_EQ(set.error, "");
    EXPECT_FLOAT_EQ(set.options.stall.minimumMoveDeg, 0.5f);
    EXPECT_DOUBLE_EQ(set.options.stall.windowS, 20.0);
    EXPECT_DOUBLE_EQ(readTrackOptions({"--stall-s", "0"}).options.stall.windowS, 0.0)
        << "0 switches the check off";

    struct Refused
    {
        std::vector<std::string> args;
        const char* error;
    };
    // Zero is refused for the angle though accepted for the time. The last two rows cover an
    // option with its value left out and a bare file name, which is not taken as a setup file.
    const Refused refused[] = {
        {{"--stall-deg", "0"}, "bad value for --stall-deg: 0"},
        {{"--stall-deg", "-1"}, "bad value for --stall-deg: -1"},
        {{"--stall-s", "-5"}, "bad value for --stall-s: -5"},
        {{"--stall-s", "ten"}, "bad value for --stall-s: ten"},
        {{"--stall-s"}, "--stall-s needs a value"},
        {{"Home.dat"}, "unknown option Home.dat"},
    };
    for (const Refused& c : refused)
        EXPECT_EQ(readTrackOptions(c.args).error, c.error);
    EXPECT_TRUE(readTrackOptions({"--help"}).options.help);
    EXPECT_NE(trackUsageText().find("--stall-s S"), std::string::npos);
}

} // namespace
} // namespace app
