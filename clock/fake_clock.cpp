// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/fake_clock.h"

#include "base/calendar.h"

#include <cmath>
#include <cstdio>

namespace clocks
{

std::string FakeClock::localTime()
{
    // The fraction of a second is dropped, and the remainder keeps the hour below 24 even when a
    // test assigns 86400 or more to secondOfDay directly.
    const int s = static_cast<int>(std::floor(secondOfDay)) % 86400;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

double FakeClock::monotonicSeconds()
{
    // The reading is taken before the step: with the default start and a step of 0.5, successive
    // calls return 1000.0, 1000.5 and so on.
    const double now = monotonic;
    if (autoStepSeconds > 0)
        advance(autoStepSeconds);
    return now;
}

void FakeClock::sleepMs(int ms)
{
    advance(ms / 1000.0);
}

void FakeClock::set(int year, int month, int day, int hour, int minute, int second)
{
    date = {year, month, day, base::weekdayOf(year, month, day)};
    // The monotonic time is left alone, so elapsed times measured across a set stay valid.
    secondOfDay = hour * 3600 + minute * 60 + second;
}

void FakeClock::advance(double seconds)
{
    monotonic += seconds;
    secondOfDay += seconds;
    // One pass per midnight crossed, so a step of several days works.
    while (secondOfDay >= 86400.0)
    {
        secondOfDay -= 86400.0;
        if (++date.day > base::daysInMonth(date.year, date.month))
        {
            date.day = 1;
            if (++date.month > 12)
            {
                date.month = 1;
                ++date.year;
            }
        }
        // Saturday, 7, wraps to Sunday, 1.
        date.weekday = date.weekday % 7 + 1;
    }
}

} // namespace clocks
