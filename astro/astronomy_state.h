// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records shared by the astronomy routines: the state they fill in, and the small input and
// result records through which the rest of the program hands over the clock and the observer
// and takes back the horizon position.
#include <cstdint>

namespace astro
{

// Sources in the order of the Sources menu (held as a 16-bit value by the program).
enum class SourceKind : std::int16_t
{
    Moon = 0,
    Sun = 1,
    CassiopeiaA = 2,
    SagittariusA = 3,
    CygnusA = 4,
    Omega17 = 5,
    TaurusA = 6,
    PictorA = 7,
    ColdSky = 8,
};

// Menu caption of a source: "Moon", "Sun", "Cassiopeia-A" ... "Cold Sky".
const char* sourceName(SourceKind kind);

// Azimuth and elevation in degrees; azimuth 0 north, 90 east, 0 ... 360.
struct HorizonPosition
{
    double azimuth = 0.0;
    double elevation = 0.0;
};

// The observer for which a position is computed.
struct Observer
{
    double latitude = 0.0;       // degrees, north positive
    double longitudeHours = 0.0; // longitude / 15, east positive
    std::int16_t heightM = 0;    // metres; always the home station's height
};

// The UTC instant as the clock step keeps it.
struct TimeOfDay
{
    double dayNumber = 0.0;      // days from 1900 January 0.5 UT to 0h UT of the date (ends in .5)
    double utcDayFraction = 0.0; // seconds since UTC midnight / 86400
    double utcHours = 0.0;       // seconds since UTC midnight / 3600
};

// Results of the astronomy. One instance per program, zero at start.
struct AstronomyState
{
    // Time arguments
    double currentDayNumber = 0.0;  // days from 1900 January 0.5 UT
    double centuries = 0.0;         // T, Julian centuries of 36525 days from the same epoch
    double centuriesSquared = 0.0;  // T * T
    double localSiderealTime = 0.0; // radians, 0 ... 2 pi, of the last observer

    // Geocentric position of the source
    double eclipticLongitude = 0.0;   // radians, 0 ... 2 pi
    double eclipticLatitude = 0.0;    // radians
    double horizontalParallax = 0.0;  // radians, equatorial horizontal parallax
    double nutationInLongitude = 0.0; // degrees
    double nutationInObliquity = 0.0; // degrees
    double meanObliquity = 0.0;       // degrees
    double rightAscension = 0.0;      // radians, 0 ... 2 pi
    double declination = 0.0;         // radians

    // Topocentric values of the last horizon conversion
    double topocentricHourAngle = 0.0;   // radians, 0 ... 2 pi
    double topocentricDeclination = 0.0; // radians

    // Sun working values
    double sunMeanAnomaly = 0.0;    // radians
    double eccentricAnomaly = 0.0;  // radians
    double orbitEccentricity = 0.0; // of the Earth's orbit
    double trueAnomaly = 0.0;       // radians, -pi ... pi

    // Path quantities
    float rotationDopplerFactor = 0.0f; // Hz per MHz, two-way, from the observer's rotation
    std::int32_t dopplerHz = 0;         // Hz, two-way Doppler of the Moon echo at the home station
    float extraPathLoss = 0.0f;         // dB, relative to a Moon distance of 357000 km
};

} // namespace astro
