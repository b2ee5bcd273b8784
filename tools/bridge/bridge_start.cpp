// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/bridge_start.h"

#include "setup/setup_directory.h"
#include "setup/setup_file.h"
#include "tools/bridge/station_view.h"

#include <cstdio>
#include <thread>

namespace bridge
{
namespace
{

// The start-up requests get at least this long, whatever --timeout-ms says: a daemon that has
// just been started may take a moment to open its backend.
constexpr int startTimeoutMs = 2000;
// Between two tries to reach a rotctld not yet there.
constexpr int retryPauseMs = 250;

// Empty while the rotator stands within the setup's travel on both axes, judged as the guard
// judges the end stops.
std::string outsideTravelText(const StationView& view, const Position& p)
{
    const TravelPosition c = view.corrected(p.azimuthDeg, p.elevationDeg);
    const bool azimuthOut = c.azimuth < view.azimuthStopCcw() || c.azimuth > view.azimuthStopCw();
    const bool elevationOut =
        c.elevation < view.elevationStopLow() || c.elevation > view.elevationStopHigh();
    if (!azimuthOut && !elevationOut)
        return "";
    char text[512];
    std::snprintf(text, sizeof text,
                  "the rotator stands at azimuth %.2f, elevation %.2f, outside the setup's travel "
                  "(azimuth %g ... %g, elevation %g ... %g): the station program reads it at (or "
                  "beyond) the end stop it has passed, and it is only driven back towards the "
                  "travel",
                  p.azimuthDeg, p.elevationDeg, view.azimuthStopCcw(), view.azimuthStopCw(),
                  view.elevationStopLow(), view.elevationStopHigh());
    return text;
}

} // namespace

Started start(const BridgeOptions& options, EventLog& log, const std::atomic<bool>* stop)
{
    Started s;
    const auto refuse = [&s](std::string why)
    {
        s.refusal = std::move(why);
        return std::move(s);
    };

    if (setup::loadSetupFromFile(options.setupPath, s.station) != setup::ReadStatus::Ok)
        return refuse("cannot read the setup file " + options.setupPath);
    box::SensorScale scale;
    if (!setup::checkSetup(s.station) ||
        !sensorScale(s.station.azimuthFormat, s.station.azimuthRange, s.station.azimuthOffset,
                     scale) ||
        !sensorScale(s.station.elevationFormat, s.station.elevationRange, s.station.elevationOffset,
                     scale))
    {
        return refuse("the setup file " + options.setupPath +
                      " does not pass the station program's checks");
    }
    if (s.station.comPort == 0)
    {
        s.warnings.push_back("the setup file " + options.setupPath +
                             " has COM Port 0: the station program will not use the link");
    }
    const std::string correctionPath = setup::correctionFilePath(options.setupPath);
    const setup::CorrectionLoad load = setup::loadCorrectionFromFile(correctionPath, s.corrections);
    if (s.corrections.enabled)
    {
        log.event("corrections", correctionPath);
    }
    else if (load.opened)
    {
        s.warnings.push_back("the correction file " + correctionPath +
                             " is refused, as the station program refuses it: not applied");
    }

    const auto deadline = [&options] {
        return Clock::now() +
               std::chrono::milliseconds(std::max(options.timeoutMs, startTimeoutMs));
    };
    s.rotator = std::make_unique<HamlibClient>("rotctld", options.rotctld);
    std::string error;
    // A rotctld started after the bridge is waited for, up to --retry-s.
    const auto giveUp = Clock::now() + std::chrono::seconds(options.retryS);
    bool waited = false;
    while (!s.rotator->connect(deadline(), error))
    {
        if (Clock::now() >= giveUp || (stop != nullptr && stop->load()))
        {
            return refuse("cannot reach rotctld at " + endpointText(options.rotctld) + ": " +
                          error);
        }
        if (!waited)
        {
            waited = true;
            log.event("rotctld not there yet", error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(retryPauseMs));
    }
    const Reply capsReply = s.rotator->request("\\dump_caps", "dump_caps", deadline());
    log.request("rotctld", "\\dump_caps", capsReply, Purpose::Read);
    const std::optional<RotatorCaps> caps = capsReply.ok() ? parseCaps(capsReply) : std::nullopt;
    if (!caps)
    {
        return refuse("rotctld at " + endpointText(options.rotctld) +
                      " did not tell what its backend can do (dump_caps: " +
                      replyStatusText(capsReply.status) + ")");
    }
    if (!caps->canGetPosition)
        return refuse("the rotator backend cannot report its position");
    const std::optional<DriveMode> fallback = defaultDrive(*caps);
    if (!fallback)
        return refuse("the rotator backend can neither move nor go to a position");
    const DriveMode drive = options.drive.value_or(*fallback);
    if (drive == DriveMode::Move && !caps->canMove)
        return refuse("the rotator backend cannot move (try --drive target)");
    if (drive == DriveMode::Target && !caps->canSetPosition)
        return refuse("the rotator backend cannot go to a position (try --drive move)");
    const Reply positionReply = s.rotator->request("p", "get_pos", deadline());
    log.request("rotctld", "p", positionReply, Purpose::Read);
    const std::optional<Position> position =
        positionReply.ok() ? parsePosition(positionReply) : std::nullopt;
    if (!position)
    {
        return refuse(std::string("rotctld did not give the rotator's position (") +
                      replyStatusText(positionReply.status) + ")");
    }
    if (const std::string outside =
            outsideTravelText(StationView(s.station, s.corrections), *position);
        !outside.empty())
    {
        log.event("outside the travel", outside);
        s.warnings.push_back(outside);
    }

    if (options.rigctld)
    {
        s.rig = std::make_unique<HamlibClient>("rigctld", *options.rigctld);
        if (!s.rig->connect(deadline(), error))
        {
            return refuse("cannot reach rigctld at " + endpointText(*options.rigctld) + ": " +
                          error);
        }
        // The box starts in receive.
        const Reply ptt = s.rig->request("T 0", "set_ptt", deadline());
        log.request("rigctld", "T 0", ptt, Purpose::Change);
        if (!ptt.ok())
        {
            return refuse(std::string("rigctld refused PTT off (") + replyStatusText(ptt.status) +
                          ")");
        }
        const Reply level = s.rig->request("l " + options.levelName, "get_level", deadline());
        log.request("rigctld", "l " + options.levelName, level, Purpose::Read);
        if (!level.ok() || !parseLevel(level))
        {
            return refuse("the rig backend gives no level " + options.levelName +
                          (options.levelName == "STRENGTH" ? " (try --level RAWSTR)"
                                                           : " (try --level STRENGTH)"));
        }
    }

    BridgeConfig& c = s.config;
    c.drive = drive;
    c.caps = *caps;
    c.targetLeadDeg = options.targetLeadDeg;
    c.speed = options.speed;
    c.timeoutMs = options.timeoutMs;
    c.watchdogMs = options.watchdogMs;
    c.pttWatchdogMs = options.pttWatchdogS * 1000;
    c.pollMs = options.pollMs;
    c.retryS = options.retryS;
    c.levelMs = options.levelMs;
    c.paceUs = options.paceUs;
    c.levelName = options.levelName;
    c.levelScale = levelScaleFor(options);
    return s;
}

} // namespace bridge
