// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/signal_level.h"

#include <gtest/gtest.h>

namespace antenna
{
namespace
{

// Feeds known answer bytes to a new meter in each test and checks the mean, the peak and the count
// between calls. Byte 100 is level 20.0, so here each sample adds 20 / 20 = 1.0 to the mean until
// the slots are full.
TEST(SignalLevel, MeanOverTwentySlotsFromAFreshStart)
{
    SignalLevelMeter m;
    addLevelSample(m, 100);
    EXPECT_FLOAT_EQ(m.levelAverage, 1.0f) << "level 20.0 over 20 slots, 19 still empty";
    for (int i = 2; i <= 19; ++i)
        addLevelSample(m, 100);
    EXPECT_FLOAT_EQ(m.levelAverage, 19.0f);
    addLevelSample(m, 100);
    EXPECT_FLOAT_EQ(m.levelAverage, 20.0f);
    EXPECT_EQ(m.sampleCount, 0) << "a block of twenty is complete";
}

TEST(SignalLevel, PeakOfEachBlock)
{
    SignalLevelMeter m;
    m.levelPeak = 45.0f; // from an earlier block: the first sample restarts it
    const struct
    {
        std::uint8_t answer;
        float peak;
    } steps[] = {{50, 10.0f}, {200, 40.0f}, {60, 40.0f}};
    for (const auto& s : steps)
    {
        addLevelSample(m, s.answer);
        EXPECT_FLOAT_EQ(m.levelPeak, s.peak) << int{s.answer};
    }
    // Samples 4 to 20 at level 0 end the block without lowering its peak.
    for (int i = 4; i <= 20; ++i)
        addLevelSample(m, 0);
    EXPECT_FLOAT_EQ(m.levelPeak, 40.0f);
    // Byte 15 is level 3.0, below the 40.0 held so far, so only a restarted peak can show it.
    addLevelSample(m, 15); // the 21st sample starts a new block
    EXPECT_FLOAT_EQ(m.levelPeak, 3.0f);
    EXPECT_EQ(m.sampleCount, 1);
}

TEST(SignalLevel, SlidingMeanReplacesTheOldestSlot)
{
    SignalLevelMeter m;
    for (int i = 0; i < 20; ++i)
        addLevelSample(m, 100);
    // Nineteen slots of 20.0 are left: 380 / 20 = 19.0.
    addLevelSample(m, 0); // slot 1: 20.0 becomes 0.0
    EXPECT_FLOAT_EQ(m.levelAverage, 19.0f);
}

} // namespace
} // namespace antenna
