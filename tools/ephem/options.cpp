#include "tools/ephem/options.h"

#include "astro/locator.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ephem
{

namespace
{

constexpr const char* sourceNames[] = {"moon",          "sun",      "cassiopeia-a",
                                       "sagittarius-a", "cygnus-a", "omega17",
                                       "taurus-a",      "pictor-a", "cold-sky"};

// A whole decimal text as a finite double, or nullopt.
std::optional<double> parseReal(const std::string& text)
{
    if (text.empty())
    {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value))
    {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> parseInteger(const std::string& text, long long low, long long high)
{
    if (text.empty())
    {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < low || value > high)
    {
        return std::nullopt;
    }
    return value;
}

using Setter = std::string (*)(Options&, const std::string&);

// One row per option: name, whether it takes a value, how it is stored (returns an error
// line, or empty), and its help text.
struct OptionRow
{
    const char* name;
    const char* valueName; // nullptr: a flag
    Setter set;
    const char* help;
};

std::string setLatitude(std::optional<double>& field, const char* option, const std::string& v)
{
    const auto value = parseReal(v);
    if (!value)
    {
        return std::string(option) + ": not a number: " + v;
    }
    if (*value < -90.0 || *value > 90.0)
    {
        return std::string(option) + ": latitude beyond +-90 degrees: " + v;
    }
    field = value;
    return "";
}

std::string setLongitude(std::optional<double>& field, const char* option, const std::string& v)
{
    const auto value = parseReal(v);
    if (!value)
    {
        return std::string(option) + ": not a number: " + v;
    }
    if (*value < -180.0 || *value > 180.0)
    {
        return std::string(option) + ": longitude beyond +-180 degrees: " + v;
    }
    field = value;
    return "";
}

std::string setTime(std::optional<UtcTime>& field, const char* option, const std::string& v)
{
    field = parseUtc(v);
    if (!field)
    {
        return std::string(option) + ": malformed time (YYYY-MM-DDThh:mm:ss): " + v;
    }
    return "";
}

const OptionRow optionTable[] = {
    {"--help", nullptr,
     [](Options& o, const std::string&) -> std::string
     {
         o.help = true;
         return "";
     },
     "describe the options and exit"},
    {"--setup", "FILE",
     [](Options& o, const std::string& v) -> std::string
     {
         o.setupFile = v;
         return "";
     },
     "home station from a station setup file: latitude, longitude, height and\n"
     "frequency (--height and --freq override the file)"},
    {"--lat", "DEG",
     [](Options& o, const std::string& v) { return setLatitude(o.latitude, "--lat", v); },
     "home latitude, decimal degrees, north positive"},
    {"--lon", "DEG",
     [](Options& o, const std::string& v) { return setLongitude(o.longitude, "--lon", v); },
     "home longitude, decimal degrees, east positive"},
    {"--height", "M",
     [](Options& o, const std::string& v) -> std::string
     {
         const auto value = parseInteger(v, std::numeric_limits<std::int16_t>::min(),
                                         std::numeric_limits<std::int16_t>::max());
         if (!value)
         {
             return "--height: not a whole number of metres in -32768 ... 32767: " + v;
         }
         o.heightM = static_cast<std::int16_t>(*value);
         return "";
     },
     "home station height in metres (default 0)"},
    {"--freq", "MHZ",
     [](Options& o, const std::string& v) -> std::string
     {
         const auto value = parseInteger(v, 0, 99999);
         if (!value)
         {
             return "--freq: not a whole number of MHz in 0 ... 99999: " + v;
         }
         o.frequencyMHz = static_cast<std::int32_t>(*value);
         return "";
     },
     "operating frequency in MHz (default 144)"},
    {"--locator", "LOC",
     [](Options& o, const std::string& v) -> std::string
     {
         o.locator = v;
         return "";
     },
     "home station at the centre of a Maidenhead square (4, 6 or 8 characters)"},
    {"--utc", "TIME", [](Options& o, const std::string& v) { return setTime(o.utc, "--utc", v); },
     "instant YYYY-MM-DDThh:mm:ss, UTC, whole seconds (default now)"},
    {"--source", "NAME",
     [](Options& o, const std::string& v) -> std::string
     {
         const auto kind = sourceFromOptionName(v);
         if (!kind)
         {
             return "--source: unknown source: " + v;
         }
         o.source = *kind;
         return "";
     },
     "moon (default), sun, cassiopeia-a, sagittarius-a, cygnus-a, omega17,\n"
     "taurus-a, pictor-a or cold-sky"},
    {"--dx-lat", "DEG",
     [](Options& o, const std::string& v) { return setLatitude(o.dxLatitude, "--dx-lat", v); },
     "DX station latitude, decimal degrees, north positive"},
    {"--dx-lon", "DEG",
     [](Options& o, const std::string& v) { return setLongitude(o.dxLongitude, "--dx-lon", v); },
     "DX station longitude, decimal degrees, east positive"},
    {"--dx-locator", "LOC",
     [](Options& o, const std::string& v) -> std::string
     {
         o.dxLocator = v;
         return "";
     },
     "DX station at the centre of a Maidenhead square"},
    {"--dx-prefix", "PFX",
     [](Options& o, const std::string& v) -> std::string
     {
         o.dxPrefix = v;
         return "";
     },
     "DX station at the position of a DXCC prefix in the prefix database"},
    {"--dxcc", "FILE",
     [](Options& o, const std::string& v) -> std::string
     {
         o.dxccFile = v;
         return "";
     },
     "prefix database for --dx-prefix (default dxccpref.dbr in the current\n"
     "directory)"},
    {"--from", "TIME",
     [](Options& o, const std::string& v) { return setTime(o.from, "--from", v); },
     "first instant of a planning table (with --to)"},
    {"--to", "TIME", [](Options& o, const std::string& v) { return setTime(o.to, "--to", v); },
     "last instant of a planning table, included when on a step"},
    {"--step", "MINUTES",
     [](Options& o, const std::string& v) -> std::string
     {
         const auto value = parseInteger(v, 1, 100000);
         if (!value)
         {
             return "--step: not a whole number of minutes in 1 ... 100000: " + v;
         }
         o.stepMinutes = static_cast<int>(*value);
         return "";
     },
     "minutes between the rows of a planning table (default 10)"},
    {"--json", nullptr,
     [](Options& o, const std::string&) -> std::string
     {
         o.json = true;
         return "";
     },
     "one JSON object per line and instant instead of the table"},
};

// Combinations and locators, once every option has been read.
std::string checkCombinations(Options& o)
{
    const bool coordinates = o.latitude || o.longitude;
    const int homeSources =
        (o.setupFile.empty() ? 0 : 1) + (coordinates ? 1 : 0) + (o.locator.empty() ? 0 : 1);
    if (homeSources > 1)
    {
        return "give the home station once: --setup, --lat/--lon or --locator";
    }
    if (homeSources == 0)
    {
        return "no home station: give --setup FILE, --lat DEG --lon DEG or --locator LOC";
    }
    if (coordinates && !(o.latitude && o.longitude))
    {
        return o.latitude ? "--lat needs --lon" : "--lon needs --lat";
    }
    if (!o.locator.empty())
    {
        const auto centre = astro::locatorCentre(o.locator);
        if (!centre)
        {
            return "--locator: malformed locator: " + o.locator;
        }
        o.latitude = centre->latitude;
        o.longitude = centre->longitude;
    }

    const bool dxCoordinates = o.dxLatitude || o.dxLongitude;
    const int dxSources =
        (dxCoordinates ? 1 : 0) + (o.dxLocator.empty() ? 0 : 1) + (o.dxPrefix.empty() ? 0 : 1);
    if (dxSources > 1)
    {
        return "give the DX station once: --dx-lat/--dx-lon, --dx-locator or --dx-prefix";
    }
    if (!o.dxccFile.empty() && o.dxPrefix.empty())
    {
        return "--dxcc needs --dx-prefix";
    }
    if (dxCoordinates && !(o.dxLatitude && o.dxLongitude))
    {
        return o.dxLatitude ? "--dx-lat needs --dx-lon" : "--dx-lon needs --dx-lat";
    }
    if (!o.dxLocator.empty())
    {
        const auto centre = astro::locatorCentre(o.dxLocator);
        if (!centre)
        {
            return "--dx-locator: malformed locator: " + o.dxLocator;
        }
        o.dxLatitude = centre->latitude;
        o.dxLongitude = centre->longitude;
    }

    if (o.from.has_value() != o.to.has_value())
    {
        return o.from ? "--from needs --to" : "--to needs --from";
    }
    if (o.from && o.utc)
    {
        return "--utc and --from/--to exclude each other";
    }
    if (o.stepMinutes && !o.from)
    {
        return "--step needs --from and --to";
    }
    if (o.from && secondsSince1900(*o.from) > secondsSince1900(*o.to))
    {
        return "--from is after --to";
    }
    return "";
}

} // namespace

const char* sourceOptionName(astro::SourceKind kind)
{
    return sourceNames[static_cast<int>(kind)];
}

std::optional<astro::SourceKind> sourceFromOptionName(const std::string& name)
{
    for (int i = 0; i < 9; ++i)
    {
        if (name == sourceNames[i])
        {
            return static_cast<astro::SourceKind>(i);
        }
    }
    return std::nullopt;
}

ParsedOptions parseOptions(const std::vector<std::string>& args)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const OptionRow* row = nullptr;
        for (const OptionRow& candidate : optionTable)
        {
            if (args[i] == candidate.name)
            {
                row = &candidate;
            }
        }
        if (row == nullptr)
        {
            return {std::nullopt, "unknown option: " + args[i]};
        }
        std::string value;
        if (row->valueName != nullptr)
        {
            if (i + 1 >= args.size())
            {
                return {std::nullopt, args[i] + " needs a value (" + row->valueName + ")"};
            }
            value = args[++i];
        }
        const std::string error = row->set(o, value);
        if (!error.empty())
        {
            return {std::nullopt, error};
        }
    }
    if (o.help)
    {
        return {o, ""};
    }
    const std::string error = checkCombinations(o);
    if (!error.empty())
    {
        return {std::nullopt, error};
    }
    return {o, ""};
}

std::string helpText()
{
    std::string text =
        "Usage: velorin-ephem STATION [options]\n"
        "Positions of the Moon, the Sun or a radio source for a station, as the tracking\n"
        "program computes them, with the Doppler and extra path loss of the Moon echo and\n"
        "the path to a DX station.\n\n"
        "STATION is --setup FILE, or --lat DEG --lon DEG [--height M] [--freq MHZ], or\n"
        "--locator LOC [--height M] [--freq MHZ]. The DX station is --dx-lat DEG --dx-lon DEG\n"
        "or --dx-locator LOC or --dx-prefix PFX. Without --from/--to one instant is shown\n"
        "(--utc, default now).\n"
        "With a DX station the planning table marks the rows where the Moon is up at both\n"
        "stations and lists each mutual window.\n\nOptions:\n";
    for (const OptionRow& row : optionTable)
    {
        std::string left = std::string("  ") + row.name;
        if (row.valueName != nullptr)
        {
            left += std::string(" ") + row.valueName;
        }
        left.resize(left.size() < 22 ? 22 : left.size() + 1, ' ');
        // Continuation lines of a help text line up under its first line.
        std::string help = row.help;
        for (std::size_t at = help.find('\n'); at != std::string::npos;
             at = help.find('\n', at + 1))
        {
            help.insert(at + 1, std::string(left.size(), ' '));
        }
        text += left + help + "\n";
    }
    text += "\nExit status: 0 done, 2 bad input or an invalid setup file.\n";
    return text;
}

} // namespace ephem
