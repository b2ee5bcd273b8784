// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/tracking_controller.h"

#include <gtest/gtest.h>
#include <vector>

namespace antenna
{
namespace
{

using Bytes = std::vector<std::uint8_t>;

// A station with a travel 0 ... 360, elevation 0 ... 90, start 2 and stop 0.5 on both axes.
setup::StationSetup plainStation()
{
    // Fields not set here keep the defaults of StationSetup. A test may change this copy, but must
    // do so before prepare(), because the CW end stop in the state is worked out there.
    setup::StationSetup st;
    st.azimuthEndStopCcw = 0;
    st.azimuthEndStopCw = 360;
    st.elevationEndStopLow = 0;
    st.elevationEndStopHigh = 90;
    // Start is wider than stop on purpose: a drive that stopped 0.75 past the source is still
    // inside the start band of 2.0, so the next cycle does not send it back.
    st.azimuthHysteresisStart = 2.0f;
    st.azimuthHysteresisStop = 0.5f;
    st.elevationHysteresisStart = 2.0f;
    st.elevationHysteresisStop = 0.5f;
    st.azimuthOffset = 0.0f;
    return st;
}

// googletest builds a new fixture for each test, so changes to `station` do not leak between
// tests. The rows of a table share one fixture, which is why the loops below reset `s` and `sent`
// themselves.
struct ControllerTest : ::testing::Test
{
    setup::StationSetup station = plainStation();
    AntennaControlState s;
    Bytes sent;
    // Records the commands as raw bytes in the order they go out, so one comparison checks choice,
    // count and order. Azimuth uses 0 stop, 1 clockwise, 2 counter-clockwise; elevation uses 16
    // stop, 17 down, 18 up.
    Send send = [this](InterfaceCommand c) { sent.push_back(static_cast<std::uint8_t>(c)); };

    // Call this after changing `station` and before setting flags: it clears the drive,
    // positioning, tracking and automatic-tracking flags, so a drive marked as running earlier
    // would be lost.
    void prepare() { prepareTracking(s, station); }
    // The antenna at (az, el); on a continuous travel the decoded azimuth is the same.
    void antennaAt(float az, float el)
    {
        // Both azimuth fields are needed: travelAzimuth works from the decoded one on a continuous
        // travel and from the folded reading otherwise.
        s.azimuth = az;
        s.azimuthDecoded = az;
        s.elevation = el;
    }
    // Sets the flags only and sends nothing, so `sent` holds just what the controller decides.
    // With neither the tracking nor the positioning flag added, the drive counts as jogged.
    void runningAzimuth(int direction)
    {
        s.azimuthDriveOn = true;
        s.azimuthDirection = direction;
    }
    void runningElevation(int direction)
    {
        s.elevationDriveOn = true;
        s.elevationDirection = direction;
    }
};

// The start threshold is inclusive: 102 - 100 = 2 starts the drive, 1.9 does not. Differences are
// taken along the travel and not the short way round, so 1 to 359 is +358 and runs clockwise
// although the two are 2 degrees apart on the compass.
TEST_F(ControllerTest, TrackingStarts)
{
    const struct
    {
        const char* name;
        float antennaAz, antennaEl;
        double sourceAz, sourceEl;
        Bytes sent;
    } cases[] = {
        {"source leads by exactly the start value: clockwise", 100, 40, 102, 40, {1}},
        {"inside the hysteresis: nothing", 100, 40, 101.9, 41.9, {}},
        {"source behind by the start value: counter-clockwise", 100, 40, 98, 40, {2}},
        {"elevation leads: up", 100, 40, 100, 42, {18}},
        {"elevation behind: down", 100, 40, 100, 38, {17}},
        {"both axes, azimuth first", 100, 40, 110, 30, {1, 17}},
        {"359 from 1 without crossing north: clockwise through 180", 1, 40, 359, 40, {1}},
        {"1 from 359 without crossing north: counter-clockwise", 359, 40, 1, 40, {2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        s = {};
        sent.clear();
        prepare();
        // Must follow prepare(), which switches automatic tracking off; the other way round no row
        // would start a drive.
        switchAutoTrack(s, true);
        antennaAt(c.antennaAz, c.antennaEl);
        controlStep(s, station, c.sourceAz, c.sourceEl, send);
        EXPECT_EQ(sent, c.sent);
        // A drive started by tracking must carry the tracking flag, since supervision later stops
        // it on the strength of that flag. In rows without a start both are false.
        EXPECT_EQ(s.azimuthTracking, s.azimuthDriveOn);
        EXPECT_EQ(s.elevationTracking, s.elevationDriveOn);
    }
}

TEST_F(ControllerTest, TrackingStartsOnlyOnStoppedAxes)
{
    prepare();
    switchAutoTrack(s, true);
    antennaAt(100, 40);
    runningAzimuth(+1);
    s.azimuthTracking = true;
    // The azimuth drive stops at 101.5 (source 101 plus the stop hysteresis 0.5): the antenna
    // at 100 is still 1.5 short of it, so that axis goes on; elevation starts down.
    controlStep(s, station, 101, 30, send);
    // No second 1 may appear: a start is decided only for an axis whose drive is off, and here
    // that is elevation, 10 degrees above its source.
    EXPECT_EQ(sent, (Bytes{17}));
}

// Both limits are strict. Clockwise tracking stops beyond source + 0.5, so 100.5 runs on and
// 100.75 stops; counter-clockwise mirrors this at 99.5 and 99.25. These values are exact in
// binary, so the equality rows really test equality. A move to 200 likewise runs on at 200.0 and
// ends at 200.1.
TEST_F(ControllerTest, SupervisionStops)
{
    const struct
    {
        const char* name;
        int direction;
        bool tracking, positioning;
        float antenna, target;
        double source;
        Bytes sent;
    } cases[] = {
        {"tracking error exactly 0: runs on", +1, true, false, 100.5f, 0, 100, {}},
        {"antenna 0.75 past the source: stop", +1, true, false, 100.75f, 0, 100, {0}},
        {"counter-clockwise, 0.75 past: stop", -1, true, false, 99.25f, 0, 100, {0}},
        {"counter-clockwise, error exactly 0: runs on", -1, true, false, 99.5f, 0, 100, {}},
        {"positioning short of the target", +1, false, true, 199.9f, 200, 0, {}},
        {"positioning exactly at the target", +1, false, true, 200.0f, 200, 0, {}},
        {"positioning past the target: stop", +1, false, true, 200.1f, 200, 0, {0}},
        {"positioning past, counter-clockwise", -1, false, true, 49.9f, 50, 0, {0}},
        {"jogged: not supervised", +1, false, false, 200.1f, 200, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        s = {};
        sent.clear();
        prepare();
        // A tracking drive needs automatic tracking on here, otherwise the cycle would stop it for
        // that reason and the hysteresis rows would prove nothing.
        s.autoTrack = c.tracking;
        antennaAt(c.antenna, 40);
        runningAzimuth(c.direction);
        s.azimuthTracking = c.tracking;
        s.azimuthPositioning = c.positioning;
        s.targetAzimuth = c.target;
        // The source elevation equals the antenna's 40, so the elevation axis adds no bytes.
        controlStep(s, station, c.source, 40, send);
        EXPECT_EQ(sent, c.sent);
        const bool stopped = !c.sent.empty();
        EXPECT_EQ(s.azimuthDriveOn, !stopped);
        EXPECT_EQ(s.azimuthDirection, stopped ? 0 : c.direction);
        if (stopped)
        {
            // A stop ends both the tracking and the positioning of the axis.
            EXPECT_FALSE(s.azimuthTracking || s.azimuthPositioning);
        }
    }
}

TEST_F(ControllerTest, ElevationSupervisionAndSourceTooLow)
{
    prepare();
    s.autoTrack = true;
    // 0.75 above the source at 40 is more than the stop hysteresis of 0.5, so the upward drive
    // must stop.
    antennaAt(100, 40.75f);
    runningElevation(+1);
    s.elevationTracking = true;
    controlStep(s, station, 100, 40, send);
    EXPECT_EQ(sent, (Bytes{16}));

    // Low stop 3 and start 2: a source at 4 is not followed in elevation (3 + 2 > 4); the
    // azimuth still is.
    station.elevationEndStopLow = 3;
    sent.clear();
    antennaAt(100, 10);
    // The state carries over with automatic tracking still on. Azimuth is 5 behind and starts;
    // elevation is 6 above the source and would start down but for the low limit.
    controlStep(s, station, 105, 4, send);
    EXPECT_EQ(sent, (Bytes{1}));
    EXPECT_FALSE(s.elevationTracking);
    sent.clear();
    // The azimuth drive is still running from the step above, so the state starts afresh;
    // `station` keeps its low stop of 3.
    s = {};
    prepare();
    s.autoTrack = true;
    antennaAt(100, 3);
    // The antenna stands on the low stop itself, yet the drive may start, because up leads away
    // from it. The lead of 5 - 3 = 2 just reaches the start value.
    controlStep(s, station, 100, 5, send);
    EXPECT_EQ(sent, (Bytes{18})) << "3 + 2 is not above 5";
}

TEST_F(ControllerTest, AutoTrackOffStopsATrackingDrive)
{
    prepare();
    antennaAt(100, 40);
    runningAzimuth(+1);
    s.azimuthTracking = true;
    runningElevation(-1); // jogged: keeps running
    // This changes the state and sends nothing; the stop goes out with the next cycle. The source
    // at 120 is still 20 ahead, so only the switch-off can be the reason for it.
    switchAutoTrack(s, false);
    controlStep(s, station, 120, 40, send);
    EXPECT_EQ(sent, (Bytes{0}));
    EXPECT_TRUE(s.elevationDriveOn);
}

TEST_F(ControllerTest, EndStops)
{
    // Stops well inside the circle, set before prepare(), so that reaching one cannot be confused
    // with passing 0 or 360.
    station.azimuthEndStopCw = 270;
    station.azimuthEndStopCcw = 90;
    station.elevationEndStopLow = 5;
    station.elevationEndStopHigh = 85;
    const struct
    {
        const char* name;
        float az, el;
        int azDir, elDir;
        Bytes sent;
        bool endStop;
    } cases[] = {
        {"CW stop while tracking", 270, 40, +1, 0, {0}, true},
        {"beyond CW", 271, 40, +1, 0, {0}, true},
        {"CCW stop", 90, 40, -1, 0, {0}, true},
        {"at CW, moving away", 270, 40, -1, 0, {}, true},
        {"high stop", 200, 85, 0, +1, {16}, true},
        {"low stop", 200, 5, 0, -1, {16}, true},
        {"inside the travel", 200, 40, +1, +1, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        s = {};
        sent.clear();
        prepare();
        s.autoTrack = true;
        antennaAt(c.az, c.el);
        if (c.azDir)
        {
            runningAzimuth(c.azDir);
            s.azimuthTracking = true;
        }
        if (c.elDir)
        {
            runningElevation(c.elDir);
            s.elevationTracking = true;
        }
        // The source lies 10 beyond the antenna in the running direction, so the hysteresis gives
        // no reason to stop. On an axis that is not running it equals the antenna position, so
        // nothing starts there.
        const double sourceAz = c.az + 10.0 * c.azDir;
        const double sourceEl = c.el + 10.0 * c.elDir;
        const ControlResult r = controlStep(s, station, sourceAz, sourceEl, send);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(r.endStop, c.endStop);
        // Each stop in this table comes from an end stop, so a sent byte and the loss of automatic
        // tracking go together. The indicator depends on position alone: at 270 moving away it is
        // on, while drive and tracking continue.
        EXPECT_EQ(r.trackingSwitchedOff, !c.sent.empty());
        EXPECT_EQ(s.autoTrack, c.sent.empty());
    }
}

TEST_F(ControllerTest, TravelAcrossNorth)
{
    // CCW 190, CW 170, offset 180: the CW stop becomes 530 and azimuths below 180 count +360.
    station.azimuthEndStopCcw = 190;
    station.azimuthEndStopCw = 170;
    station.azimuthOffset = 180;
    prepare();
    EXPECT_EQ(s.azimuthEndStopCw, 530);
    EXPECT_EQ(station.azimuthEndStopCw, 170) << "the setup stays as read";
    EXPECT_FALSE(s.azimuthTravelContinuous);
    // The threshold is the offset of 180 and is itself excluded: 179.9 becomes 539.9, but 180
    // stays 180.
    EXPECT_FLOAT_EQ(unwrapAzimuth(s, 10), 370);
    EXPECT_FLOAT_EQ(unwrapAzimuth(s, 179.9f), 539.9f);
    EXPECT_FLOAT_EQ(unwrapAzimuth(s, 180), 180);

    // Antenna 10 (370), source 20 (380): clockwise, not back across the dead arc.
    s.autoTrack = true;
    antennaAt(10, 40);
    controlStep(s, station, 20, 40, send);
    EXPECT_EQ(sent, (Bytes{1}));
    EXPECT_FLOAT_EQ(s.azimuthUnwrapped, 370);
    EXPECT_FLOAT_EQ(s.sourceAzimuthUnwrapped, 380);

    // A second start with the same setup still loaded does not raise the stop again.
    prepare();
    // The raised stop is derived from the setup's 170 each time. Adding 360 to the 530 already in
    // the state would give 890 and put the stop out of reach.
    EXPECT_EQ(s.azimuthEndStopCw, 530);
    EXPECT_EQ(station.azimuthEndStopCw, 170);
    EXPECT_FALSE(s.azimuthTravelContinuous);

    // The antenna at 175 (535 on the travel) stands beyond the raised CW stop: the end stop
    // label, and a clockwise drive stops there.
    runningAzimuth(+1);
    antennaAt(175, 40);
    sent.clear();
    const ControlResult r = controlStep(s, station, 20, 40, send);
    EXPECT_TRUE(r.endStop);
    EXPECT_EQ(sent, (Bytes{0}));
}

TEST_F(ControllerTest, TravelBeyondNorthWorksOnTheDecodedAzimuth)
{
    // CCW 0, CW 450: the travel passes 360 without crossing north. The window shows 40 while
    // the antenna stands at 400 of its travel.
    station.azimuthEndStopCw = 450;
    prepare();
    EXPECT_TRUE(s.azimuthTravelContinuous);
    // Set by hand because antennaAt gives both fields the same value, and this test depends on
    // their differing by a full turn.
    s.azimuth = 40;
    s.azimuthDecoded = 400;
    EXPECT_FLOAT_EQ(travelAzimuth(s), 400);

    runningAzimuth(+1);
    s.azimuthPositioning = true;
    // Measured on the folded reading, 60.5 would still be far short of 420 and the move would run
    // on; on the decoded 420.5 it ends.
    s.targetAzimuth = 420;
    controlStep(s, station, 0, 40, send);
    EXPECT_EQ(sent, Bytes{}) << "420 not reached yet at 400";
    s.azimuth = 60.5f;
    s.azimuthDecoded = 420.5f;
    controlStep(s, station, 0, 40, send);
    EXPECT_EQ(sent, (Bytes{0}));

    // The CW end stop is seen at 450.
    sent.clear();
    // The stop above cleared the drive flags, so the drive is marked as running again, now without
    // a target. Only the end stop can halt it, and the folded 90 would not show that 450 is
    // reached.
    runningAzimuth(+1);
    s.azimuth = 90;
    s.azimuthDecoded = 450;
    const ControlResult r = controlStep(s, station, 0, 40, send);
    EXPECT_EQ(sent, (Bytes{0}));
    EXPECT_TRUE(r.endStop);
}

TEST_F(ControllerTest, PauseAndResume)
{
    prepare();
    antennaAt(100, 40);
    runningAzimuth(-1);
    runningElevation(-1);
    pauseDrives(s, send);
    EXPECT_EQ(sent, (Bytes{16, 0}));
    EXPECT_TRUE(s.resumeDrives);
    EXPECT_TRUE(s.azimuthDriveOn && s.elevationDriveOn) << "the flags describe the motion";

    sent.clear();
    // The resumed commands follow from the directions kept in the flags: elevation -1 gives 17,
    // azimuth -1 gives 2. Automatic tracking is off, so the source at 0 / 0 has no effect.
    controlStep(s, station, 0, 0, send);
    EXPECT_EQ(sent, (Bytes{17, 2}));
    EXPECT_FALSE(s.resumeDrives);

    // Nothing running: nothing to pause.
    s = {};
    sent.clear();
    pauseDrives(s, send);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(s.resumeDrives);
}

TEST_F(ControllerTest, Toggles)
{
    prepare();
    toggleAzimuthClockwise(s, send);
    EXPECT_EQ(s.azimuthDirection, 1);
    EXPECT_EQ(azimuthDirectionGlyph(s.azimuthDirection), "\x10");
    s.azimuthPositioning = true;
    s.azimuthTracking = true;
    toggleAzimuthCounterClockwise(s, send); // a running drive stops, whatever its direction
    EXPECT_FALSE(s.azimuthDriveOn);
    EXPECT_FALSE(s.azimuthPositioning);
    EXPECT_TRUE(s.azimuthTracking) << "the controller clears tracking itself";
    toggleAzimuthCounterClockwise(s, send);
    EXPECT_EQ(azimuthDirectionGlyph(s.azimuthDirection), "\x11");
    toggleElevationUp(s, send);
    EXPECT_EQ(elevationDirectionGlyph(s.elevationDirection), "\x18");
    // Two calls are needed to reverse: the first stops the upward drive (16), the second starts it
    // down (17).
    toggleElevationDown(s, send);
    toggleElevationDown(s, send);
    EXPECT_EQ(elevationDirectionGlyph(s.elevationDirection), "\x19");
    EXPECT_EQ(elevationDirectionGlyph(0), "");
    EXPECT_EQ(sent, (Bytes{1, 0, 2, 18, 16, 17}));
}

TEST_F(ControllerTest, MenuAvailability)
{
    const struct
    {
        const char* name;
        bool driveOn, positioning, autoTrack;
        bool positioningItems, autoTrackItem;
    } cases[] = {
        {"nothing moves", false, false, false, true, true},
        {"a drive runs", true, false, false, false, false},
        {"a move to a target", false, true, false, false, false},
        {"tracking on", false, false, true, false, true},
        {"tracking on, drive running", true, false, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        s = {};
        // The drive flag is set on elevation and the positioning flag on azimuth, so the rows also
        // show that a single axis is enough to block the items.
        s.elevationDriveOn = c.driveOn;
        s.elevationDirection = c.driveOn ? 1 : 0;
        s.azimuthPositioning = c.positioning;
        s.autoTrack = c.autoTrack;
        const MenuAvailability m = menuAvailability(s);
        EXPECT_EQ(m.positioning, c.positioningItems);
        EXPECT_EQ(m.autoTrack, c.autoTrackItem);
    }
}

TEST_F(ControllerTest, ParkingArrivalOnceNeitherAxisPositions)
{
    prepare();
    antennaAt(100, 40);
    s.parkingPending = true;
    runningAzimuth(+1);
    s.azimuthPositioning = true;
    s.targetAzimuth = 120;
    EXPECT_FALSE(controlStep(s, station, 0, 0, send).parkingArrived);
    antennaAt(120.5f, 40);
    // At 120.5 the azimuth supervision ends the move and clears its positioning flag. The arrival
    // check comes later in the same cycle, so it reports at once and not one cycle late.
    EXPECT_TRUE(controlStep(s, station, 0, 0, send).parkingArrived);
    EXPECT_FALSE(s.parkingPending);
    // Clearing parkingPending makes the arrival a single event; the caller would otherwise signal
    // it again on later cycles.
    EXPECT_FALSE(controlStep(s, station, 0, 0, send).parkingArrived);
}

// Cycles on doubted readings: the trusted position is 100 / 40, the Moon at 110 / 50 and
// AutoTrack on; what the doubted readings say moves nothing, except a running axis that they
// put at its end stop, which is paused. The end stops: 0 ... 360, 0 ... 90.
TEST_F(ControllerTest, DoubtedReadingsMoveNothingButPauseADriveAtItsEndStop)
{
    struct Case
    {
        const char* name;
        int azimuthRunning, elevationRunning; // directions, 0: stopped
        bool positioning;                     // moves to the targets 120 / 45
        float doubtedAz, doubtedEl;
        Bytes sent;
    };
    // Each row runs a single doubted cycle, below the limit of three, so a pause here can only
    // come from an end stop. It takes both drives: with elevation at 90, azimuth stops too
    // although 120 is well inside its travel. Direction counts as well: at 360 a counter-clockwise
    // drive runs on.
    const Case cases[] = {
        {"drives off, the source far off: no start", 0, 0, false, 100, 40, {}},
        {"drives off, a reading far from the source: no start", 0, 0, false, 300, 5, {}},
        {"positioning, a reading past the target: no stop", 1, 1, true, 130, 50, {}},
        {"tracking, a reading past the source: no stop", 1, 1, false, 150, 70, {}},
        {"clockwise, a reading at the CW stop: paused", 1, 0, false, 360, 40, {0}},
        {"down, a reading at the low stop: paused", 0, -1, false, 100, 0, {16}},
        {"both running, elevation at its high stop: both paused", 1, 1, false, 120, 90, {16, 0}},
        {"counter-clockwise, a reading at the CW stop: runs on", -1, 0, false, 360, 40, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s = {};
        sent.clear();
        prepare();
        switchAutoTrack(s, true);
        antennaAt(100, 40);
        if (c.azimuthRunning != 0)
            runningAzimuth(c.azimuthRunning);
        if (c.elevationRunning != 0)
            runningElevation(c.elevationRunning);
        // A running axis is either positioning or tracking, not both, and a stopped one has
        // neither flag.
        s.azimuthPositioning = c.positioning && c.azimuthRunning != 0;
        s.elevationPositioning = c.positioning && c.elevationRunning != 0;
        s.azimuthTracking = !c.positioning && c.azimuthRunning != 0;
        s.elevationTracking = !c.positioning && c.elevationRunning != 0;
        s.targetAzimuth = 120;
        s.targetElevation = 45;
        const AntennaControlState before = s;
        s.readingsDoubted = true;
        // Doubted values have fields of their own; the trusted 100 / 40 stays in place, and the
        // last check of the loop relies on that.
        s.doubtedAzimuthUnwrapped = c.doubtedAz;
        s.doubtedElevation = c.doubtedEl;

        const ControlResult r = doubtedControlStep(s, station, send);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(s.resumeDrives, !c.sent.empty()) << "a stop here is a pause";
        // Every flag as it was: the next cycle on trusted readings decides.
        EXPECT_EQ(s.azimuthDriveOn, before.azimuthDriveOn);
        EXPECT_EQ(s.azimuthDirection, before.azimuthDirection);
        EXPECT_EQ(s.elevationDirection, before.elevationDirection);
        EXPECT_EQ(s.azimuthPositioning, before.azimuthPositioning);
        EXPECT_EQ(s.azimuthTracking, before.azimuthTracking);
        EXPECT_EQ(s.elevationTracking, before.elevationTracking);
        EXPECT_TRUE(s.autoTrack);
        EXPECT_FALSE(r.trackingSwitchedOff);
        EXPECT_FALSE(r.endStop) << "the indicator follows the trusted readings";
        EXPECT_FLOAT_EQ(s.azimuth, 100.0f);
    }
}

TEST_F(ControllerTest, NoDriveRunsOnForLongWithoutATrustedReading)
{
    prepare();
    switchAutoTrack(s, true);
    antennaAt(100, 40);
    runningAzimuth(1);
    runningElevation(1);
    s.azimuthTracking = s.elevationTracking = true;
    s.readingsDoubted = true;
    // 101 / 41 is well inside the travel, so the end stops give no reason to pause and only the
    // count of doubted cycles can.
    s.doubtedAzimuthUnwrapped = 101;
    s.doubtedElevation = 41;

    for (int i = 1; i < doubtedCyclesBeforePause; ++i)
    {
        doubtedControlStep(s, station, send);
        EXPECT_EQ(sent, Bytes{}) << i << " doubted cycles: the drives run on";
    }
    doubtedControlStep(s, station, send);
    EXPECT_EQ(sent, (Bytes{16, 0})) << "the last in a row pauses them";
    // `sent` was not cleared, so an unchanged list proves that the fourth doubted cycle sent
    // nothing.
    doubtedControlStep(s, station, send);
    EXPECT_EQ(sent, (Bytes{16, 0})) << "paused drives are not stopped again";

    // Trusted again, the source still ahead: the drives resume, elevation first.
    sent.clear();
    s.readingsDoubted = false;
    // The order shows that this is a resumption and not a new start: resuming sends elevation
    // first, whereas tracking starts would send azimuth first.
    controlStep(s, station, 110, 50, send);
    EXPECT_EQ(sent, (Bytes{18, 1}));
    EXPECT_FALSE(s.resumeDrives);

    // The count starts again after a trusted cycle.
    sent.clear();
    s.readingsDoubted = true;
    // Four doubted cycles have already passed in this test. Had the trusted cycle not reset the
    // count, these two would pause the drives at once.
    for (int i = 1; i < doubtedCyclesBeforePause; ++i)
        doubtedControlStep(s, station, send);
    EXPECT_EQ(sent, Bytes{});
}

} // namespace
} // namespace antenna
