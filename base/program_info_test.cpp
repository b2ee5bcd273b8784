// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/command_line.h"
#include "base/program_info.h"

#include <gtest/gtest.h>
#include <regex>

namespace
{

// Checks the version text against a pattern, and which argument lists the command-line reader
// takes as a request for the version.
TEST(ProgramInfo, VersionTextIsTheNameTheVersionAndOneLicenceLine)
{
    const std::string text = base::versionText("velorin-ephem");
    EXPECT_TRUE(std::regex_match(
        text, std::regex("velorin-ephem \\(Velorin Tracking\\) [0-9]+\\.[0-9]+\\.[0-9]+\n"
                         "Licence GPL-3\\.0-or-later: [^\n]*\n")))
        << text;
    // The pattern accepts any three numbers; this ties the text to the version of this build.
    EXPECT_NE(text.find(base::projectVersion()), std::string::npos);
}

TEST(ProgramInfo, VersionIsAskedByTheOptionBeforeTheEndOfOptions)
{
    struct Case
    {
        std::vector<std::string> args;
        bool asks;
    };
    // "--versions" shows that a longer word is not taken for the option, and the last case that
    // "--" turns a following --version into an ordinary argument.
    const Case cases[] = {
        {{"--version"}, true}, {{"--setup", "Home.dat", "--version"}, true},
        {{}, false},           {{"--versions"}, false},
        {{"-v"}, false},       {{"--", "--version"}, false},
    };
    for (const Case& c : cases)
    {
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        EXPECT_EQ(base::readCommandLine(c.args, {}, 1).version, c.asks);
    }
}

} // namespace
