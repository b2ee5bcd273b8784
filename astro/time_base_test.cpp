// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/coordinates.h"
#include "astro/time_base.h"

#include <cstring>
#include <gtest/gtest.h>

namespace astro
{
namespace
{

// Day numbers of the calendar formula; each is Julian Day - 2415020.0 at 0h UT.
TEST(ComputeDayNumber, CalendarDates)
{
    struct Case
    {
        std::int16_t year, month, day;
        double dayNumber;
    };
    // The rows cover the January and February shift, leap days, and 1994 February 28 and March 1,
    // which must differ by exactly one day across that shift.
    const Case cases[] = {
        {2000, 1, 1, 36524.5},  {1900, 1, 1, 0.5},       {1993, 1, 1, 33968.5},
        {1996, 2, 29, 35122.5}, {2024, 12, 31, 45655.5}, {1994, 3, 1, 34392.5},
        {1994, 2, 28, 34391.5}, {1994, 1, 1, 34333.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        // Exact comparison works because a number ending in .5 has an exact binary form. The
        // weekday 1 has no effect on it.
        EXPECT_EQ(computeDayNumber(c.year, c.month, c.day, 1).dayNumber, c.dayNumber);
    }
}

TEST(ComputeDayNumber, WeekdayNames)
{
    const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (std::int16_t weekday = 1; weekday <= 7; ++weekday)
    {
        SCOPED_TRACE(weekday);
        const char* name = computeDayNumber(1994, 1, 1, weekday).weekdayName;
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, names[weekday - 1]);
    }
    // 0 and 8 are the nearest values outside the range on either side.
    EXPECT_EQ(computeDayNumber(1994, 1, 1, 0).weekdayName, nullptr);
    EXPECT_EQ(computeDayNumber(1994, 1, 1, 8).weekdayName, nullptr);
}

// Worked examples: Greenwich sidereal time on 2000 January 1, to 5 decimals of an hour.
TEST(SiderealTime, GreenwichAtMidnightAndNoon)
{
    EXPECT_NEAR(greenwichSiderealTimeHours({36524.5, 0.0, 0.0}), 6.66450, 0.5e-5);
    // Twelve UT hours are 12 x 1.002737909 = 12.03285 sidereal hours, and 6.66450 + 12.03285 =
    // 18.69735.
    EXPECT_NEAR(greenwichSiderealTimeHours({36524.5, 0.5, 12.0}), 18.69735, 0.5e-5);
}

// One correction each way, strictly above 24: exactly 24 stays.
TEST(SiderealTime, LocalWrapsOnce)
{
    EXPECT_DOUBLE_EQ(localSiderealTimeHours(23.0, 1.5), 0.5);
    EXPECT_DOUBLE_EQ(localSiderealTimeHours(1.0, -1.5), 23.5);
    EXPECT_EQ(localSiderealTimeHours(23.0, 1.0), 24.0);
    // 20 + 30 = 50 hours, and one subtraction leaves 26. Turning the correction into a loop or a
    // modulo would fail here.
    EXPECT_EQ(localSiderealTimeHours(20.0, 30.0), 26.0);
}

TEST(SiderealTime, WritesTimeArguments)
{
    AstronomyState state;
    // A quarter day and 6 hours are the same instant, and 34333.75 is exact in binary, so the
    // results can be compared exactly.
    const TimeOfDay time{34333.5, 0.25, 6.0};
    updateSiderealTime(state, time, 2.0 / 15.0);
    EXPECT_EQ(state.currentDayNumber, 34333.75);
    EXPECT_EQ(state.centuries, 34333.75 / 36525.0);
    EXPECT_EQ(state.centuriesSquared, state.centuries * state.centuries);
    // The longitude is 2 degrees in hours. Repeating the same calls in the same order gives the
    // identical double.
    const double lst = localSiderealTimeHours(greenwichSiderealTimeHours(time), 2.0 / 15.0);
    EXPECT_EQ(state.localSiderealTime, toRadians(lst * 15.0));
}

} // namespace
} // namespace astro
