// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controller of the two rotator drives: the drive toggles, automatic tracking with a
// start/stop hysteresis, the supervision of moves and end stops, the pause for a menu.
//
// The drives are on/off motors. Everything here decides over numbers and the state record;
// commands go out through `Send`, which exchanges one command (answer dropped) and throws on a
// serial failure. The forms are the caller's: it shows what the results and the state say.
#include "antenna/antenna_state.h"
#include "antenna/interface_link.h"
#include "setup/station_setup.h"

#include <functional>
#include <string>

namespace antenna
{

using Send = std::function<void(InterfaceCommand)>;

// Direction glyphs of the antenna window, code page 437: right and left triangles for the
// azimuth drive clockwise and counter-clockwise, up and down arrows for the elevation drive.
// Empty while the drive is stopped.
std::string azimuthDirectionGlyph(int direction);
std::string elevationDirectionGlyph(int direction);

// Drive toggles: a drive that is on stops (whatever its direction; its positioning flag is
// cleared, the tracking flag left), a drive that is off starts in the toggle's direction.
void toggleAzimuthClockwise(AntennaControlState& s, const Send& send);
void toggleAzimuthCounterClockwise(AntennaControlState& s, const Send& send);
void toggleElevationUp(AntennaControlState& s, const Send& send);
void toggleElevationDown(AntennaControlState& s, const Send& send);

// At each tracking start: every drive, positioning, tracking, automatic-tracking and parking
// flag cleared; the travel prepared. A travel across north (CW end stop below CCW) gets the CW
// end stop of `station` plus 360 as `s.azimuthEndStopCw`, so the travel runs on one scale from
// CCW to CW; azimuths below `azimuthOffset` are then unwrapped by 360. The setup is not
// changed. Readings and targets are kept.
void prepareTracking(AntennaControlState& s, const setup::StationSetup& station);

// `a` on the continuous travel scale: a + 360 on a travel across north when
// 0 <= a < unwrapThreshold, otherwise a.
float unwrapAzimuth(const AntennaControlState& s, float a);

// The antenna azimuth on the travel scale: the unwrapped reading, or on a continuous travel
// beyond 360 the reading before its fold into 0 ... 360.
float travelAzimuth(const AntennaControlState& s);

// The antenna azimuth as the antenna window and the position box show it: on a continuous
// travel beyond 360 the place on the travel (400.03 on the second turn), otherwise the
// reading folded into 0 ... 360.
float shownAzimuth(const AntennaControlState& s);

// Menu availability. "Az/El Position", "New" and "Parking": nothing runs, nothing moves to a
// target and automatic tracking is off. "AutoTrack": unless a drive runs or an axis moves to a
// target while automatic tracking is off (so tracking can always be switched off).
struct MenuAvailability
{
    bool positioning = true; // Control "Az/El Position", File "New", File "Parking"
    bool autoTrack = true;   // Control "AutoTrack"
};
MenuAvailability menuAvailability(const AntennaControlState& s);

// Stops a drive that runs before a menu or an input box holds the program: 16 when the
// elevation drive is on, then 0 when the azimuth drive is on; `resumeDrives` set. The drive
// flags stay as they are, so the next cycle sends the running commands again.
void pauseDrives(AntennaControlState& s, const Send& send);

// Automatic tracking on or off (the state only; drives started by tracking are stopped by the
// next cycle).
void switchAutoTrack(AntennaControlState& s, bool on);

// The start decision of automatic tracking for one axis (the caller picks the axes whose drive
// is off). Degrees.
void trackAzimuth(AntennaControlState& s, const setup::StationSetup& station, double sourceAzimuth,
                  const Send& send);
void trackElevation(AntennaControlState& s, const setup::StationSetup& station,
                    double sourceElevation, const Send& send);

// What one controller cycle leaves for the caller to show.
struct ControlResult
{
    MenuAvailability menus;           // as the cycle began
    bool trackingSwitchedOff = false; // an end stop switched automatic tracking off
    bool endStop = false;             // " End Stop": the antenna stands at or beyond a stop
    bool parkingArrived = false;      // the parking move has ended: signal it
};

// One controller cycle, in this order: menu availability; tracking starts on the axes whose
// drive is off; resumption after a pause (elevation, then azimuth); azimuth supervision
// (positioning passed its target, tracking past the source by the stop hysteresis or switched
// off, end stop); elevation supervision; end-stop indicator; parking arrival.
ControlResult controlStep(AntennaControlState& s, const setup::StationSetup& station,
                          double sourceAzimuth, double sourceElevation, const Send& send);

// Doubted cycles in a row after which the running drives are paused: a drive runs on for two
// cycles at most without a trusted reading.
constexpr int doubtedCyclesBeforePause = 3;

// The controller cycle of a pass whose readings are doubted (readingsDoubted): no drive starts
// or resumes, and no move is ended on a doubted position, so a stray byte on the link can
// neither start nor stop a relay. Only stops may go out, as a pause (the drives stopped, their
// flags kept, resumed by the next cycle on trusted readings, which then supervises them):
// when the doubted readings put a running axis at or past its end stop in its direction, and
// at the doubtedCyclesBeforePause-th doubted cycle in a row. Menus and the end-stop indicator
// as by the last trusted readings; no parking arrival.
ControlResult doubtedControlStep(AntennaControlState& s, const setup::StationSetup& station,
                                 const Send& send);

} // namespace antenna
