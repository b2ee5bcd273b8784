// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface box played over Hamlib: each command byte of the box's protocol becomes the
// rotctld and rigctld requests it stands for, and gets the answer byte the box would give
// (reads their value, every other byte itself).
//
//   150            a pass begins: the position is asked (p) unless one is on its way or the
//                  last was asked less than pollMs ago; each position that comes checks the end
//                  stops and, in target mode, renews the running drives' targets
//   128/160 192/224 the latest position as the setup's sensor bytes, carried on by a running
//                  axis' speed over the time a stop would take to land (in target mode a stop
//                  holds the axis there)
//   1/2, 18/17     azimuth CW/CCW, elevation up/down; 0/16 stop one axis, the other running on
//   4/3            PTT on/off (T 1 / T 0) when a rig is given
//   149            the rig's latest level (l STRENGTH or l RAWSTR, asked at most every
//                  levelMs) as a byte; 0 without a rig or while rigctld is away
//
// Every command is answered at once from what the bridge knows: the requests run beside the
// answers, one thread a daemon (hamlib/daemon_worker.h), each within the deadline
// timeoutMs. Stops and PTT off go ahead of queued requests. A request the daemon refuses or
// garbles stops the rotator and drops PTT, and the program's next command is left unanswered
// (so it reports the port error). A lost rotctld is connected again: its commands are answered
// from the last position until it has been away for the deadline, then left unanswered until
// it is back; on its return the rotator is stopped first and the running drives sent again.
// A lost rigctld drops nothing the program sees but the level (0) until it is back.
#include "box/box_clock.h"
#include "box/box_protocol.h"
#include "hamlib/daemon_worker.h"
#include "hamlib/hamlib_client.h"
#include "tools/bridge/bridge_options.h"
#include "tools/bridge/event_log.h"
#include "tools/bridge/station_view.h"

#include <cstdint>
#include <memory>
#include <mutex>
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
    int timeoutMs = 2000;       // deadline of one Hamlib request
    int watchdogMs = 2000;      // a running drive with no command for this long is stopped
    int pttWatchdogMs = 180000; // PTT on with no command for this long is dropped
    int pollMs = 10;
    int retryS = 10;   // a rotctld away this long ends the bridge
    int levelMs = 100; // shortest time between two level requests
    int paceUs = 1042; // wire time of one byte each way; 0: answers at once
    std::string levelName = "STRENGTH";
    LevelScale levelScale;
};

class Bridge
{
  public:
    // `rig` may be null (no rigctld). The clients' requests run on threads of the bridge's own
    // from now until it is destroyed.
    Bridge(const BridgeConfig& config, const StationView& view, HamlibClient& rotator,
           HamlibClient* rig, EventLog& log, const box::MonotonicClock& clock);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // The answer to one command byte; nullopt leaves it unanswered (the program is to report
    // the port error).
    std::optional<std::uint8_t> answer(std::uint8_t command);

    // Between commands: the watchdog. A drive left running with no command for watchdogMs, or
    // PTT left on with none for pttWatchdogMs, is stopped (the rotator and PTT both). The
    // program, should it go on, believes them still on: its next command is left unanswered,
    // so that it reports the port error and stops its drives. (Starting them again instead
    // could move the antenna under another program opened on the port meanwhile, which
    // believes nothing runs.) With nothing running a pause of any length ends nothing.
    void idle();

    // Stops both axes and drops PTT, whatever the bridge believes runs, and logs why. The stops
    // go ahead of every queued request; waitIdle waits for them to be sent.
    void safetyStop(const std::string& reason);

    // Waits (at most `limit`) until every queued request has been sent and answered, or dropped
    // with its daemon away; true when both are idle.
    bool waitIdle(std::chrono::milliseconds limit);

    // rotctld has been away for retryS.
    bool isRotatorLost() const;
    // rotctld is connected (not away since a loss).
    bool isRotatorConnected() const;

    const BridgeConfig& config() const { return config_; }
    int direction(box::Axis axis) const;
    bool isPttOn() const;
    std::optional<Position> position() const;

  private:
    // Everything below runs with mutex_ held.
    int runningDirection(box::Axis axis) const
    {
        return axis == box::Axis::Azimuth ? azimuthDirection_ : elevationDirection_;
    }
    void rotatorDone(const Job& job, const Reply& reply);
    void rotatorReconnected();
    void rigDone(const Job& job, const Reply& reply);
    void rigReconnected();
    void safetyStopLocked(const std::string& reason);
    void pushRotator(const std::string& command, const std::string& longName, Purpose purpose,
                     bool first = false);
    void pushRig(const std::string& command, const std::string& longName, Purpose purpose,
                 bool first = false);
    // The position asked unless one is on its way or the last is younger than pollMs.
    void poll();
    // Waits, bounded, until `have` holds, rotctld is away or a request failed.
    bool awaitRotator(const std::function<bool()>& have);
    void takePosition(const Position& p, double latencyMs);
    // A drive request answered: which running axes it puts in force.
    void driveLanded(const Job& job);
    // The position the program is shown: the latest, a running axis carried on by its speed
    // over the position's age and the time a stop sent now would take to land.
    Position shownPosition() const;
    // Travel of the axis, degrees, over the time a request takes to land (a target's lead).
    double latencyTravelDeg(box::Axis axis) const;
    // Starts (direction +-1) or stops (0) one axis.
    void drive(box::Axis axis, int direction);
    void sendMove(box::Axis axis, int direction, bool first = false);
    void sendTargets(Purpose purpose, bool first = false);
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
    // The lead of a running axis' target: the set lead, or more when the controller's latency
    // costs more travel.
    double leadDeg(box::Axis axis) const;
    // After each position: end stops, and the renewed targets in target mode.
    void afterPosition();
    bool isRotatorAway() const;
    std::optional<std::uint8_t> unanswered(std::uint8_t command, const std::string& why);

    BridgeConfig config_;
    const StationView& view_;
    HamlibClient& rotator_;
    HamlibClient* rig_;
    EventLog& log_;
    const box::MonotonicClock& clock_;

    mutable std::mutex mutex_;
    std::optional<Position> position_; // last position from rotctld
    box::Nanos measuredAt_{0};         // when it came
    long positionCount_ = 0;           // positions come so far
    box::Nanos askedAt_{0};            // when a position was last asked
    bool asked_ = false;               // a position has been asked
    bool passBegun_ = false;           // a pass has begun and its reads are not done
    double latencyMs_ = 0.0;           // round trip of the last position request
    // Degrees per second of each axis, from two positions read while its drive was in force;
    // kept over a stop, as the motor's, for the next start.
    double azimuthSpeed_ = 0.0;
    double elevationSpeed_ = 0.0;
    long drivesLanded_ = 0;   // drive requests (M, P, S) rotctld has answered
    long positionDrives_ = 0; // drivesLanded_ when position_ came
    // drivesLanded_ when the running drive of the axis took effect (its move or first target
    // answered), and when; 0 while it has not.
    long azimuthInForce_ = 0;
    long elevationInForce_ = 0;
    box::Nanos azimuthInForceAt_{0};
    box::Nanos elevationInForceAt_{0};
    box::Nanos wireSince_{0}; // when the request to rotctld now on its way went out
    // Target mode: where a stopped axis is held (where its stop lands), until it starts again.
    std::optional<double> azimuthHold_;
    std::optional<double> elevationHold_;
    std::optional<box::SensorBytes> azimuthLatch_;
    std::optional<box::SensorBytes> elevationLatch_;
    int azimuthDirection_ = 0;
    int elevationDirection_ = 0;
    bool pttOn_ = false;
    bool stoppedByWatchdog_ = false; // not yet told to the station side
    std::string failure_;            // a refused request, not yet told to the station side
    std::optional<box::Nanos> rotatorAwaySince_;
    bool awayTold_ = false;
    std::optional<std::uint8_t> level_; // the rig's latest level byte
    box::Nanos levelAskedAt_{0};
    bool levelAsked_ = false;
    bool rigAway_ = false;
    box::Nanos lastCommand_{0};
    // Last: their threads end before anything they use.
    std::unique_ptr<DaemonWorker> rotatorWorker_;
    std::unique_ptr<DaemonWorker> rigWorker_;
};

} // namespace bridge
