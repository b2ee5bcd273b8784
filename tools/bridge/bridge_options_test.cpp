// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/bridge_options.h"

#include <gtest/gtest.h>

namespace bridge
{
namespace
{

TEST(BridgeOptions, DefaultsWithOnlyTheSetupFile)
{
    const ParseResult r = parseOptions({"--setup", "Home.dat"});
    ASSERT_EQ(r.error, "");
    const BridgeOptions& o = r.options;
    EXPECT_EQ(o.setupPath, "Home.dat");
    EXPECT_EQ(endpointText(o.rotctld), "127.0.0.1:4533");
    EXPECT_FALSE(o.rigctld);
    EXPECT_EQ(o.linkPath, "./COM1");
    EXPECT_FALSE(o.forceLink);
    EXPECT_FALSE(o.drive);
    EXPECT_EQ(o.timeoutMs, 2000);
    EXPECT_EQ(o.retryS, 10);
    EXPECT_EQ(o.levelMs, 100);
    EXPECT_EQ(o.paceUs, 1042);
    EXPECT_FALSE(o.logTrace);
    EXPECT_EQ(o.watchdogMs, 2000);
    // The longest period, 2.5 minutes, and a margin.
    EXPECT_EQ(o.pttWatchdogS, 180);
    EXPECT_EQ(o.pollMs, 10);
    EXPECT_EQ(o.targetLeadDeg, 10.0);
    EXPECT_EQ(o.levelName, "STRENGTH");
    EXPECT_EQ(levelScaleFor(o).lowDb, -54.0);
    EXPECT_EQ(levelScaleFor(o).highDb, 60.0);
}

TEST(BridgeOptions, EveryOptionIsTaken)
{
    const ParseResult r = parseOptions({"--setup",
                                        "s.dat",
                                        "--rotctld",
                                        "10.0.0.2:4600",
                                        "--rigctld",
                                        "localhost:4532",
                                        "--link",
                                        "COM2",
                                        "--drive",
                                        "target",
                                        "--timeout-ms",
                                        "250",
                                        "--log",
                                        "b.log",
                                        "--watchdog-ms",
                                        "1500",
                                        "--target-lead",
                                        "7.5",
                                        "--speed",
                                        "40",
                                        "--level",
                                        "RAWSTR",
                                        "--level-scale",
                                        "-10:90",
                                        "--poll-ms",
                                        "0",
                                        "--force-link",
                                        "--ptt-watchdog-s",
                                        "300",
                                        "--retry-s",
                                        "3",
                                        "--level-ms",
                                        "250",
                                        "--pace-us",
                                        "0",
                                        "--log-trace"});
    ASSERT_EQ(r.error, "");
    const BridgeOptions& o = r.options;
    EXPECT_EQ(endpointText(o.rotctld), "10.0.0.2:4600");
    ASSERT_TRUE(o.rigctld);
    EXPECT_EQ(endpointText(*o.rigctld), "localhost:4532");
    EXPECT_EQ(o.linkPath, "COM2");
    EXPECT_TRUE(o.forceLink);
    EXPECT_EQ(o.drive, DriveMode::Target);
    EXPECT_EQ(o.timeoutMs, 250);
    EXPECT_EQ(o.logPath, "b.log");
    EXPECT_EQ(o.watchdogMs, 1500);
    EXPECT_EQ(o.pttWatchdogS, 300);
    EXPECT_EQ(o.pollMs, 0);
    EXPECT_EQ(o.retryS, 3);
    EXPECT_EQ(o.levelMs, 250);
    EXPECT_EQ(o.paceUs, 0);
    EXPECT_TRUE(o.logTrace);
    EXPECT_EQ(o.targetLeadDeg, 7.5);
    EXPECT_EQ(o.speed, 40);
    EXPECT_EQ(o.levelName, "RAWSTR");
    EXPECT_EQ(levelScaleFor(o).lowDb, -10.0);
    EXPECT_EQ(levelScaleFor(o).highDb, 90.0);
    EXPECT_EQ(parseOptions({"--setup", "s", "--drive", "move"}).options.drive, DriveMode::Move);
    EXPECT_EQ(levelScaleFor(parseOptions({"--setup", "s", "--level", "RAWSTR"}).options).highDb,
              255.0);
}

TEST(BridgeOptions, RefusalsNameTheOption)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{}, "no setup file (--setup FILE)"},
        {{"--setup", "s", "--rotctld", "4533"}, "bad value for --rotctld: 4533"},
        {{"--setup", "s", "--drive", "goto"}, "bad value for --drive: goto"},
        {{"--setup", "s", "--timeout-ms", "0"}, "bad value for --timeout-ms: 0"},
        {{"--setup", "s", "--watchdog-ms", "2s"}, "bad value for --watchdog-ms: 2s"},
        {{"--setup", "s", "--ptt-watchdog-s", "0"}, "bad value for --ptt-watchdog-s: 0"},
        {{"--setup", "s", "--poll-ms", "1001"}, "bad value for --poll-ms: 1001"},
        {{"--setup", "s", "--target-lead", "-1"}, "bad value for --target-lead: -1"},
        {{"--setup", "s", "--speed", "101"}, "bad value for --speed: 101"},
        {{"--setup", "s", "--level", "SWR"}, "bad value for --level: SWR"},
        {{"--setup", "s", "--level-scale", "5:5"}, "bad value for --level-scale: 5:5"},
        {{"--setup", "s", "--level-scale", "6:-54"}, "bad value for --level-scale: 6:-54"},
        {{"--setup", "s", "--retry-s", "-1"}, "bad value for --retry-s: -1"},
        {{"--setup", "s", "--level-ms", "0.5"}, "bad value for --level-ms: 0.5"},
        {{"--setup", "s", "--pace-us", "fast"}, "bad value for --pace-us: fast"},
        {{"--setup", "s", "--level-scale", "-54"}, "bad value for --level-scale: -54"},
        {{"--setup", "s", "--link"}, "--link needs a value"},
        {{"--setup", "s", "--baud", "9600"}, "unknown option --baud"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parseOptions(c.args).error, c.error);
    }
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
}

TEST(BridgeOptions, TheHelpNamesEveryOption)
{
    const std::string help = usageText();
    for (const char* name :
         {"--setup", "--rotctld", "--rigctld", "--link", "--force-link", "--drive", "--target-lead",
          "--speed", "--poll-ms", "--timeout-ms", "--watchdog-ms", "--ptt-watchdog-s", "--level",
          "--level-scale", "--log", "--retry-s", "--level-ms", "--pace-us", "--log-trace"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    // The safe default drive, and why.
    EXPECT_NE(help.find("(default: target when the backend\n                        can go to a "
                        "position, otherwise move: a bridge that is\n                        "
                        "killed leaves the rotator at most the target lead away"),
              std::string::npos);
}

} // namespace
} // namespace bridge
