// SPDX-License-Identifier: GPL-3.0-or-later
// The antenna room's own decisions, taken on it directly: what goes out once the program is
// ending, the stops at the end and after a serial failure, and the keep-alive's pace.
#include "antenna/fake_serial_device.h"
#include "app/test_program.h"

#include <gtest/gtest.h>
#include <vector>

namespace app
{
namespace
{

using Bytes = std::vector<std::uint8_t>;

// The program on a scripted box with an interface, tracking started and no pass run yet.
struct AntennaRoomTest : ::testing::Test
{
    antenna::FakeSerialDevice device;
    TestProgram p{&device};
    AntennaRoom& room = p.ctx.antenna;

    void SetUp() override
    {
        p.clock.set(1994, 1, 1, 4, 0, 30);
        p.start(TestProgram::interfaceStation());
    }
    Bytes sent() const { return device.written(); }
};

TEST_F(AntennaRoomTest, NothingGoesToTheBoxOnceTheProgramIsEnding)
{
    device.expect(150, 7);
    EXPECT_EQ(room.exchange(antenna::InterfaceCommand::CycleStart), 7);
    endProgram(p.ctx);
    EXPECT_EQ(room.exchange(antenna::InterfaceCommand::AzimuthClockwise), 0);
    room.keepAlive();
    EXPECT_EQ(sent(), (Bytes{150}));
}

// The stops at the end: each running drive's, elevation first, then the close; the drives
// are forgotten, so that a second end sends nothing. A stop that fails marks the link failed.
TEST_F(AntennaRoomTest, StopAndCloseStopsTheRunningDrivesOnceAndSaysWhetherItWorked)
{
    struct Case
    {
        const char* name;
        bool azimuth, elevation;
        bool stopFails; // the first stop's write fails
        Bytes stops;    // what the box is asked
        Bytes written;  // what reaches it
    };
    const Case cases[] = {
        {"both running", true, true, false, {16, 0}, {16, 0}},
        {"azimuth only", true, false, false, {0}, {0}},
        {"elevation only", false, true, false, {16}, {16}},
        {"none running", false, false, false, {}, {}},
        {"the first stop fails", true, true, true, {16, 0}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        antenna::FakeSerialDevice box;
        TestProgram q{&box};
        q.clock.set(1994, 1, 1, 4, 0, 30);
        q.start(TestProgram::interfaceStation());
        AntennaRoom& a = q.ctx.antenna;
        a.state.azimuthDriveOn = c.azimuth;
        a.state.elevationDriveOn = c.elevation;
        for (const std::uint8_t stop : c.stops)
            box.expect(stop);
        if (c.stopFails)
            box.failAt(1, antenna::FakeSerialDevice::Fault::WriteFails);

        EXPECT_EQ(a.stopAndClose(), !c.stopFails);
        EXPECT_EQ(box.written(), c.written);
        EXPECT_EQ(a.link.failed, c.stopFails);
        EXPECT_FALSE(a.link.portOpen);
        EXPECT_FALSE(a.state.azimuthDriveOn || a.state.elevationDriveOn);

        box.clearWritten();
        a.stopAndClose();
        EXPECT_EQ(box.written(), Bytes{}) << "nothing is stopped twice";
    }
}

// The first serial failure stops both drives whatever their flags say (the failed exchange
// may have been a start the box took) and tells the operator; a later one does neither.
TEST_F(AntennaRoomTest, OnlyTheFirstSerialFailureStopsBothDrivesAndIsTold)
{
    device.expect(16).expect(0);
    p.ui.expectMessageBox();
    room.tellSerialFailure();
    EXPECT_EQ(sent(), (Bytes{16, 0}));
    ASSERT_EQ(p.ui.boxes().size(), 1u);
    EXPECT_EQ(p.ui.boxes()[0].title, "Communication Port Error");
    EXPECT_TRUE(room.link.failed);

    room.state.azimuthDriveOn = true;
    room.tellSerialFailure();
    EXPECT_EQ(sent(), (Bytes{16, 0}));
    EXPECT_EQ(p.ui.boxes().size(), 1u);
}

// While a box holds the program the line hears from it at most every half second of the
// monotonic clock, however often the hold step runs.
TEST_F(AntennaRoomTest, TheKeepAliveGoesOutAtMostEveryHalfSecond)
{
    for (int i = 0; i < 4; ++i)
        device.expect(150);
    room.keepAlive();
    room.keepAlive();
    p.clock.advance(0.4);
    room.keepAlive();
    EXPECT_EQ(sent(), (Bytes{150}));
    p.clock.advance(0.1);
    room.keepAlive();
    EXPECT_EQ(sent(), (Bytes{150, 150}));
    p.clock.advance(3.0);
    room.keepAlive();
    room.keepAlive();
    EXPECT_EQ(sent(), (Bytes{150, 150, 150}));
}

// A box opened without a menu pauses a running drive; a second one finds it paused already
// and sends nothing more (the drives are resumed by the next pass).
TEST_F(AntennaRoomTest, HoldDrivesPausesRunningDrivesOnce)
{
    room.state.azimuthDriveOn = true;
    room.state.elevationDriveOn = true;
    device.expect(16).expect(0);
    room.holdDrives();
    EXPECT_TRUE(room.state.resumeDrives);
    room.holdDrives();
    EXPECT_EQ(sent(), (Bytes{16, 0}));
}

} // namespace
} // namespace app
