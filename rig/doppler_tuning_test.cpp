// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig/doppler_tuning.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace rig
{
namespace
{

constexpr double f = 10368e6;

PassInput pass(double t, bool transmitting, double ownHz, std::optional<double> dxHz = 4321.0)
{
    return {t, 1e9 + t, transmitting, f, {ownHz, dxHz}};
}

TEST(DopplerMode, NamesReadBackAndNothingElseIsAMode)
{
    for (DopplerMode m : {DopplerMode::Own, DopplerMode::Moon, DopplerMode::Dx, DopplerMode::Off})
        EXPECT_EQ(parseDopplerMode(dopplerModeName(m)), m);
    for (const char* text : {"", "Own", "MOON", "dx ", "on", "own,moon"})
        EXPECT_EQ(parseDopplerMode(text), std::nullopt) << text;
}

// Each mode through a receive pass, a transmit period's start and the receive after it: the
// frequency set (whole Hz) and whether a DX station is needed.
TEST(DopplerTuner, EachModeSetsItsRxAndTxFrequencies)
{
    struct Case
    {
        DopplerMode mode;
        std::optional<double> dxHz;
        std::optional<std::int64_t> rx, tx, rxAfter;
    };
    // The own echo's Doppler is -12001.4 Hz, then -12011.4 Hz at the second receive; the DX
    // path's 4321 Hz.
    const Case cases[] = {
        {DopplerMode::Own, 4321.0, 10367987999, 10368000000, 10367987989},
        {DopplerMode::Moon, 4321.0, 10367993999, 10368006001, 10367993994},
        {DopplerMode::Dx, 4321.0, 10368004321, 10367995679, 10368004321},
        {DopplerMode::Dx, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {DopplerMode::Off, 4321.0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(dopplerModeName(c.mode)) + (c.dxHz ? "" : " without DX"));
        DopplerTuner tuner(c.mode, defaultStepHz);
        const auto frequency = [](const std::optional<Setting>& s)
        { return s ? std::optional<std::int64_t>(s->frequencyHz) : std::nullopt; };
        const std::optional<Setting> rx = tuner.step(pass(0.0, false, -12001.4, c.dxHz));
        EXPECT_EQ(frequency(rx), c.rx);
        const std::optional<Setting> tx = tuner.step(pass(1.0, true, -12001.4, c.dxHz));
        EXPECT_EQ(frequency(tx), c.tx);
        EXPECT_TRUE(!tx || tx->transmit);
        const std::optional<Setting> after = tuner.step(pass(2.0, false, -12011.4, c.dxHz));
        EXPECT_EQ(frequency(after), c.rxAfter);
        EXPECT_EQ(tuner.waiting(), c.mode == DopplerMode::Dx && !c.dxHz);
    }
}

TEST(DopplerTuner, ReceiveFollowsTheDopplerByTheStepAndAtLeastEveryTenSeconds)
{
    DopplerTuner tuner(DopplerMode::Own, 2.0);
    ASSERT_TRUE(tuner.step(pass(0.0, false, 1000.0)));
    // Within the step: nothing; past it: set, and the step counts from the new setting.
    EXPECT_FALSE(tuner.step(pass(1.0, false, 1002.0)));
    const std::optional<Setting> moved = tuner.step(pass(2.0, false, 1002.5));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->frequencyHz, 10368001003);
    EXPECT_FALSE(tuner.step(pass(3.0, false, 1001.0)));
    EXPECT_TRUE(tuner.step(pass(4.0, false, 1000.0)));
    // Unmoved, set again 10 s after the last setting, not before, also with a wall clock that
    // stands still.
    PassInput still = pass(13.9, false, 1000.0);
    still.instantS = 1e9 + 4.0;
    EXPECT_FALSE(tuner.step(still));
    still.monotonicS = 14.0;
    EXPECT_TRUE(tuner.step(still));
    // The Doppler's instant moved 10 s while the monotonic clock did not (a clock set ahead):
    // set again too.
    PassInput jumped = pass(14.5, false, 1000.0);
    jumped.instantS += 10.0;
    EXPECT_TRUE(tuner.step(jumped));
    // A new f (the weak-signal program's dial) moves RX at once.
    PassInput dial = pass(15.0, false, 1000.0);
    dial.instantS = jumped.instantS;
    dial.frequencyHz = 10368100000.0;
    const std::optional<Setting> retuned = tuner.step(dial);
    ASSERT_TRUE(retuned);
    EXPECT_EQ(retuned->frequencyHz, 10368101000);
}

TEST(DopplerTuner, TheRigIsNeverFurtherThanTheStepFromTheExactFrequency)
{
    for (double stepHz : {0.1, 1.0, 5.0})
    {
        SCOPED_TRACE(stepHz);
        DopplerTuner tuner(DopplerMode::Own, stepHz);
        std::int64_t held = 0;
        int settings = 0;
        // A Doppler that drifts 0.3 Hz a pass, with passes 50 ms apart: the 10 s refresh never
        // comes into it.
        for (int i = 0; i < 150; ++i)
        {
            const double ownHz = -4000.0 + 0.3 * i;
            if (const std::optional<Setting> s = tuner.step(pass(0.05 * i, false, ownHz, {})))
            {
                EXPECT_NE(s->frequencyHz, held) << "asked again for what it holds";
                held = s->frequencyHz;
                ++settings;
            }
            ASSERT_LE(std::fabs(static_cast<double>(held) - (f + ownHz)), std::max(stepHz, 0.5))
                << i;
        }
        // Only as often as the step asks: 45 Hz in all.
        EXPECT_LE(settings, static_cast<int>(45.0 / stepHz) + 2);
    }
}

TEST(DopplerTuner, TransmitIsSetAtItsStartOnlyAndNeverMovedWhileTransmitting)
{
    DopplerTuner tuner(DopplerMode::Moon, defaultStepHz);
    ASSERT_TRUE(tuner.step(pass(0.0, false, -8000.0)));
    const std::optional<Setting> start = tuner.step(pass(1.0, true, -8000.0));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->frequencyHz, 10368004000);
    // Through a whole period: the Doppler moves by hundreds of Hz, 10 s pass and more, the
    // setting fails: nothing is sent.
    tuner.failed(1.5);
    for (double t = 2.0; t < 150.0; t += 0.5)
        ASSERT_FALSE(tuner.step(pass(t, true, -8000.0 - 3.0 * t))) << t;
    EXPECT_EQ(tuner.current()->frequencyHz, 10368004000);
    // The receive after it is set at once, and the next transmit period's start again.
    const std::optional<Setting> rx = tuner.step(pass(150.0, false, -8450.0));
    ASSERT_TRUE(rx);
    EXPECT_FALSE(rx->transmit);
    EXPECT_EQ(rx->frequencyHz, 10367995775);
    const std::optional<Setting> next = tuner.step(pass(300.0, true, -8900.0));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->frequencyHz, 10368004450);
}

TEST(DopplerTuner, AFailedReceiveSettingIsTriedAgainAfterAWhileAndAfterTheRigCameBack)
{
    DopplerTuner tuner(DopplerMode::Own, defaultStepHz);
    ASSERT_TRUE(tuner.step(pass(0.0, false, 500.0)));
    tuner.failed(0.1);
    EXPECT_FALSE(tuner.step(pass(0.2, false, 500.0)));
    EXPECT_FALSE(tuner.step(pass(3.0, false, 520.0)));
    EXPECT_TRUE(tuner.step(pass(3.1, false, 500.0)));
    EXPECT_FALSE(tuner.step(pass(3.2, false, 500.0)));
    tuner.forget();
    EXPECT_TRUE(tuner.step(pass(3.3, false, 500.0)));
}

} // namespace
} // namespace rig
