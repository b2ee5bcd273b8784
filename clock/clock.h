// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer clock seam: local calendar date, local time of day, a monotonic clock for
// waits, and the console beep. The machine's clock is in system_clock.h (executables only), a
// clock for tests in fake_clock.h.
#include <cstdint>
#include <string>

namespace clocks
{

struct LocalDate
{
    int year = 0;
    int month = 0;   // 1 ... 12
    int day = 0;     // 1 ... 31
    int weekday = 0; // 1 = Sunday ... 7 = Saturday
};

class Clock
{
  public:
    virtual ~Clock() = default;
    virtual LocalDate localDate() = 0;
    // Local time of day as "hh:mm:ss".
    virtual std::string localTime() = 0;
    // Seconds of a monotonic clock: for elapsed times only, unaffected by midnight.
    virtual double monotonicSeconds() = 0;
    virtual void sleepMs(int ms) = 0;
    virtual void beep() = 0;
};

} // namespace clocks
