// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/bridge_server.h"

#include "box/answer_pace.h"

#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace bridge
{
namespace
{

// Serves the station's side of the pseudo-terminal in one loop: it waits briefly for bytes, hands
// each to the Bridge and writes back the answer, if there is one. Each pass then gives the Bridge
// its idle turn and asks whether the rotator is lost. An open or closed port is inferred from what
// poll reports, and a close stops the rotator. Every way out runs through ended(), which orders
// the stop before it waits.
constexpr int idlePollMs = 50;       // longest wait before the flag and the watchdog are looked at
constexpr int noStationSleepMs = 20; // pause while no station has the port open
constexpr int writeTimeoutMs = 1000;

// The stop has gone out (or its daemon is away) before the server returns.
ServerEnd ended(Bridge& bridge, const char* reason, ServerEnd end)
{
    bridge.safetyStop(reason);
    bridge.waitIdle(std::chrono::milliseconds(bridge.config().timeoutMs));
    return end;
}

} // namespace

ServerEnd serve(LinkPty& pty, Bridge& bridge, EventLog& log, const std::atomic<bool>& stop)
{
    box::AnswerPace pace(bridge.config().paceUs);
    bool stationOpen = false;
    while (!stop.load())
    {
        pollfd p{pty.masterFd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, idlePollMs);
        // An interrupted poll is no failure: the pass goes on, and the loop then looks at the stop
        // flag.
        if (ready < 0 && errno != EINTR)
            return ended(bridge, "pty failed", ServerEnd::Failed);
        if (ready > 0)
        {
            if ((p.revents & POLLIN) != 0)
            {
                if (!stationOpen)
                {
                    stationOpen = true;
                    log.event("port opened");
                }
                std::uint8_t bytes[256];
                const ssize_t n = ::read(pty.masterFd(), bytes, sizeof bytes);
                const auto arrived = std::chrono::steady_clock::now();
                for (ssize_t i = 0; i < n; ++i)
                {
                    const std::optional<std::uint8_t> answer = bridge.answer(bytes[i]);
                    // The Bridge has already taken the byte; only the answer is held back.
                    if (bridge.config().paceUs > 0)
                        std::this_thread::sleep_until(pace.due(arrived));
                    if (answer && !box::writeMasterByte(pty.masterFd(), *answer, writeTimeoutMs))
                        log.event("answer not sent", std::to_string(bytes[i]));
                }
                // On Linux a master reads EIO when no station side is open, so that is left to the
                // hangup branch.
                if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                    return ended(bridge, "pty failed", ServerEnd::Failed);
            }
            else if ((p.revents & (POLLHUP | POLLERR)) != 0)
            {
                // No station side open: closed by the program, or the program has ended.
                if (stationOpen)
                {
                    stationOpen = false;
                    log.event("port closed");
                    bridge.safetyStop("port closed");
                }
                // A hangup makes poll return at once, so without this pause the loop would spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(noStationSleepMs));
            }
            else if (!stationOpen && p.revents == 0)
            {
                stationOpen = true;
                log.event("port opened");
            }
        }
        else if (ready == 0 && !stationOpen)
        {
            // A timeout without a hangup means the port is open, though nothing was sent yet.
            stationOpen = true;
            log.event("port opened");
        }
        bridge.idle();
        if (bridge.isRotatorLost())
        {
            log.event("rotctld lost for good",
                      "away for " + std::to_string(bridge.config().retryS) + " s");
            return ended(bridge, "rotctld lost", ServerEnd::RotatorLost);
        }
    }
    return ended(bridge, "signal", ServerEnd::Stopped);
}

} // namespace bridge
