// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/options.h"

#include "astro/locator.h"
#include "base/command_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ephem
{

namespace
{

// Reads the command line into Options, refuses what does not go together, and writes the help
// text. A single table drives both: parseOptions turns its rows into setters for
// base::readCommandLine, and helpText prints the same rows. A setter checks one value by itself
// and answers with an error line or an empty string. Rules that tie options together wait for
// checkCombinations, which runs once after the whole line is read, since options may come in any
// order. The source names below are indexed by the value of astro::SourceKind, so their order must
// follow the enumeration.
constexpr const char* sourceNames[] = {"moon",          "sun",      "cassiopeia-a",
                                       "sagittarius-a", "cygnus-a", "omega17",
                                       "taurus-a",      "pictor-a", "cold-sky"};

// A whole decimal text as a finite double, or nullopt.
std::optional<double> parseReal(const std::string& text)
{
    double value = 0.0;
    return base::optionNumber(text, value) ? std::optional<double>(value) : std::nullopt;
}

// The result does not tell a text that is no integer from one outside low ... high, so the
// callers' messages name the form and the range together, as in "not a whole number of MHz in 0
// ... 99999".
std::optional<long long> parseInteger(const std::string& text, long long low, long long high)
{
    long long value = 0;
    return base::optionInteger(text, low, high, value) ? std::optional<long long>(value)
                                                       : std::nullopt;
}

using Setter = std::string (*)(Options&, const std::string&);

// One row per option: name, whether it takes a value, how it is stored (returns an error
// line, or empty), and its help text.
struct OptionRow
{
    const char* name;
    const char* valueName; // nullptr: a flag
    // A plain function pointer, so the lambdas in the table cannot capture: whatever a setter
    // stores goes through the Options reference it is handed.
    Setter set;
    // A newline starts a continuation line, which helpText indents. Limits and defaults quoted
    // here are plain text, not taken from the setters, so a changed bound has to be changed in
    // both places.
    const char* help;
};

// Both poles pass here, although they are refused without --precise: whether that was given is
// known only after the whole line, so checkCombinations decides. The field is written only once
// the value has passed.
std::string setLatitude(std::optional<double>& field, const std::string& v)
{
    const auto value = parseReal(v);
    if (!value)
        return "not a number: " + v;
    if (*value < -90.0 || *value > 90.0)
        return "latitude beyond +-90 degrees: " + v;
    field = value;
    return "";
}

std::string setLongitude(std::optional<double>& field, const std::string& v)
{
    const auto value = parseReal(v);
    if (!value)
        return "not a number: " + v;
    if (*value < -180.0 || *value > 180.0)
        return "longitude beyond +-180 degrees: " + v;
    field = value;
    return "";
}

std::string setTime(std::optional<astro::UtcTime>& field, const std::string& v)
{
    const astro::UtcParse parsed = astro::readUtc(v);
    // Stored before the problem is looked at, so a refused text replaces an earlier value as well.
    // setTableTime relies on the field holding the new time when the returned line is empty.
    field = parsed.time;
    switch (parsed.problem)
    {
    case astro::UtcProblem::None:
        return "";
    case astro::UtcProblem::NoSuchDate:
        return "the date does not exist: " + v;
    case astro::UtcProblem::NoSuchTime:
        return "the time of day does not exist: " + v;
    case astro::UtcProblem::Malformed:
        break;
    }
    return "malformed time (YYYY-MM-DD, YYYY-MM-DDThh:mm or YYYY-MM-DDThh:mm:ss): " + v;
}

// Takes low and high themselves as valid. The limits go into the message by %g, so whole ones
// print without decimals: -5 and 90 with "degrees" give "not in -5 ... 90 degrees: " and then the
// text typed.
std::string setReal(double& field, const std::string& v, double low, double high, const char* unit)
{
    const auto value = parseReal(v);
    if (!value)
        return "not a number: " + v;
    if (*value < low || *value > high)
    {
        char range[80];
        std::snprintf(range, sizeof range, "not in %g ... %g %s: ", low, high, unit);
        return range + v;
    }
    field = *value;
    return "";
}

std::string setFlag(bool& field)
{
    field = true;
    return "";
}

// A table's rows step over whole seconds of the day: a leap second is an instant of --utc.
std::string setTableTime(std::optional<astro::UtcTime>& field, const std::string& v)
{
    const std::string error = setTime(field, v);
    // Looked at only when the time was read without a problem, so a malformed text or a date that
    // does not exist keeps its own message. 23:59:60 on a day with a leap second gets through
    // setTime and is stopped here.
    if (error.empty() && field && field->second == 60)
    {
        return "a leap second starts or ends no table (rows step over whole seconds of the "
               "day): " +
               v;
    }
    return error;
}

// A locator's value: the square must exist; where it lies is the station's business.
std::string setLocator(std::string& field, const std::string& v)
{
    // Decoded only to see whether it is a locator. The text itself is kept, and an empty one is
    // what checkCombinations takes for no locator given.
    if (!astro::locatorCentre(v))
        return "malformed locator: " + v;
    field = v;
    return "";
}

// The rows' order is the order of the help text. A new option needs a row here, and a rule in
// checkCombinations if it depends on others. The setter of --version stores nothing because
// parseOptions copies that flag, like help, from what readCommandLine reports.
const OptionRow optionTable[] = {
    {"--help", nullptr,
     [](Options& o, const std::string&) -> std::string
     {
         o.help = true;
         return "";
     },
     "describe the options and exit"},
    {"--version", nullptr, [](Options&, const std::string&) { return std::string(); },
     "show the version and exit"},
    {"--setup", "FILE",
     [](Options& o, const std::string& v) -> std::string
     {
         o.setupFile = v;
         return "";
     },
     "home station from a station setup file: latitude, longitude, height and\n"
     "frequency (--height and --freq override the file)"},
    {"--lat", "DEG", [](Options& o, const std::string& v) { return setLatitude(o.latitude, v); },
     "home latitude, decimal degrees, north positive"},
    {"--lon", "DEG", [](Options& o, const std::string& v) { return setLongitude(o.longitude, v); },
     "home longitude, decimal degrees, east positive"},
    {"--height", "M",
     [](Options& o, const std::string& v) -> std::string
     {
         // The bounds are those of std::int16_t, so the cast below cannot change the value.
         const auto value = parseInteger(v, std::numeric_limits<std::int16_t>::min(),
                                         std::numeric_limits<std::int16_t>::max());
         if (!value)
             return "not a whole number of metres in -32768 ... 32767: " + v;
         o.heightM = static_cast<std::int16_t>(*value);
         return "";
     },
     "home station height in metres (default 0)"},
    {"--freq", "MHZ",
     [](Options& o, const std::string& v) -> std::string
     {
         const auto value = parseInteger(v, 0, 99999);
         if (!value)
             return "not a whole number of MHz in 0 ... 99999: " + v;
         o.frequencyMHz = static_cast<std::int32_t>(*value);
         return "";
     },
     "operating frequency in MHz (default 144)"},
    {"--locator", "LOC", [](Options& o, const std::string& v) { return setLocator(o.locator, v); },
     "home station at the centre of a Maidenhead square (4, 6 or 8 characters)"},
    {"--utc", "TIME", [](Options& o, const std::string& v) { return setTime(o.utc, v); },
     "instant YYYY-MM-DDThh:mm:ss, YYYY-MM-DDThh:mm or YYYY-MM-DD (0h), UTC,\n"
     "whole seconds (default now); 23:59:60 where ERFA's table has a leap\n"
     "second; --from and --to take the same forms"},
    {"--source", "NAME",
     [](Options& o, const std::string& v) -> std::string
     {
         const auto kind = sourceFromOptionName(v);
         if (!kind)
             return "unknown source: " + v;
         o.source = *kind;
         return "";
     },
     "moon (default), sun, cassiopeia-a, sagittarius-a, cygnus-a, omega17,\n"
     "taurus-a, pictor-a or cold-sky, or as the Sources menu writes them\n"
     "(\"Cassiopeia-A\", \"Cold Sky\"), in any case"},
    {"--dx-lat", "DEG",
     [](Options& o, const std::string& v) { return setLatitude(o.dxLatitude, v); },
     "DX station latitude, decimal degrees, north positive"},
    {"--dx-lon", "DEG",
     [](Options& o, const std::string& v) { return setLongitude(o.dxLongitude, v); },
     "DX station longitude, decimal degrees, east positive"},
    {"--dx-locator", "LOC",
     [](Options& o, const std::string& v) { return setLocator(o.dxLocator, v); },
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
     "prefix database for --dx-prefix (default: dxccpref.dbr beside the --setup file, or\n"
     "in the current directory, else the installed one)"},
    {"--from", "TIME", [](Options& o, const std::string& v) { return setTableTime(o.from, v); },
     "first instant of a planning table (with --to)"},
    {"--to", "TIME", [](Options& o, const std::string& v) { return setTableTime(o.to, v); },
     "last instant of a planning table, included when on a step"},
    {"--step", "MINUTES",
     [](Options& o, const std::string& v) -> std::string
     {
         const auto value = parseInteger(v, 1, 100000);
         if (!value)
             return "not a whole number of minutes in 1 ... 100000: " + v;
         o.stepMinutes = static_cast<int>(*value);
         return "";
     },
     "minutes between the rows of a planning table (default 10)"},
    {"--days", "N",
     [](Options& o, const std::string& v) -> std::string
     {
         const auto value = parseInteger(v, 1, 3660);
         if (!value)
             return "not a whole number of days in 1 ... 3660: " + v;
         o.days = static_cast<int>(*value);
         return "";
     },
     "one line a day for N days from 0h UTC of the date of --from or --utc\n"
     "(default today): the Moon's rise and set at both stations, the mutual\n"
     "window, the maximum elevation and, at the home transit, declination,\n"
     "distance and path loss"},
    {"--svg", "FILE",
     [](Options& o, const std::string& v) -> std::string
     {
         o.svgFile = v;
         return "";
     },
     "a picture as SVG in FILE, a new file: with --from/--to the Moon's\n"
     "elevation at both stations over the table (a point a row, at most\n"
     "100000), the horizon and --min-el, the mutual windows shaded, 0h UTC and\n"
     "the hours labelled; with --days (and a DX station) a bar a day from the\n"
     "mutual window's start down by its length, perigee P and apogee A"},
    {"--rank", nullptr, [](Options& o, const std::string&) { return setFlag(o.rank); },
     "with --days: the days sorted best first, by the mutual window's length\n"
     "(longest first), then by the path loss at the transit (lowest first)"},
    {"--min-el", "DEG",
     [](Options& o, const std::string& v)
     { return setReal(o.minElevation, v, -5.0, 90.0, "degrees"); },
     "local horizon of both stations, degrees (default 0): the Moon is up at or\n"
     "above it for the Both column, rise, set and the windows"},
    {"--precise", nullptr, [](Options& o, const std::string&) { return setFlag(o.precise); },
     "compute with ERFA instead of the tracking program's series (same columns\n"
     "and keys): IAU 2006/2000A precession-nutation, the Earth rotation angle,\n"
     "ERFA's Moon and Earth ephemerides, WGS84 stations, refraction down to\n"
     "the apparent horizon's limit (none below), Doppler from the rate of\n"
     "change of the distances (the DX station at the home station's height,\n"
     "as the tracking program has it); recommended for skeds"},
    {"--delta-t", "SECONDS",
     [](Options& o, const std::string& v) -> std::string
     {
         double value = 0.0;
         // setReal fills a local, and the option is assigned only when the text has passed, so a
         // refused value leaves deltaTSeconds as it was.
         const std::string error = setReal(value, v, -1000.0, 1000.0, "seconds");
         if (error.empty())
             o.deltaTSeconds = value;
         return error;
     },
     "with --precise: TT - UT1 in seconds instead of the table of observed\n"
     "values (1970 ... 2025, extrapolated linearly before; after it\n"
     "UT1 = UTC)"},
    {"--pressure", "HPA",
     [](Options& o, const std::string& v)
     {
         double value = 0.0;
         const std::string error = setReal(value, v, 0.0, 1200.0, "hPa");
         o.pressureHPa = value;
         return error;
     },
     "with --precise: air pressure at the stations for the refraction, hPa\n"
     "(default 1013.25; 0 turns the refraction off)"},
    {"--temperature", "DEGC",
     [](Options& o, const std::string& v)
     {
         double value = 0.0;
         const std::string error = setReal(value, v, -60.0, 50.0, "degC");
         o.temperatureC = value;
         return error;
     },
     "with --precise: air temperature for the refraction, degC (default 10)"},
    {"--json", nullptr, [](Options& o, const std::string&) { return setFlag(o.json); },
     "one JSON object per line and row instead of the table (keys below)"},
    {"--csv", nullptr, [](Options& o, const std::string&) { return setFlag(o.csv); },
     "comma-separated rows with a header row instead of the table (names\n"
     "without blanks, az_deg; times with a final Z; an empty cell where a value\n"
     "does not exist)"},
    {"--events-csv", "FILE",
     [](Options& o, const std::string& v) -> std::string
     {
         o.eventsCsvFile = v;
         return "";
     },
     "with --from/--to: the Moon's rise, set and transit at each station and\n"
     "the mutual windows' starts and ends as CSV in FILE, a new file (one that\n"
     "exists is left alone and refused)"},
};

// Which options go together, once every option has been read.
std::string checkCombinations(const Options& o)
{
    // One of the two is enough to count as giving coordinates, so a lone --lat is told "--lat
    // needs --lon" further down and not that there is no home station.
    const bool coordinates = o.latitude || o.longitude;
    // Counts the ways the home station was given, of which there must be exactly one: --lat with
    // --lon counts 1, --setup with --locator counts 2 and is refused. --height and --freq are not
    // counted and may go with any of them.
    const int homeSources =
        (o.setupFile.empty() ? 0 : 1) + (coordinates ? 1 : 0) + (o.locator.empty() ? 0 : 1);
    if (homeSources > 1)
        return "give the home station once: --setup, --lat/--lon or --locator";
    if (homeSources == 0)
        return "no home station: give --setup FILE, --lat DEG --lon DEG or --locator LOC";
    if (coordinates && !(o.latitude && o.longitude))
        return o.latitude ? "--lat needs --lon" : "--lon needs --lat";

    const bool dxCoordinates = o.dxLatitude || o.dxLongitude;
    const int dxSources =
        (dxCoordinates ? 1 : 0) + (o.dxLocator.empty() ? 0 : 1) + (o.dxPrefix.empty() ? 0 : 1);
    if (dxSources > 1)
        return "give the DX station once: --dx-lat/--dx-lon, --dx-locator or --dx-prefix";
    if (!o.dxccFile.empty() && o.dxPrefix.empty())
        return "--dxcc needs --dx-prefix";
    if (dxCoordinates && !(o.dxLatitude && o.dxLongitude))
        return o.dxLatitude ? "--dx-lat needs --dx-lon" : "--dx-lon needs --dx-lat";

    // These rules stand here and not in the setters because --precise may follow the options it
    // governs: --lat 90 and --precise are accepted in either order. Only typed latitudes are
    // looked at; a setup file is known by its name alone at this point.
    if (!o.precise)
    {
        if (o.latitude)
        {
            const std::string error = poleLatitudeError("--lat", *o.latitude);
            if (!error.empty())
                return error;
        }
        if (o.dxLatitude)
        {
            const std::string error = poleLatitudeError("--dx-lat", *o.dxLatitude);
            if (!error.empty())
                return error;
        }
        if (o.deltaTSeconds)
            return "--delta-t needs --precise";
        if (o.pressureHPa)
            return "--pressure needs --precise";
        if (o.temperatureC)
            return "--temperature needs --precise";
    }
    if (o.json && o.csv)
        return "--json and --csv exclude each other";
    if (!o.eventsCsvFile.empty())
    {
        // --to is not asked for here: --from without it passes this test and is refused further
        // down with "--from needs --to".
        if (!o.from || o.days)
            return "--events-csv needs --from and --to";
        if (o.source != astro::SourceKind::Moon)
            return "--events-csv lists the Moon's events: leave out --source";
    }
    if (!o.svgFile.empty())
    {
        if (!o.from && !o.days)
            return "--svg needs --from and --to, or --days";
        if (o.source != astro::SourceKind::Moon)
            return "--svg draws the Moon: leave out --source";
        // Latitude alone stands for the pair, since a lone --dx-lat or --dx-lon has been refused
        // above.
        if (o.days && !o.dxLatitude && o.dxLocator.empty() && o.dxPrefix.empty())
            return "--svg with --days draws the mutual windows: give a DX station";
    }
    if (o.rank && !o.days)
        return "--rank needs --days";
    // The per-day mode has rules of its own and returns before the table's. --from without --to is
    // therefore valid here, as the first day: --days 30 --from 2027-01-15 passes, while the same
    // --from without --days is refused below.
    if (o.days)
    {
        if (o.source != astro::SourceKind::Moon)
            return "--days summarises the Moon: leave out --source";
        if (o.to)
            return "--days and --to exclude each other";
        if (o.stepMinutes)
            return "--step and --days exclude each other";
        if (o.from && o.utc)
            return "--utc and --from exclude each other";
        return "";
    }
    if (o.from.has_value() != o.to.has_value())
        return o.from ? "--from needs --to" : "--to needs --from";
    if (o.from && o.utc)
        return "--utc and --from/--to exclude each other";
    if (o.stepMinutes && !o.from)
        return "--step needs --from and --to";
    // Both are dereferenced without a test because the pairing check above has made sure that --to
    // is there whenever --from is. Equal instants pass and leave a range of one instant.
    if (o.from && astro::secondsSince1900(*o.from) > astro::secondsSince1900(*o.to))
        return "--from is after --to";
    return "";
}

} // namespace

// There is no range check: kind must be one of the sources that have a name in sourceNames.
const char* sourceOptionName(astro::SourceKind kind)
{
    return sourceNames[static_cast<int>(kind)];
}

// The inverse of sourceOptionName, more lenient in what it reads. Only the input is folded, so a
// name in the table must be lower case with hyphens or it could not match. An unknown name gives
// nullopt, and the caller words the error.
std::optional<astro::SourceKind> sourceFromOptionName(const std::string& name)
{
    // Lower case, blanks as hyphens: "Cold Sky" is "cold-sky".
    std::string key = name;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 would be where char is signed.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c)
                   { return c == ' ' ? '-' : static_cast<char>(std::tolower(c)); });
    // 9 is the number of names in sourceNames and has to grow with it; the position found is cast
    // straight to the enumerator.
    for (int i = 0; i < 9; ++i)
        if (key == sourceNames[i])
            return static_cast<astro::SourceKind>(i);
    return std::nullopt;
}

// The text in what opens the message, so each caller can name where the latitude came from:
// "--dx-lat" with -90 gives "--dx-lat: a latitude of exactly -90 degrees ...". An empty result
// means no objection. The comparison is exact, so 89.999 passes.
std::string poleLatitudeError(const std::string& what, double latitude)
{
    if (latitude != 90.0 && latitude != -90.0)
        return "";
    return what + ": a latitude of exactly " + (latitude > 0 ? "90" : "-90") +
           " degrees is computed only with --precise (the tracking program's formula puts "
           "the observer at the other pole)";
}

// Gives back either options with an empty error or no options with the error line, so a caller can
// test one of the two. Values reach o through the setters handed to readCommandLine; the checks
// across options follow.
ParsedOptions parseOptions(const std::vector<std::string>& args)
{
    Options o;
    base::OptionTable table;
    for (const OptionRow& row : optionTable)
    {
        // The closure holds o by reference and the setter by value, so the table must not be used
        // after o is gone. Both live until this function returns, and the options handed back are
        // a copy.
        table.push_back({row.name, row.valueName,
                         [&o, set = row.set](const std::string& v) { return set(o, v); }});
    }
    const base::CommandLineRead read = base::readCommandLine(args, table);
    o.help = read.help;
    o.version = read.version;
    // Returns before the refusal and the combinations are looked at: --help on its own names no
    // station and would otherwise end in "no home station".
    if (o.help || o.version)
        return {o, ""};
    // A refusal while reading comes first, since after it o may be only partly filled and the
    // combination rules could complain of the wrong thing.
    const std::string error = read.refusal.empty() ? checkCombinations(o) : read.refusal;
    if (!error.empty())
        return {std::nullopt, error};
    return {o, ""};
}

// Built from optionTable on each call, between a fixed introduction and fixed notes on output and
// exit status, so the list of options follows the table without further edits.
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
            left += std::string(" ") + row.valueName;
        // Pads the left column to 22: "  --temperature DEGC" has 20 characters and gets two
        // blanks. A left part of 22 or more is not cut but gets one blank, and its help starts
        // further right.
        left.resize(left.size() < 22 ? 22 : left.size() + 1, ' ');
        // Continuation lines of a help text line up under its first line.
        std::string help = row.help;
        // The search resumes just after each newline, in the blanks put in there, which hold no
        // newline, so the loop ends. The indent is the width of left, so it also fits a row wider
        // than 22.
        for (std::size_t at = help.find('\n'); at != std::string::npos;
             at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(left.size(), ' '));
        text += left + help + "\n";
    }
    // Fixed text that nothing here ties to the code it describes: keys, marks and ranges named in
    // it have to be changed by hand along with the output.
    text += "\nOutput: a readout of one instant, or a planning table (--from/--to) with the\n"
            "Moon's rise, set and transit at each station and the mutual windows after it, edges\n"
            "found by root finding to the minute whatever the step, and marked where the\n"
            "table's ends cut them (a window whose edges round to one minute is none); with\n"
            "--json these events follow the rows as objects with an \"event\" key (rise, set,\n"
            "transit, windowStart, windowEnd), station (home, dx, both), utc to the second,\n"
            "elevation, minutes (a window's) and cut, and --events-csv FILE writes them as CSV.\n"
            "Or the per-day summary (--days): each day's mutual window is the longest that\n"
            "starts that day, whole, its end \"+1\" when on the next day and \">\" when it goes\n"
            "on past the next day's end; a day none starts in but one begun before goes on\n"
            "all day shows that one from 0h, \"<\" (windowCut in JSON, window_cut in CSV\n"
            "for either mark); the day of the Moon's perigee or apogee is marked; in CSV\n"
            "and JSON its times are YYYY-MM-DDThh:mm:00Z (to the minute); --rank sorts the\n"
            "days best first. Rows are written as they are computed, without a limit on\n"
            "their number. Path dB is the total two-way loss between isotropic antennas by\n"
            "the radar equation, with the Moon a sphere of radius\n"
            "1737.4 km and reflectivity 0.065; Loss dB the tracking program's extra loss against\n"
            "the Moon at 357000 km. With the Sun or a radio source the DX columns are left out:\n"
            "the DX geometry is the Moon's.\n\n"
            "JSON keys (--json), one object per row: utc; dayNumber (days from 1900 Jan 0.5);\n"
            "localSiderealTime, eclipticLongitude, eclipticLatitude, horizontalParallax,\n"
            "rightAscension, declination, greenwichHourAngle, sourceAzimuth, sourceElevation\n"
            "(degrees; azimuth from north through east, geocentric right ascension and\n"
            "declination of date, topocentric azimuth and elevation with refraction);\n"
            "distanceKm (geocentric, km; 0 for a radio source); rotationDopplerFactor (Hz per\n"
            "MHz, two-way, from the station's rotation); dopplerHz (Hz, the own echo, positive\n"
            "when it comes back higher); extraPathLoss, pathLossDb (dB); and for the Moon\n"
            "sunMoonAngle (degrees) and illuminatedFraction (0 ... 1). With a DX station and\n"
            "the Moon: dxAzimuth, dxElevation (degrees), dxDopplerHz (Hz, home -> Moon -> DX,\n"
            "null unless both stations see the Moon), polarisationOffset (degrees, null\n"
            "likewise), stationDistanceKm (km) and bothUp (true when the Moon is at or above\n"
            "--min-el at both). captions: the texts the tracking program's windows show.\n\n"
            "Without --precise every number is the tracking program's (its series are made\n"
            "for 1993 ... 2099: instants outside warn), and rise, set and the windows follow\n"
            "its refraction, larger near the horizon than the standard one: up to about 2.3\n"
            "minutes earlier or later than with --precise, which is the one for skeds.\n"
            "With --precise: UTC to TT by ERFA's leap seconds, UT1 = TT - delta T from a\n"
            "table of observed values (1970 ... 2025; before it extrapolated linearly with\n"
            "the slope of its first ten years; after it UT1 = UTC, within 0.9 s by\n"
            "definition; --delta-t overrides), no polar motion,\n"
            "refraction down to 1 degree below the geometric horizon and none below.\n";
    text += "\nExit status: 0 done, 1 an output file (--events-csv, --svg) not written,\n"
            "2 bad input or an invalid setup file.\n";
    return text;
}

} // namespace ephem
