/*
 * Answers time questions in two ways: from the machine's clocks, and from plain fields that a test
 * sets and moves. In the fake, sleeps and stepping readings go through advance, which moves the
 * monotonic time and the second of the day together and carries midnight into the date. The
 * weekday is worked out once in set and from then on just cycled. Call set before an advance that
 * crosses midnight, because the rollover looks up the month length by date.month.
 */
#include "ui/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

namespace ui
{

int weekdayOf(int year, int month, int day)
{
    // Sakamoto's method: 0 = Sunday.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day takes effect from March. For
    // 1994-01-02, y is 1993 and the sum 1993 + 498 - 19 + 4 + 0 + 2 = 2478 divides by 7, giving 0
    // and so 1, Sunday.
    int y = month < 3 ? year - 1 : year;
    int w = (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7;
    return w + 1;
}

LocalDate SystemClock::localDate()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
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
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SystemClock::beep()
{
    if (beeper)
        beeper();
}

std::string FakeClock::localTime()
{
    const int s = static_cast<int>(std::floor(secondOfDay)) % 86400;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

double FakeClock::monotonicSeconds()
{
    // The reading is taken before the step: with a step of 0.5 the first call gives 1000.0 and the
    // next 1000.5.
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
    date = {year, month, day, weekdayOf(year, month, day)};
    secondOfDay = hour * 3600 + minute * 60 + second;
}

void FakeClock::advance(double seconds)
{
    monotonic += seconds;
    secondOfDay += seconds;
    // A loop, since one long advance may cross several midnights.
    while (secondOfDay >= 86400.0)
    {
        secondOfDay -= 86400.0;
        static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
        const int length = date.month == 2 && leap ? 29 : lengths[date.month - 1];
        if (++date.day > length)
        {
            date.day = 1;
            if (++date.month > 12)
            {
                date.month = 1;
                ++date.year;
            }
        }
        date.weekday = date.weekday % 7 + 1;
    }
}

} // namespace ui
