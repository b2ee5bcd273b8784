// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial side of the simulator: reads command bytes from the pty master, answers each
// through the protocol, and plays the fault modes. Also writes the command log and the state
// file.
#include "box/answer_pace.h"
#include "box/box_protocol.h"
#include "box/exchange_log.h"
#include "tools/boxsim/pty.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace boxsim
{

// The byte sent unasked by the stray-input fault.
constexpr std::uint8_t strayByte = 0x55;

struct ServerOptions
{
    bool pace = true;     // answer after the wire time of an exchange, not at once
    long stopAfter = 0;   // act on and answer only the first N commands (0: all)
    long hangupAfter = 0; // close the master after N commands (0: never)
    long strayEvery = 0;  // one stray byte after every N-th answer (0: never)
    // Stray bytes of random values at random moments, this many a minute on average (0:
    // never), from a generator seeded with straySeed so that a run can be repeated.
    double strayPerMinute = 0.0;
    long straySeed = 1;
    std::string logPath; // the exchange log (box/exchange_log.h): one JSON line per command
    // Told once when the log cannot be written and stops; the box goes on answering.
    std::function<void(const std::string& message)> logFailure;
    std::string statePath; // rewritten after every change, before the answer that follows it
};

// The moments and values of the random stray bytes: a Poisson process of `perMinute` bytes a
// minute on average, the same sequence for the same seed.
class StraySchedule
{
  public:
    StraySchedule(double perMinute, long seed);
    bool active() const { return perMinute_ > 0.0; }
    // Time from the previous stray byte (or the start) to the next one.
    std::chrono::nanoseconds nextGap();
    std::uint8_t nextValue();

  private:
    double perMinute_;
    std::mt19937_64 random_;
};

enum class ServerEnd
{
    Stopped, // stop flag raised
    HungUp,  // the hang-up fault closed the master
    Failed,  // the pty failed
};

// "key value" lines: azimuth, elevation (degrees, 3 decimals), azimuth_motor (cw, ccw, stop),
// elevation_motor (up, down, stop), azimuth_limit and elevation_limit (yes when the motor was
// stopped by a limit), mode (rx, tx), level, commands.
std::string stateText(const box::BoxModel& model, long commands);

class BoxServer
{
  public:
    BoxServer(box::BoxProtocol& protocol, const box::MonotonicClock& clock, ServerOptions options);

    // Serves the pty until `stop` is raised (checked at least every 100 ms) or a fault ends it.
    ServerEnd run(Pty& pty, const std::atomic<bool>& stop);

    long commandCount() const { return commands_.load(); }

  private:
    // Answers one command byte; false when the hang-up fault has closed the master. `ahead`:
    // it was read together with the previous command, before that one's answer left.
    bool handle(Pty& pty, std::uint8_t command, bool ahead);
    // Acts on command number `n`, which came in at `arrived`, and sends its answer (and the
    // stray byte when due).
    void answer(Pty& pty, std::uint8_t command, long n, box::Nanos arrived, bool ahead);
    void writeState();
    // Sends the random stray bytes that are due by `now`.
    void sendDueStrays(Pty& pty, std::chrono::steady_clock::time_point now);
    // Logs a command; `ahead`: it came while the previous answer had not left yet, so the
    // station took some other byte for that answer (it was out of step); `late`: its answer
    // left more than an exchange after it was due (the simulator itself fell behind).
    void logCommand(std::uint8_t command, std::optional<std::uint8_t> answer, box::Nanos arrived,
                    bool ahead, bool late = false);

    box::BoxProtocol& protocol_;
    const box::MonotonicClock& clock_;
    ServerOptions options_;
    std::atomic<long> commands_{0};
    box::AnswerPace pace_{box::byteWireTimeUs9600};
    StraySchedule strays_;
    std::chrono::steady_clock::time_point nextStray_{};
    // A command was already waiting when the latest answer left: it was sent before it came.
    bool nextAhead_ = false;
    box::ExchangeLog log_;
    std::string lastState_;
};

} // namespace boxsim
