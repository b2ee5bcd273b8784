// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/path_quantities.h"

#include "astro/coordinates.h"
#include "base/number_format.h"

#include <cmath>

namespace astro
{

namespace
{

// Turns the Moon's parallax, the day number and an observer's rotation factor into the echo's
// extra loss and Doppler, and gives a station's polarisation angle. updatePathQuantities reads an
// AstronomyState already filled by the Moon series and a horizon conversion, and writes both
// results back into it. The other functions change no state and can be called in any order.
constexpr float equatorialEarthRadiusKm = 6378.14f; // distance from the parallax
constexpr double referenceDistanceKm = 357000.0;    // zero of the extra path loss
constexpr double lossDbPerDecade = 40.0;            // echo power falls with distance^4
constexpr float ten = 10.0f;

// Radial velocity model: a sine over the anomalistic month, zero at an apogee passage.
constexpr double referenceApogeeDayNumber = 33966.208; // 1992 December 29, 16:59:31 UT
constexpr float anomalisticMonthDays = 27.555f;
// Must match anomalisticMonthDays, so that phase and velocity share one month length.
constexpr double anomalisticMonthS = 2380752.0263671875; // 27.555 (single) * 86400
constexpr double velocityNumerator = 135088484.1005;     // 2 pi * 21500000 m
constexpr double speedOfLight = 300.0;                   // 10^6 m/s, with MHz

// The radar equation of the total path loss.
constexpr double moonRadiusM = 1737400.0;
constexpr double moonReflectivity = 0.065;
constexpr double speedOfLightMps = 299792458.0;

} // namespace

double moonRadialVelocity(double currentDayNumber)
{
    const double p = (currentDayNumber - referenceApogeeDayNumber) / anomalisticMonthDays;
    // floor keeps the phase in 0 ... 1 before the reference too: a quarter month earlier p =
    // -0.25, f = 0.75 and the velocity is -56.742 m/s.
    const double f = p - std::floor(p);
    return (std::sin(f * twoPi) / anomalisticMonthS) * velocityNumerator;
}

double orbitalDopplerHz(double currentDayNumber, std::int32_t frequencyMHz)
{
    const double frequency = frequencyMHz;
    // The 2 counts both legs; MHz over 10^6 m/s leaves Hz: 1296 * 56.742 * 2 / 300 = 490.25.
    return ((frequency * moonRadialVelocity(currentDayNumber)) * 2.0) / speedOfLight;
}

double moonPathLossDb(double distanceKm, double frequencyMHz)
{
    const double d = distanceKm * 1000.0;
    const double lambda = speedOfLightMps / (frequencyMHz * 1e6);
    const double sigma = moonReflectivity * M_PI * moonRadiusM * moonRadiusM;
    const double fourPi = 4.0 * M_PI;
    // About 252.1 dB at 384400 km and 144 MHz; doubling the frequency adds 6 dB.
    return 10.0 * std::log10(fourPi * fourPi * fourPi * d * d * d * d / (lambda * lambda * sigma));
}

float extraPathLossDb(double distanceKm)
{
    return static_cast<float>(
        (std::log(referenceDistanceKm / distanceKm) / std::log(static_cast<double>(ten))) *
        lossDbPerDecade);
}

double moonDistanceKm(const AstronomyState& state)
{
    return equatorialEarthRadiusKm / std::sin(state.horizontalParallax);
}

void updatePathQuantities(AstronomyState& state, std::int32_t frequencyMHz)
{
    const double d = moonDistanceKm(state);
    // Same formula as extraPathLossDb; change both together.
    state.extraPathLoss = static_cast<float>(
        (std::log(referenceDistanceKm / d) / std::log(static_cast<double>(ten))) * lossDbPerDecade);

    const double orbital = orbitalDopplerHz(state.currentDayNumber, frequencyMHz);
    // The rotation factor is already two-way, in Hz per MHz, so it takes no further factor 2.
    state.dopplerHz =
        base::toInt32(orbital + state.rotationDopplerFactor * static_cast<double>(frequencyMHz));
}

float stationPolarisationAngle(double latitude, double azimuth, double elevation)
{
    const double phi = toRadians(latitude);
    ObserverPlace place;
    place.sinPhi = std::sin(phi);
    place.cosPhi = std::cos(phi);
    return stationPolarisationAngle(place, azimuth, elevation);
}

float stationPolarisationAngle(const ObserverPlace& place, double azimuth, double elevation)
{
    // Narrowing keeps an azimuth of 0 exact, which the zero test on the denominator relies on.
    const float a = static_cast<float>(toRadians(azimuth));
    const float e = static_cast<float>(toRadians(elevation));
    const double numerator =
        place.sinPhi * std::cos(static_cast<double>(e)) -
        place.cosPhi * std::cos(static_cast<double>(a)) * std::sin(static_cast<double>(e));
    const double denominator = std::sin(static_cast<double>(a)) * place.cosPhi;
    if (denominator == 0.0)
        return numerator < 0.0 ? -90.0f : 90.0f;
    return static_cast<float>(toDegrees(std::atan(numerator / denominator)));
}

} // namespace astro
