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
    {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
    {
        ++end;
    }
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v))
    {
        return std::nullopt;
    }
    return v;
}

std::optional<bool> yesNo(const Reply& r, const std::string& key)
{
    const auto v = recordValue(r, key);
    if (!v || v->empty())
    {
        return std::nullopt;
    }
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
    {
        return std::nullopt;
    }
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
            {
                value = *v;
            }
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
    {
        return std::nullopt;
    }
    const auto a = toNumber(*az);
    const auto e = toNumber(*el);
    if (!a || !e)
    {
        return std::nullopt;
    }
    return Position{*a, *e};
}

std::optional<double> parseLevel(const Reply& r)
{
    if (r.records.empty())
    {
        return std::nullopt;
    }
    return toNumber(r.records.front());
}

std::uint8_t levelByte(double value, const LevelScale& scale)
{
    const double t = (value - scale.lowDb) / (scale.highDb - scale.lowDb) * 255.0;
    if (!(t > 0.0))
    {
        return 0;
    }
    return static_cast<std::uint8_t>(std::min(255L, std::lrint(std::fmin(t, 255.0))));
}

std::optional<DriveMode> defaultDrive(const RotatorCaps& caps)
{
    // A target is safe by design: a bridge that dies (SIGKILL, a power cut of its computer)
    // leaves the rotator at most the target lead away, where a move would run on.
    if (caps.canSetPosition)
    {
        return DriveMode::Target;
    }
    if (caps.canMove)
    {
        return DriveMode::Move;
    }
    return std::nullopt;
}

Bridge::Bridge(const BridgeConfig& config, const StationView& view, HamlibClient& rotator,
               HamlibClient* rig, EventLog& log, const box::MonotonicClock& clock)
    : config_(config), view_(view), rotator_(rotator), rig_(rig), log_(log), clock_(clock),
      lastCommand_(clock.now())
{
}

Clock::time_point Bridge::deadline() const
{
    return Clock::now() + std::chrono::milliseconds(config_.timeoutMs);
}

Reply Bridge::rotatorRequest(const std::string& command, const std::string& longName,
                             Clock::time_point deadline)
{
    Reply r = rotator_.request(command, longName, deadline);
    log_.request(rotator_.name(), command, r);
    return r;
}

Reply Bridge::rigRequest(const std::string& command, const std::string& longName,
                         Clock::time_point deadline)
{
    Reply r = rig_->request(command, longName, deadline);
    log_.request(rig_->name(), command, r);
    return r;
}

bool Bridge::refreshPosition(Clock::time_point deadline)
{
    const box::Nanos asked = clock_.now();
    const Reply r = rotatorRequest("p", "get_pos", deadline);
    const auto p = r.ok() ? parsePosition(r) : std::nullopt;
    if (!p)
    {
        return false;
    }
    position_ = p;
    askedAt_ = asked;
    positionFresh_ = true;
    return true;
}

bool Bridge::passPosition(Clock::time_point deadline)
{
    // The station program passes as fast as the answers come, hundreds of times a second.
    // A rotator is not read that often: a controller answers in milliseconds, and Hamlib's
    // dummy moves only by the whole milliseconds between two requests, so that it stands still
    // when asked more often. A box's own sensors change no faster either.
    if (position_ && clock_.now() - askedAt_ < std::chrono::milliseconds(config_.pollMs))
    {
        positionFresh_ = true;
        return true;
    }
    return refreshPosition(deadline) && afterPosition(deadline);
}

bool Bridge::ensurePosition(Clock::time_point deadline)
{
    return positionFresh_ || passPosition(deadline);
}

TravelPosition Bridge::corrected() const
{
    return view_.corrected(position_->azimuthDeg, position_->elevationDeg);
}

bool Bridge::isAtStop(box::Axis axis, int direction) const
{
    if (!position_ || direction == 0)
    {
        return false;
    }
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
    double t = a + azimuthDirection_ * config_.targetLeadDeg;
    t = azimuthDirection_ > 0 ? std::min(t, view_.azimuthStopCw() - shift)
                              : std::max(t, view_.azimuthStopCcw() - shift);
    return std::clamp(t, config_.caps.minAzimuthDeg, config_.caps.maxAzimuthDeg);
}

double Bridge::elevationTarget() const
{
    const double e = position_->elevationDeg;
    const double shift = corrected().elevation - e;
    double t = e + elevationDirection_ * config_.targetLeadDeg;
    t = elevationDirection_ > 0 ? std::min(t, view_.elevationStopHigh() - shift)
                                : std::max(t, view_.elevationStopLow() - shift);
    return std::clamp(t, config_.caps.minElevationDeg, config_.caps.maxElevationDeg);
}

bool Bridge::sendMove(box::Axis axis, int direction, Clock::time_point deadline)
{
    const int code = axis == box::Axis::Azimuth ? (direction > 0 ? hamlibRight : hamlibLeft)
                                                : (direction > 0 ? hamlibUp : hamlibDown);
    return rotatorRequest("M " + std::to_string(code) + " " + std::to_string(config_.speed), "move",
                          deadline)
        .ok();
}

bool Bridge::sendTargets(Clock::time_point deadline)
{
    if (!position_ && !refreshPosition(deadline))
    {
        return false;
    }
    // A stopped axis is held where it stands.
    const double az = azimuthDirection_ != 0 ? azimuthTarget() : position_->azimuthDeg;
    const double el = elevationDirection_ != 0 ? elevationTarget() : position_->elevationDeg;
    char command[64];
    std::snprintf(command, sizeof command, "P %.2f %.2f", az, el);
    return rotatorRequest(command, "set_pos", deadline).ok();
}

bool Bridge::drive(box::Axis axis, int direction, Clock::time_point deadline)
{
    int& running = axis == box::Axis::Azimuth ? azimuthDirection_ : elevationDirection_;
    const box::Axis other = axis == box::Axis::Azimuth ? box::Axis::Elevation : box::Axis::Azimuth;
    if (direction != 0)
    {
        if (!position_ && !refreshPosition(deadline))
        {
            return false;
        }
        if (isAtStop(axis, direction))
        {
            // Never past an end stop of the setup: the start is acknowledged, nothing moves.
            log_.event("end stop",
                       std::string(axisName(axis)) + " start refused " + stopText(axis, direction));
            return running == 0 || drive(axis, 0, deadline);
        }
        running = direction;
        return config_.drive == DriveMode::Move ? sendMove(axis, direction, deadline)
                                                : sendTargets(deadline);
    }
    if (running == 0)
    {
        return true;
    }
    running = 0;
    if (config_.drive == DriveMode::Target)
    {
        return sendTargets(deadline);
    }
    // Hamlib's stop stops both axes: the other one is sent on again.
    if (!rotatorRequest("S", "stop", deadline).ok())
    {
        return false;
    }
    const int otherDirection = this->direction(other);
    return otherDirection == 0 || sendMove(other, otherDirection, deadline);
}

bool Bridge::afterPosition(Clock::time_point deadline)
{
    for (const box::Axis axis : {box::Axis::Azimuth, box::Axis::Elevation})
    {
        if (isAtStop(axis, direction(axis)))
        {
            log_.event("end stop",
                       std::string(axisName(axis)) + " stopped " + stopText(axis, direction(axis)));
            if (!drive(axis, 0, deadline))
            {
                return false;
            }
        }
    }
    if (config_.drive == DriveMode::Target && (azimuthDirection_ != 0 || elevationDirection_ != 0))
    {
        return sendTargets(deadline);
    }
    return true;
}

std::optional<std::uint8_t> Bridge::fail(std::uint8_t command, const std::string& why)
{
    safetyStop("command " + std::to_string(command) + ": " + why);
    return std::nullopt;
}

std::optional<std::uint8_t> Bridge::answer(std::uint8_t command)
{
    lastCommand_ = clock_.now();
    const Clock::time_point dl = deadline();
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
    const auto run = [&](bool ok, const char* why)
    {
        if (!ok)
        {
            result = fail(command, why);
        }
    };
    const auto readByte = [&](std::optional<box::SensorBytes>& latch, box::Axis axis, bool high)
    {
        if (!high && latch)
        {
            result = latch->low;
            latch.reset();
            return;
        }
        if (!ensurePosition(dl))
        {
            result = fail(command, "no position from rotctld");
            return;
        }
        const box::SensorBytes b = axis == box::Axis::Azimuth
                                       ? view_.azimuthBytes(position_->azimuthDeg)
                                       : view_.elevationBytes(position_->elevationDeg);
        latch = b;
        result = high ? b.high : b.low;
        if (!high)
        {
            latch.reset();
        }
    };
    if (c)
    {
        switch (*c)
        {
        case box::BoxCommand::CycleStart:
            positionFresh_ = false;
            azimuthLatch_.reset();
            elevationLatch_.reset();
            run(passPosition(dl), "no position from rotctld");
            break;
        case box::BoxCommand::ReadAzimuthHigh:
            readByte(azimuthLatch_, box::Axis::Azimuth, true);
            break;
        case box::BoxCommand::ReadAzimuthLow:
            readByte(azimuthLatch_, box::Axis::Azimuth, false);
            break;
        case box::BoxCommand::ReadElevationHigh:
            readByte(elevationLatch_, box::Axis::Elevation, true);
            break;
        case box::BoxCommand::ReadElevationLow:
            readByte(elevationLatch_, box::Axis::Elevation, false);
            // The reads of this pass are done: a read without a new pass asks again.
            positionFresh_ = false;
            break;
        case box::BoxCommand::AzimuthClockwise:
            run(drive(box::Axis::Azimuth, +1, dl), "azimuth drive");
            break;
        case box::BoxCommand::AzimuthCounterClockwise:
            run(drive(box::Axis::Azimuth, -1, dl), "azimuth drive");
            break;
        case box::BoxCommand::StopAzimuth:
            run(drive(box::Axis::Azimuth, 0, dl), "azimuth stop");
            break;
        case box::BoxCommand::ElevationUp:
            run(drive(box::Axis::Elevation, +1, dl), "elevation drive");
            break;
        case box::BoxCommand::ElevationDown:
            run(drive(box::Axis::Elevation, -1, dl), "elevation drive");
            break;
        case box::BoxCommand::StopElevation:
            run(drive(box::Axis::Elevation, 0, dl), "elevation stop");
            break;
        case box::BoxCommand::SelectTransmit:
        case box::BoxCommand::SelectReceive:
            if (rig_ != nullptr)
            {
                const bool on = *c == box::BoxCommand::SelectTransmit;
                const bool ok = rigRequest(on ? "T 1" : "T 0", "set_ptt", dl).ok();
                if (ok)
                {
                    pttOn_ = on;
                }
                run(ok, "PTT");
            }
            break;
        case box::BoxCommand::ReadSignalLevel:
            if (rig_ == nullptr)
            {
                result = 0;
                break;
            }
            {
                const Reply r = rigRequest("l " + config_.levelName, "get_level", dl);
                const auto v = r.ok() ? parseLevel(r) : std::nullopt;
                if (v)
                {
                    result = levelByte(*v, config_.levelScale);
                }
                else
                {
                    result = fail(command, "no signal level from rigctld");
                }
            }
            break;
        }
    }
    log_.command(command, result);
    return result;
}

void Bridge::idle()
{
    // A program that pauses (a menu or a box open, the Parking signal) stops its drives first,
    // so a running drive with no command is a program that hangs. PTT stays on through such a
    // pause within a transmit period: it has a limit of its own, a period and more.
    const box::Nanos silent = clock_.now() - lastCommand_;
    const bool driving = azimuthDirection_ != 0 || elevationDirection_ != 0;
    if (driving && silent >= std::chrono::milliseconds(config_.watchdogMs))
    {
        safetyStop("watchdog: no command for " + std::to_string(config_.watchdogMs) +
                   " ms while a drive runs");
        stoppedByWatchdog_ = true;
    }
    else if (pttOn_ && silent >= std::chrono::milliseconds(config_.pttWatchdogMs))
    {
        safetyStop("watchdog: no command for " + std::to_string(config_.pttWatchdogMs / 1000) +
                   " s while PTT is on");
        stoppedByWatchdog_ = true;
    }
}

void Bridge::safetyStop(const std::string& reason)
{
    log_.event("safety stop", reason);
    stoppedByWatchdog_ = false;
    azimuthDirection_ = 0;
    elevationDirection_ = 0;
    positionFresh_ = false;
    azimuthLatch_.reset();
    elevationLatch_.reset();
    // A fresh budget: the command that failed may have used up its own.
    const Clock::time_point dl = deadline();
    if (!rotatorLost_)
    {
        std::optional<Reply> r;
        if (config_.caps.canStop || !position_)
        {
            r = rotatorRequest("S", "stop", dl);
        }
        else
        {
            char command[64];
            std::snprintf(command, sizeof command, "P %.2f %.2f", position_->azimuthDeg,
                          position_->elevationDeg);
            r = rotatorRequest(command, "set_pos", dl);
        }
        // A daemon that can be neither reached nor heard cannot stop the rotator any more.
        if (r->status == ReplyStatus::Lost || r->status == ReplyStatus::Timeout)
        {
            rotatorLost_ = true;
            log_.event("rotctld lost", r->detail);
        }
    }
    if (rig_ != nullptr)
    {
        rigRequest("T 0", "set_ptt", deadline());
        pttOn_ = false;
    }
}

} // namespace bridge
