// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command line of velorin-ephem.
#include "astro/astronomy_state.h"
#include "astro/utc_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ephem
{

struct Options
{
    bool help = false;
    bool version = false;

    // Home station: a setup file, or coordinates, or a locator (its square's centre).
    std::string setupFile;
    std::optional<double> latitude;  // degrees, north positive
    std::optional<double> longitude; // degrees, east positive
    std::optional<std::int16_t> heightM;
    std::optional<std::int32_t> frequencyMHz;
    std::string locator;

    std::optional<astro::UtcTime> utc; // default: now
    astro::SourceKind source = astro::SourceKind::Moon;

    // DX station: coordinates, a locator or a DXCC prefix (looked up in dxccFile, empty: the
    // program's database in the current directory).
    std::optional<double> dxLatitude;
    std::optional<double> dxLongitude;
    std::string dxLocator;
    std::string dxPrefix;
    std::string dxccFile;

    // Planning table.
    std::optional<astro::UtcTime> from;
    std::optional<astro::UtcTime> to;
    std::optional<int> stepMinutes;

    // Per-day summary of this many days from 0h UTC of the date of --from, --utc or now.
    std::optional<int> days;
    bool rank = false; // the days best first: longest mutual window, then lowest path loss

    // A local horizon, degrees: the Moon counts as up at a station at or above it (both
    // stations, rows, rise/set and windows).
    double minElevation = 0.0;

    // ERFA instead of the tracking program's series.
    bool precise = false;
    std::optional<double> deltaTSeconds; // TT - UT1 instead of the table's value
    std::optional<double> pressureHPa;   // refraction; default 1013.25
    std::optional<double> temperatureC;  // default 10

    bool json = false;
    bool csv = false;
    std::string eventsCsvFile; // a table's events as CSV, a new file
    std::string svgFile;       // the picture of the table or the days, a new file
};

struct ParsedOptions
{
    std::optional<Options> options; // nullopt: error holds one line naming the problem
    std::string error;
};

// Parses the arguments after the program name (base/command_line.h); checks values and which
// options go together. A number that is not plain decimal is refused.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// The --help text.
std::string helpText();

// Command-line name of a source ("moon", "cassiopeia-a", ...), and back: the command-line name
// or the Sources menu caption ("Cassiopeia-A", "Cold Sky"), in any case.
const char* sourceOptionName(astro::SourceKind kind);
std::optional<astro::SourceKind> sourceFromOptionName(const std::string& name);

// The message for a latitude of exactly +-90 degrees outside --precise, or empty.
//   what  "--lat", "--dx-lat" or the setup file's name
std::string poleLatitudeError(const std::string& what, double latitude);

} // namespace ephem
