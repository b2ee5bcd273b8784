// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/boxsim/box_server.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <utility>

namespace boxsim
{
namespace
{

constexpr int idlePollMs = 100;    // longest wait before the stop flag is looked at again
constexpr int noSlaveSleepMs = 50; // pause when the master reports no slave, instead of spinning
constexpr int writeTimeoutMs = 1000;
constexpr int hangupGraceMs = 200; // lets the last answer reach the slave's input queue

const char* motorText(int direction, const char* plus, const char* minus)
{
    return direction > 0 ? plus : direction < 0 ? minus : "stop";
}

} // namespace

std::string stateText(const box::BoxModel& model, long commands)
{
    char text[320];
    std::snprintf(text, sizeof text,
                  "azimuth %.3f\nelevation %.3f\nazimuth_motor %s\nelevation_motor %s\n"
                  "azimuth_limit %s\nelevation_limit %s\nmode %s\nlevel %d\ncommands %ld\n",
                  model.positionDeg(box::Axis::Azimuth), model.positionDeg(box::Axis::Elevation),
                  motorText(model.direction(box::Axis::Azimuth), "cw", "ccw"),
                  motorText(model.direction(box::Axis::Elevation), "up", "down"),
                  model.stoppedAtLimit(box::Axis::Azimuth) ? "yes" : "no",
                  model.stoppedAtLimit(box::Axis::Elevation) ? "yes" : "no",
                  model.isTransmitting() ? "tx" : "rx", int{model.signalLevel()}, commands);
    return text;
}

StraySchedule::StraySchedule(double perMinute, long seed)
    : perMinute_(perMinute), random_(static_cast<std::uint64_t>(seed))
{
}

std::chrono::nanoseconds StraySchedule::nextGap()
{
    // Exponential gaps of mean 60 / perMinute seconds, from a uniform draw in [0, 1).
    const double u = static_cast<double>(random_() >> 11) * 0x1.0p-53;
    const double seconds = -std::log1p(-u) * 60.0 / perMinute_;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
}

std::uint8_t StraySchedule::nextValue()
{
    return static_cast<std::uint8_t>(random_() >> 56);
}

BoxServer::BoxServer(box::BoxProtocol& protocol, const box::MonotonicClock& clock,
                     ServerOptions options)
    : protocol_(protocol), clock_(clock), options_(std::move(options)),
      strays_(options_.strayPerMinute, options_.straySeed), log_(clock)
{
}

void BoxServer::sendDueStrays(Pty& pty, std::chrono::steady_clock::time_point now)
{
    while (strays_.active() && nextStray_ <= now)
    {
        const std::uint8_t value = strays_.nextValue();
        if (box::writeMasterByte(pty.masterFd(), value, writeTimeoutMs))
            log_.line("\"stray\":" + std::to_string(value));
        nextStray_ += strays_.nextGap();
    }
}

void BoxServer::logCommand(std::uint8_t command, std::optional<std::uint8_t> answer,
                           box::Nanos arrived, bool ahead, bool late)
{
    if (!ahead && !late)
    {
        log_.command(command, answer, arrived);
        return;
    }
    log_.line("\"command\":" + std::to_string(command) +
                  ",\"answer\":" + (answer ? std::to_string(*answer) : std::string("null")) +
                  (ahead ? ",\"ahead\":true" : "") + (late ? ",\"late\":true" : ""),
              arrived);
}

void BoxServer::writeState()
{
    if (options_.statePath.empty())
        return;
    std::string text = stateText(protocol_.model(), commands_.load());
    if (text == lastState_)
        return;
    // Written beside the file and renamed over it, so a reader never sees half a state.
    const std::string temporary = options_.statePath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        if (!out.flush())
            return;
    }
    if (std::rename(temporary.c_str(), options_.statePath.c_str()) == 0)
        lastState_ = std::move(text);
}

bool BoxServer::handle(Pty& pty, std::uint8_t command, bool ahead)
{
    ahead = ahead || nextAhead_;
    nextAhead_ = false;
    const long n = ++commands_;
    // Logged at its arrival: the answer may leave after the clock has moved on.
    const box::Nanos arrived = clock_.now();
    if (options_.stopAfter > 0 && n > options_.stopAfter)
    {
        // A silent box neither answers nor acts.
        protocol_.tick();
        logCommand(command, std::nullopt, arrived, ahead);
    }
    else
    {
        answer(pty, command, n, arrived, ahead);
    }
    if (options_.hangupAfter > 0 && n >= options_.hangupAfter)
    {
        // A hang-up drops what the slave has not read: give the last answer time to be taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(hangupGraceMs));
        for (int waited = 0; waited < writeTimeoutMs && pty.unreadBySlave() > 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pty.closeMaster();
        return false;
    }
    return true;
}

void BoxServer::answer(Pty& pty, std::uint8_t command, long n, box::Nanos arrived, bool ahead)
{
    std::optional<std::chrono::steady_clock::time_point> due;
    if (options_.pace)
    {
        // The answer leaves one exchange wire time after the command came in, or after the
        // previous answer when commands queued up. Stray bytes due meanwhile go out at their
        // moment, so that one may come just before an answer.
        const auto deadline = pace_.due(std::chrono::steady_clock::now());
        due = deadline;
        while (strays_.active() && nextStray_ < deadline)
        {
            std::this_thread::sleep_until(nextStray_);
            sendDueStrays(pty, nextStray_);
        }
        std::this_thread::sleep_until(deadline);
    }
    const std::uint8_t answer = protocol_.answer(command);
    // The state is on file before the answer leaves: whoever has the answer can read it.
    writeState();
    // A command waiting already was sent before this answer came: some other byte was taken
    // for it.
    pollfd waiting{pty.masterFd(), POLLIN, 0};
    nextAhead_ = ::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
    // A stray byte after this answer goes with it, back to back as on the wire, so that it is
    // there when the station has the answer however the machine schedules the simulator.
    const bool strayAfter = options_.strayEvery > 0 && n % options_.strayEvery == 0;
    const std::uint8_t bytes[] = {answer, strayByte};
    const bool sent =
        box::writeMasterBytes(pty.masterFd(), bytes, strayAfter ? 2 : 1, writeTimeoutMs);
    // Later than an exchange past its moment: the machine held the simulator back, and the
    // station may have settled its line before this answer came.
    const bool late = due && std::chrono::steady_clock::now() - *due >
                                 std::chrono::microseconds(2 * box::byteWireTimeUs9600);
    logCommand(command, sent ? std::optional<std::uint8_t>(answer) : std::nullopt, arrived, ahead,
               late);
}

ServerEnd BoxServer::run(Pty& pty, const std::atomic<bool>& stop)
{
    protocol_.tick();
    if (!options_.logPath.empty())
    {
        log_.onFailure(options_.logFailure);
        log_.open(options_.logPath);
    }
    writeState();
    nextStray_ = std::chrono::steady_clock::now();
    if (strays_.active())
        nextStray_ += strays_.nextGap();
    while (!stop.load())
    {
        int waitMs = idlePollMs;
        if (strays_.active())
        {
            const auto untilStray = std::chrono::duration_cast<std::chrono::milliseconds>(
                nextStray_ - std::chrono::steady_clock::now());
            waitMs = static_cast<int>(std::clamp<long long>(untilStray.count(), 0, idlePollMs));
        }
        pollfd p{pty.masterFd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs);
        sendDueStrays(pty, std::chrono::steady_clock::now());
        if (ready < 0 && errno != EINTR)
            return ServerEnd::Failed;
        if (ready > 0 && (p.revents & POLLIN) != 0)
        {
            std::uint8_t bytes[256];
            const ssize_t n = ::read(pty.masterFd(), bytes, sizeof bytes);
            if (n > 0)
            {
                for (ssize_t i = 0; i < n; ++i)
                {
                    if (!handle(pty, bytes[i], i > 0))
                    {
                        writeState();
                        return ServerEnd::HungUp;
                    }
                    writeState();
                }
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
                return ServerEnd::Failed;
        }
        if (ready > 0 && (p.revents & (POLLHUP | POLLERR)) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(noSlaveSleepMs));
        if (ready == 0)
            pty.releaseStaleExclusive();
        protocol_.tick();
        writeState();
    }
    return ServerEnd::Stopped;
}

} // namespace boxsim
