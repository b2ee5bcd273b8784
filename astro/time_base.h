// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Day numbers and sidereal time: the time arguments of every position computation.
#include "astro/astronomy_state.h"

#include <cstdint>

namespace astro
{

struct DayNumber
{
    double dayNumber;        // days from 1900 January 0.5 UT to 0h UT of the date; ends in .5
    const char* weekdayName; // "Sun" ... "Sat"; nullptr: a weekday outside 1 ... 7, leave unchanged
};

// Day number at 0h UT of a Gregorian calendar date (no switch to the Julian calendar).
//   year, month (1 ... 12), day (1 ... 31) of the UTC date
//   weekday  1 = Sunday ... 7 = Saturday; it only names the day
// Equals Julian Day - 2415020.0 at 0h UT: 1900 January 1 gives 0.5, 2000 January 1 36524.5.
DayNumber computeDayNumber(std::int16_t year, std::int16_t month, std::int16_t day,
                           std::int16_t weekday);

// Time arguments and local sidereal time of the observer.
//   time                   the UTC instant
//   observerLongitudeHours longitude / 15, east positive
// Writes currentDayNumber, centuries, centuriesSquared and localSiderealTime (radians). The
// sidereal time in hours is brought into range by one subtraction of 24 when above 24, then one
// addition when below 0 (first for Greenwich, then for the local value): exactly 24 stays 24.
void updateSiderealTime(AstronomyState& state, const TimeOfDay& time,
                        double observerLongitudeHours);

// Greenwich sidereal time in hours at the instant, after its single range correction.
double greenwichSiderealTimeHours(const TimeOfDay& time);

// Local sidereal time in hours from the Greenwich one, after its single range correction.
double localSiderealTimeHours(double greenwichHours, double observerLongitudeHours);

} // namespace astro
