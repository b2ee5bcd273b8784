// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/boxsim/options.h"

#include "base/command_line.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace boxsim
{
namespace
{

bool toCount(const std::string& text, long& value)
{
    long long v = 0;
    if (!base::optionInteger(text, 0, std::numeric_limits<long>::max(), v))
        return false;
    value = static_cast<long>(v);
    return true;
}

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

std::string checkAxis(const char* name, const box::AxisConfig& a)
{
    const std::string n = name;
    if (a.minDeg >= a.maxDeg)
        return n + " limits: min must be below max";
    if (a.startDeg < a.minDeg || a.startDeg > a.maxDeg)
        return n + " start position outside the limits";
    if (a.speedDegPerS < 0.0)
        return n + " speed must not be negative";
    if (a.sensor.format == box::SensorFormat::Bin && a.sensor.rangeDeg == 0.0)
        return n + " range must not be 0 with BIN";
    return {};
}

} // namespace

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
           "\n"
           "Exit status 2: refused at the start (the command line or the link path).\n";
}

ParseResult parseOptions(const std::vector<std::string>& args)
{
    ParseResult r;
    SimOptions& o = r.options;
    box::AxisConfig& az = o.box.azimuth;
    box::AxisConfig& el = o.box.elevation;
    using Setter = base::OptionValue;
    const auto real = [](double& target) -> Setter
    { return [&target](const std::string& v) { return base::optionNumber(v, target); }; };
    const auto count = [](long& target) -> Setter
    { return [&target](const std::string& v) { return toCount(v, target); }; };
    const auto format = [](box::SensorFormat& target) -> Setter
    { return [&target](const std::string& v) { return toFormat(v, target); }; };
    long level = o.box.levelBase;
    long swing = o.box.levelSwing;

    const std::map<std::string, Setter> valued = {
        {"--link",
         [&o](const std::string& v)
         {
             o.linkPath = v;
             return !v.empty();
         }},
        {"--az-speed", real(az.speedDegPerS)},
        {"--el-speed", real(el.speedDegPerS)},
        {"--az-min", real(az.minDeg)},
        {"--az-max", real(az.maxDeg)},
        {"--el-min", real(el.minDeg)},
        {"--el-max", real(el.maxDeg)},
        {"--az", real(az.startDeg)},
        {"--el", real(el.startDeg)},
        {"--az-format", format(az.sensor.format)},
        {"--el-format", format(el.sensor.format)},
        {"--az-range", real(az.sensor.rangeDeg)},
        {"--el-range", real(el.sensor.rangeDeg)},
        {"--az-offset", real(az.sensor.offsetDeg)},
        {"--el-offset", real(el.sensor.offsetDeg)},
        {"--level", count(level)},
        {"--level-swing", count(swing)},
        {"--stop-after", count(o.server.stopAfter)},
        {"--hangup-after", count(o.server.hangupAfter)},
        {"--stray-every", count(o.server.strayEvery)},
        {"--stray-bytes-per-min",
         [&o](const std::string& v)
         {
             return base::optionNumber(v, o.server.strayPerMinute) &&
                    o.server.strayPerMinute >= 0.0 && std::isfinite(o.server.strayPerMinute);
         }},
        {"--seed", count(o.server.straySeed)},
        {"--log",
         [&o](const std::string& v)
         {
             o.server.logPath = v;
             return !v.empty();
         }},
        {"--state",
         [&o](const std::string& v)
         {
             o.server.statePath = v;
             return !v.empty();
         }},
    };

    const std::map<std::string, std::function<void()>> flags = {
        {"--pace", [&o] { o.server.pace = true; }},
        {"--no-pace", [&o] { o.server.pace = false; }},
        {"--jam-azimuth", [&az] { az.jammed = true; }},
        {"--jam-elevation", [&el] { el.jammed = true; }},
        {"--force-link", [&o] { o.forceLink = true; }},
    };
    r.error = base::readOptions(args, {valued, flags}, o.help);
    if (o.help || !r.error.empty())
        return r;

    if (level > 255 || swing > 255)
    {
        r.error = "level and swing must lie within 0..255";
        return r;
    }
    o.box.levelBase = static_cast<int>(level);
    o.box.levelSwing = static_cast<int>(swing);
    r.error = checkAxis("azimuth", az);
    if (r.error.empty())
        r.error = checkAxis("elevation", el);
    return r;
}

} // namespace boxsim
