// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTC instants of the planning tool: parsing, printing, stepping, and the clock fields the
// tracking pass derives from them.
#include "astro/astronomy_state.h"

#include <cstdint>
#include <optional>
#include <string>

namespace astro
{

// A UTC instant in whole seconds, Gregorian calendar.
struct UtcTime
{
    int year = 1900;
    int month = 1;  // 1 ... 12
    int day = 1;    // 1 ... 31
    int hour = 0;   // 0 ... 23
    int minute = 0; // 0 ... 59
    int second = 0; // 0 ... 59, 60 in a leap second
};

bool operator==(const UtcTime& a, const UtcTime& b);

// "YYYY-MM-DDThh:mm:ss", "YYYY-MM-DDThh:mm" (second 0) or "YYYY-MM-DD" (0h), an optional
// final "Z" accepted, year 1 ... 9999,
// a real date and time of day (23:59:60 at the end of a day ERFA's table ends with a leap
// second); nullopt otherwise.
std::optional<UtcTime> parseUtc(const std::string& text);

// The same, with what was wrong: the form, or a date or time of day that does not exist
// ("2024-02-30", "25:00:00").
enum class UtcProblem
{
    None,
    Malformed,
    NoSuchDate,
    NoSuchTime,
};
struct UtcParse
{
    std::optional<UtcTime> time;
    UtcProblem problem = UtcProblem::None;
};
UtcParse readUtc(const std::string& text);

// "YYYY-MM-DDThh:mm:ss".
std::string formatUtc(const UtcTime& t);
// The same 19 characters written at text.
void formatUtcInto(const UtcTime& t, char* text);

// Whether ERFA's table of leap seconds ends this day with one (TAI - UTC one second more on
// the next day).
bool endsWithLeapSecond(int year, int month, int day);

// Seconds since 1900 January 1, 0h UT (negative before), and back; days of 86400 seconds, so
// that a leap second 23:59:60 has the number of the next day's 0h.
constexpr std::int64_t secondsPerDay = 86400;

std::int64_t secondsSince1900(const UtcTime& t);
UtcTime fromSecondsSince1900(std::int64_t seconds);

// 1 = Sunday ... 7 = Saturday.
std::int16_t weekdayOf(const UtcTime& t);

// The clock fields a pass forms at this instant: the day number of the date, and the time of
// day as whole seconds (secondOfDay / 86400 and secondOfDay / 3600).
astro::TimeOfDay timeOfDay(const UtcTime& t);

} // namespace astro
