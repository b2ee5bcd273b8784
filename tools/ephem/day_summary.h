// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-day summary of velorin-ephem: a line a day with the Moon's rise, set and transit at
// the home station, its rise and set at the DX station and the longest mutual window.
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/output.h"

#include <cstdint>
#include <ostream>

namespace ephem
{

// Writes days lines from 0h UTC of the date of first (seconds since 1900), each line as soon as
// its day is done.
void writeDaySummary(Ephemeris& ephemeris, std::int64_t first, int days, OutputFormat format,
                     std::ostream& out);

} // namespace ephem
