#pragma once
// Command line of velorin-ephem.
#include "astro/astronomy_state.h"
#include "tools/ephem/utc_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ephem
{

struct Options
{
    bool help = false;

    // Home station: a setup file, or coordinates, or a locator.
    std::string setupFile;
    std::optional<double> latitude;  // degrees, north positive
    std::optional<double> longitude; // degrees, east positive
    std::optional<std::int16_t> heightM;
    std::optional<std::int32_t> frequencyMHz;
    std::string locator;

    std::optional<UtcTime> utc; // default: now
    astro::SourceKind source = astro::SourceKind::Moon;

    // DX station: coordinates, a locator or a DXCC prefix (looked up in dxccFile, empty: the
    // program's database in the current directory).
    std::optional<double> dxLatitude;
    std::optional<double> dxLongitude;
    std::string dxLocator;
    std::string dxPrefix;
    std::string dxccFile;

    // Planning table.
    std::optional<UtcTime> from;
    std::optional<UtcTime> to;
    std::optional<int> stepMinutes;

    bool json = false;
};

struct ParsedOptions
{
    std::optional<Options> options; // nullopt: error holds one line naming the problem
    std::string error;
};

// Parses the arguments after the program name; checks values and combinations.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// The --help text.
std::string helpText();

// Command-line name of a source ("moon", "cassiopeia-a", ...), and back.
const char* sourceOptionName(astro::SourceKind kind);
std::optional<astro::SourceKind> sourceFromOptionName(const std::string& name);

} // namespace ephem
