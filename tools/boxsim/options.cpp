// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/boxsim/options.h"

#include "base/command_line.h"

#include <cmath>
#include <limits>

namespace boxsim
{
namespace
{

// Turns the command line into the simulator's options and refuses values it cannot run with. One
// table ties each option name to a setter that writes straight into a SimOptions field, or into a
// local count for the level and its swing. parseOptions has the table applied to the arguments
// first and then checks what depends on several options together, so their order on the command
// line does not matter. The same table, built on throwaway targets, yields the list of names.
bool toCount(const std::string& text, long& value)
{
    long long v = 0;
    // The upper limit is that of long, which can be narrower than long long, so the cast below
    // loses nothing. A negative number is refused here, and value then keeps what it had.
    if (!base::optionInteger(text, 0, std::numeric_limits<long>::max(), v))
        return false;
    value = static_cast<long>(v);
    return true;
}

// The match is exact, so "bin" is refused; format is written only on a match.
bool toFormat(const std::string& text, box::SensorFormat& format)
{
    if (text == "BIN")
    {
        format = box::SensorFormat::Bin;
        return true;
    }
    if (text == "BCD")
    {
        format = box::SensorFormat::Bcd;
        return true;
    }
    return false;
}

// Returns the first rule the axis breaks, led by its name, or an empty string when it keeps them
// all.
std::string checkAxis(const char* name, const box::AxisConfig& a)
{
    const std::string n = name;
    // Equal limits are refused too: --az-min 360 against the default maximum of 360 leaves no
    // travel.
    if (a.minDeg >= a.maxDeg)
        return n + " limits: min must be below max";
    // Both limits belong to the travel: with 0 to 90 a start at 90 passes and one at 91 does not.
    if (a.startDeg < a.minDeg || a.startDeg > a.maxDeg)
        return n + " start position outside the limits";
    if (a.speedDegPerS < 0.0)
        return n + " speed must not be negative";
    // A range of 0 is refused only for BIN, whose full scale it gives; with BCD it passes.
    if (a.sensor.format == box::SensorFormat::Bin && a.sensor.rangeDeg == 0.0)
        return n + " range must not be 0 with BIN";
    return {};
}

} // namespace

// The defaults are written out by hand here, so a changed default in the configuration needs a
// change in this text as well. The test looks for each table name followed by a space or a comma.
std::string usageText()
{
    return "Usage: velorin-boxsim [options]\n"
           "Simulates the antenna interface box on a pseudo-terminal linked at PATH.\n"
           "\n"
           "  --link PATH              symlink to the pty slave (default ./COM1); refused when\n"
           "                           another tool serves there or PATH holds a link of the\n"
           "                           user's\n"
           "  --force-link             replace a symbolic link at PATH that no tool made\n"
           "  --az-speed DEG_S         azimuth motor speed (default 2)\n"
           "  --el-speed DEG_S         elevation motor speed (default 1)\n"
           "  --az-min DEG, --az-max DEG   azimuth limits (default 0, 360)\n"
           "  --el-min DEG, --el-max DEG   elevation limits (default 0, 90)\n"
           "  --az DEG, --el DEG       start position (default 180, 0)\n"
           "  --az-format BIN|BCD      azimuth sensor encoding (default BIN)\n"
           "  --az-range DEG           degrees of the full BIN scale (default 360)\n"
           "  --az-offset DEG          angle at sensor reading zero (default 0)\n"
           "  --el-format, --el-range, --el-offset   the same for elevation\n"
           "  --level N                signal level byte 0..255 (default 100)\n"
           "  --level-swing N          let the level swing by +-N over 60 s (default 0)\n"
           "  --jam-azimuth, --jam-elevation   the axis stands still while its motor runs\n"
           "  --pace, --no-pace        answer after the 9600 bit/s wire time (default) or at once\n"
           "  --stop-after N           stop answering after N commands\n"
           "  --hangup-after N         close the pty after N commands and end\n"
           "  --stray-every N          send an unsolicited byte (85) after every N-th answer\n"
           "  --stray-bytes-per-min N  send unsolicited bytes of random values at random\n"
           "                           moments, N a minute on average (default 0: none)\n"
           "  --seed S                 seed of those moments and values (default 1)\n"
           "  --log FILE               one JSON line per command: ms, command, answer\n"
           "  --state FILE             current position, motors and mode, kept up to date\n"
           "  --help                   this text\n"
           "  --version                the version\n"
           "\n"
           "Exit status 2: refused at the start (the command line or the link path).\n";
}

namespace
{

// The options, a row each; the level and its swing read as counts, checked after.
base::OptionTable optionTable(SimOptions& o, long& level, long& swing)
{
    box::AxisConfig& az = o.box.azimuth;
    box::AxisConfig& el = o.box.elevation;
    // The inner lambda refers to the field itself, not to the parameter of this helper, so it
    // still works after the helper has returned. The field must outlive the table.
    const auto real = [](double& target)
    {
        return base::acceptIf([&target](const std::string& v)
                              { return base::optionNumber(v, target); });
    };
    const auto count = [](long& target)
    { return base::acceptIf([&target](const std::string& v) { return toCount(v, target); }); };
    const auto format = [](box::SensorFormat& target)
    { return base::acceptIf([&target](const std::string& v) { return toFormat(v, target); }); };
    // A null second column marks an option that takes no value; otherwise it is the value's name,
    // shown when the value is missing. A setter returns an empty string to accept, as the two pace
    // rows do after their assignment.
    return {
        {"--link", "PATH", base::setText(o.linkPath)},
        {"--force-link", nullptr, base::setFlag(o.forceLink)},
        {"--az-speed", "DEG_S", real(az.speedDegPerS)},
        {"--el-speed", "DEG_S", real(el.speedDegPerS)},
        {"--az-min", "DEG", real(az.minDeg)},
        {"--az-max", "DEG", real(az.maxDeg)},
        {"--el-min", "DEG", real(el.minDeg)},
        {"--el-max", "DEG", real(el.maxDeg)},
        {"--az", "DEG", real(az.startDeg)},
        {"--el", "DEG", real(el.startDeg)},
        {"--az-format", "BIN|BCD", format(az.sensor.format)},
        {"--el-format", "BIN|BCD", format(el.sensor.format)},
        {"--az-range", "DEG", real(az.sensor.rangeDeg)},
        {"--el-range", "DEG", real(el.sensor.rangeDeg)},
        {"--az-offset", "DEG", real(az.sensor.offsetDeg)},
        {"--el-offset", "DEG", real(el.sensor.offsetDeg)},
        {"--level", "N", count(level)},
        {"--level-swing", "N", count(swing)},
        {"--jam-azimuth", nullptr, base::setFlag(az.jammed)},
        {"--jam-elevation", nullptr, base::setFlag(el.jammed)},
        {"--pace", nullptr,
         [&o](const std::string&) { return o.server.pace = true, std::string(); }},
        {"--no-pace", nullptr,
         [&o](const std::string&) { return o.server.pace = false, std::string(); }},
        {"--stop-after", "N", count(o.server.stopAfter)},
        {"--hangup-after", "N", count(o.server.hangupAfter)},
        {"--stray-every", "N", count(o.server.strayEvery)},
        {"--stray-bytes-per-min", "N",
         base::acceptIf(
             [&o](const std::string& v)
             {
                 // The number lands in the field before its range is checked, so a refused -1
                 // stays there; the caller must look at the error before using the options. 0
                 // passes and means no stray bytes.
                 return base::optionNumber(v, o.server.strayPerMinute) &&
                        o.server.strayPerMinute >= 0.0 && std::isfinite(o.server.strayPerMinute);
             })},
        {"--seed", "S", count(o.server.straySeed)},
        {"--log", "FILE", base::setText(o.server.logPath)},
        {"--state", "FILE", base::setText(o.server.statePath)},
    };
}

} // namespace

std::vector<std::string> optionNames()
{
    // The table needs live targets to refer to, but no setter is called, so these are never
    // written. --help and --version are not rows and do not appear in the result.
    SimOptions scratch;
    long level = 0;
    long swing = 0;
    std::vector<std::string> names;
    for (const base::Option& row : optionTable(scratch, level, swing))
        names.push_back(row.name);
    return names;
}

ParseResult parseOptions(const std::vector<std::string>& args)
{
    ParseResult r;
    SimOptions& o = r.options;
    box::AxisConfig& az = o.box.azimuth;
    box::AxisConfig& el = o.box.elevation;
    // The counts start from the configured values, so an option left out keeps its default when
    // they are copied back.
    long level = o.box.levelBase;
    long swing = o.box.levelSwing;
    const base::OptionTable table = optionTable(o, level, swing);
    const base::CommandLineRead read = base::readCommandLine(args, table);
    o.help = read.help;
    o.version = read.version;
    r.error = read.refusal;
    // Help, version and a refusal go ahead of the checks below: --level 300 --help shows the help
    // and not a range error.
    if (o.help || o.version || !r.error.empty())
        return r;

    // Only the upper end needs a test, as toCount has refused negatives. It comes before the
    // casts, so both values fit an int.
    if (level > 255 || swing > 255)
    {
        r.error = "level and swing must lie within 0..255";
        return r;
    }
    o.box.levelBase = static_cast<int>(level);
    o.box.levelSwing = static_cast<int>(swing);
    // Checked once all options are in, against the final limits: --az 400 --az-max 530 passes,
    // although 400 lies beyond the default maximum. Elevation is checked only when azimuth has
    // passed, so one message is reported.
    r.error = checkAxis("azimuth", az);
    if (r.error.empty())
        r.error = checkAxis("elevation", el);
    return r;
}

} // namespace boxsim
