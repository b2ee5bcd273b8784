#pragma once
// Output of velorin-ephem: JSON lines for programs, aligned tables for people.
#include "tools/ephem/ephemeris.h"

#include <string>
#include <vector>

namespace ephem
{

// One JSON object without line end: utc, dayNumber, localSiderealTime, eclipticLongitude,
// eclipticLatitude, horizontalParallax, rightAscension, declination (radians, as the astronomy
// holds them), sourceAzimuth, sourceElevation (degrees), rotationDopplerFactor, dopplerHz,
// extraPathLoss, each number with 17 significant digits, and captions: the texts the windows
// would show.
std::string jsonLine(const Instant& instant);

// The readout of one instant, a quantity per line with its unit.
std::string instantTable(const Instant& instant, const astro::HomeStation& home,
                         const std::optional<DxStation>& dx);

// Planning table: header with units, one row per instant; with a DX station a mark in the last
// column where the Moon is up at both stations, then the mutual windows.
std::string planningTable(const std::vector<Instant>& rows, const std::vector<bool>& marks,
                          bool withDx);

} // namespace ephem
