// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SignalLevelMeter: a sliding mean of the last twenty level samples and the peak of the current
// block of twenty. Level unit: the answer byte / 5 (0.0 ... 51.0).
#include <array>
#include <cstdint>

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

// Samples per block, and slots of the mean.
constexpr int levelBlockLength = 20;

// One sample from the answer byte of the level read: stored in the next slot of the block; the
// mean taken over all twenty slots (always divided by 20, so a fresh start climbs from the old
// or empty slots); the peak restarted by the first sample of each block.
void addLevelSample(SignalLevelMeter& m, std::uint8_t answer);

} // namespace antenna
