// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/bridge_server.h"

#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bridge
{
namespace
{

constexpr int idlePollMs = 50;       // longest wait before the flag and the watchdog are looked at
constexpr int noStationSleepMs = 20; // pause while no station has the port open
constexpr int writeTimeoutMs = 1000;

} // namespace

ServerEnd serve(LinkPty& pty, Bridge& bridge, HamlibClient& rotator, HamlibClient* rig,
                EventLog& log, const std::atomic<bool>& stop)
{
    bool stationOpen = false;
    while (!stop.load())
    {
        std::vector<pollfd> fds{{pty.masterFd(), POLLIN, 0}};
        const int rotatorIndex = rotator.fd() >= 0 ? static_cast<int>(fds.size()) : -1;
        if (rotatorIndex >= 0)
        {
            fds.push_back({rotator.fd(), POLLIN, 0});
        }
        const int rigIndex = rig != nullptr && rig->fd() >= 0 ? static_cast<int>(fds.size()) : -1;
        if (rigIndex >= 0)
        {
            fds.push_back({rig->fd(), POLLIN, 0});
        }
        const int ready = ::poll(fds.data(), fds.size(), idlePollMs);
        if (ready < 0 && errno != EINTR)
        {
            bridge.safetyStop("pty failed");
            return ServerEnd::Failed;
        }
        if (ready > 0)
        {
            const short master = fds[0].revents;
            if ((master & POLLIN) != 0)
            {
                if (!stationOpen)
                {
                    stationOpen = true;
                    log.event("port opened");
                }
                std::uint8_t bytes[256];
                const ssize_t n = ::read(pty.masterFd(), bytes, sizeof bytes);
                for (ssize_t i = 0; i < n; ++i)
                {
                    const std::optional<std::uint8_t> answer = bridge.answer(bytes[i]);
                    if (bridge.isRotatorLost())
                    {
                        return ServerEnd::RotatorLost;
                    }
                    if (answer && !box::writeMasterByte(pty.masterFd(), *answer, writeTimeoutMs))
                    {
                        log.event("answer not sent", std::to_string(bytes[i]));
                    }
                }
                if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                {
                    bridge.safetyStop("pty failed");
                    return ServerEnd::Failed;
                }
            }
            else if ((master & (POLLHUP | POLLERR)) != 0)
            {
                // No station side open: closed by the program, or the program has ended.
                if (stationOpen)
                {
                    stationOpen = false;
                    log.event("port closed");
                    bridge.safetyStop("port closed");
                    if (bridge.isRotatorLost())
                    {
                        return ServerEnd::RotatorLost;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(noStationSleepMs));
            }
            else if (!stationOpen && master == 0)
            {
                stationOpen = true;
                log.event("port opened");
            }
            if (rotatorIndex >= 0 && fds[static_cast<std::size_t>(rotatorIndex)].revents != 0 &&
                !rotator.checkAlive())
            {
                log.event("rotctld lost", "connection closed");
                bridge.safetyStop("rotctld lost");
                // The stop asked for a new connection: only when that failed too is it lost.
                if (bridge.isRotatorLost())
                {
                    return ServerEnd::RotatorLost;
                }
            }
            if (rigIndex >= 0 && fds[static_cast<std::size_t>(rigIndex)].revents != 0 &&
                !rig->checkAlive())
            {
                log.event("rigctld lost", "connection closed");
                bridge.safetyStop("rigctld lost");
                if (bridge.isRotatorLost())
                {
                    return ServerEnd::RotatorLost;
                }
            }
        }
        else if (ready == 0 && !stationOpen)
        {
            stationOpen = true;
            log.event("port opened");
        }
        bridge.idle();
        if (bridge.isRotatorLost())
        {
            return ServerEnd::RotatorLost;
        }
    }
    bridge.safetyStop("signal");
    return ServerEnd::Stopped;
}

} // namespace bridge
