// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_program.h"
#include "hamlib/fake_daemon.h"
#include "wsjtx/datagram_writer.h"

#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

namespace app
{
namespace
{

using hamlib::FakeDaemon;

// The station of the test program on 1296 MHz, tracking the Moon from 1994 January 2, 04:59:50
// UTC (the Moon at 41 degrees); the transmit period 05:00:00 ... 05:02:30, then receive. The
// expected frequencies are the planner's (velorin-ephem --precise) own-echo Doppler at those
// instants, -908.485, -910.177 and -935.492 Hz, and the DX path's to 42 N 71 W at 05:00:00 and
// 05:02:30, +718.522 at 04:59:50, +717.019 and +694.445 Hz.
struct RigRun
{
    TestProgram p;
    FakeDaemon daemon;

    RigRun(rig::DopplerMode mode, bool withDx = false)
    {
        p.clock.set(1994, 1, 2, 4, 59, 50);
        p.ctx.rig.open(daemon.endpoint(), mode, rig::defaultStepHz);
        setup::StationSetup station = TestProgram::homeStation();
        station.frequency = 1296;
        p.start(station);
        if (withDx)
            chooseDxStation(p.ctx, 42.0f, -71.0f, "W1", "DX: W1");
        p.ui.runPasses(1);
    }
    // The F commands the rig got so far.
    std::vector<std::string> settings()
    {
        std::vector<std::string> f;
        for (const std::string& c : daemon.received())
            if (c.rfind("F ", 0) == 0)
                f.push_back(c);
        return f;
    }
    // Waits (at most 5 s) for the rig's last F to be `expected`.
    bool lastSetting(const std::string& expected)
    {
        for (int i = 0; i < 500; ++i)
        {
            const std::vector<std::string> f = settings();
            if (!f.empty() && f.back() == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Passes a second apart up to the wall time hh:mm:ss.
    void passesUntil(int hour, int minute, int second)
    {
        const double target = hour * 3600.0 + minute * 60.0 + second;
        while (p.clock.secondOfDay < target)
        {
            p.clock.advance(1.0);
            p.ui.runPasses(1);
        }
    }
    const std::string& line() { return p.caption(AffRig); }
    // Runs passes at the same instant until the rig's line satisfies `shown` (at most 5 s).
    template <typename Shown> bool shownWithin(Shown shown)
    {
        return p.ui.runUntil(
            [this, &shown]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return shown(line());
            },
            5000);
    }
};

TEST(RigTuning, EachModeTunesReceiveAndTheTransmitPeriodsStartOnly)
{
    struct Case
    {
        rig::DopplerMode mode;
        const char* first;    // RX at the first pass
        const char* shown;    // the Source window's line then
        const char* transmit; // at 05:00:00
        const char* receive;  // at 05:02:30
    };
    const Case cases[] = {
        {rig::DopplerMode::Own, "F 1295999092", "Rig own RX -908 Hz", "F 1296000000",
         "F 1295999065"},
        {rig::DopplerMode::Moon, "F 1295999546", "Rig moon RX -454 Hz", "F 1296000455",
         "F 1295999532"},
        {rig::DopplerMode::Dx, nullptr, nullptr, "F 1295999283", "F 1296000694"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(rig::dopplerModeName(c.mode));
        RigRun run(c.mode, c.mode == rig::DopplerMode::Dx);
        if (c.first)
        {
            ASSERT_TRUE(run.lastSetting(c.first));
            // The rig has the setting; its answer reaches the window at a pass after it came.
            EXPECT_TRUE(run.shownWithin([&c](const std::string& l) { return l == c.shown; }))
                << run.line();
            EXPECT_TRUE(run.p.control(AffRig).visible());
        }
        run.passesUntil(5, 0, 0);
        ASSERT_TRUE(run.lastSetting(c.transmit));
        const std::string tx = std::string("Rig ") + rig::dopplerModeName(c.mode) + " TX ";
        EXPECT_TRUE(run.shownWithin([&tx](const std::string& l) { return l.rfind(tx, 0) == 0; }))
            << run.line();
        // Through the transmit period, its 10 s and a Doppler that moves by 25 Hz: nothing.
        const std::size_t atStart = run.settings().size();
        run.passesUntil(5, 2, 29);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(run.settings().size(), atStart);
        run.passesUntil(5, 2, 30);
        ASSERT_TRUE(run.lastSetting(c.receive));
        EXPECT_EQ(run.settings().size(), atStart + 1);
    }
}

TEST(RigTuning, WithThePreciseWindowsTheRigAndTheTrafficWindowShowOneDoppler)
{
    TestProgram p;
    FakeDaemon daemon;
    p.ctx.preciseValues.inWindows = true;
    p.clock.set(1994, 1, 2, 4, 59, 50);
    p.ctx.rig.open(daemon.endpoint(), rig::DopplerMode::Own, rig::defaultStepHz);
    setup::StationSetup station = TestProgram::homeStation();
    station.frequency = 1296;
    p.start(station);
    ASSERT_TRUE(p.ui.runUntil(
        [&p]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return p.caption(AffRig).rfind("Rig own RX ", 0) == 0;
        },
        5000));
    EXPECT_EQ(p.caption(AffRig), "Rig own RX " + p.caption(AffFreqDoppler) + " Hz");
    EXPECT_EQ(p.caption(AffFreqDoppler), "-908");
}

TEST(RigTuning, ModeDxWaitsForADxStationAndOffNeverTouchesTheRig)
{
    RigRun dx(rig::DopplerMode::Dx);
    dx.p.ui.runPasses(20);
    EXPECT_EQ(dx.line(), "Rig dx: no DX station");
    EXPECT_TRUE(dx.settings().empty());
    chooseDxStation(dx.p.ctx, 42.0f, -71.0f, "W1", "DX: W1");
    dx.p.ui.runPasses(1);
    EXPECT_TRUE(dx.lastSetting("F 1296000719")) << "set once the DX station is chosen";

    RigRun off(rig::DopplerMode::Off);
    off.passesUntil(5, 3, 0);
    EXPECT_EQ(off.line(), "Rig: Doppler off");
    EXPECT_EQ(off.daemon.connectionCount(), 0);
}

TEST(RigTuning, ARigctldThatIsNotThereIsShownAndTrackingGoesOn)
{
    FakeDaemon later;
    const hamlib::Endpoint at = later.endpoint();
    later.shutdown();
    TestProgram p;
    p.clock.set(1994, 1, 2, 4, 59, 50);
    p.ctx.rig.open(at, rig::DopplerMode::Own, rig::defaultStepHz);
    setup::StationSetup station = TestProgram::homeStation();
    station.frequency = 1296;
    p.start(station);
    ASSERT_TRUE(p.ui.runUntil(
        [&p]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return p.caption(AffRig) == "Rig: no rigctld";
        },
        5000));
    for (int i = 0; i < 5; ++i)
    {
        p.clock.advance(1.0);
        p.ui.runPasses(1);
    }
    EXPECT_EQ(p.caption(AffUTCTime), "04:59:55");
    EXPECT_EQ(p.caption(AffRig), "Rig: no rigctld");
}

TEST(RigTuning, TheWeakSignalProgramsDialIsFAndItsTransmittingStartsTheTransmitPeriod)
{
    std::deque<std::vector<std::uint8_t>> datagrams;
    TestProgram p;
    FakeDaemon daemon;
    p.ctx.traffic.receiveDatagram = [&datagrams]() -> std::optional<std::vector<std::uint8_t>>
    {
        if (datagrams.empty())
            return std::nullopt;
        std::vector<std::uint8_t> d = std::move(datagrams.front());
        datagrams.pop_front();
        return d;
    };
    p.ctx.traffic.followWeakSignal = true;
    p.clock.set(1994, 1, 2, 4, 59, 50);
    p.ctx.rig.open(daemon.endpoint(), rig::DopplerMode::Own, rig::defaultStepHz);
    p.start(TestProgram::homeStation()); // 144 MHz; the dial says 1296.1 MHz
    datagrams.push_back(wsjtx::testing::statusDatagram("WSJT-X", "", "", false));
    p.ui.runPasses(1);
    const auto last = [&daemon](const std::string& expected)
    {
        for (int i = 0; i < 500; ++i)
        {
            const std::vector<std::string> r = daemon.received();
            if (!r.empty() && r.back() == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    // The own echo's Doppler at 1296.1 MHz: -908.485 Hz x 1296.1 / 1296.
    EXPECT_TRUE(last("F 1296099091"));
    // Transmitting mid-period of the clock's: the program's start is the period's.
    p.clock.advance(3.0);
    datagrams.push_back(wsjtx::testing::statusDatagram("WSJT-X", "", "", true));
    p.ui.runPasses(1);
    EXPECT_TRUE(last("F 1296100000"));
    const std::size_t atStart = daemon.received().size();
    for (int i = 0; i < 20; ++i)
    {
        p.clock.advance(1.0);
        datagrams.push_back(wsjtx::testing::statusDatagram("WSJT-X", "", "", true));
        p.ui.runPasses(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(daemon.received().size(), atStart);
    datagrams.push_back(wsjtx::testing::statusDatagram("WSJT-X", "", "", false));
    p.ui.runPasses(1);
    // Receive again: RX at once.
    std::vector<std::string> after;
    for (int i = 0; i < 500 && after.size() <= atStart; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        after = daemon.received();
    }
    ASSERT_EQ(after.size(), atStart + 1);
    EXPECT_EQ(after.back().rfind("F 12960990", 0), 0u) << after.back();
}

TEST(RigTuning, ARigctldThatGoesIsShownAndTrackingGoesOn)
{
    RigRun run(rig::DopplerMode::Own);
    // The setting answered: the daemon was there.
    ASSERT_TRUE(run.p.ui.runUntil(
        [&run]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return run.line() == "Rig own RX -908 Hz";
        },
        5000));
    run.daemon.shutdown();
    ASSERT_TRUE(run.p.ui.runUntil(
        [&run]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return run.line() == "Rig: rigctld lost";
        },
        5000));
    // The passes go on: the clock and the source are renewed.
    const std::string before = run.p.caption(AffSourceAzimut);
    run.passesUntil(5, 0, 30);
    EXPECT_NE(run.p.caption(AffSourceAzimut), before);
    EXPECT_EQ(run.p.caption(AffUTCTime), "05:00:30");
}

} // namespace
} // namespace app
