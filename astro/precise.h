// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Positions and echo Doppler computed with ERFA: UTC to TT by ERFA's leap seconds and UT1 from
// delta T (UT1 = UTC past its table), IAU 2006/2000A precession-nutation, the Earth rotation angle,
// ERFA's Moon (Moon98) and Earth (EPV00) ephemerides, stations on the WGS84 ellipsoid, and a
// refraction that holds at every elevation. Polar motion is left out (under 0.0002 degrees).
#include "astro/astronomy_state.h"
#include "astro/dx_geometry.h"
#include "astro/utc_time.h"

#include <cstdint>
#include <optional>

namespace astro::precise
{

// TT - UT1 in seconds at a moment given as a decimal year (2024.5 is mid-2024), from a table of
// observed values at the start of each year 1990 ... 2025 (and every five years 1970 ... 1985),
// linear between its entries; before 1970 it goes on linearly with the mean slope of the
// table's first ten years (1.036 s a year). nullopt after the last entry: there the model
// takes UT1 = UTC (|UT1 - UTC| < 0.9 s by definition), which no extrapolation of delta T beats.
std::optional<double> deltaTSeconds(double year);

// Decimal year of an instant in seconds since 1900 January 1, 0h UTC.
double decimalYear(std::int64_t secondsSince1900);

// Refraction in degrees to add to a geometric elevation (degrees) for an atmosphere of
// pressureHPa and temperatureC: Saemundsson's formula made zero at the zenith, scaled by
// (P / 1010) (283 / (273 + T)), down to the apparent horizon's limit 1 degree below the
// geometric horizon; none below it (there the elevation is geometric). 0 when the pressure
// is 0.
double refractionDegrees(double geometricElevation, double pressureHPa, double temperatureC);

struct Settings
{
    std::optional<double> deltaTSeconds; // instead of the table
    double pressureHPa = 1013.25;
    double temperatureC = 10.0;
};

// A station: geodetic WGS84 coordinates.
struct Station
{
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive
    double heightM = 0.0;   // above the ellipsoid
};

// A source seen from a station.
struct Topocentric
{
    double azimuth = 0.0;              // degrees, 0 north, 90 east, 0 ... 360
    double elevation = 0.0;            // degrees, with refraction
    double distanceKm = 0.0;           // station to source (0 for a radio source)
    double rangeRateMps = 0.0;         // rate of change of the distance, m/s
    double rotationRangeRateMps = 0.0; // the part of it from the station's rotation
};

// Geocentric values of a source at the instant.
struct Geocentric
{
    double rightAscension = 0.0;     // degrees, 0 ... 360, true equator and equinox of date
    double declination = 0.0;        // degrees
    double eclipticLongitude = 0.0;  // degrees, 0 ... 360, mean ecliptic and equinox of date
    double eclipticLatitude = 0.0;   // degrees
    double distanceKm = 0.0;         // 0 for a radio source
    double horizontalParallax = 0.0; // degrees, from the WGS84 equatorial radius
};

// Doppler of the Moon's echo at frequencyHz, from the stations' range rates: the own echo heard
// at home (there and back), and the path home -> Moon -> DX heard at the DX station (or back).
double ownEchoDopplerHz(const Topocentric& home, double frequencyHz);
double dxPathDopplerHz(const Topocentric& home, const Topocentric& dx, double frequencyHz);

class Model
{
  public:
    explicit Model(const Settings& settings);

    // Sets the instant, seconds since 1900 January 1, 0h UTC. The precession-nutation matrix,
    // the equation of the origins and the Sun are those of the start of the hour of TT (they
    // change by under 0.01" in an hour; the Sun goes on along its velocity).
    void setInstant(std::int64_t secondsSince1900);
    // The same for a UTC time, which may be a leap second (23:59:60).
    void setInstant(const UtcTime& utc);

    double deltaT() const { return deltaT_; } // TT - UT1 of the instant, seconds
    double greenwichSiderealTime() const;     // apparent, degrees, 0 ... 360

    Geocentric geocentric(astro::SourceKind kind) const;
    Topocentric topocentric(astro::SourceKind kind, const Station& station) const;

    // Geocentric angle between the Sun and the Moon, degrees, and the Moon's illuminated
    // fraction, 0 ... 1.
    double sunMoonAngle() const;
    double illuminatedFraction() const;

  private:
    // The instant as a day (since 1900) and a second of it, 0 ... 86400 (86400 in a leap
    // second).
    void setDaySecond(std::int64_t day, double second);

    // Geocentric position (m) and velocity (m/s) on the true equator and equinox of date,
    // apparent (light time, annual aberration for the Sun and the radio sources); a radio
    // source as a unit vector with zero velocity.
    void apparent(astro::SourceKind kind, double p[3], double v[3]) const;

    Settings settings_;
    std::optional<std::int64_t> instant_; // of the values below
    bool leapSecond_ = false;             // instant_ is the second before a leap second's end
    double utc1_ = 0.0;                   // the instant as two-part Julian Dates
    double tt2_ = 0.0;
    double ut12_ = 0.0;
    double deltaT_ = 0.0;
    double gast_ = 0.0; // radians

    // Renewed at most hourly
    bool cached_ = false;
    double cacheTt2_ = 0.0;
    double cacheUtc1_ = 0.0;
    double npb_[3][3] = {};      // GCRS to true equator and equinox of date
    double ecliptic_[3][3] = {}; // GCRS to mean ecliptic and equinox of date
    double equationOfOrigins_ = 0.0;
    double sunPosition_[3] = {};    // geocentric GCRS, m, apparent, at the cache instant
    double sunVelocity_[3] = {};    // m/s
    double earthVelocityC_[3] = {}; // barycentric, in units of c, for the aberration

    // Of the instant, GCRS
    double moonPosition_[3] = {}; // m
    double moonVelocity_[3] = {}; // m/s
    double sunNow_[3] = {};       // m
};

// The stations as the tracker holds them: the home station of the setup, and a DX station by
// its single-precision coordinates at the home station's height.
Station homeStation(const astro::HomeStation& home);
Station dxStation(const astro::HomeStation& home, float dxLatitude, float dxLongitude);

// Angle between two directions given as longitude and latitude (or right ascension and
// declination), degrees.
double angularSeparation(double lon1, double lat1, double lon2, double lat2);

// The Moon at the DX station and the path home -> Moon -> DX.
struct DxValues
{
    Topocentric moon;
    // While both stations see the Moon (its elevation at least 0 at both):
    std::optional<double> dopplerHz;         // heard at the DX station
    std::optional<float> polarisationOffset; // degrees, -90 ... 90
    double stationDistanceKm = 0.0;          // great circle on the mean Earth radius
};

// What the station is shown of a source at the model's instant.
struct SourceValues
{
    astro::SourceKind kind = astro::SourceKind::Moon;
    Geocentric geocentric;
    Topocentric home;                   // the source at the home station
    double greenwichSiderealTime = 0.0; // apparent, degrees, 0 ... 360
    double localSiderealTime = 0.0;     // degrees, 0 ... 360
    double greenwichHourAngle = 0.0;    // degrees, 0 ... 360
    // The Moon only, 0 for the other sources:
    double ownEchoDopplerHz = 0.0;      // at the setup's frequency
    double rotationDopplerFactor = 0.0; // Hz per MHz, two-way, from the station's rotation
    float extraPathLossDb = 0.0f;       // against the Moon at 357000 km
    double pathLossDb = 0.0;            // total two-way, between isotropic antennas
    double sunMoonAngle = 0.0;          // degrees
    double illuminatedFraction = 0.0;   // 0 ... 1
    std::optional<DxValues> dx;         // the Moon with a DX station only
};

// The values of `kind` for the home station (and, for the Moon, the DX station) at the
// instant the model was set to.
SourceValues sourceValues(const Model& model, astro::SourceKind kind,
                          const astro::HomeStation& home, const std::optional<Station>& dx);

} // namespace astro::precise
