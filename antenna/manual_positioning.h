// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moving the antenna by hand: a typed position, the arrow keys, the parking position. Moves are
// only started here; the controller's supervision stops each axis once it has passed its
// target.
#include "antenna/antenna_state.h"
#include "antenna/tracking_controller.h"
#include "setup/station_setup.h"

#include <optional>
#include <string>

namespace antenna
{

// Longest entry of a position box, characters.
constexpr std::size_t longestPositionEntry = 6;

// An azimuth entry: its leading number, accepted when the entry has at most
// longestPositionEntry characters and the number lies within the travel (end stops included)
// on the travel scale. Sets `targetAzimuth` and `targetAzimuthUnwrapped` when accepted.
// On a continuous travel beyond 360 a number from 0 to below 360 names two places on the
// travel, a and a + 360: the one nearer the antenna is taken (so the box's default, the
// antenna's own place, moves nothing); a number of 360 or more is that place itself.
bool acceptAzimuthEntry(AntennaControlState& s, const setup::StationSetup& station,
                        const std::string& entry);
// An elevation entry: the same within the low and high end stops; sets `targetElevation`.
bool acceptElevationEntry(AntennaControlState& s, const setup::StationSetup& station,
                          const std::string& entry);

// Starts the moves to the targets: an axis whose target lies at least its start hysteresis
// away starts towards it with its positioning flag set; one nearer does not move.
void startPositioning(AntennaControlState& s, const setup::StationSetup& station, const Send& send);

// A drive the operator toggles by hand (the antenna window's arrow keys).
enum class JogDirection
{
    CounterClockwise, // azimuth, left arrow
    Clockwise,        // azimuth, right arrow
    Up,               // elevation, up arrow
    Down              // elevation, down arrow
};

// Toggles the drive of the direction. Refused while automatic tracking is on: the motors then
// belong to the tracking. Returns whether the drive was toggled.
bool jogAntenna(AntennaControlState& s, JogDirection direction, const Send& send);

// Sends the antenna to the parking position of the setup; nothing while a drive runs or
// automatic tracking is on. Returns whether a parking move was started (its arrival is then
// pending, also when neither axis needed to move).
bool parkAntenna(AntennaControlState& s, const setup::StationSetup& station, const Send& send);

} // namespace antenna
