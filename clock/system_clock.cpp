// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/system_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace clocks
{

LocalDate SystemClock::localDate()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The C library counts years from 1900, and months and weekdays from 0 (Sunday), hence the
    // added offsets.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday + 1};
}

std::string SystemClock::localTime()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

double SystemClock::monotonicSeconds()
{
    using namespace std::chrono;
    // The starting point of steady_clock is unspecified, so only the difference between two
    // readings has a meaning.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SystemClock::beep()
{
    // Calling an empty std::function throws, so without a beeper the beep is silently skipped.
    if (beeper)
        beeper();
}

} // namespace clocks
