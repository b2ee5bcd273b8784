// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic room's own decisions, taken on it directly: what a pass of the periods asks of
// the rest of the pass, and how many datagrams one pass takes.
#include "app/test_program.h"
#include "wsjtx/datagram_writer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace app
{
namespace
{

// Two minutes of steps, one a second from 04:00:00 UTC (two periods of 1 mn): the seconds at
// which the room asked for the sources' refresh and for the DX values.
struct Asked
{
    std::vector<int> refresh, dx;
};
Asked askedOverTwoMinutes(bool dxChosen)
{
    TestProgram p;
    p.clock.set(1994, 1, 1, 4, 0, 0);
    p.start(TestProgram::homeStation());
    p.ctx.traffic.selectDuration(0);
    TrackingState t;
    t.dxChosen = dxChosen;
    Asked asked;
    for (int s = 0; s < 120; ++s)
    {
        t.secondOfDayWhole = 4 * 3600 + s;
        t.utcSecond = s % 60;
        const TrafficRoom::StepResult r = p.ctx.traffic.step(t);
        if (r.refreshSources)
            asked.refresh.push_back(s);
        if (r.updateDx)
            asked.dx.push_back(s);
    }
    return asked;
}

TEST(TrafficRoom, AsksForTheRefreshEachMinuteAndTheDxValuesBeforeEachPeriodEndWithADxStation)
{
    const Asked without = askedOverTwoMinutes(false);
    EXPECT_EQ(without.refresh, (std::vector<int>{20, 80}));
    EXPECT_EQ(without.dx, std::vector<int>{});
    const Asked with = askedOverTwoMinutes(true);
    EXPECT_EQ(with.refresh, (std::vector<int>{20, 80}));
    EXPECT_EQ(with.dx, (std::vector<int>{40, 100}));
}

// A flood of datagrams cannot hold a pass up: 32 a pass, the rest wait for the next passes,
// and the DX station the last of them names comes out once.
TEST(TrafficRoom, TakesAtMostThirtyTwoDatagramsAPass)
{
    TestProgram p;
    std::vector<std::vector<std::uint8_t>> queue(
        70, wsjtx::testing::statusDatagram("WSJT-X", "JA1ABC", "PM95", false));
    std::size_t next = 0;
    int asked = 0;
    p.ctx.traffic.receiveDatagram = [&]() -> std::optional<std::vector<std::uint8_t>>
    {
        ++asked;
        if (next == queue.size())
            return std::nullopt;
        return queue[next++];
    };
    const std::optional<wsjtx::DxStation> first = p.ctx.traffic.takeDatagrams();
    EXPECT_EQ(next, 32u);
    EXPECT_EQ(asked, 32);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->call, "JA1ABC");
    EXPECT_FALSE(p.ctx.traffic.takeDatagrams()) << "the same call again is no new DX station";
    EXPECT_EQ(next, 64u);
    p.ctx.traffic.takeDatagrams();
    EXPECT_EQ(next, 70u);
    EXPECT_EQ(asked, 32 + 32 + 7) << "the last pass stops at the empty queue";
}

// Traffic menu items the groups do not hold change nothing.
TEST(TrafficRoom, AnItemOutsideItsGroupChangesNothing)
{
    TestProgram p;
    p.clock.set(1994, 1, 1, 4, 0, 0);
    p.start(TestProgram::homeStation());
    TrafficRoom& room = p.ctx.traffic;
    for (const int item : {-1, 2, 7})
    {
        SCOPED_TRACE(item);
        room.selectPeriod(item);
        EXPECT_EQ(room.sequencer.transmitPeriodParity, 0);
        EXPECT_TRUE(p.item(MenuPeriode::OnePeriod).checked());
    }
    for (const int item : {-1, 3, 7})
    {
        SCOPED_TRACE(item);
        room.selectDuration(item);
        EXPECT_EQ(room.sequencer.periodLength, 120);
        EXPECT_TRUE(p.item(MenuDuree::TwoMinutes).checked());
    }
}

} // namespace
} // namespace app
