// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-day summary of velorin-ephem, as a record a day: the Moon's rise, set and transit at
// the home station, its rise and set at the DX station, the mutual window that starts that day
// (whole, past midnight if it goes on) and the Moon's perigee and apogee. What the record says
// does not depend on how it is written (tools/ephem/day_summary_output.h).
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/events.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ephem
{

struct DaySummary
{
    std::int64_t dayStart = 0; // 0h UTC, seconds since 1900
    std::optional<std::int64_t> rise, set, transit, dxRise, dxSet;
    std::optional<double> maxElevation, declination, distanceKm, pathLossDb; // at the transit
    // The longest mutual window that starts this day, to its end (cutAtEnd: it still goes on a
    // day after the day's end); without one, a window that began before and goes on all day,
    // from the day's 0h (cutAtStart).
    std::optional<UpInterval> window;
    bool perigee = false; // the Moon's distance is least this day (of its month)
    bool apogee = false;  // greatest
};

// The day that starts at dayStart (0h UTC).
DaySummary summariseDay(Ephemeris& ephemeris, std::int64_t dayStart);

// Minutes of the window, its edges rounded to the minute; 0 without one.
std::int64_t windowMinutes(const DaySummary& day);

// Best first for --rank: the longer mutual window, then the nearer Moon (lower path loss),
// then the earlier day.
bool rankedBefore(const DaySummary& a, const DaySummary& b);

// The summaries of days days from 0h UTC of the date of first (seconds since 1900), in order
// of date, each handed to each as soon as it is done.
void summariseDays(Ephemeris& ephemeris, std::int64_t first, int days,
                   const std::function<void(const DaySummary&)>& each);

// Days best first for --rank (rankedBefore), days of the same rank in order of date.
std::vector<DaySummary> rankDays(std::vector<DaySummary> days);

} // namespace ephem
