#pragma once
// AntennaControlState: where the antenna points, the targets of a move and which drive runs,
// in which direction and why. Angles in degrees.
namespace antenna
{

struct AntennaControlState
{
    // Readings
    float azimuth = 0;   // as read and corrected, normally 0 ... 360
    float elevation = 0; // as read and corrected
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
};

} // namespace antenna
