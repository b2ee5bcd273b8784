// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "clock/clock.h"

#include <string>

namespace clocks
{

// A clock for tests: the wall time is set by the test and advanced with the monotonic time
// (sleeps and `advance`); each monotonic reading also moves time on by `autoStepSeconds`.
class FakeClock : public Clock
{
  public:
    LocalDate localDate() override { return date; }
    std::string localTime() override;
    double monotonicSeconds() override;
    void sleepMs(int ms) override;
    void beep() override { ++beeps; }

    // Sets the wall clock; the weekday is derived from the date.
    void set(int year, int month, int day, int hour, int minute, int second);
    // Moves both clocks forward; the wall clock rolls over midnight into the next day.
    void advance(double seconds);

    LocalDate date;
    double secondOfDay = 0; // local seconds since midnight
    double monotonic = 1000.0;
    double autoStepSeconds = 0.0;
    int beeps = 0;
};

} // namespace clocks
