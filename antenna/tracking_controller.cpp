// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/tracking_controller.h"

#include <cassert>

namespace antenna
{

namespace
{

// Drives the two axes from the control state and sends a command byte at each change. controlStep
// runs once per cycle: it starts tracking on standing axes, restarts paused drives, then checks
// each axis against its target, source and stops. doubtedControlStep takes its place when a
// reading is in doubt and only watches the stops and counts. Both work on the travel scale that
// prepareTracking sets up, so that call comes first. Starting and stopping go through the toggles,
// which keep drive flag and direction in step.
void toggleAzimuth(AntennaControlState& s, int direction, const Send& send)
{
    assert((s.azimuthDirection != 0) == s.azimuthDriveOn);
    // A running drive is stopped whatever direction is asked for, so reversing takes two calls:
    // one to stop, one to start.
    if (s.azimuthDriveOn)
    {
        send(InterfaceCommand::StopAzimuth);
        s.azimuthDriveOn = false;
        s.azimuthDirection = 0;
        s.azimuthPositioning = false;
        return;
    }
    send(direction > 0 ? InterfaceCommand::AzimuthClockwise
                       : InterfaceCommand::AzimuthCounterClockwise);
    s.azimuthDirection = direction;
    s.azimuthDriveOn = true;
}

void toggleElevation(AntennaControlState& s, int direction, const Send& send)
{
    // A direction other than 0 goes with a drive that is on. pauseDrives leaves both values alone,
    // so this also holds during a pause.
    assert((s.elevationDirection != 0) == s.elevationDriveOn);
    if (s.elevationDriveOn)
    {
        send(InterfaceCommand::StopElevation);
        s.elevationDriveOn = false;
        s.elevationDirection = 0;
        s.elevationPositioning = false;
        return;
    }
    send(direction > 0 ? InterfaceCommand::ElevationUp : InterfaceCommand::ElevationDown);
    s.elevationDirection = direction;
    s.elevationDriveOn = true;
}

// " End Stop": the antenna stands at or beyond a stop on the travel scale.
bool atAnEndStop(const AntennaControlState& s, const setup::StationSetup& station, float az,
                 float el)
{
    // Unlike the checks that stop a drive, this ignores the direction: an antenna standing at a
    // stop, or leaving it, counts too.
    return az <= station.azimuthEndStopCcw || az >= s.azimuthEndStopCw ||
           el <= station.elevationEndStopLow || el >= station.elevationEndStopHigh;
}

} // namespace

std::string azimuthDirectionGlyph(int direction)
{
    return direction > 0 ? "\x10" : direction < 0 ? "\x11" : "";
}

std::string elevationDirectionGlyph(int direction)
{
    return direction > 0 ? "\x18" : direction < 0 ? "\x19" : "";
}

void toggleAzimuthClockwise(AntennaControlState& s, const Send& send)
{
    toggleAzimuth(s, +1, send);
}

void toggleAzimuthCounterClockwise(AntennaControlState& s, const Send& send)
{
    toggleAzimuth(s, -1, send);
}

void toggleElevationUp(AntennaControlState& s, const Send& send)
{
    toggleElevation(s, +1, send);
}

void toggleElevationDown(AntennaControlState& s, const Send& send)
{
    toggleElevation(s, -1, send);
}

// Changes the state only and sends nothing, so a drive that is running is not stopped by this
// call.
void prepareTracking(AntennaControlState& s, const setup::StationSetup& station)
{
    s.azimuthDriveOn = false;
    s.elevationDriveOn = false;
    s.azimuthDirection = 0;
    s.elevationDirection = 0;
    s.azimuthPositioning = false;
    s.elevationPositioning = false;
    s.azimuthTracking = false;
    s.elevationTracking = false;
    s.autoTrack = false;
    s.parkingPending = false;
    s.resumeDrives = false;

    // Every start works from the setup as read, so a second start with the same setup loaded
    // raises the stop once, as the first did.
    s.azimuthTravelContinuous = station.azimuthEndStopCw >= station.azimuthEndStopCcw;
    // A CW stop below the CCW stop means a travel across north: 190 to 170 becomes 190 to 530, and
    // the stops can be compared as plain numbers again.
    s.azimuthEndStopCw = s.azimuthTravelContinuous
                             ? station.azimuthEndStopCw
                             : static_cast<std::int16_t>(station.azimuthEndStopCw + 360);
    s.azimuthTravelBeyondNorth = s.azimuthTravelContinuous && s.azimuthEndStopCw > 360;
    // The sensor begins at its offset, so on a travel across north an azimuth below it must lie
    // past 360.
    s.unwrapThreshold = station.azimuthOffset;
}

// With an offset of 180 on a travel across north, 170 becomes 530 while 200 stays as it is. A
// continuous travel gets its value back unchanged.
float unwrapAzimuth(const AntennaControlState& s, float a)
{
    if (!s.azimuthTravelContinuous && a >= 0.0f && a < s.unwrapThreshold)
        return a + 360.0f;
    return a;
}

// On a travel beyond 360 the folded azimuth cannot tell 80 from 440, so the decoded value is used
// there. The end stops must be compared with this scale.
float travelAzimuth(const AntennaControlState& s)
{
    return s.azimuthTravelBeyondNorth ? s.azimuthDecoded : unwrapAzimuth(s, s.azimuth);
}

// Differs from travelAzimuth only on a travel across north, where 530 is shown as 170.
float shownAzimuth(const AntennaControlState& s)
{
    return s.azimuthTravelBeyondNorth ? s.azimuthDecoded : s.azimuth;
}

MenuAvailability menuAvailability(const AntennaControlState& s)
{
    const bool moving =
        s.azimuthDriveOn || s.elevationDriveOn || s.azimuthPositioning || s.elevationPositioning;
    // Standing without automatic tracking gives true and true, automatic tracking false and true,
    // and a drive moving without it false and false.
    return {!(moving || s.autoTrack), !(moving && !s.autoTrack)};
}

// Only the commands go out; drive flags and directions stay, because controlStep needs the
// directions to start the same drives again. With both drives off nothing is sent and resumeDrives
// keeps its value.
void pauseDrives(AntennaControlState& s, const Send& send)
{
    if (s.elevationDriveOn)
    {
        send(InterfaceCommand::StopElevation);
        s.resumeDrives = true;
    }
    if (s.azimuthDriveOn)
    {
        send(InterfaceCommand::StopAzimuth);
        s.resumeDrives = true;
    }
}

void switchAutoTrack(AntennaControlState& s, bool on)
{
    s.autoTrack = on;
}

// Call it only with the azimuth drive off, since the toggles would stop a running one. With a
// start hysteresis of 5, a source 5 degrees away starts the drive; at 4.9 the axis rests and the
// tracking flag is taken back.
void trackAzimuth(AntennaControlState& s, const setup::StationSetup& station, double sourceAzimuth,
                  const Send& send)
{
    s.azimuthTracking = true;
    s.sourceAzimuthUnwrapped = unwrapAzimuth(s, static_cast<float>(sourceAzimuth));
    s.azimuthUnwrapped = travelAzimuth(s);
    const float d = s.sourceAzimuthUnwrapped - s.azimuthUnwrapped;
    if (d >= station.azimuthHysteresisStart)
        toggleAzimuthClockwise(s, send);
    else if (d <= -station.azimuthHysteresisStart)
        toggleAzimuthCounterClockwise(s, send);
    else
        s.azimuthTracking = false;
}

// Needs the elevation drive off, like trackAzimuth. The low limit is checked before the error:
// with a low stop of 0 and a start hysteresis of 3, a source at 2.9 is left alone even if the
// antenna stands much higher.
void trackElevation(AntennaControlState& s, const setup::StationSetup& station,
                    double sourceElevation, const Send& send)
{
    s.elevationTracking = true;
    // A source this low is not followed: the antenna would only run into its low stop.
    if (station.elevationEndStopLow + station.elevationHysteresisStart > sourceElevation)
    {
        s.elevationTracking = false;
        return;
    }
    const double d = sourceElevation - s.elevation;
    if (d >= station.elevationHysteresisStart)
        toggleElevationUp(s, send);
    else if (d <= -station.elevationHysteresisStart)
        toggleElevationDown(s, send);
    else
        s.elevationTracking = false;
}

// The order matters: a drive started or resumed in this cycle is supervised in the same cycle, so
// one that would run outward from its stop is stopped at once.
ControlResult controlStep(AntennaControlState& s, const setup::StationSetup& station,
                          double sourceAzimuth, double sourceElevation, const Send& send)
{
    ControlResult r;
    // Taken before anything changes, so it describes the state the cycle found.
    r.menus = menuAvailability(s);
    // A normal cycle ends the run of doubted ones, so the limit applies to consecutive cycles.
    s.doubtedCycles = 0;

    // Tracking starts, on the axes whose drive is off.
    if (s.autoTrack)
    {
        if (!s.azimuthDriveOn)
            trackAzimuth(s, station, sourceAzimuth, send);
        if (!s.elevationDriveOn)
            trackElevation(s, station, sourceElevation, send);
    }

    // Drives stopped for a menu run again, elevation first.
    if (s.resumeDrives)
    {
        s.resumeDrives = false;
        if (s.elevationDirection > 0)
            send(InterfaceCommand::ElevationUp);
        else if (s.elevationDirection < 0)
            send(InterfaceCommand::ElevationDown);
        if (s.azimuthDirection > 0)
            send(InterfaceCommand::AzimuthClockwise);
        else if (s.azimuthDirection < 0)
            send(InterfaceCommand::AzimuthCounterClockwise);
    }

    // Azimuth supervision, on the travel scale.
    s.azimuthUnwrapped = travelAzimuth(s);
    s.targetAzimuthUnwrapped = unwrapAzimuth(s, s.targetAzimuth);
    s.sourceAzimuthUnwrapped = unwrapAzimuth(s, static_cast<float>(sourceAzimuth));
    const float az = s.azimuthUnwrapped;
    {
        const auto dir = static_cast<float>(s.azimuthDirection);
        // Negative once the target is passed in the running direction: clockwise with target 100
        // and position 100.5 gives -0.5. A stopped drive gives 0 and so does not trigger the stop.
        const float positioningError = dir * (s.targetAzimuthUnwrapped - az);
        // The stop hysteresis plus the remaining error in the running direction: negative once
        // the antenna is more than the stop value past the source.
        const float trackingError =
            (dir * station.azimuthHysteresisStop + (s.sourceAzimuthUnwrapped - az)) * dir;
        // A stop counts only for a drive running towards it; otherwise the antenna could not be
        // driven away from it again.
        const bool atStop = (az <= station.azimuthEndStopCcw && s.azimuthDirection < 0) ||
                            (az >= s.azimuthEndStopCw && s.azimuthDirection > 0);
        // Switching off comes before the stop condition, which reads autoTrack. Elevation is
        // supervised later in this call, so its tracking ends in the same cycle; a stop found on
        // elevation ends azimuth tracking in the next one.
        if (atStop && s.autoTrack)
        {
            switchAutoTrack(s, false);
            r.trackingSwitchedOff = true;
        }
        if ((s.azimuthPositioning && positioningError < 0) ||
            (s.azimuthTracking && (trackingError < 0 || !s.autoTrack)) ||
            (s.azimuthDriveOn && atStop))
        {
            // The drive has to be on here, or the toggle would start it. The flags below are
            // cleared in either case.
            if (s.azimuthDriveOn)
                toggleAzimuth(s, s.azimuthDirection, send);
            s.azimuthPositioning = false;
            s.azimuthTracking = false;
        }
    }

    // Elevation supervision.
    const float el = s.elevation;
    {
        const auto dir = static_cast<float>(s.elevationDirection);
        const float positioningError = dir * (s.targetElevation - el);
        // With a stop value of 2 and a source at 40, an antenna going up stops once it is above
        // 42, as (2 + 40 - 42.5) * 1 = -0.5. Going down it stops below 38, as (-2 + 40 - 37.5) *
        // -1 = -0.5.
        const double trackingError =
            (dir * station.elevationHysteresisStop + (sourceElevation - el)) * dir;
        const bool atStop = (el <= station.elevationEndStopLow && s.elevationDirection < 0) ||
                            (el >= station.elevationEndStopHigh && s.elevationDirection > 0);
        if (atStop && s.autoTrack)
        {
            switchAutoTrack(s, false);
            r.trackingSwitchedOff = true;
        }
        if ((s.elevationPositioning && positioningError < 0) ||
            (s.elevationTracking && (trackingError < 0 || !s.autoTrack)) ||
            (s.elevationDriveOn && atStop))
        {
            if (s.elevationDriveOn)
                toggleElevation(s, s.elevationDirection, send);
            s.elevationPositioning = false;
            s.elevationTracking = false;
        }
    }

    // The readings of this cycle, before any stop.
    r.endStop = atAnEndStop(s, station, az, el);

    // Arrival means that neither axis is positioning any more, which includes an axis halted at an
    // end stop. A stalled move is not reported, as superviseMotion clears parkingPending.
    if (s.parkingPending && !s.azimuthPositioning && !s.elevationPositioning)
    {
        s.parkingPending = false;
        r.parkingArrived = true;
    }
    return r;
}

// Starts and steers nothing. Drives are paused rather than stopped, so the next controlStep sets
// them going again.
ControlResult doubtedControlStep(AntennaControlState& s, const setup::StationSetup& station,
                                 const Send& send)
{
    ControlResult r;
    r.menus = menuAvailability(s);
    ++s.doubtedCycles;
    // The doubted values serve to look for a stop ahead, as the drives may still be running. One
    // axis at its stop pauses both.
    const float az = s.doubtedAzimuthUnwrapped;
    const float el = s.doubtedElevation;
    const bool azimuthAtStop = (az <= station.azimuthEndStopCcw && s.azimuthDirection < 0) ||
                               (az >= s.azimuthEndStopCw && s.azimuthDirection > 0);
    const bool elevationAtStop = (el <= station.elevationEndStopLow && s.elevationDirection < 0) ||
                                 (el >= station.elevationEndStopHigh && s.elevationDirection > 0);
    // Drives already paused stand: nothing to send again.
    if (!s.resumeDrives &&
        (azimuthAtStop || elevationAtStop || s.doubtedCycles >= doubtedCyclesBeforePause))
        pauseDrives(s, send);
    // The reported end stop comes from the stored position and not from the doubted values.
    r.endStop = atAnEndStop(s, station, travelAzimuth(s), s.elevation);
    return r;
}

} // namespace antenna
