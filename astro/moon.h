// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moon ephemeris: a truncated lunar series (mean elements of 1900, 50 periodic terms in
// longitude, 45 in latitude, a constant and 30 periodic terms in parallax).
#include "astro/astronomy_state.h"
#include "astro/coordinates.h"

#include <cstdint>

namespace astro
{

// Full Moon computation at the time arguments of the state (updateSiderealTime first).
// Writes eclipticLongitude (0 ... 2 pi, no nutation added), eclipticLatitude and
// horizontalParallax, then runs computeNutation, eclipticToEquatorial, equatorialToHorizon
// for the observer and updatePathQuantities at frequencyMHz.
// Returns the Moon's azimuth and elevation for the observer, degrees.
HorizonPosition computeMoonPosition(AstronomyState& state, const Observer& observer,
                                    std::int32_t frequencyMHz);
// The same for a prepared observer, bit for bit.
HorizonPosition computeMoonPositionAt(AstronomyState& state, const ObserverPlace& place,
                                      std::int32_t frequencyMHz);

// The series alone: eclipticLongitude, eclipticLatitude and horizontalParallax from
// currentDayNumber, centuries and centuriesSquared.
void computeMoonSeries(AstronomyState& state);

} // namespace astro
