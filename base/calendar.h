// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calendar of the program and the tools: leap years, month lengths and weekdays.
//
// Months are 1 ... 12, days 1 ... 31; weekdays count 1 = Sunday ... 7 = Saturday. Dates are in
// the proleptic Gregorian calendar unless a rule says otherwise.

namespace base
{

// Which years have 29 days in February.
enum class LeapRule
{
    Gregorian,      // every 4th year, except centuries not divisible by 400
    EveryFourthYear // every year divisible by 4 (1901 ... 2099 agree with Gregorian)
};

bool isLeapYear(int year, LeapRule rule = LeapRule::Gregorian);

// Days of the month; a month outside 1 ... 12 has 31.
int daysInMonth(int year, int month, LeapRule rule = LeapRule::Gregorian);

// 1 = Sunday ... 7 = Saturday, Gregorian calendar, any year (also before 1 and negative).
int weekdayOf(int year, int month, int day);

} // namespace base
