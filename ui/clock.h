#pragma once
// The computer clock seam: local calendar date, local time of day, a monotonic clock for
// waits, and the console beep.
#include <cstdint>
#include <functional>
#include <string>

namespace ui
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

// The machine's clock. The beep goes through `beeper` (set by the terminal program).
class SystemClock : public Clock
{
  public:
    LocalDate localDate() override;
    std::string localTime() override;
    double monotonicSeconds() override;
    void sleepMs(int ms) override;
    void beep() override;
    std::function<void()> beeper;
};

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

// 1 = Sunday ... 7 = Saturday, Gregorian calendar.
int weekdayOf(int year, int month, int day);

} // namespace ui
