// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/signal_level.h"

#include <cstddef>

namespace antenna
{

// Turns one answer byte into a level and works it into the meter. The count picks the slot to
// overwrite, so the mean, summed afresh from the slots, slides while the peak belongs to the
// current block. Within a call the count runs from 1 to 20, and it goes back to 0 when the block
// is full.
void addLevelSample(SignalLevelMeter& m, std::uint8_t answer)
{
    const float level = static_cast<float>(answer) / 5.0f;
    if (m.sampleCount < 0 || m.sampleCount >= levelBlockLength)
        m.sampleCount = 0; // a count out of its block starts a new one
    ++m.sampleCount;
    m.samples[static_cast<std::size_t>(m.sampleCount)] = level;
    float sum = 0;
    for (std::size_t i = 1; i <= levelBlockLength; ++i)
        sum += m.samples[i];
    m.levelAverage = sum / static_cast<float>(levelBlockLength);
    // -100 lies below the lowest level, 0.0, so the first sample of a block becomes its peak.
    if (m.sampleCount == 1)
        m.levelPeak = -100.0f;
    if (level > m.levelPeak)
        m.levelPeak = level;
    if (m.sampleCount == levelBlockLength)
        m.sampleCount = 0;
}

} // namespace antenna
