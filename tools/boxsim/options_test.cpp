// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/command_line_testing.h"
#include "tools/boxsim/options.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace boxsim
{
namespace
{

using base::joinedValues;

// Checks the simulator's command line through its public functions, without a pty or a server. The
// tests cover the defaults, the way of each given value into its field in both spellings, the
// exact wording of refusals, and the agreement of the help text with the option table. Each test
// parses afresh and shares no state with the others, so they can run in any order.
TEST(BoxsimOptions, Defaults)
{
    const ParseResult r = parseOptions({});
    // An assertion and not an expectation: after a refusal the fields checked below would say
    // nothing about the defaults.
    ASSERT_EQ(r.error, "");
    const SimOptions& o = r.options;
    EXPECT_EQ(o.linkPath, "./COM1");
    // The expected numbers repeat those in the help text, so a new default has to be changed in
    // both places.
    EXPECT_DOUBLE_EQ(o.box.azimuth.speedDegPerS, 2.0);
    EXPECT_DOUBLE_EQ(o.box.elevation.speedDegPerS, 1.0);
    EXPECT_EQ(o.box.azimuth.sensor.format, box::SensorFormat::Bin);
    EXPECT_DOUBLE_EQ(o.box.azimuth.sensor.rangeDeg, 360.0);
    EXPECT_TRUE(o.server.pace);
    EXPECT_EQ(o.server.stopAfter, 0);
    // One check for both axes; it fails when either is jammed.
    EXPECT_FALSE(o.box.azimuth.jammed || o.box.elevation.jammed);
    EXPECT_FALSE(o.forceLink);
    EXPECT_FALSE(o.help);
}

// The numbers differ from the defaults, and those of azimuth differ from their elevation
// counterparts, so a row bound to the wrong axis or never applied shows up.
TEST(BoxsimOptions, EveryOptionReachesItsField)
{
    // The values must also pass the checks across options: the start of 200 lies within -10 to
    // 530, and 5 within -2 to 95.
    const std::vector<std::string> separate = {"--link",
                                               "x/COM2",
                                               "--az-speed",
                                               "3.5",
                                               "--el-speed",
                                               "0.5",
                                               "--az-min",
                                               "-10",
                                               "--az-max",
                                               "530",
                                               "--el-min",
                                               "-2",
                                               "--el-max",
                                               "95",
                                               "--az",
                                               "200",
                                               "--el",
                                               "5",
                                               "--az-format",
                                               "BCD",
                                               "--az-offset",
                                               "180",
                                               "--el-format",
                                               "BIN",
                                               "--el-range",
                                               "180",
                                               "--el-offset",
                                               "-5",
                                               "--az-range",
                                               "450",
                                               "--level",
                                               "200",
                                               "--level-swing",
                                               "20",
                                               "--no-pace",
                                               "--stop-after",
                                               "7",
                                               "--hangup-after",
                                               "9",
                                               "--stray-every",
                                               "3",
                                               "--stray-bytes-per-min",
                                               "2.5",
                                               "--seed",
                                               "42",
                                               "--log",
                                               "cmd.log",
                                               "--state",
                                               "box.state",
                                               "--force-link",
                                               "--jam-elevation"};
    // The same arguments go through twice, first with name and value as separate items and then
    // joined by an equals sign; both rounds must give the same fields.
    for (const bool join : {false, true})
    {
        SCOPED_TRACE(join ? "--name=VALUE" : "--name VALUE");
        // The second argument names the options without a value, which have nothing to be joined
        // with. A flag added to the list above belongs here too.
        const ParseResult r = parseOptions(
            join ? joinedValues(separate, {"--no-pace", "--force-link", "--jam-elevation"})
                 : separate);
        ASSERT_EQ(r.error, "");
        const SimOptions& o = r.options;
        EXPECT_EQ(o.linkPath, "x/COM2");
        EXPECT_DOUBLE_EQ(o.box.azimuth.speedDegPerS, 3.5);
        EXPECT_DOUBLE_EQ(o.box.elevation.speedDegPerS, 0.5);
        EXPECT_DOUBLE_EQ(o.box.azimuth.minDeg, -10.0);
        EXPECT_DOUBLE_EQ(o.box.azimuth.maxDeg, 530.0);
        EXPECT_DOUBLE_EQ(o.box.elevation.minDeg, -2.0);
        EXPECT_DOUBLE_EQ(o.box.elevation.maxDeg, 95.0);
        EXPECT_DOUBLE_EQ(o.box.azimuth.startDeg, 200.0);
        EXPECT_DOUBLE_EQ(o.box.elevation.startDeg, 5.0);
        EXPECT_EQ(o.box.azimuth.sensor.format, box::SensorFormat::Bcd);
        EXPECT_DOUBLE_EQ(o.box.azimuth.sensor.rangeDeg, 450.0);
        EXPECT_DOUBLE_EQ(o.box.azimuth.sensor.offsetDeg, 180.0);
        // BIN is the default as well, so what this shows is that --az-format BCD left the
        // elevation alone.
        EXPECT_EQ(o.box.elevation.sensor.format, box::SensorFormat::Bin);
        EXPECT_DOUBLE_EQ(o.box.elevation.sensor.rangeDeg, 180.0);
        EXPECT_DOUBLE_EQ(o.box.elevation.sensor.offsetDeg, -5.0);
        EXPECT_EQ(o.box.levelBase, 200);
        EXPECT_EQ(o.box.levelSwing, 20);
        EXPECT_FALSE(o.server.pace);
        EXPECT_EQ(o.server.stopAfter, 7);
        EXPECT_EQ(o.server.hangupAfter, 9);
        EXPECT_EQ(o.server.strayEvery, 3);
        EXPECT_DOUBLE_EQ(o.server.strayPerMinute, 2.5);
        EXPECT_EQ(o.server.straySeed, 42);
        EXPECT_EQ(o.server.logPath, "cmd.log");
        EXPECT_EQ(o.server.statePath, "box.state");
        EXPECT_TRUE(o.box.elevation.jammed);
        // Only --jam-elevation is in the list, so a mix-up of the two flags would show here; the
        // line after it tries --jam-azimuth in a parse of its own.
        EXPECT_FALSE(o.box.azimuth.jammed);
        EXPECT_TRUE(parseOptions({"--jam-azimuth"}).options.box.azimuth.jammed);
        EXPECT_TRUE(o.forceLink);
    }
}

TEST(BoxsimOptions, HelpAndRefusals)
{
    // Help is recognised after another option with its value, not only as the first argument.
    EXPECT_TRUE(parseOptions({"--level", "3", "--help"}).options.help);

    struct Case
    {
        std::vector<std::string> args;
        const char* error;
    };
    // The cases down to --stray-bytes-per-min are refused while the arguments are read, those from
    // --level on by the checks that follow. An abbreviated name is not accepted, and a repeated
    // option is caught even when its two spellings differ. The later cases give one option and
    // lean on the defaults: --az-min 360 meets the maximum of 360, and --el 91 lies just above the
    // limit of 90.
    const Case cases[] = {
        {{"--speed", "2"}, "unknown option '--speed'"},
        {{"--az-sp", "2"}, "unknown option '--az-sp'"},
        {{"--pace=no"}, "option '--pace' takes no value"},
        {{"--az=1", "--az", "2"}, "option '--az' given more than once"},
        {{"COM1"}, "unexpected argument 'COM1'"},
        {{"--az"}, "option '--az' needs a value: DEG"},
        {{"--az", "12x"}, "--az: invalid value '12x'"},
        {{"--az-format", "bin"}, "--az-format: invalid value 'bin'"},
        {{"--stop-after", "-1"}, "--stop-after: invalid value '-1'"},
        {{"--stray-bytes-per-min", "-1"}, "--stray-bytes-per-min: invalid value '-1'"},
        {{"--level", "256"}, "level and swing must lie within 0..255"},
        {{"--az-min", "360"}, "azimuth limits: min must be below max"},
        {{"--el", "91"}, "elevation start position outside the limits"},
        {{"--el-speed", "-1"}, "elevation speed must not be negative"},
        {{"--az-range", "0"}, "azimuth range must not be 0 with BIN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        // The whole text is compared, so a reworded message fails, and so does a command line that
        // is accepted, as its error is empty.
        EXPECT_EQ(parseOptions(c.args).error, c.error);
    }
    // The counterpart of the last case: the same range of 0 is accepted once the format is BCD.
    EXPECT_EQ(parseOptions({"--az-format", "BCD", "--az-range", "0"}).error, "");
}

TEST(BoxsimOptions, TheHelpNamesEveryOptionOfTheTable)
{
    // The shell completion offers what the help names.
    const std::string help = usageText();
    // This works one way only: an option missing from the help is found, a name in the help that
    // the table lacks is not.
    for (const std::string& name : optionNames())
    {
        // The character after the name keeps a longer option from standing in for a shorter one:
        // without it "--az" would be found in "--az-speed". A name at the very end of a help line
        // would not count.
        EXPECT_TRUE(help.find(name + " ") != std::string::npos ||
                    help.find(name + ",") != std::string::npos)
            << name;
    }
}

} // namespace
} // namespace boxsim
