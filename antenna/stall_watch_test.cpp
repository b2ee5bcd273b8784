// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/stall_watch.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace antenna
{
namespace
{

// A stretch of looks every half second from t0 to t1, the drive in `direction`, the axis going
// evenly from `from` to `to` degrees.
struct Stretch
{
    double t0, t1;
    int direction;
    float from, to;
};

// Plays each case's looks to one AxisWatch and notes the time of the first stall. The window opens
// at the first look, so an axis that stands from 0 s is found at 10 s.
TEST(StallWatch, AWindowWithoutTheMinimumMoveIsAStall)
{
    struct Case
    {
        const char* name;
        StallLimits limits;
        std::vector<Stretch> looks;
        double stallAt; // time of the look that finds the stall; -1 none
    };
    const StallLimits byDefault;
    // In the second case the axis creeps 1.8 degrees in 20 s, which is 0.9 at the 10 s look and
    // too little; in the third it does 0.1 degrees per second and reaches the minimum just in
    // time. The cases that start again count ten seconds from the first look of the new window:
    // 9.5, 7 and 6.5 s give 19.5, 17 and 16.5. With 5 degrees in 4 s, one degree per second has
    // made only 4 at the deadline, while three per second make 6 after 2 s.
    const Case cases[] = {
        {"standing still for ten seconds", byDefault, {{0, 20, 1, 100, 100}}, 10},
        {"0.9 degrees in ten seconds", byDefault, {{0, 20, 1, 100, 101.8f}}, 10},
        {"a degree in ten seconds", byDefault, {{0, 30, 1, 100, 103}}, -1},
        {"a degree backwards counts as a move", byDefault, {{0, 30, -1, 100, 97}}, -1},
        {"a looks' gap over a second starts again",
         byDefault,
         {{0, 8, 1, 100, 100}, {9.5, 25, 1, 100, 100}},
         19.5},
        {"a stop starts again",
         byDefault,
         {{0, 6, 1, 100, 100}, {6.5, 6.5, 0, 100, 100}, {7, 20, 1, 100, 100}},
         17},
        {"a change of direction starts again",
         byDefault,
         {{0, 6, 1, 100, 100}, {6.5, 20, -1, 100, 100}},
         16.5},
        {"settable: 5 degrees in 4 seconds", {5.0f, 4.0}, {{0, 10, 1, 10, 20}}, 4},
        {"settable: a fast rotator passes", {5.0f, 4.0}, {{0, 10, 1, 10, 40}}, -1},
        {"a window of 0 switches the check off", {1.0f, 0.0}, {{0, 30, 1, 10, 10}}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AxisWatch w;
        double found = -1;
        for (const Stretch& st : c.looks)
            for (double t = st.t0; t <= st.t1 + 1e-9 && found < 0; t += 0.5)
            {
                // A stretch of a single look has t0 equal to t1 and would divide by zero.
                const double f = st.t1 > st.t0 ? (t - st.t0) / (st.t1 - st.t0) : 0.0;
                const auto at = static_cast<float>(st.from + (st.to - st.from) * f);
                if (axisStalled(w, c.limits, st.direction, at, t))
                    found = t;
            }
        EXPECT_DOUBLE_EQ(found, c.stallAt);
    }
}

// Runs both drives in opposite directions and jams one axis or both. A jammed axis must lose its
// drive and its positioning or tracking, the other must keep them, and automatic tracking and
// parking end in every case.
TEST(StallWatch, AStalledAxisIsStoppedAndTrackingSwitchedOff)
{
    struct Case
    {
        const char* name;
        bool azimuthJammed, elevationJammed;
        std::vector<std::uint8_t> stops;
    };
    // With both axes jammed the elevation stop, 16, goes out before the azimuth stop, 0, as
    // superviseMotion handles elevation first.
    const Case cases[] = {
        {"azimuth", true, false, {0}},
        {"elevation", false, true, {16}},
        {"both", true, true, {16, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AntennaControlState s;
        s.azimuthDriveOn = s.elevationDriveOn = true;
        s.azimuthDirection = 1;
        s.elevationDirection = -1;
        // One axis is positioning and the other tracking, because the two flags are cleared in
        // different places: positioning inside the toggle, tracking by superviseMotion itself.
        s.azimuthPositioning = s.elevationTracking = true;
        s.autoTrack = true;
        s.parkingPending = true;
        s.azimuth = 100;
        s.elevation = 40;
        StallWatch w;
        std::vector<std::uint8_t> sent;
        const Send send = [&sent](InterfaceCommand k)
        { sent.push_back(static_cast<std::uint8_t>(k)); };
        StallResult r;
        for (double t = 0; t <= 10.0; t += 0.5)
        {
            r = superviseMotion(w, s, t, send);
            // A free axis moves 0.1 degrees per look, about one degree in five seconds, so its
            // window starts again before the ten seconds are over.
            if (!c.azimuthJammed)
                s.azimuth += 0.1f;
            if (!c.elevationJammed)
                s.elevation -= 0.1f;
            if (r.azimuth || r.elevation)
                break;
        }
        EXPECT_EQ(r.azimuth, c.azimuthJammed);
        EXPECT_EQ(r.elevation, c.elevationJammed);
        EXPECT_EQ(sent, c.stops);
        EXPECT_EQ(s.azimuthDriveOn, !c.azimuthJammed);
        EXPECT_EQ(s.elevationDriveOn, !c.elevationJammed);
        EXPECT_EQ(s.azimuthPositioning, !c.azimuthJammed);
        EXPECT_EQ(s.elevationTracking, !c.elevationJammed);
        EXPECT_FALSE(s.autoTrack);
        EXPECT_FALSE(s.parkingPending);
    }

    // A drive paused for a menu is not running: no stall however long the pause.
    AntennaControlState s;
    s.azimuthDriveOn = true;
    s.azimuthDirection = 1;
    // The drive flag and the direction stay set during a pause; resumeDrives alone makes
    // superviseMotion pass direction 0, which keeps the window closed.
    s.resumeDrives = true;
    StallWatch w;
    for (double t = 0; t <= 30.0; t += 0.5)
        EXPECT_FALSE(superviseMotion(w, s, t, [](InterfaceCommand) {}).azimuth);
}

} // namespace
} // namespace antenna
