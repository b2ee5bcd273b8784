// SPDX-License-Identifier: GPL-3.0-or-later
// velorin-bridge: the antenna interface box on a pseudo-terminal, played by a real rotator and
// rig through Hamlib's rotctld and rigctld.
#include "base/command_line.h"
#include "base/program_info.h"
#include "box/pty_link.h"
#include "tools/bridge/bridge.h"
#include "tools/bridge/bridge_server.h"
#include "tools/bridge/bridge_start.h"
#include "tools/bridge/link_pty.h"
#include "tools/bridge/station_view.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bridge::ParseResult parsed = bridge::parseOptions(args);
    if (parsed.options.help || parsed.options.version)
    {
        return base::writeStandardOutput("velorin-bridge",
                                         parsed.options.help ? bridge::usageText()
                                                             : base::versionText("velorin-bridge"));
    }
    if (!parsed.error.empty())
    {
        std::fputs(base::usageError("velorin-bridge", parsed.error).c_str(), stderr);
        return base::exitUsage;
    }
    const bridge::BridgeOptions& options = parsed.options;

    // Signals first: a SIGTERM during the start ends it through the same stop.
    const std::atomic<bool>& stopRequested = box::installStopSignals();
    // Then the link path: a bridge refused here touches neither the log of the one serving
    // there nor the daemons it drives (a PTT off would unkey a transmit period).
    box::PtyLink link("velorin-bridge");
    std::string error;
    if (!link.claim(options.linkPath, options.forceLink, error))
    {
        std::fprintf(stderr, "velorin-bridge: %s\n", error.c_str());
        return 2;
    }
    box::SteadyClock clock;
    bridge::EventLog log(clock);
    log.setTrace(options.logTrace);
    // A log that cannot be written stops; the rotator and the rig are served on.
    log.onFailure([](const std::string& message)
                  { std::fprintf(stderr, "velorin-bridge: %s\n", message.c_str()); });
    if (!options.logPath.empty() && !log.open(options.logPath))
    {
        std::fprintf(stderr, "velorin-bridge: cannot write the log %s\n", options.logPath.c_str());
        return 2;
    }
    bridge::Started started = bridge::start(options, log, &stopRequested);
    if (!started.refusal.empty())
    {
        log.event("refused", started.refusal);
        std::fprintf(stderr, "velorin-bridge: %s\n", started.refusal.c_str());
        return 2;
    }
    for (const std::string& warning : started.warnings)
        std::fprintf(stderr, "velorin-bridge: %s\n", warning.c_str());

    bridge::LinkPty pty;
    if (!pty.open(error) || !link.make(pty.slavePath(), error))
    {
        std::fprintf(stderr, "velorin-bridge: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "velorin-bridge: %s -> %s, %s drive\n", options.linkPath.c_str(),
                 pty.slavePath().c_str(),
                 started.config.drive == bridge::DriveMode::Move ? "move" : "target");
    log.event("linked", options.linkPath);

    const bridge::StationView view(started.station, started.corrections);
    bridge::Bridge core(started.config, view, *started.rotator, started.rig.get(), log, clock);
    const bridge::ServerEnd end = bridge::serve(pty, core, log, stopRequested);

    link.release();
    pty.close();
    const char* how = end == bridge::ServerEnd::RotatorLost ? "rotctld lost"
                      : end == bridge::ServerEnd::Failed    ? "pty failed"
                                                            : "stopped";
    log.event("ended", how);
    std::fprintf(stderr, "velorin-bridge: %s\n", how);
    return end == bridge::ServerEnd::Stopped ? 0 : 1;
}
