// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/utc_time.h"

#include "astro/time_base.h"
#include "base/calendar.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <erfa.h>

namespace astro
{

namespace
{

// Days from 1970 January 1 of a Gregorian date, and back (proleptic calendar).
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    // The year is counted from March, so that a leap day is its last day and does not shift the
    // months before it.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are lowered by 399 first to round down: y
    // = -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m, counted from March = 0: May, m = 2,
    // gives 308 / 5 = 61 = 31 + 30.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970 January 1, era 4 and doe 135080 give 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: doe = 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March = 0, so 10 and 11 are January and February, which the next line moves
    // into the following calendar year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// -25567, the offset between the 1970 origin of the two functions above and the 1900 origin of the
// second counts.
constexpr std::int64_t days1900 = daysFromCivil(1900, 1, 1);

// Reads exactly n digits at text[pos].
bool readDigits(const std::string& text, std::size_t pos, std::size_t n, int& value)
{
    if (pos + n > text.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i)
    {
        // The cast is needed because isdigit is undefined for negative char values. Signs and
        // blanks fail here as well.
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

bool operator==(const UtcTime& a, const UtcTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

UtcParse readUtc(const std::string& text)
{
    std::string s = text;
    if (!s.empty() && (s.back() == 'Z' || s.back() == 'z'))
        s.pop_back();
    // YYYY-MM-DDThh:mm:ss, YYYY-MM-DDThh:mm for its second 0, or YYYY-MM-DD for 0h
    if (s.size() == 10)
        s += "T00:00:00";
    else if (s.size() == 16)
        s += ":00";
    // The length is tested first, which keeps the indexes after it inside the string.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') ||
        s[13] != ':' || s[16] != ':')
        return {std::nullopt, UtcProblem::Malformed};
    UtcTime t;
    if (!readDigits(s, 0, 4, t.year) || !readDigits(s, 5, 2, t.month) ||
        !readDigits(s, 8, 2, t.day) || !readDigits(s, 11, 2, t.hour) ||
        !readDigits(s, 14, 2, t.minute) || !readDigits(s, 17, 2, t.second))
        return {std::nullopt, UtcProblem::Malformed};
    // The month is checked before daysInMonth is called, so that call gets 1 ... 12.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > base::daysInMonth(t.year, t.month))
        return {std::nullopt, UtcProblem::NoSuchDate};
    // The leap second table is asked only for 23:59:60, and only for a date already found to
    // exist.
    const bool leapSecond = t.hour == 23 && t.minute == 59 && t.second == 60 &&
                            endsWithLeapSecond(t.year, t.month, t.day);
    if (t.hour > 23 || t.minute > 59 || (t.second > 59 && !leapSecond))
        return {std::nullopt, UtcProblem::NoSuchTime};
    return {t, UtcProblem::None};
}

bool endsWithLeapSecond(int year, int month, int day)
{
    // Before 1972 UTC ran at a rate of its own: no leap seconds.
    if (year < 1972)
        return false;
    // Stepping through the second count carries over month and year ends: 2016 December 31 gives
    // 2017 January 1.
    const UtcTime next =
        fromSecondsSince1900(secondsSince1900({year, month, day, 0, 0, 0}) + 86400);
    double today = 0.0;
    double tomorrow = 0.0;
    // eraDat returns a negative status for an error and a positive one for a doubtful year; the
    // latter still delivers a value and is accepted.
    if (eraDat(year, month, day, 0.0, &today) < 0 ||
        eraDat(next.year, next.month, next.day, 0.0, &tomorrow) < 0)
        return false;
    // For 2016 December 31 the values are 36 and 37. The tolerance avoids an exact comparison of
    // doubles.
    return std::fabs(tomorrow - today - 1.0) < 1e-9;
}

std::optional<UtcTime> parseUtc(const std::string& text)
{
    return readUtc(text).time;
}

std::string formatUtc(const UtcTime& t)
{
    // Holds exactly the 19 characters without a terminating zero, so the string must be built with
    // its length.
    char text[19];
    formatUtcInto(t, text);
    return std::string(text, 19);
}

void formatUtcInto(const UtcTime& t, char* text)
{
    // Every row prints one: the digits by hand rather than through printf.
    auto put = [text](std::size_t at, int value, int digits)
    {
        // Fills from the right, so short values get leading zeros and digits beyond the width are
        // dropped.
        for (int i = digits - 1; i >= 0; --i)
        {
            text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    put(0, t.year, 4);
    text[4] = '-';
    put(5, t.month, 2);
    text[7] = '-';
    put(8, t.day, 2);
    text[10] = 'T';
    put(11, t.hour, 2);
    text[13] = ':';
    put(14, t.minute, 2);
    text[16] = ':';
    put(17, t.second, 2);
}

std::int64_t secondsSince1900(const UtcTime& t)
{
    const std::int64_t days = daysFromCivil(t.year, t.month, t.day) - days1900;
    // A second of 60 simply adds up: 23:59:60 gives 86400, the next day's 0h.
    return days * secondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

UtcTime fromSecondsSince1900(std::int64_t seconds)
{
    std::int64_t days = seconds / secondsPerDay;
    std::int64_t rest = seconds % secondsPerDay;
    // The remainder takes the sign of the dividend. For -1 it is -1 with 0 days, which becomes
    // 86399 on day -1: 1899 December 31, 23:59:59.
    if (rest < 0)
    {
        rest += secondsPerDay;
        days -= 1;
    }
    UtcTime t;
    civilFromDays(days + days1900, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int16_t weekdayOf(const UtcTime& t)
{
    return static_cast<std::int16_t>(base::weekdayOf(t.year, t.month, t.day));
}

astro::TimeOfDay timeOfDay(const UtcTime& t)
{
    // In a leap second this is 86400, so the day fraction becomes 1.0 and the hours 24.0 while the
    // day number stays that of the ending day.
    const std::int32_t secondOfDayWhole = t.hour * 3600 + t.minute * 60 + t.second;
    const double secondOfDay = secondOfDayWhole;
    astro::TimeOfDay time;
    // The weekday only names the day: none is given.
    time.dayNumber = astro::computeDayNumber(static_cast<std::int16_t>(t.year),
                                             static_cast<std::int16_t>(t.month),
                                             static_cast<std::int16_t>(t.day), 0)
                         .dayNumber;
    time.utcDayFraction = secondOfDay / 86400.0;
    time.utcHours = secondOfDay / 3600.0;
    return time;
}

} // namespace astro
