// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/time_base.h"

#include "astro/coordinates.h"

#include <cmath>

namespace astro
{

namespace
{

// Days of the mean Julian month factor of the calendar formula (single precision).
constexpr float monthDaysFactor = 30.6001f;

// Indexed by weekday - 1, so Sunday must stay first. The names are string literals, so the pointer
// handed out in DayNumber stays valid.
constexpr const char* weekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

} // namespace

DayNumber computeDayNumber(std::int16_t year, std::int16_t month, std::int16_t day,
                           std::int16_t weekday)
{
    double y = year;
    double m = month;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m < 3)
    {
        y = y - 1;
        m = m + 12;
    }
    // The Gregorian century correction: for 1993, a = 19 and b = 2 - 19 + 4 = -13.
    const double a = std::floor(y / 100.0);
    const double b = 2.0 - a + std::floor(a / 4.0);
    // For 1994 January 1 (y = 1993, m = 13): -13 + (727943 - 694025) + 428 + 0.5 = 34333.5.
    const double dayNumber = b + (std::floor(365.25 * y) - 694025.0) +
                             std::floor(monthDaysFactor * (m + 1)) + (day - 0.5);
    const char* name = nullptr;
    if (weekday >= 1 && weekday <= 7)
        name = weekdayNames[weekday - 1];
    return {dayNumber, name};
}

double greenwichSiderealTimeHours(const TimeOfDay& time)
{
    // Greenwich sidereal time at 0h UT in revolutions, from the centuries at 0h UT of the date.
    const double t0 = time.dayNumber / 36525.0;
    const double theta = t0 * 100.0021359 + 0.276919398 + t0 * t0 * 0.000001075;
    // Only the fraction of theta counts, as whole revolutions do not change the angle. The UT
    // hours are stretched to sidereal hours before they are added.
    double gst = time.utcHours * 1.002737909 + (theta - std::floor(theta)) * 24.0;
    if (gst > 24.0)
        gst -= 24.0;
    if (gst < 0.0)
        gst += 24.0;
    return gst;
}

double localSiderealTimeHours(double greenwichHours, double observerLongitudeHours)
{
    double lst = greenwichHours + observerLongitudeHours;
    if (lst > 24.0)
        lst -= 24.0;
    if (lst < 0.0)
        lst += 24.0;
    return lst;
}

void updateSiderealTime(AstronomyState& state, const TimeOfDay& time, double observerLongitudeHours)
{
    // The date uses utcDayFraction and the sidereal time uses utcHours, so both must describe the
    // same instant.
    state.currentDayNumber = time.dayNumber + time.utcDayFraction;
    state.centuries = state.currentDayNumber / 36525.0;
    state.centuriesSquared = state.centuries * state.centuries;

    const double lst =
        localSiderealTimeHours(greenwichSiderealTimeHours(time), observerLongitudeHours);
    state.localSiderealTime = toRadians(lst * 15.0);
}

} // namespace astro
