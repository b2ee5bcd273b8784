// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/stall_watch.h"

#include <cmath>

namespace antenna
{

// Judges at each look whether a running axis still moves, and shuts down one that does not. The
// window of each axis lives in its own AxisWatch; superviseMotion feeds it direction and position
// from the control state and acts on the answer through the toggles of the tracking controller.
bool axisStalled(AxisWatch& w, const StallLimits& limits, int direction, float positionDeg,
                 double nowS)
{
    if (direction == 0 || limits.windowS <= 0)
    {
        w.watching = false;
        return false;
    }
    const bool gap = nowS - w.lastLookS > stallLookGapS;
    w.lastLookS = nowS;
    if (!w.watching || w.direction != direction || gap ||
        std::fabs(positionDeg - w.fromDeg) >= limits.minimumMoveDeg)
    {
        w.watching = true;
        w.direction = direction;
        w.fromDeg = positionDeg;
        w.sinceS = nowS;
        return false;
    }
    // With the default limits a look 9.5 s after the start of the window still waits; the one at
    // 10.0 s reports the stall.
    if (nowS - w.sinceS < limits.windowS)
        return false;
    w.watching = false;
    return true;
}

StallResult superviseMotion(StallWatch& w, AntennaControlState& s, double nowS, const Send& send)
{
    StallResult r;
    const bool paused = s.resumeDrives;
    r.azimuth =
        axisStalled(w.azimuth, w.limits, paused ? 0 : s.azimuthDirection, travelAzimuth(s), nowS);
    r.elevation =
        axisStalled(w.elevation, w.limits, paused ? 0 : s.elevationDirection, s.elevation, nowS);
    if (r.elevation)
    {
        toggleElevationUp(s, send); // a drive that is on stops, whatever its direction
        s.elevationTracking = false;
    }
    // A stall is found only with a nonzero direction, that is with the drive on. On a standing
    // drive the toggle would start it instead.
    if (r.azimuth)
    {
        toggleAzimuthClockwise(s, send);
        s.azimuthTracking = false;
    }
    if (r.azimuth || r.elevation)
    {
        switchAutoTrack(s, false);
        s.parkingPending = false;
    }
    return r;
}

} // namespace antenna
