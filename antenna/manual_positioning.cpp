// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/manual_positioning.h"

#include "base/item_reader.h"

#include <cmath>

namespace antenna
{

namespace
{

// The place on the travel scale that an entered azimuth stands for.
float entryOnTravel(const AntennaControlState& s, const setup::StationSetup& station, float a)
{
    // Only a number from 0 to below 360 on a travel beyond north can name two places; any other
    // entry has one, which unwrapAzimuth finds.
    if (!s.azimuthTravelBeyondNorth || a < 0.0f || a >= 360.0f)
        return unwrapAzimuth(s, a);
    const float secondTurn = a + 360.0f;
    // With the clockwise stop at 450, an entry of 100 would be 460 on the second turn, so the
    // first turn is kept however far away it is.
    if (secondTurn > s.azimuthEndStopCw)
        return a;
    // Below the counter-clockwise stop the first turn cannot be reached; the second was found
    // within the clockwise stop just above.
    if (a < station.azimuthEndStopCcw)
        return secondTurn;
    // Both turns are reachable: from 400 an entry of 60 is 340 away as 60 but 20 away as 420, so
    // 420 wins. At equal distance the first turn is taken.
    const float here = travelAzimuth(s);
    return std::fabs(secondTurn - here) < std::fabs(a - here) ? secondTurn : a;
}

} // namespace

// The targets are written before the checks, so a refused entry changes them too: look at the
// result before starting a move.
bool acceptAzimuthEntry(AntennaControlState& s, const setup::StationSetup& station,
                        const std::string& entry)
{
    const auto target = static_cast<float>(base::leadingNumber(entry));
    // The controller unwraps the target again at every cycle: on a travel beyond 360 it is kept
    // as the place on the travel, which unwrapping leaves as it is.
    s.targetAzimuthUnwrapped = entryOnTravel(s, station, target);
    s.targetAzimuth = s.azimuthTravelBeyondNorth ? s.targetAzimuthUnwrapped : target;
    // The clockwise stop comes from the state, on the travel scale: a travel from 190 to a station
    // value of 170 ends there at 530.
    return entry.size() <= longestPositionEntry &&
           s.targetAzimuthUnwrapped >= station.azimuthEndStopCcw &&
           s.targetAzimuthUnwrapped <= s.azimuthEndStopCw;
}

bool acceptElevationEntry(AntennaControlState& s, const setup::StationSetup& station,
                          const std::string& entry)
{
    const auto target = static_cast<float>(base::leadingNumber(entry));
    s.targetElevation = target;
    return entry.size() <= longestPositionEntry && target >= station.elevationEndStopLow &&
           target <= station.elevationEndStopHigh;
}

// The drives are toggled, not switched on, so both must be at rest on entry: toggling a running
// drive stops it.
void startPositioning(AntennaControlState& s, const setup::StationSetup& station, const Send& send)
{
    // Measured on the travel scale like the target, so the sign of the difference gives a
    // direction that stays between the end stops.
    s.azimuthUnwrapped = travelAzimuth(s);
    s.azimuthPositioning = true;
    const float da = s.targetAzimuthUnwrapped - s.azimuthUnwrapped;
    if (da >= station.azimuthHysteresisStart)
        toggleAzimuthClockwise(s, send);
    else if (da <= -station.azimuthHysteresisStart)
        toggleAzimuthCounterClockwise(s, send);
    else
        s.azimuthPositioning = false; // too near to move

    s.elevationPositioning = true;
    const float de = s.targetElevation - s.elevation;
    if (de >= station.elevationHysteresisStart)
        toggleElevationUp(s, send);
    else if (de <= -station.elevationHysteresisStart)
        toggleElevationDown(s, send);
    else
        s.elevationPositioning = false;
}

bool jogAntenna(AntennaControlState& s, JogDirection direction, const Send& send)
{
    if (s.autoTrack)
        return false;
    switch (direction)
    {
    case JogDirection::CounterClockwise:
        toggleAzimuthCounterClockwise(s, send);
        break;
    case JogDirection::Up:
        toggleElevationUp(s, send);
        break;
    case JogDirection::Clockwise:
        toggleAzimuthClockwise(s, send);
        break;
    case JogDirection::Down:
        toggleElevationDown(s, send);
        break;
    }
    return true;
}

bool parkAntenna(AntennaControlState& s, const setup::StationSetup& station, const Send& send)
{
    // Keeps the rule of startPositioning that no drive is running when it toggles them.
    if (s.azimuthDriveOn || s.elevationDriveOn || s.autoTrack)
        return false;
    s.parkingPending = true;
    s.targetAzimuth = station.parkingAzimuth;
    // Unlike a typed azimuth, the parking azimuth is neither moved to the nearer turn nor checked
    // against the end stops here.
    s.targetAzimuthUnwrapped = unwrapAzimuth(s, s.targetAzimuth);
    s.targetElevation = station.parkingElevation;
    startPositioning(s, station, send);
    return true;
}

} // namespace antenna
