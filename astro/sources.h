// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry point of the astronomy for the tracking pass, the Sun's apparent position and the
// fixed radio sources precessed from their 1950.0 catalogue positions.
#include "astro/astronomy_state.h"

#include <cstdint>

namespace astro
{

// Position of the selected source for the observer, once per pass.
//   kind         selected source
//   observer     latitude, longitude (hours) and height of the observer
//   time         the UTC instant
//   moonRefresh, sunRefresh  full-computation requests; the one of the computed source is
//                cleared, a request for another source stays set
//   frequencyMHz for the Moon's path quantities
// Always renews the sidereal time first. Moon and Sun: the full computation when their flag
// asks, otherwise only the horizon conversion of the stored geocentric position (the Moon's
// dopplerHz and extraPathLoss are then kept). Catalogue sources: precessed every pass.
HorizonPosition updateSourcePosition(AstronomyState& state, SourceKind kind,
                                     const Observer& observer, const TimeOfDay& time,
                                     bool& moonRefresh, bool& sunRefresh,
                                     std::int32_t frequencyMHz);

// Full Sun computation with its planetary and lunar perturbations, from the time arguments of
// the state (updateSiderealTime first). Writes orbitEccentricity, sunMeanAnomaly,
// eccentricAnomaly, trueAnomaly, horizontalParallax, the nutation, eclipticLongitude (apparent,
// with nutation and aberration), eclipticLatitude (0), rightAscension and declination, then
// converts to the horizon of the observer.
HorizonPosition computeSunPosition(AstronomyState& state, const Observer& observer);

// Sun's radius vector in astronomical units at the last computeSunPosition, recovered from its
// horizontal parallax.
double sunDistanceAu(const AstronomyState& state);

// Kepler's equation E - e sin E = M by Newton's method, from sunMeanAnomaly (M, radians, any
// value: reduced into 0 ... 2 pi first) and orbitEccentricity (e, 0 <= e < 1). Stops when a
// residual or a step is below 1E-6 (single). Writes eccentricAnomaly and trueAnomaly
// (-pi ... pi).
void solveKepler(AstronomyState& state);

// Precession of rightAscension and declination (radians, equinox 1950.0) to the date of
// currentDayNumber, with the rates averaged over the interval. The right ascension gets the
// single correction into 0 ... 2 pi. No nutation, no aberration.
void precessFrom1950(AstronomyState& state);

// Catalogue position of a fixed radio source, equinox and epoch 1950.0, degrees.
struct CataloguePosition
{
    double rightAscension;
    double declination;
};
// For CassiopeiaA ... ColdSky; Moon and Sun have none (returns {0, 0}).
CataloguePosition cataloguePosition(SourceKind kind);

// Sets a catalogue source's 1950.0 position and parallax, precesses it and converts it to the
// observer's horizon (updateSiderealTime first).
HorizonPosition computeCatalogueSource(AstronomyState& state, SourceKind kind,
                                       const Observer& observer);

} // namespace astro
