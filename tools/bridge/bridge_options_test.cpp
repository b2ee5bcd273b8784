// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/command_line_testing.h"
#include "tools/bridge/bridge_options.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bridge
{
namespace
{

using base::joinedValues;

// Gives only the one required option and pins the defaults a user gets by leaving out the rest.
// The help states the same numbers in its own text, so a default changed on purpose needs both
// updated.
TEST(BridgeOptions, DefaultsWithOnlyTheSetupFile)
{
    const ParseResult r = parseOptions({"--setup", "Home.dat"});
    ASSERT_EQ(r.error, "");
    const BridgeOptions& o = r.options;
    EXPECT_EQ(o.setupPath, "Home.dat");
    EXPECT_EQ(endpointText(o.rotctld), "127.0.0.1:4533");
    // Empty means that no rigctld is used, which is different from a default address as rotctld
    // has.
    EXPECT_FALSE(o.rigctld);
    EXPECT_EQ(o.linkPath, "./COM1");
    EXPECT_FALSE(o.forceLink);
    // Left undecided by the parser, to be settled by what the backend can do.
    EXPECT_FALSE(o.drive);
    EXPECT_EQ(o.timeoutMs, 2000);
    EXPECT_EQ(o.retryS, 10);
    EXPECT_EQ(o.levelMs, 100);
    // Ten bits at 9600 baud take 10 / 9600 s = 1041.7 us, rounded up to 1042.
    EXPECT_EQ(o.paceUs, 1042);
    EXPECT_FALSE(o.logTrace);
    EXPECT_EQ(o.watchdogMs, 2000);
    // The longest period, 2.5 minutes, and a margin.
    EXPECT_EQ(o.pttWatchdogS, 180);
    EXPECT_EQ(o.pollMs, 10);
    EXPECT_EQ(o.targetLeadDeg, 10.0);
    EXPECT_EQ(o.levelName, "STRENGTH");
    // Read through levelScaleFor(), as the optional in the options stays empty until --level-scale
    // is given.
    EXPECT_EQ(levelScaleFor(o).lowDb, -54.0);
    EXPECT_EQ(levelScaleFor(o).highDb, 60.0);
}

// Gives every row of the table a value that differs from its default, so an option that is
// accepted but not stored shows up in the checks below.
TEST(BridgeOptions, EveryOptionIsTaken)
{
    // The two flags stand among options with values: if --force-link swallowed the next word,
    // --ptt-watchdog-s would be lost. The zeros for --poll-ms and --pace-us are the lowest values
    // allowed, and -10:90 starts with a sign, which must not be taken for an option.
    const std::vector<std::string> separate = {"--setup",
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
                                               "--log-trace"};
    // The same arguments run twice, as separate words and as --name=VALUE. joinedValues() is told
    // the two flags because they have no value to be joined with.
    for (const bool join : {false, true})
    {
        SCOPED_TRACE(join ? "--name=VALUE" : "--name VALUE");
        const ParseResult r =
            parseOptions(join ? joinedValues(separate, {"--force-link", "--log-trace"}) : separate);
        // An assertion ends the whole test, so if the first spelling is refused the second is not
        // tried.
        ASSERT_EQ(r.error, "");
        const BridgeOptions& o = r.options;
        EXPECT_EQ(endpointText(o.rotctld), "10.0.0.2:4600");
        // Must come before the dereference in the next check, which needs an endpoint to be there.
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
        // 7.5 has an exact binary form, so comparing doubles for equality is sound here.
        EXPECT_EQ(o.targetLeadDeg, 7.5);
        EXPECT_EQ(o.speed, 40);
        EXPECT_EQ(o.levelName, "RAWSTR");
        // RAWSTR alone would give 0 and 255; -10 and 90 show that the given scale goes first.
        EXPECT_EQ(levelScaleFor(o).lowDb, -10.0);
        EXPECT_EQ(levelScaleFor(o).highDb, 90.0);
        // The other drive word needs a command line of its own, since the list above already uses
        // --drive and an option may be given only once.
        EXPECT_EQ(parseOptions({"--setup", "s", "--drive", "move"}).options.drive, DriveMode::Move);
        // The counterpart of the scale check above: with no --level-scale, the name alone selects
        // 255 as the top.
        EXPECT_EQ(levelScaleFor(parseOptions({"--setup", "s", "--level", "RAWSTR"}).options).highDb,
                  255.0);
    }
}

// Compares the complete message, so the wording that comes from the shared command line reader is
// pinned here along with the limits of this table.
TEST(BridgeOptions, RefusalsNameTheOption)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* error;
    };
    // The first row alone lacks --setup, as that error appears only when nothing else was refused.
    // Several values lie just past a limit: 0 where 1 is the lowest, 1001 for --poll-ms, 101 for
    // --speed, and 5:5 where LOW has to be below HIGH. "2s" and "0.5" show that a whole number
    // takes no unit and no fraction, and "--rot" that a shortened name does not match --rotctld.
    const Case cases[] = {
        {{}, "no setup file (--setup FILE)"},
        {{"--setup", "s", "--rotctld", "4533"}, "--rotctld: invalid value '4533'"},
        {{"--setup", "s", "--drive", "goto"}, "--drive: invalid value 'goto'"},
        {{"--setup", "s", "--timeout-ms", "0"}, "--timeout-ms: invalid value '0'"},
        {{"--setup", "s", "--watchdog-ms", "2s"}, "--watchdog-ms: invalid value '2s'"},
        {{"--setup", "s", "--ptt-watchdog-s", "0"}, "--ptt-watchdog-s: invalid value '0'"},
        {{"--setup", "s", "--poll-ms", "1001"}, "--poll-ms: invalid value '1001'"},
        {{"--setup", "s", "--target-lead", "-1"}, "--target-lead: invalid value '-1'"},
        {{"--setup", "s", "--speed", "101"}, "--speed: invalid value '101'"},
        {{"--setup", "s", "--level", "SWR"}, "--level: invalid value 'SWR'"},
        {{"--setup", "s", "--level-scale", "5:5"}, "--level-scale: invalid value '5:5'"},
        {{"--setup", "s", "--level-scale", "6:-54"}, "--level-scale: invalid value '6:-54'"},
        {{"--setup", "s", "--retry-s", "-1"}, "--retry-s: invalid value '-1'"},
        {{"--setup", "s", "--level-ms", "0.5"}, "--level-ms: invalid value '0.5'"},
        {{"--setup", "s", "--pace-us", "fast"}, "--pace-us: invalid value 'fast'"},
        {{"--setup", "s", "--level-scale", "-54"}, "--level-scale: invalid value '-54'"},
        {{"--setup", "s", "--link"}, "option '--link' needs a value: PATH"},
        {{"--setup", "s", "--baud", "9600"}, "unknown option '--baud'"},
        {{"--setup", "s", "--rot", "h:1"}, "unknown option '--rot'"},
        {{"--setup", "s", "--force-link=1"}, "option '--force-link' takes no value"},
        {{"--setup=s", "--speed=5", "--speed=6"}, "option '--speed' given more than once"},
        {{"--setup", "s", "COM1"}, "unexpected argument 'COM1'"},
    };
    for (const Case& c : cases)
    {
        // Puts the expected message into a failure's output, which tells the rows of the loop
        // apart.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parseOptions(c.args).error, c.error);
    }
    // None of these three has a setup file, and help or version must come through all the same.
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    // 0 is below the lowest speed, yet the request for help is still reported.
    EXPECT_TRUE(parseOptions({"--speed", "0", "-h"}).options.help);
    EXPECT_TRUE(parseOptions({"--version"}).options.version);
}

TEST(BridgeOptions, TheHelpNamesEveryOption)
{
    // The lookup below includes the space after the name, so that "--log" is not found in
    // "--log-trace", nor "--level" in "--level-ms". It runs one way only: a name in the help that
    // has no row in the table, such as --help, is not noticed.
    const std::string help = usageText();
    // The shell completion offers what the help names.
    for (const std::string& name : optionNames())
        EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name;
    // The safe default drive, and why.
    EXPECT_NE(help.find("(default: target when the backend\n                        can go to a "
                        "position, otherwise move: a bridge that is\n                        "
                        "killed leaves the rotator at most the target lead away"),
              std::string::npos);
}

} // namespace
} // namespace bridge
