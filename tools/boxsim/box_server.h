// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial side of the simulator: reads command bytes from the pty master, answers each
// through the protocol, and plays the fault modes. Also writes the command log and the state
// file.
#include "box/box_protocol.h"
#include "box/exchange_log.h"
#include "tools/boxsim/pty.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

namespace boxsim
{

// Wire time of one exchange at 9600 bit/s: two bytes of 10 bits (start, 8 data, stop).
constexpr box::Nanos exchangeWireTime{2083333};

// The byte sent unasked by the stray-input fault.
constexpr std::uint8_t strayByte = 0x55;

struct ServerOptions
{
    bool pace = true;      // answer after the wire time of an exchange, not at once
    long stopAfter = 0;    // act on and answer only the first N commands (0: all)
    long hangupAfter = 0;  // close the master after N commands (0: never)
    long strayEvery = 0;   // one stray byte after every N-th answer (0: never)
    std::string logPath;   // the exchange log (box/exchange_log.h): one JSON line per command
    std::string statePath; // rewritten after every change, before the answer that follows it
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
    // Answers one command byte; false when the hang-up fault has closed the master.
    bool handle(Pty& pty, std::uint8_t command);
    // Acts on command number `n`, which came in at `arrived`, and sends its answer (and the
    // stray byte when due).
    void answer(Pty& pty, std::uint8_t command, long n, box::Nanos arrived);
    void writeState();

    box::BoxProtocol& protocol_;
    const box::MonotonicClock& clock_;
    ServerOptions options_;
    std::atomic<long> commands_{0};
    std::chrono::steady_clock::time_point lastAnswer_{};
    box::ExchangeLog log_;
    std::string lastState_;
};

} // namespace boxsim
