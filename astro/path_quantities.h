// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quantities of the Earth-Moon-Earth path: the extra path loss relative to the Moon at
// 357000 km, the two-way Doppler of the echo at the home station, and the polarisation
// reference angle of a station.
#include "astro/astronomy_state.h"
#include "astro/coordinates.h"

#include <cstdint>

namespace astro
{

// Extra path loss and Doppler of the Moon echo, from horizontalParallax, currentDayNumber and
// the rotationDopplerFactor of the last horizon conversion (which must be the home station's).
//   frequencyMHz  operating frequency
// Writes extraPathLoss (dB, single precision, 0 at 357000 km, negative beyond) and dopplerHz
// (Hz, nearest integer with halves to even, positive when the echo comes back higher).
void updatePathQuantities(AstronomyState& state, std::int32_t frequencyMHz);

// Radial velocity of the Moon toward the Earth's centre, m/s (amplitude 56.742 m/s), from a
// sine over the anomalistic month that is zero at an apogee passage.
//   currentDayNumber  days from 1900 January 0.5 UT
double moonRadialVelocity(double currentDayNumber);

// Two-way Doppler of the Moon's orbital motion, Hz, at frequencyMHz.
double orbitalDopplerHz(double currentDayNumber, std::int32_t frequencyMHz);

// Extra path loss in dB (single precision) at a Moon distance in km: 40 dB per decade,
// 0 at 357000 km.
float extraPathLossDb(double distanceKm);

// Total two-way path loss of the Moon echo between isotropic antennas, dB, by the radar
// equation (4 pi)^3 d^4 / (lambda^2 sigma) with sigma = 0.065 pi R^2 (the Moon a sphere of
// radius R = 1737.4 km and reflectivity 0.065).
//   distanceKm  station to Moon
double moonPathLossDb(double distanceKm, double frequencyMHz);

// Geocentric Moon distance in km from horizontalParallax (Earth radius 6378.14 km).
double moonDistanceKm(const AstronomyState& state);

// Polarisation reference angle of a station, degrees in single precision, -90 ... 90.
//   latitude, azimuth, elevation  degrees (azimuth and elevation held in single precision)
// With the source on the meridian (sin azimuth exactly 0) or the station on a pole the
// denominator is 0; the angle then is the limit, +90 or -90 with the sign of the numerator
// (+90 when the numerator is 0 as well).
float stationPolarisationAngle(double latitude, double azimuth, double elevation);
// The same for a prepared observer (its latitude's sine and cosine), bit for bit.
float stationPolarisationAngle(const ObserverPlace& place, double azimuth, double elevation);

} // namespace astro
