// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tracking program shows at one instant, computed as its first pass would: the clock
// fields from the time, the day number, a full computation of the source for the home station,
// then the DX geometry.
#include "astro/astronomy_state.h"
#include "astro/dx_geometry.h"
#include "astro/path_quantities.h"
#include "astro/precise.h"
#include "astro/utc_time.h"
#include "base/number_format.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ephem
{

// Every caption and cell of the planner is written without the sign of a value that rounds to
// zero.
using base::caption;

struct DxStation
{
    DxStation() = default;
    DxStation(float lat, float lon, std::string entity = {})
        : latitude(lat), longitude(lon), name(std::move(entity))
    {
    }

    float latitude = 0.0f;  // degrees, single precision as the program holds it
    float longitude = 0.0f; // degrees, east positive
    std::string name;       // the DXCC entity of a station given by its prefix, else empty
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
    astro::UtcTime utc;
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
                       const std::optional<DxStation>& dx, const astro::UtcTime& utc);

using astro::moonPathLossDb;

// The Moon seen from the DX station.
struct DxValues
{
    double azimuth = 0.0;                     // degrees
    double elevation = 0.0;                   // degrees
    std::optional<double> dopplerHz;          // home -> Moon -> DX; when both see the Moon
    std::optional<double> polarisationOffset; // degrees, -90 ... 90; likewise
    double stationDistanceKm = 0.0;           // great circle home to DX
    bool bothUp = false;                      // the Moon at or above the minimum elevation at both
    DxCaptions captions;
};

// One row of the output: the same quantities in both modes, angles in degrees.
struct Sample
{
    astro::UtcTime utc;
    astro::SourceKind source = astro::SourceKind::Moon;
    double dayNumber = 0.0;
    double localSiderealTime = 0.0;
    double eclipticLongitude = 0.0;
    double eclipticLatitude = 0.0;
    double horizontalParallax = 0.0;
    double rightAscension = 0.0; // geocentric, of date
    double declination = 0.0;
    double greenwichHourAngle = 0.0; // 0 ... 360
    double azimuth = 0.0;            // at the home station
    double elevation = 0.0;
    double distanceKm = 0.0;            // geocentric; 0 for a radio source
    double rotationDopplerFactor = 0.0; // Hz per MHz
    double dopplerHz = 0.0;
    double extraPathLoss = 0.0;       // dB
    double pathLossDb = 0.0;          // Moon only
    double sunMoonAngle = 0.0;        // Moon only, degrees
    double illuminatedFraction = 0.0; // Moon only
    std::string azimuthCaption;       // "##0.00"
    std::string elevationCaption;     // "##0.00"
    std::optional<PathCaptions> path; // Moon only
    std::optional<DxValues> dx;       // Moon with a DX station only
};

struct PlanSettings
{
    astro::HomeStation home;
    std::optional<DxStation> dx;
    astro::SourceKind source = astro::SourceKind::Moon;
    double minElevation = 0.0; // degrees
    bool precise = false;
    astro::precise::Settings preciseSettings;
};

// The rows in the tracking program's numbers, or (precise) in ERFA's.
class Ephemeris
{
  public:
    explicit Ephemeris(const PlanSettings& settings);

    const PlanSettings& settings() const { return settings_; }
    Sample sample(const astro::UtcTime& utc);

    // The Moon's elevation at the home or the DX station, degrees, as a row would show it.
    double moonElevation(bool atDx, std::int64_t secondsSince1900);

  private:
    Sample designSample(const astro::UtcTime& utc);
    Sample preciseSample(const astro::UtcTime& utc);
    astro::precise::Station homeStation() const;
    astro::precise::Station dxStation() const;

    PlanSettings settings_;
    std::unique_ptr<astro::precise::Model> model_;

    // The Moon's rows: the stations' constant parts, prepared once.
    Sample moonSample(const astro::UtcTime& utc);
    void moonAndSun(Sample& s,
                    const astro::UtcTime& utc); // path loss, Sun-Moon angle, illumination
    DxValues dxValues(const astro::DxGeometry& g, double homeElevation) const;
    astro::ObserverPlace homePlace_;
    std::optional<astro::DxPath> dxPath_;
    std::string distanceCaption_; // AffDistance, the same at every instant

    // The tracking program's Sun for the Sun-Moon angle, computed on a ten-minute grid and
    // interpolated linearly between (under 0.0001 degrees from computing it at every row).
    struct SunPlace
    {
        double x, y, z; // geocentric, km, equator of date
    };
    SunPlace sunAt(std::int64_t secondsSince1900) const;
    std::optional<std::int64_t> sunGridSeconds_;

    // The Moon of the last home-station elevation, for the DX station's at the same instant.
    std::optional<std::int64_t> moonSeconds_;
    astro::AstronomyState moonState_;
    SunPlace sunGridStart_{}, sunGridEnd_{};
};

} // namespace ephem
