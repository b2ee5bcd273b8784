#pragma once
// SignalLevelMeter: a sliding mean of the last twenty level samples and the peak of the current
// block of twenty. Level unit: the answer byte / 5 (0.0 ... 51.0).
#include <array>

namespace antenna
{

struct SignalLevelMeter
{
    std::array<float, 21> samples{}; // slots 1 ... 20; slot 0 unused
    int sampleCount = 0;             // samples of the current block, 0 ... 19 between passes
    float levelAverage = 0;
    float levelPeak = 0;
    float levelOffset = 0; // reference subtracted for display
};

} // namespace antenna
