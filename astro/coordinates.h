// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Angle helpers and the chain of coordinate conversions every source goes through: ecliptic to
// equatorial with nutation, then geocentric equatorial to topocentric horizon with the
// observer's height, the Earth's flattening and a fixed-atmosphere refraction.
#include "astro/astronomy_state.h"

#include <cmath>
#include <cstdint>

namespace astro
{

constexpr double degreesToRadians = 0.01745329252; // radians per degree
constexpr double radiansToDegrees = 57.29577951;   // degrees per radian (not the exact inverse)
constexpr double halfPi = 1.570796327;
constexpr double pi = 3.1415926535;
constexpr double twoPi = 6.283185308; // every normalisation of an angle in radians

// Floor of denominators that may reach zero (arc sine, cos of the ecliptic latitude, the
// azimuth's cos(latitude) * cos(elevation)), single precision.
constexpr float divisionGuard = 1e-20f;

// x degrees in radians, x * 0.01745329252.
double toRadians(double x);
// x radians in degrees, x * 57.29577951.
double toDegrees(double x);

// Angle in radians (-pi/2 ... pi/2) whose sine is x, as ATN(x / (SQR(1 - x^2) + 1E-20)).
// Rounding may push x a hair outside -1 ... 1 (a source through the meridian or the zenith):
// such an x is clamped to +-1, which gives +-pi/2.
double arcSine(double x);
// Angle in radians (0 ... pi) whose cosine is x: 1.570796327 - arcSine(x), with the same clamp.
double arcCosine(double x);

// Single correction of an angle in radians: above 2 pi loses 2 pi once, then below 0 gains
// 2 pi once. 2 pi itself stays.
double normaliseOnce(double x);
// Repeated correction: while below 0 add 2 pi, then while above 2 pi subtract 2 pi.
double normaliseRepeated(double x);
// The fractional part of x, 0 <= result < 1 (of a negative x too).
inline double frac(double x)
{
    return x - std::floor(x);
}

// Mean obliquity of the ecliptic of date (Newcomb), in degrees.
//   t  Julian centuries of 36525 days from 1900 January 0.5 UT
double meanObliquityOfDate(double t);

// Nutation in longitude and in obliquity (degrees) from centuries and centuriesSquared.
void computeNutation(AstronomyState& state);

// Geocentric ecliptic (eclipticLongitude, eclipticLatitude) to equatorial coordinates with
// the mean obliquity of date plus nutationInObliquity (computeNutation must have run).
// Writes meanObliquity, rightAscension (0 ... 2 pi) and declination.
void eclipticToEquatorial(AstronomyState& state);

// Right ascension (0 ... 2 pi) from the quotient numerator / cos(longitude) of the conversion:
// ATN of it, plus pi when cos(longitude) < 0, then the single correction. Where cos(longitude)
// is exactly 0 it is the limit of the quotient: pi/2 for a positive numerator, 3 pi/2 for a
// negative one, 0 for a zero numerator.
double rightAscensionOf(double numerator, double cosLongitude);

// Geocentric rightAscension, declination and horizontalParallax to topocentric azimuth and
// elevation for the observer, at the localSiderealTime of the state (updateSiderealTime first).
//   observerLatitude  degrees, north positive
//   heightM           observer height in metres
// Writes topocentricHourAngle (0 ... 2 pi), topocentricDeclination and rotationDopplerFactor.
// Returns azimuth (0 north, 90 east) and elevation in degrees; the elevation includes the
// refraction of a 10 degC, 1013 mbar atmosphere between -5 and 15 degrees (both exclusive).
HorizonPosition equatorialToHorizon(AstronomyState& state, double observerLatitude,
                                    std::int16_t heightM);

// The parts of the horizon conversion that depend on the observer alone, for a station whose
// positions are computed many times: its latitude's sine and cosine and its geocentric place.
struct ObserverPlace
{
    double sinPhi = 0.0;
    double cosPhi = 0.0;
    double rhoSin = 0.0; // rho sin phi', Earth radii
    double rhoCos = 0.0; // rho cos phi'
};
ObserverPlace observerPlace(double observerLatitude, std::int16_t heightM);

// equatorialToHorizon for a prepared observer: the same values, bit for bit.
HorizonPosition equatorialToHorizon(AstronomyState& state, const ObserverPlace& place);

// Refraction in degrees added at an apparent elevation e (degrees); 0 outside (-5, 15).
double refraction(double elevation);

} // namespace astro
