#pragma once
// What the tracking program shows at one instant, computed as its first pass would: the clock
// fields from the time, the day number, a full computation of the source for the home station,
// then the DX geometry.
#include "astro/astronomy_state.h"
#include "astro/dx_geometry.h"
#include "astro/path_quantities.h"
#include "tools/ephem/utc_time.h"

#include <optional>
#include <string>
#include <vector>

namespace ephem
{

struct DxStation
{
    float latitude = 0.0f;  // degrees, single precision as the program holds it
    float longitude = 0.0f; // degrees, east positive
};

// Texts of the traffic window's Doppler and extra-loss labels.
struct PathCaptions
{
    std::string freqDoppler; // AffFreqDoppler: dopplerHz, "####0"
    std::string extraLoss;   // AffExtraLoss: extraPathLoss, "#0.00"
};

// Texts of the common window's DX labels.
struct DxCaptions
{
    std::string azimDx;    // AffAzimDX: Moon azimuth at the DX station, "##0.00"
    std::string elevDx;    // AffElevDX: Moon elevation at the DX station, "##0.00"
    std::string dopplerDx; // AffDopplerDX: Doppler home -> Moon -> DX, "####0"; empty unless
                           // both stations see the Moon
    std::string polarDx;   // AffPolarDX: polarisation offset, "##0.0"; empty likewise
    std::string distance;  // AffDistance: great-circle distance, km, "####0"
};

struct Instant
{
    UtcTime utc;
    astro::SourceKind source = astro::SourceKind::Moon;
    double dayNumber = 0.0;
    astro::AstronomyState state;          // after the home station's computation
    astro::HorizonPosition home;          // the source for the home station
    std::string sourceAzimuthCaption;     // AffSourceAzimut, "##0.00"
    std::string sourceElevationCaption;   // AffSourceElevation, "##0.00"
    std::optional<PathCaptions> path;     // Moon only
    std::optional<astro::DxGeometry> dx;  // Moon with a DX station only
    std::optional<DxCaptions> dxCaptions; // with dx
};

Instant computeInstant(const astro::HomeStation& home, astro::SourceKind source,
                       const std::optional<DxStation>& dx, const UtcTime& utc);

// True when the Moon is at or above the horizon at both stations at the instant.
bool moonUpAtBoth(const astro::HomeStation& home, const DxStation& dx, const UtcTime& utc);

// A run of consecutive table rows with the Moon up at both stations.
struct MutualWindow
{
    UtcTime start;
    UtcTime end;
    std::int64_t lengthMinutes; // end - start
};

// Windows from the rows' instants and marks, in order.
std::vector<MutualWindow> mutualWindows(const std::vector<UtcTime>& instants,
                                        const std::vector<bool>& marks);

// Instants from..to every stepMinutes; to is included when it falls on a step.
std::vector<UtcTime> planningInstants(const UtcTime& from, const UtcTime& to, int stepMinutes);

} // namespace ephem
