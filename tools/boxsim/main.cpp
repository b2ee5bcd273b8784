// SPDX-License-Identifier: GPL-3.0-or-later
// velorin-boxsim: the antenna interface box on a pseudo-terminal, for trying the station program
// without the hardware.
#include "base/command_line.h"
#include "base/program_info.h"
#include "box/box_protocol.h"
#include "box/pty_link.h"
#include "tools/boxsim/box_server.h"
#include "tools/boxsim/options.h"
#include "tools/boxsim/pty.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

// Runs the simulator from the command line to the exit status. It reads the options, claims the
// link path, opens the pty and points the link at its slave; the server then works on the protocol
// and its box model until a hang-up, a pty failure or a stop signal ends the run. A refused link
// path gives status 2; a pty or link that cannot be made, or a failed server run, gives 1; a
// hang-up or a stop gives 0.
int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const boxsim::ParseResult parsed = boxsim::parseOptions(args);
    if (parsed.options.help || parsed.options.version)
    {
        return base::writeStandardOutput("velorin-boxsim",
                                         parsed.options.help ? boxsim::usageText()
                                                             : base::versionText("velorin-boxsim"));
    }
    if (!parsed.error.empty())
    {
        std::fputs(base::usageError("velorin-boxsim", parsed.error).c_str(), stderr);
        return base::exitUsage;
    }
    boxsim::SimOptions options = parsed.options;
    options.server.logFailure = [](const std::string& message)
    { std::fprintf(stderr, "velorin-boxsim: %s\n", message.c_str()); };

    const std::atomic<bool>& stopRequested = box::installStopSignals();
    // The link path first: a refused start touches no log or state file of the one serving.
    box::PtyLink link("velorin-boxsim");
    std::string error;
    if (!link.claim(options.linkPath, options.forceLink, error))
    {
        std::fprintf(stderr, "velorin-boxsim: %s\n", error.c_str());
        return 2;
    }
    boxsim::Pty pty;
    // The slave path is there only once the pty is open, so make() comes second; whichever step
    // fails, its reason is in error.
    if (!pty.open(error) || !link.make(pty.slavePath(), error))
    {
        std::fprintf(stderr, "velorin-boxsim: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "velorin-boxsim: %s -> %s\n", options.linkPath.c_str(),
                 pty.slavePath().c_str());

    box::SteadyClock clock;
    box::BoxModel model(options.box);
    box::BoxProtocol protocol(model, clock);
    boxsim::BoxServer server(protocol, clock, options.server);
    const boxsim::ServerEnd end = server.run(pty, stopRequested);

    // The link goes before the pty is closed, so that the path does not name a slave whose master
    // is gone.
    link.release();
    pty.close();
    std::fprintf(stderr, "velorin-boxsim: %s after %ld commands\n",
                 end == boxsim::ServerEnd::HungUp   ? "hung up"
                 : end == boxsim::ServerEnd::Failed ? "pty failed"
                                                    : "stopped",
                 server.commandCount());
    return end == boxsim::ServerEnd::Failed ? 1 : 0;
}
