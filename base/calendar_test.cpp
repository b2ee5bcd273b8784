// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/calendar.h"

#include <gtest/gtest.h>

namespace
{

using base::LeapRule;

// Checks the calendar functions against tables of known dates, chosen where the rules part:
// century years, year 0, and months out of range. Each call is independent, so the order of cases
// does not matter.
TEST(Calendar, LeapYearsByRule)
{
    struct Case
    {
        int year;
        bool gregorian;
        bool everyFourth;
    };
    const Case cases[] = {
        {1996, true, true},  {1900, false, true},  {2000, true, true},
        {2100, false, true}, {2023, false, false}, {0, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base::isLeapYear(c.year), c.gregorian) << c.year;
        EXPECT_EQ(base::isLeapYear(c.year, LeapRule::EveryFourthYear), c.everyFourth) << c.year;
    }
}

TEST(Calendar, MonthLengths)
{
    EXPECT_EQ(base::daysInMonth(2023, 1), 31);
    EXPECT_EQ(base::daysInMonth(2023, 2), 28);
    EXPECT_EQ(base::daysInMonth(2024, 2), 29);
    EXPECT_EQ(base::daysInMonth(2023, 4), 30);
    EXPECT_EQ(base::daysInMonth(2023, 12), 31);
    EXPECT_EQ(base::daysInMonth(2100, 2), 28);
    // 2100 divides by 4 and by 100 but not by 400, so the two rules disagree on its February.
    EXPECT_EQ(base::daysInMonth(2100, 2, LeapRule::EveryFourthYear), 29);
    // Out of range months never index past the table.
    EXPECT_EQ(base::daysInMonth(2023, 0), 31);
    EXPECT_EQ(base::daysInMonth(2023, 13), 31);
}

TEST(Calendar, WeekdaysCountFromSunday)
{
    struct Case
    {
        int year, month, day, weekday;
    };
    // The pairs 1899-12-31 and 1900-01-01, and 0-12-31 and 1-01-01, are consecutive days across a
    // year's end, where the year used in the sum changes. For 0-12-31 the sum is 0 + 4 + 31 = 35,
    // remainder 0, so 1.
    const Case cases[] = {
        {1994, 1, 2, 1},   // Sunday
        {1994, 1, 1, 7},   // Saturday
        {1900, 1, 1, 2},   // Monday
        {1899, 12, 31, 1}, // Sunday
        {2000, 2, 29, 3},  // Tuesday
        {2100, 3, 1, 2},   // Monday
        {2026, 12, 23, 4}, // Wednesday
        {1, 1, 1, 2},      // Monday, proleptic
        {0, 12, 31, 1},    // Sunday, a year before 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::weekdayOf(c.year, c.month, c.day), c.weekday)
            << c.year << "-" << c.month << "-" << c.day;
}

} // namespace
