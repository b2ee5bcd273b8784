// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monotonic clock the simulated box runs on, as a seam so tests move time by hand.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace box
{

using Nanos = std::chrono::nanoseconds;

class MonotonicClock
{
  public:
    virtual ~MonotonicClock() = default;
    // Time since an arbitrary fixed origin; never goes back.
    virtual Nanos now() const = 0;
};

class SteadyClock final : public MonotonicClock
{
  public:
    Nanos now() const override
    {
        return std::chrono::duration_cast<Nanos>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

// Moved on by the test only. Safe to read from a server thread while the test advances it.
class ManualClock final : public MonotonicClock
{
  public:
    Nanos now() const override { return Nanos(ticks_.load()); }
    void advance(Nanos d) { ticks_ += d.count(); }

  private:
    std::atomic<std::int64_t> ticks_{0};
};

} // namespace box
