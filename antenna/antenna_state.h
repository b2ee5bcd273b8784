// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AntennaControlState: where the antenna points, the targets of a move and which drive runs,
// in which direction and why. Angles in degrees.
//
// Invariants: a direction is +1 or -1 exactly while its drive is on, 0 otherwise; a positioning
// or tracking flag implies its drive is on, except between a pause for a menu and the next
// cycle, when the motors stand while the flags describe the motion to resume. A drive started
// by an arrow key sets neither flag of its axis.
#include <cstdint>

namespace antenna
{

struct AntennaControlState
{
    // Readings
    float azimuth = 0;   // as read and corrected, folded into 0 ... 360 for display
    float elevation = 0; // as read and corrected
    // The azimuth as decoded and corrected, before the fold into 0 ... 360. On a travel that
    // does not cross north but passes 360 (CW end stop above 360) the fold would put 360 ... 450
    // onto 0 ... 90, so supervision, targets and end stops work from this value there.
    float azimuthDecoded = 0;
    // Continuous travel scale: 360 added on a travel across north below unwrapThreshold
    float azimuthUnwrapped = 0;
    float sourceAzimuthUnwrapped = 0;

    // Targets of a positioning or parking move
    float targetAzimuth = 0;
    float targetAzimuthUnwrapped = 0;
    float targetElevation = 0;

    // Drive flags; a direction is +1 or -1 exactly while its drive is on
    bool azimuthDriveOn = false;
    bool elevationDriveOn = false;
    int azimuthDirection = 0;   // +1 clockwise, -1 counter-clockwise
    int elevationDirection = 0; // +1 up, -1 down
    bool azimuthPositioning = false;
    bool elevationPositioning = false;
    bool azimuthTracking = false;
    bool elevationTracking = false;
    bool autoTrack = false;
    bool parkingPending = false;
    bool resumeDrives = false; // paused for a menu or an input box

    // Travel
    bool azimuthTravelContinuous = false; // the travel does not cross north
    float unwrapThreshold = 0;            // = azimuthOffset of the setup
    // A continuous travel whose CW end stop lies beyond 360: the decoded azimuth is the
    // travel scale (see azimuthDecoded).
    bool azimuthTravelBeyondNorth = false;
    // The CW end stop on the travel scale, set at each tracking start from the setup's: raised
    // by 360 on a travel across north (setup CW below CCW), so that the travel runs from CCW to
    // this value. The setup record itself keeps the value as read.
    std::int16_t azimuthEndStopCw = 0;

    // Doubted readings: taken while the link was out of step, so not stored above. The
    // controller moves nothing on them; it uses them only to pause a drive at its end stop.
    // The readings before the latest ones, kept in case these are found doubted later.
    float previousAzimuth = 0;
    float previousAzimuthDecoded = 0;
    float previousElevation = 0;
    bool readingsDoubted = false;
    float doubtedAzimuthUnwrapped = 0; // on the travel scale
    float doubtedElevation = 0;
    int doubtedCycles = 0; // controller cycles in a row on doubted readings
};

} // namespace antenna
