// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface box played over Hamlib: each command byte of the box's protocol becomes the
// rotctld and rigctld requests it stands for, and gets the answer byte the box would give
// (reads their value, every other byte itself).
//
//   150            a pass begins: the position is asked (p) once, end stops are checked and,
//                  in target mode, the running drives' targets renewed; a pass that comes
//                  less than pollMs after the last request reads that position again
//   128/160 192/224 the position of the pass as the setup's sensor bytes; a read with no
//                  position since the last pass asks for one (under the same rule)
//   1/2, 18/17     azimuth CW/CCW, elevation up/down; 0/16 stop one axis, the other running on
//   4/3            PTT on/off (T 1 / T 0) when a rig is given
//   149            the rig's level (l STRENGTH or l RAWSTR) as a byte; 0 without a rig
//
// All requests of one command share one time budget. When one fails or is late the command is
// left unanswered (so the station program's answer limit reports a port error) and the rotator
// is stopped.
#include "box/box_clock.h"
#include "box/box_protocol.h"
#include "tools/bridge/bridge_options.h"
#include "tools/bridge/event_log.h"
#include "tools/bridge/hamlib_client.h"
#include "tools/bridge/station_view.h"

#include <cstdint>
#include <optional>
#include <string>

namespace bridge
{

// What `\dump_caps` says the rotator's backend can do. The travel is Hamlib's azimuth and
// elevation limits of the model.
struct RotatorCaps
{
    bool canMove = false;
    bool canSetPosition = false;
    bool canGetPosition = false;
    bool canStop = false;
    double minAzimuthDeg = -180.0;
    double maxAzimuthDeg = 450.0;
    double minElevationDeg = 0.0;
    double maxElevationDeg = 90.0;
};

struct Position
{
    double azimuthDeg = 0.0;
    double elevationDeg = 0.0;
};

// Readers of replies; nullopt when a needed record is missing or not a number.
std::optional<RotatorCaps> parseCaps(const Reply& r);
std::optional<Position> parsePosition(const Reply& r);
// The value record of get_level (a bare number).
std::optional<double> parseLevel(const Reply& r);

// The level byte for `value` on `scale`: nearest, kept within 0 ... 255.
std::uint8_t levelByte(double value, const LevelScale& scale);

// The drive mode when none is asked for: target when the backend can go to a position,
// otherwise move; nullopt when it can neither.
std::optional<DriveMode> defaultDrive(const RotatorCaps& caps);

// Hamlib move directions.
constexpr int hamlibUp = 2;
constexpr int hamlibDown = 4;
constexpr int hamlibLeft = 8;   // counter-clockwise
constexpr int hamlibRight = 16; // clockwise

struct BridgeConfig
{
    DriveMode drive = DriveMode::Move;
    RotatorCaps caps;
    double targetLeadDeg = 10.0;
    int speed = 100;
    int timeoutMs = 300;
    int watchdogMs = 2000;      // a running drive with no command for this long is stopped
    int pttWatchdogMs = 180000; // PTT on with no command for this long is dropped
    int pollMs = 10;
    std::string levelName = "STRENGTH";
    LevelScale levelScale;
};

class Bridge
{
  public:
    // `rig` may be null (no rigctld).
    Bridge(const BridgeConfig& config, const StationView& view, HamlibClient& rotator,
           HamlibClient* rig, EventLog& log, const box::MonotonicClock& clock);

    // The answer to one command byte; nullopt leaves it unanswered (a request failed, and the
    // rotator has been stopped).
    std::optional<std::uint8_t> answer(std::uint8_t command);

    // Between commands: the watchdog. A drive left running with no command for watchdogMs, or
    // PTT left on with none for pttWatchdogMs, is stopped (the rotator and PTT both). The
    // program, should it go on, believes them still on: its next command is left unanswered,
    // so that it reports the port error and stops its drives. (Starting them again instead
    // could move the antenna under another program opened on the port meanwhile, which
    // believes nothing runs.) With nothing running a pause of any length ends nothing.
    void idle();

    // Stops both axes and drops PTT, whatever the bridge believes runs, and logs why.
    void safetyStop(const std::string& reason);

    // rotctld cannot be reached any more.
    bool isRotatorLost() const { return rotatorLost_; }

    int direction(box::Axis axis) const
    {
        return axis == box::Axis::Azimuth ? azimuthDirection_ : elevationDirection_;
    }
    bool isPttOn() const { return pttOn_; }
    const std::optional<Position>& position() const { return position_; }

  private:
    Clock::time_point deadline() const;
    Reply rotatorRequest(const std::string& command, const std::string& longName,
                         Clock::time_point deadline);
    Reply rigRequest(const std::string& command, const std::string& longName,
                     Clock::time_point deadline);
    bool refreshPosition(Clock::time_point deadline);
    // The position of a pass: asked, with the end stops and targets after it, unless the last
    // request is younger than pollMs.
    bool passPosition(Clock::time_point deadline);
    bool ensurePosition(Clock::time_point deadline);
    // Starts (direction +-1) or stops (0) one axis.
    bool drive(box::Axis axis, int direction, Clock::time_point deadline);
    bool sendMove(box::Axis axis, int direction, Clock::time_point deadline);
    bool sendTargets(Clock::time_point deadline);
    // The corrected position on the travel (position_ set).
    TravelPosition corrected() const;
    // The axis stands at or beyond the end stop it runs towards.
    bool isAtStop(box::Axis axis, int direction) const;
    // "at 359.03, CCW end stop 0", for the log.
    std::string stopText(box::Axis axis, int direction) const;
    // Target mode: the rotator azimuth / elevation a lead ahead, kept inside the end stops and
    // Hamlib's limits.
    double azimuthTarget() const;
    double elevationTarget() const;
    // End of the pass: end stops, and the renewed targets in target mode.
    bool afterPosition(Clock::time_point deadline);
    std::optional<std::uint8_t> fail(std::uint8_t command, const std::string& why);

    BridgeConfig config_;
    const StationView& view_;
    HamlibClient& rotator_;
    HamlibClient* rig_;
    EventLog& log_;
    const box::MonotonicClock& clock_;

    std::optional<Position> position_; // last position from rotctld
    box::Nanos askedAt_{0};            // when it was asked
    bool positionFresh_ = false;       // this pass has its position
    std::optional<box::SensorBytes> azimuthLatch_;
    std::optional<box::SensorBytes> elevationLatch_;
    int azimuthDirection_ = 0;
    int elevationDirection_ = 0;
    Position hold_; // target mode: where a stopped axis is kept
    bool pttOn_ = false;
    bool stoppedByWatchdog_ = false; // not yet told to the station side
    bool rotatorLost_ = false;
    box::Nanos lastCommand_{0};
};

} // namespace bridge
