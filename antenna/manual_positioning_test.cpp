// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/manual_positioning.h"

#include <gtest/gtest.h>
#include <vector>

namespace antenna
{
namespace
{

using Bytes = std::vector<std::uint8_t>;

// Travel and offset vary from test to test; the rest is fixed, and the expected commands below
// rest on it: a start hysteresis of 1 degree on both axes, elevation from 0 to 90 and parking at
// 180/10.
setup::StationSetup stationWithTravel(std::int16_t ccw, std::int16_t cw, float offset)
{
    setup::StationSetup st;
    st.azimuthEndStopCcw = ccw;
    st.azimuthEndStopCw = cw;
    st.azimuthOffset = offset;
    st.elevationEndStopLow = 0;
    st.elevationEndStopHigh = 90;
    st.azimuthHysteresisStart = 1.0f;
    st.elevationHysteresisStart = 1.0f;
    st.parkingAzimuth = 180;
    st.parkingElevation = 10;
    return st;
}

// GoogleTest builds a new fixture for each test, but the cases of a loop share one, so the loops
// reset the state themselves, and the list of sent bytes where they compare it.
struct PositioningTest : ::testing::Test
{
    AntennaControlState s;
    Bytes sent;
    // Records each command as its raw byte in the order sent, so a test can compare the whole
    // sequence, stops included.
    Send send = [this](InterfaceCommand c) { sent.push_back(static_cast<std::uint8_t>(c)); };
};

TEST_F(PositioningTest, AzimuthEntries)
{
    // The unwrapped target is expected for refused entries too, since it is set before the range
    // check. On the travel from 190 through north to 170, an entry of 10 lies below 190 and
    // becomes 370, while 175 becomes 535 and passes the stop at 530.
    const struct
    {
        const char* name;
        std::int16_t ccw, cw;
        float offset;
        const char* entry;
        bool accepted;
        float unwrapped;
    } cases[] = {
        {"400 on a travel 0 ... 450", 0, 450, 0, "400", true, 400},
        {"-5 below the CCW stop", 0, 450, 0, "-5", false, -5},
        {"10 on the travel 190 ... 170 is 370", 190, 170, 180, "10", true, 370},
        {"185 below 190", 190, 170, 180, "185", false, 185},
        {"175 is 535, above 530", 190, 170, 180, "175", false, 535},
        {"seven characters", 0, 360, 0, "123.456", false, 123.456f},
        {"six characters", 0, 360, 0, "12.345", true, 12.345f},
        {"the end stops themselves", 0, 360, 0, "360", true, 360},
        {"leading number of the text", 0, 360, 0, "45deg", true, 45},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        setup::StationSetup st = stationWithTravel(c.ccw, c.cw, c.offset);
        s = {};
        // Must follow the reset and precede the entry: it puts the clockwise stop on the travel
        // scale into the state, where the entry check reads it.
        prepareTracking(s, st);
        EXPECT_EQ(acceptAzimuthEntry(s, st, c.entry), c.accepted);
        EXPECT_FLOAT_EQ(s.targetAzimuthUnwrapped, c.unwrapped);
    }
}

TEST_F(PositioningTest, AzimuthEntriesOnATravelPastNorthTakeTheNearerTurn)
{
    // Travel 0 ... 450: an azimuth below 360 stands for a or a + 360.
    const struct
    {
        const char* name;
        float antennaOnTravel;
        const char* entry;
        bool accepted;
        float unwrapped;
    } cases[] = {
        {"the box's default on the second turn moves nothing", 400.03f, "400.03", true, 400.03f},
        {"the folded reading is the second turn near it", 400.03f, "40.03", true, 400.03f},
        {"60 from 400 is 420", 400.0f, "60", true, 420.0f},
        {"60 from 10 is 60", 10.0f, "60", true, 60.0f},
        {"100 from 400: 460 is beyond the CW stop", 400.0f, "100", true, 100.0f},
        {"a place of 360 or more is itself", 10.0f, "400", true, 400.0f},
        {"beyond the CW stop", 400.0f, "451", false, 451.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        setup::StationSetup st = stationWithTravel(0, 450, 0);
        s = {};
        prepareTracking(s, st);
        // Without this flag the choice between two turns is never reached, and the cases would not
        // test it.
        ASSERT_TRUE(s.azimuthTravelBeyondNorth);
        // Two readings of one antenna: the decoded one runs on past 360, the other is folded below
        // it, so 400.03 goes with 40.03.
        s.azimuthDecoded = c.antennaOnTravel;
        s.azimuth = c.antennaOnTravel >= 360.0f ? c.antennaOnTravel - 360.0f : c.antennaOnTravel;
        EXPECT_EQ(acceptAzimuthEntry(s, st, c.entry), c.accepted);
        EXPECT_FLOAT_EQ(s.targetAzimuthUnwrapped, c.unwrapped);
        // The controller unwraps the target at every cycle: it must come out the same.
        EXPECT_FLOAT_EQ(unwrapAzimuth(s, s.targetAzimuth), c.unwrapped);
        // The shown azimuth is the place on the travel, not the folded reading; typed back as an
        // entry it therefore gives a difference of zero.
        EXPECT_FLOAT_EQ(shownAzimuth(s), c.antennaOnTravel);
    }
    // Accepting the default starts no drive.
    setup::StationSetup st = stationWithTravel(0, 450, 0);
    s = {};
    prepareTracking(s, st);
    s.azimuthDecoded = 400.03f;
    s.azimuth = 40.03f;
    s.elevation = 10.0f;
    // 40.03 is taken as 400.03, where the antenna stands, and the elevation of 10 matches too, so
    // both differences stay below the hysteresis of 1.
    ASSERT_TRUE(acceptAzimuthEntry(s, st, "40.03"));
    ASSERT_TRUE(acceptElevationEntry(s, st, "10"));
    startPositioning(s, st, send);
    EXPECT_EQ(sent, Bytes{});
}

// Both stops count as inside the range. 45.0000 is refused for its seven characters, although 45
// itself would be accepted. No preparation of the state is needed, as the elevation check reads
// only the station.
TEST_F(PositioningTest, ElevationEntries)
{
    const setup::StationSetup st = stationWithTravel(0, 360, 0);
    const struct
    {
        const char* entry;
        bool accepted;
    } cases[] = {{"0", true}, {"90", true}, {"90.1", false}, {"-1", false}, {"45.0000", false}};
    for (const auto& c : cases)
        EXPECT_EQ(acceptElevationEntry(s, st, c.entry), c.accepted) << c.entry;
}

TEST_F(PositioningTest, MovesStartBeyondTheStartHysteresis)
{
    const setup::StationSetup st = stationWithTravel(0, 360, 0);
    // The antenna stands at 100/40 in every case. Bytes 1 and 2 start clockwise and
    // counter-clockwise, 18 and 17 start up and down. A target of 101/39 is exactly 1 degree away
    // on each axis, which is enough to start.
    const struct
    {
        const char* name;
        float targetAz, targetEl;
        Bytes sent;
        bool azPositioning, elPositioning;
    } cases[] = {
        {"clockwise and up", 110, 50, {1, 18}, true, true},
        {"counter-clockwise and down", 90, 30, {2, 17}, true, true},
        {"exactly the start value", 101, 39, {1, 17}, true, true},
        {"0.3 away: no move", 100.3f, 40.3f, {}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A drive left on by the case before would be stopped by the next toggle instead of
        // started, so the state has to be fresh.
        s = {};
        sent.clear();
        s.azimuth = s.azimuthDecoded = 100;
        s.elevation = 40;
        s.targetAzimuth = s.targetAzimuthUnwrapped = c.targetAz;
        s.targetElevation = c.targetEl;
        startPositioning(s, st, send);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(s.azimuthPositioning, c.azPositioning);
        EXPECT_EQ(s.elevationPositioning, c.elPositioning);
    }
}

TEST_F(PositioningTest, Jog)
{
    EXPECT_TRUE(jogAntenna(s, JogDirection::Clockwise, send));
    EXPECT_TRUE(s.azimuthDriveOn);
    EXPECT_FALSE(s.azimuthPositioning || s.azimuthTracking) << "a jog sets no move flag";
    // The second press of the same key stops the drive and sends 0. The opposite key also only
    // stops a running drive; it takes another press to reverse.
    jogAntenna(s, JogDirection::Clockwise, send);
    jogAntenna(s, JogDirection::CounterClockwise, send);
    jogAntenna(s, JogDirection::Clockwise, send); // stops the counter-clockwise drive
    jogAntenna(s, JogDirection::Up, send);
    jogAntenna(s, JogDirection::Down, send);
    // In order: clockwise on, stop, counter-clockwise on, stop, then up on and stop. 0 stops the
    // azimuth and 16 the elevation.
    EXPECT_EQ(sent, (Bytes{1, 0, 2, 0, 18, 16}));

    sent.clear();
    // Both drives are at rest here, so the drive flags checked at the end would show a jog that
    // got through.
    s.autoTrack = true;
    for (JogDirection d : {JogDirection::CounterClockwise, JogDirection::Up,
                           JogDirection::Clockwise, JogDirection::Down})
        EXPECT_FALSE(jogAntenna(s, d, send));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(s.azimuthDriveOn || s.elevationDriveOn);
}

TEST_F(PositioningTest, Parking)
{
    const setup::StationSetup st = stationWithTravel(0, 360, 0);
    s.azimuth = s.azimuthDecoded = 100;
    s.elevation = 40;
    EXPECT_TRUE(parkAntenna(s, st, send));
    // From 100 to 180 is 80 degrees clockwise, from 40 to 10 is 30 degrees down.
    EXPECT_EQ(sent, (Bytes{1, 17}));
    EXPECT_TRUE(s.parkingPending);
    EXPECT_FLOAT_EQ(s.targetAzimuth, 180);
    EXPECT_FLOAT_EQ(s.targetElevation, 10);

    sent.clear();
    // The first parking move left its drives on, and that alone causes this refusal.
    EXPECT_FALSE(parkAntenna(s, st, send)) << "drives running";
    // Clears the running drives, so that only automatic tracking can be the reason for the next
    // refusal.
    s = {};
    s.autoTrack = true;
    EXPECT_FALSE(parkAntenna(s, st, send)) << "tracking";
    EXPECT_TRUE(sent.empty());

    // Already there: no move, the arrival is pending at once.
    s = {};
    // 0.3 from the parking azimuth and level with the parking elevation: both are below the start
    // hysteresis.
    s.azimuth = s.azimuthDecoded = 180.3f;
    s.elevation = 10;
    EXPECT_TRUE(parkAntenna(s, st, send));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(s.parkingPending);
    EXPECT_FALSE(s.azimuthPositioning || s.elevationPositioning);
}

} // namespace
} // namespace antenna
