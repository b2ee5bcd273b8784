// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/bridge.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bridge
{
namespace
{

std::optional<double> toNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> yesNo(const Reply& r, const std::string& key)
{
    const auto v = recordValue(r, key);
    if (!v || v->empty())
        return std::nullopt;
    return (*v)[0] == 'Y';
}

const char* axisName(box::Axis axis)
{
    return axis == box::Axis::Azimuth ? "azimuth" : "elevation";
}

} // namespace

std::optional<RotatorCaps> parseCaps(const Reply& r)
{
    const auto move = yesNo(r, "Can Move");
    const auto set = yesNo(r, "Can set Position");
    const auto get = yesNo(r, "Can get Position");
    if (!move || !set || !get)
        return std::nullopt;
    RotatorCaps caps;
    caps.canMove = *move;
    caps.canSetPosition = *set;
    caps.canGetPosition = *get;
    caps.canStop = yesNo(r, "Can Stop").value_or(false);
    const auto limit = [&r](const char* key, double& value)
    {
        if (const auto text = recordValue(r, key))
        {
            if (const auto v = toNumber(*text))
                value = *v;
        }
    };
    limit("Min Azimuth", caps.minAzimuthDeg);
    limit("Max Azimuth", caps.maxAzimuthDeg);
    limit("Min Elevation", caps.minElevationDeg);
    limit("Max Elevation", caps.maxElevationDeg);
    return caps;
}

std::optional<Position> parsePosition(const Reply& r)
{
    const auto az = recordValue(r, "Azimuth");
    const auto el = recordValue(r, "Elevation");
    if (!az || !el)
        return std::nullopt;
    const auto a = toNumber(*az);
    const auto e = toNumber(*el);
    if (!a || !e)
        return std::nullopt;
    return Position{*a, *e};
}

std::optional<double> parseLevel(const Reply& r)
{
    if (r.records.empty())
        return std::nullopt;
    return toNumber(r.records.front());
}

std::uint8_t levelByte(double value, const LevelScale& scale)
{
    const double t = (value - scale.lowDb) / (scale.highDb - scale.lowDb) * 255.0;
    if (!(t > 0.0))
        return 0;
    return static_cast<std::uint8_t>(std::min(255L, std::lrint(std::fmin(t, 255.0))));
}

std::optional<DriveMode> defaultDrive(const RotatorCaps& caps)
{
    // A target is safe by design: a bridge that dies (SIGKILL, a power cut of its computer)
    // leaves the rotator at most the target lead away, where a move would run on.
    if (caps.canSetPosition)
        return DriveMode::Target;
    if (caps.canMove)
        return DriveMode::Move;
    return std::nullopt;
}

namespace
{

// The most the first position or level is waited for: below the program's answer limit.
constexpr auto firstValueWait = std::chrono::milliseconds(300);
// Between two tries to reach a lost daemon.
constexpr int reconnectMs = 250;
// How far short of an end stop a position carried on by a running axis' speed is kept,
// degrees: one BCD step, the coarsest sensor's.
constexpr double stopMarginDeg = 0.1;
// A position older than this is not answered while a fresh one can be had.
constexpr int stalePositionMs = 1000;

// The Hamlib move code's axis: 16 and 8 azimuth, 2 and 4 elevation.
bool isMoveOf(const Job& j, box::Axis axis)
{
    if (j.command.rfind("M ", 0) != 0)
        return false;
    const int code = std::atoi(j.command.c_str() + 2);
    return axis == box::Axis::Azimuth ? (code == hamlibLeft || code == hamlibRight)
                                      : (code == hamlibUp || code == hamlibDown);
}

bool isDrive(const Job& j)
{
    return j.command.rfind("M ", 0) == 0 || j.command.rfind("P ", 0) == 0 || j.command == "S";
}

double seconds(box::Nanos d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

Bridge::Bridge(const BridgeConfig& config, const StationView& view, HamlibClient& rotator,
               HamlibClient* rig, EventLog& log, const box::MonotonicClock& clock)
    : config_(config), view_(view), rotator_(rotator), rig_(rig), log_(log), clock_(clock),
      lastCommand_(clock.now())
{
    rotatorWorker_ = std::make_unique<DaemonWorker>(
        rotator_, mutex_,
        DaemonWorker::Callbacks{[this](const Job& j, const Reply& r) { rotatorDone(j, r); },
                                [this] { rotatorReconnected(); }},
        config_.timeoutMs, reconnectMs);
    if (rig_ != nullptr)
    {
        rigWorker_ = std::make_unique<DaemonWorker>(
            *rig_, mutex_,
            DaemonWorker::Callbacks{[this](const Job& j, const Reply& r) { rigDone(j, r); },
                                    [this] { rigReconnected(); }},
            config_.timeoutMs, reconnectMs);
    }
}

Bridge::~Bridge()
{
    rigWorker_.reset();
    rotatorWorker_.reset();
}

int Bridge::direction(box::Axis axis) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return axis == box::Axis::Azimuth ? azimuthDirection_ : elevationDirection_;
}

bool Bridge::isPttOn() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return pttOn_;
}

std::optional<Position> Bridge::position() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return position_;
}

bool Bridge::waitIdle(std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    std::unique_lock<std::mutex> lock(mutex_);
    bool idle = rotatorWorker_->waitIdle(lock, deadline);
    if (rigWorker_)
        idle = rigWorker_->waitIdle(lock, deadline) && idle;
    return idle && rotatorWorker_->isIdle();
}

bool Bridge::isRotatorAway() const
{
    return rotatorAwaySince_ &&
           clock_.now() - *rotatorAwaySince_ >= std::chrono::milliseconds(config_.timeoutMs);
}

bool Bridge::isRotatorLost() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return rotatorAwaySince_ &&
           clock_.now() - *rotatorAwaySince_ >= std::chrono::seconds(config_.retryS);
}

bool Bridge::isRotatorConnected() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return !rotatorAwaySince_;
}

void Bridge::pushRotator(const std::string& command, const std::string& longName, Purpose purpose,
                         bool first)
{
    if (rotatorWorker_->isIdle())
        wireSince_ = clock_.now();
    rotatorWorker_->push(Job{command, longName, purpose}, first);
}

void Bridge::pushRig(const std::string& command, const std::string& longName, Purpose purpose,
                     bool first)
{
    if (rigWorker_)
        rigWorker_->push(Job{command, longName, purpose}, first);
}

void Bridge::poll()
{
    // The station program passes as fast as the answers come. A rotator is not read that
    // often: Hamlib's dummy moves only by the whole milliseconds between two requests, so that
    // it stands still when asked more often, and a slow controller has one request on its way
    // at a time.
    if (!rotatorWorker_->isConnected() || rotatorWorker_->isPending("p"))
        return;
    const box::Nanos now = clock_.now();
    if (asked_ && now - askedAt_ < std::chrono::milliseconds(config_.pollMs))
        return;
    asked_ = true;
    askedAt_ = now;
    pushRotator("p", "get_pos", Purpose::Read);
}

bool Bridge::awaitRotator(const std::function<bool()>& have)
{
    if (have())
        return true;
    std::unique_lock<std::mutex> lock(mutex_, std::adopt_lock);
    rotatorWorker_->changed().wait_for(
        lock, firstValueWait, [&] { return have() || !failure_.empty() || rotatorAwaySince_; });
    lock.release();
    return have();
}

void Bridge::takePosition(const Position& p, double latencyMs)
{
    const box::Nanos now = clock_.now();
    if (position_)
    {
        const double dt = seconds(now - measuredAt_);
        // Only two positions both read under the running drive measure its speed: one read
        // before its move or target took effect has the standstill in it. In move mode a
        // drive request between the two (the other axis' move, a stop) may have held the
        // controller up as well; in target mode the renewed targets are the steady run.
        const bool quiet = config_.drive == DriveMode::Target || positionDrives_ == drivesLanded_;
        const auto measure = [&](double moved, int direction, long inForce, double& speed)
        {
            if (direction != 0 && inForce != 0 && inForce <= positionDrives_ && quiet && dt > 0.0)
                speed = std::max(0.0, direction * moved / dt);
        };
        // Across north the azimuth may jump by a turn between two readings.
        const double turned = std::remainder(p.azimuthDeg - position_->azimuthDeg, 360.0);
        measure(turned, azimuthDirection_, azimuthInForce_, azimuthSpeed_);
        measure(p.elevationDeg - position_->elevationDeg, elevationDirection_, elevationInForce_,
                elevationSpeed_);
    }
    position_ = p;
    positionDrives_ = drivesLanded_;
    measuredAt_ = now;
    ++positionCount_;
    latencyMs_ = latencyMs;
}

void Bridge::driveLanded(const Job& job)
{
    ++drivesLanded_;
    const box::Nanos now = clock_.now();
    const auto inForce = [&](box::Axis axis)
    {
        (axis == box::Axis::Azimuth ? azimuthInForce_ : elevationInForce_) = drivesLanded_;
        (axis == box::Axis::Azimuth ? azimuthInForceAt_ : elevationInForceAt_) = now;
    };
    if (job.command == "S")
    {
        // Both axes stand; a running one is in force again once its move is answered.
        azimuthInForce_ = elevationInForce_ = 0;
        return;
    }
    if (job.command.rfind("P ", 0) == 0)
    {
        for (const box::Axis axis : {box::Axis::Azimuth, box::Axis::Elevation})
        {
            const long running = axis == box::Axis::Azimuth ? azimuthInForce_ : elevationInForce_;
            if (runningDirection(axis) != 0 && running == 0)
                inForce(axis);
        }
        return;
    }
    const int code = std::atoi(job.command.c_str() + 2);
    if ((code == hamlibRight && azimuthDirection_ > 0) ||
        (code == hamlibLeft && azimuthDirection_ < 0))
        inForce(box::Axis::Azimuth);
    if ((code == hamlibUp && elevationDirection_ > 0) ||
        (code == hamlibDown && elevationDirection_ < 0))
        inForce(box::Axis::Elevation);
}

double Bridge::latencyTravelDeg(box::Axis axis) const
{
    const bool azimuth = axis == box::Axis::Azimuth;
    const double speed = azimuth ? azimuthSpeed_ : elevationSpeed_;
    if (speed <= 0.0 || runningDirection(axis) == 0 ||
        (azimuth ? azimuthInForce_ : elevationInForce_) == 0)
    {
        // Standing, or its move not yet taken effect (a stop now would go out before it runs).
        return 0.0;
    }
    // A stop sent now waits for the request on its way and then takes its own time; the axis
    // runs from the position read, or from when its move took effect if that came later.
    const box::Nanos now = clock_.now();
    const double latency = latencyMs_ / 1000.0;
    const double onWay =
        rotatorWorker_->isIdle() ? 0.0 : std::max(0.0, latency - seconds(now - wireSince_));
    const box::Nanos from =
        std::max(measuredAt_, azimuth ? azimuthInForceAt_ : elevationInForceAt_);
    const double horizon = seconds(now - from) + onWay + latency;
    return std::min(speed * horizon, config_.targetLeadDeg);
}

Position Bridge::shownPosition() const
{
    Position p = *position_;
    if (rotatorAwaySince_)
        return p;
    // Never onto an end stop: the program is to see a stop only once the rotator has been read
    // there, and the guard has stopped it.
    const TravelPosition travel = corrected();
    const auto shortOfStop = [](double carried, double toStop)
    { return std::clamp(toStop - stopMarginDeg, 0.0, carried); };
    const double az = shortOfStop(latencyTravelDeg(box::Axis::Azimuth),
                                  azimuthDirection_ > 0 ? view_.azimuthStopCw() - travel.azimuth
                                                        : travel.azimuth - view_.azimuthStopCcw());
    const double el =
        shortOfStop(latencyTravelDeg(box::Axis::Elevation),
                    elevationDirection_ > 0 ? view_.elevationStopHigh() - travel.elevation
                                            : travel.elevation - view_.elevationStopLow());
    p.azimuthDeg += azimuthDirection_ * az;
    p.elevationDeg += elevationDirection_ * el;
    return p;
}

double Bridge::leadDeg(box::Axis axis) const
{
    // The target must stay ahead until the next one lands: a position's round trip (or the
    // poll interval) and the target's own way.
    const double speed = axis == box::Axis::Azimuth ? azimuthSpeed_ : elevationSpeed_;
    const double renewal = std::max(latencyMs_, double(config_.pollMs)) + latencyMs_;
    return std::max(config_.targetLeadDeg, speed * renewal / 1000.0);
}

TravelPosition Bridge::corrected() const
{
    return view_.corrected(position_->azimuthDeg, position_->elevationDeg);
}

bool Bridge::isAtStop(box::Axis axis, int direction) const
{
    if (!position_ || direction == 0)
        return false;
    const TravelPosition p = corrected();
    if (axis == box::Axis::Azimuth)
    {
        return direction > 0 ? p.azimuth >= view_.azimuthStopCw()
                             : p.azimuth <= view_.azimuthStopCcw();
    }
    return direction > 0 ? p.elevation >= view_.elevationStopHigh()
                         : p.elevation <= view_.elevationStopLow();
}

std::string Bridge::stopText(box::Axis axis, int direction) const
{
    const TravelPosition p = corrected();
    const bool azimuth = axis == box::Axis::Azimuth;
    const double stop =
        azimuth ? (direction > 0 ? view_.azimuthStopCw() : view_.azimuthStopCcw())
                : (direction > 0 ? view_.elevationStopHigh() : view_.elevationStopLow());
    char text[96];
    std::snprintf(text, sizeof text, "at %.2f, %s end stop %g", azimuth ? p.azimuth : p.elevation,
                  azimuth ? (direction > 0 ? "CW" : "CCW") : (direction > 0 ? "high" : "low"),
                  stop);
    return text;
}

double Bridge::azimuthTarget() const
{
    const double a = position_->azimuthDeg;
    // The end stops in the rotator's scale: the corrected travel and Hamlib's azimuth differ by
    // whole turns and the correction around the present position.
    const double shift = corrected().azimuth - a;
    double t = a + azimuthDirection_ * leadDeg(box::Axis::Azimuth);
    t = azimuthDirection_ > 0 ? std::min(t, view_.azimuthStopCw() - shift)
                              : std::max(t, view_.azimuthStopCcw() - shift);
    return std::clamp(t, config_.caps.minAzimuthDeg, config_.caps.maxAzimuthDeg);
}

double Bridge::elevationTarget() const
{
    const double e = position_->elevationDeg;
    const double shift = corrected().elevation - e;
    double t = e + elevationDirection_ * leadDeg(box::Axis::Elevation);
    t = elevationDirection_ > 0 ? std::min(t, view_.elevationStopHigh() - shift)
                                : std::max(t, view_.elevationStopLow() - shift);
    return std::clamp(t, config_.caps.minElevationDeg, config_.caps.maxElevationDeg);
}

void Bridge::sendMove(box::Axis axis, int direction, bool first)
{
    const int code = axis == box::Axis::Azimuth ? (direction > 0 ? hamlibRight : hamlibLeft)
                                                : (direction > 0 ? hamlibUp : hamlibDown);
    // Only the latest move of an axis counts.
    rotatorWorker_->dropQueued([axis](const Job& j) { return isMoveOf(j, axis); });
    pushRotator("M " + std::to_string(code) + " " + std::to_string(config_.speed), "move",
                Purpose::Change, first);
}

void Bridge::sendTargets(Purpose purpose, bool first)
{
    if (!position_)
        return;
    // A stopped axis is held where its stop landed, or where it stands.
    const double az =
        azimuthDirection_ != 0 ? azimuthTarget() : azimuthHold_.value_or(position_->azimuthDeg);
    const double el = elevationDirection_ != 0 ? elevationTarget()
                                               : elevationHold_.value_or(position_->elevationDeg);
    char command[64];
    std::snprintf(command, sizeof command, "P %.2f %.2f", az, el);
    // Only the latest target counts.
    rotatorWorker_->dropQueued([](const Job& j) { return j.command.rfind("P ", 0) == 0; });
    pushRotator(command, "set_pos", purpose, first);
}

void Bridge::drive(box::Axis axis, int direction)
{
    int& running = axis == box::Axis::Azimuth ? azimuthDirection_ : elevationDirection_;
    std::optional<double>& hold = axis == box::Axis::Azimuth ? azimuthHold_ : elevationHold_;
    long& inForce = axis == box::Axis::Azimuth ? azimuthInForce_ : elevationInForce_;
    const box::Axis other = axis == box::Axis::Azimuth ? box::Axis::Elevation : box::Axis::Azimuth;
    if (direction != 0)
    {
        if (isAtStop(axis, direction))
        {
            // Never past an end stop of the setup: the start is acknowledged, nothing moves.
            log_.event("end stop",
                       std::string(axisName(axis)) + " start refused " + stopText(axis, direction));
            if (running != 0)
                drive(axis, 0);
            return;
        }
        if (running != direction)
            inForce = 0;
        hold.reset();
        running = direction;
        if (config_.drive == DriveMode::Move)
            sendMove(axis, direction);
        else
            sendTargets(Purpose::Change);
        return;
    }
    if (running == 0)
        return;
    if (config_.drive == DriveMode::Target && position_)
    {
        // With its speed known the axis is held where the program was shown it (where this
        // stop lands), not sent back to where it was last read; otherwise where it stands.
        if (latencyTravelDeg(axis) > 0.0)
        {
            const Position shown = shownPosition();
            hold = axis == box::Axis::Azimuth ? shown.azimuthDeg : shown.elevationDeg;
        }
    }
    running = 0;
    inForce = 0;
    if (config_.drive == DriveMode::Target)
    {
        sendTargets(Purpose::Change, true);
        return;
    }
    // Hamlib's stop stops both axes: the other one is sent on again, right after it.
    rotatorWorker_->dropQueued([axis](const Job& j) { return isMoveOf(j, axis); });
    const int otherDirection = runningDirection(other);
    if (otherDirection != 0)
        sendMove(other, otherDirection, true);
    // One stop does for both axes.
    rotatorWorker_->dropQueued([](const Job& j) { return j.command == "S"; });
    pushRotator("S", "stop", Purpose::Change, true);
}

void Bridge::afterPosition()
{
    for (const box::Axis axis : {box::Axis::Azimuth, box::Axis::Elevation})
    {
        if (isAtStop(axis, runningDirection(axis)))
        {
            log_.event("end stop", std::string(axisName(axis)) + " stopped " +
                                       stopText(axis, runningDirection(axis)));
            drive(axis, 0);
        }
    }
    if (config_.drive == DriveMode::Target && (azimuthDirection_ != 0 || elevationDirection_ != 0))
        sendTargets(Purpose::Renew);
}

void Bridge::rotatorDone(const Job& job, const Reply& r)
{
    // The next queued request goes out now.
    wireSince_ = clock_.now();
    if (!job.command.empty())
        log_.request(rotator_.name(), job.command, r, job.purpose);
    if (r.ok() && isDrive(job))
        driveLanded(job);
    if (r.status == ReplyStatus::Lost || r.status == ReplyStatus::Timeout)
    {
        if (!rotatorAwaySince_)
        {
            // No reply for the deadline is as long away as the deadline.
            const box::Nanos now = clock_.now();
            rotatorAwaySince_ = r.status == ReplyStatus::Timeout
                                    ? now - std::chrono::milliseconds(config_.timeoutMs)
                                    : now;
            awayTold_ = false;
            log_.event("rotctld lost", r.detail);
        }
        return;
    }
    if (r.ok() && job.command == "p")
    {
        if (const auto p = parsePosition(r))
        {
            takePosition(*p, r.elapsedMs);
            afterPosition();
            return;
        }
    }
    else if (r.ok())
    {
        return;
    }
    const std::string why = "rotctld " + job.command + ": " +
                            (r.detail.empty() ? std::string("no position") : r.detail);
    // A stop that is refused is not sent again and again: the program is told.
    const bool wasStop = job.command == "S" || (job.command.rfind("P ", 0) == 0 &&
                                                azimuthDirection_ == 0 && elevationDirection_ == 0);
    if (wasStop)
        log_.event("stop refused", why);
    else
        safetyStopLocked(why);
    failure_ = why;
}

void Bridge::rotatorReconnected()
{
    log_.event("rotctld reconnected");
    rotatorAwaySince_.reset();
    asked_ = false;
    azimuthInForce_ = elevationInForce_ = 0;
    azimuthHold_.reset();
    elevationHold_.reset();
    // Whatever the controller was last told, it stops first; then what runs is sent again
    // (in target mode with the next position).
    if (config_.caps.canStop)
        pushRotator("S", "stop", Purpose::Change);
    if (config_.drive == DriveMode::Move)
    {
        for (const box::Axis axis : {box::Axis::Azimuth, box::Axis::Elevation})
            if (runningDirection(axis) != 0)
                sendMove(axis, runningDirection(axis));
    }
    poll();
}

void Bridge::rigDone(const Job& job, const Reply& r)
{
    if (!job.command.empty())
        log_.request(rig_->name(), job.command, r, job.purpose);
    if (r.status == ReplyStatus::Lost || r.status == ReplyStatus::Timeout)
    {
        if (!rigAway_)
        {
            rigAway_ = true;
            log_.event("rigctld lost", r.detail);
        }
        level_ = 0;
        return;
    }
    if (job.command.rfind("l ", 0) == 0)
    {
        const auto v = r.ok() ? parseLevel(r) : std::nullopt;
        if (!v)
        {
            log_.event("no signal level", "rigctld " + job.command + ": " +
                                              (r.detail.empty() ? "no value" : r.detail));
        }
        level_ = v ? levelByte(*v, config_.levelScale) : 0;
        return;
    }
    if (!r.ok() && job.command == "T 1")
    {
        // Not keyed: dropped, should the rig have keyed nonetheless.
        log_.event("PTT refused", r.detail);
        pttOn_ = false;
        pushRig("T 0", "set_ptt", Purpose::Change, true);
    }
    else if (!r.ok())
    {
        log_.event("PTT off refused", r.detail);
    }
}

void Bridge::rigReconnected()
{
    log_.event("rigctld reconnected");
    rigAway_ = false;
    levelAsked_ = false;
    // The rig is put as the program has it now.
    pushRig(pttOn_ ? "T 1" : "T 0", "set_ptt", Purpose::Change, true);
}

std::optional<std::uint8_t> Bridge::unanswered(std::uint8_t command, const std::string& why)
{
    log_.event("unanswered", "command " + std::to_string(command) + ": " + why);
    log_.command(command, std::nullopt);
    return std::nullopt;
}

std::optional<std::uint8_t> Bridge::answer(std::uint8_t command)
{
    std::unique_lock<std::mutex> lock(mutex_);
    lastCommand_ = clock_.now();
    std::optional<std::uint8_t> result = command;
    const std::optional<box::BoxCommand> c = box::decodeCommand(command);
    if (stoppedByWatchdog_)
    {
        stoppedByWatchdog_ = false;
        log_.event("watchdog", "command " + std::to_string(command) +
                                   " left unanswered: the drives and PTT were stopped");
        log_.command(command, std::nullopt);
        return std::nullopt;
    }
    if (!failure_.empty())
    {
        const std::string why = failure_;
        failure_.clear();
        return unanswered(command, why + "; the drives and PTT were stopped");
    }
    if (isRotatorAway())
    {
        if (awayTold_)
        {
            log_.command(command, std::nullopt);
            return std::nullopt;
        }
        awayTold_ = true;
        return unanswered(command, "rotctld away for the deadline");
    }
    const auto readByte = [&](std::optional<box::SensorBytes>& latch, box::Axis axis, bool high)
    {
        if (!high && latch)
        {
            result = latch->low;
            latch.reset();
            return;
        }
        // None yet, or one from before a pause of the program (or of the port): a fresh one is
        // waited for, bounded, so that the controller never acts on where the rotator was.
        const bool stale =
            !position_ || clock_.now() - measuredAt_ > std::chrono::milliseconds(stalePositionMs);
        if (stale && !rotatorAwaySince_)
        {
            poll();
            const long seen = positionCount_;
            lock.release();
            awaitRotator([this, seen] { return positionCount_ != seen; });
            lock = std::unique_lock<std::mutex>(mutex_, std::adopt_lock);
        }
        if (!position_)
        {
            result = unanswered(command, "no position from rotctld");
            return;
        }
        const Position shown = shownPosition();
        const box::SensorBytes b = axis == box::Axis::Azimuth
                                       ? view_.azimuthBytes(shown.azimuthDeg)
                                       : view_.elevationBytes(shown.elevationDeg);
        latch = b;
        result = high ? b.high : b.low;
        if (!high)
            latch.reset();
    };
    if (c)
    {
        switch (*c)
        {
        case box::BoxCommand::CycleStart:
            azimuthLatch_.reset();
            elevationLatch_.reset();
            poll();
            passBegun_ = true;
            break;
        case box::BoxCommand::ReadAzimuthHigh:
            // A read with no pass begun since the last pass' reads asks as a pass would.
            if (!passBegun_)
            {
                poll();
                passBegun_ = true;
            }
            readByte(azimuthLatch_, box::Axis::Azimuth, true);
            break;
        case box::BoxCommand::ReadAzimuthLow:
            readByte(azimuthLatch_, box::Axis::Azimuth, false);
            break;
        case box::BoxCommand::ReadElevationHigh:
            // A read with no pass begun since the last pass' reads asks as a pass would.
            if (!passBegun_)
            {
                poll();
                passBegun_ = true;
            }
            readByte(elevationLatch_, box::Axis::Elevation, true);
            break;
        case box::BoxCommand::ReadElevationLow:
            readByte(elevationLatch_, box::Axis::Elevation, false);
            passBegun_ = false;
            break;
        case box::BoxCommand::AzimuthClockwise:
            drive(box::Axis::Azimuth, +1);
            break;
        case box::BoxCommand::AzimuthCounterClockwise:
            drive(box::Axis::Azimuth, -1);
            break;
        case box::BoxCommand::StopAzimuth:
            drive(box::Axis::Azimuth, 0);
            break;
        case box::BoxCommand::ElevationUp:
            drive(box::Axis::Elevation, +1);
            break;
        case box::BoxCommand::ElevationDown:
            drive(box::Axis::Elevation, -1);
            break;
        case box::BoxCommand::StopElevation:
            drive(box::Axis::Elevation, 0);
            break;
        case box::BoxCommand::SelectTransmit:
        case box::BoxCommand::SelectReceive:
            if (rig_ != nullptr)
            {
                const bool on = *c == box::BoxCommand::SelectTransmit;
                pttOn_ = on;
                rigWorker_->dropQueued([](const Job& j) { return j.command[0] == 'T'; });
                // Dropping PTT goes ahead of level requests.
                pushRig(on ? "T 1" : "T 0", "set_ptt", Purpose::Change, !on);
            }
            break;
        case box::BoxCommand::ReadSignalLevel:
            if (rig_ == nullptr || rigAway_)
            {
                result = 0;
                break;
            }
            {
                const box::Nanos now = clock_.now();
                if (!rigWorker_->isPending("l") &&
                    (!levelAsked_ ||
                     now - levelAskedAt_ >= std::chrono::milliseconds(config_.levelMs)))
                {
                    levelAsked_ = true;
                    levelAskedAt_ = now;
                    pushRig("l " + config_.levelName, "get_level", Purpose::Read);
                }
                if (!level_)
                {
                    lock.release();
                    std::unique_lock<std::mutex> wait(mutex_, std::adopt_lock);
                    rigWorker_->changed().wait_for(
                        wait, firstValueWait, [this] { return level_.has_value() || rigAway_; });
                    lock = std::move(wait);
                }
                result = level_.value_or(0);
            }
            break;
        }
    }
    log_.command(command, result);
    return result;
}

void Bridge::idle()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // A program that pauses (a menu or a box open, the Parking signal) stops its drives first,
    // so a running drive with no command is a program that hangs. PTT stays on through such a
    // pause within a transmit period: it has a limit of its own, a period and more.
    const box::Nanos silent = clock_.now() - lastCommand_;
    const bool driving = azimuthDirection_ != 0 || elevationDirection_ != 0;
    if (driving && silent >= std::chrono::milliseconds(config_.watchdogMs))
    {
        safetyStopLocked("watchdog: no command for " + std::to_string(config_.watchdogMs) +
                         " ms while a drive runs");
        stoppedByWatchdog_ = true;
    }
    else if (pttOn_ && silent >= std::chrono::milliseconds(config_.pttWatchdogMs))
    {
        safetyStopLocked("watchdog: no command for " +
                         std::to_string(config_.pttWatchdogMs / 1000) + " s while PTT is on");
        stoppedByWatchdog_ = true;
    }
}

void Bridge::safetyStop(const std::string& reason)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    safetyStopLocked(reason);
}

void Bridge::safetyStopLocked(const std::string& reason)
{
    log_.event("safety stop", reason);
    stoppedByWatchdog_ = false;
    failure_.clear();
    azimuthDirection_ = 0;
    elevationDirection_ = 0;
    azimuthInForce_ = elevationInForce_ = 0;
    azimuthHold_.reset();
    elevationHold_.reset();
    azimuthLatch_.reset();
    elevationLatch_.reset();
    // Ahead of everything queued; no move or target queued before it goes out after it.
    rotatorWorker_->dropQueued(isDrive);
    if (config_.caps.canStop || !position_)
    {
        pushRotator("S", "stop", Purpose::Change, true);
    }
    else
    {
        char command[64];
        std::snprintf(command, sizeof command, "P %.2f %.2f", position_->azimuthDeg,
                      position_->elevationDeg);
        pushRotator(command, "set_pos", Purpose::Change, true);
    }
    if (rigWorker_)
    {
        pttOn_ = false;
        rigWorker_->dropQueued([](const Job& j) { return j.command[0] == 'T'; });
        pushRig("T 0", "set_ptt", Purpose::Change, true);
    }
}

} // namespace bridge
