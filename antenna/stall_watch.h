// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stall check of the two drives: a drive that runs while its axis hardly moves (a jammed
// gear, a rotator without power, a controller that dropped the command) is stopped, and the
// operator told, instead of the program believing it runs for ever.
//
// Each running axis is watched over a window: the window starts where and when the drive was
// seen running; a move of at least `minimumMoveDeg` from that place starts a new window; a
// window of `windowS` seconds without it is a stall. Times are seconds of a monotonic clock.
#include "antenna/antenna_state.h"
#include "antenna/tracking_controller.h"

namespace antenna
{

struct StallLimits
{
    float minimumMoveDeg = 1.0f; // degrees an axis moves at the least within windowS
    double windowS = 10.0;       // seconds; 0 switches the check off
};

// The window of one axis.
struct AxisWatch
{
    bool watching = false;
    int direction = 0;    // of the drive the window belongs to
    float fromDeg = 0;    // position at the start of the window
    double sinceS = 0;    // time of the start of the window
    double lastLookS = 0; // time of the last look
};

struct StallWatch
{
    StallLimits limits;
    AxisWatch azimuth;
    AxisWatch elevation;
};

// Longest time between two looks, seconds, over which the window goes on: a longer one (the
// drives paused behind a menu or a box, the program held) starts it again, since the axis
// did not run meanwhile.
constexpr double stallLookGapS = 1.0;

// One look at one axis: `direction` of its drive (0 stopped), its position on the travel
// scale, degrees. True when the drive has run the whole window without the axis moving by
// the minimum; the window is then closed.
bool axisStalled(AxisWatch& w, const StallLimits& limits, int direction, float positionDeg,
                 double nowS);

// The axes found stalled by one look.
struct StallResult
{
    bool azimuth = false;
    bool elevation = false;
};

// One look per pass at both axes (a drive paused for a menu is not running). A stalled axis is
// stopped (16 or 0 through `send`), its positioning and tracking given up, automatic tracking
// switched off and a parking move abandoned.
StallResult superviseMotion(StallWatch& w, AntennaControlState& s, double nowS, const Send& send);

} // namespace antenna
