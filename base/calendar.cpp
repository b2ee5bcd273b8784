// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/calendar.h"

namespace base
{

// Answers leap year, month length and weekday questions by arithmetic alone, with no shared state;
// month length builds on the leap year rule.
bool isLeapYear(int year, LeapRule rule)
{
    if (rule == LeapRule::EveryFourthYear)
        return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month, LeapRule rule)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && isLeapYear(year, rule) ? 29 : lengths[month - 1];
}

int weekdayOf(int year, int month, int day)
{
    // Sakamoto's method (0 = Sunday) with floor division, so years before 1 work too.
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // A month out of range counts as January, keeping the table index valid.
    const int m = month < 1 || month > 12 ? 1 : month;
    // January and February count to the year before, so a leap day falls at its end: 1994-01-02
    // gives 1993 + 498 - 19 + 4 + 0 + 2 = 2478, remainder 0, Sunday.
    const long y = m < 3 ? static_cast<long>(year) - 1 : year;
    auto floorDiv = [](long a, long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); };
    long w = (y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) + offsets[m - 1] + day) % 7;
    if (w < 0)
        w += 7;
    return static_cast<int>(w) + 1;
}

} // namespace base
