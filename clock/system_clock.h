// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "clock/clock.h"

#include <functional>
#include <string>

namespace clocks
{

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

} // namespace clocks
