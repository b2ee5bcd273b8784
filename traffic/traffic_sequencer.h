#pragma once
// TrafficSequencer: transmit and receive periods counted from the UTC clock.
#include <cstdint>

namespace traffic
{

struct TrafficSequencer
{
    std::int32_t periodLength = 0;        // 60, 120 or 150 s
    std::int16_t transmitPeriodParity = 0; // transmit in periods of this parity
    bool eventArmed = false;              // one guard of the three one-shot events
    std::int32_t lastSecond = 0;          // second within the period seen last pass
};

} // namespace traffic
