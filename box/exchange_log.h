// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exchange log the simulator and the bridge write: one JSON object per line, each with "ms",
// the milliseconds since the log was opened.
//   {"ms":12.345,"command":150,"answer":150}     a command byte and its answer (null: none sent)
// The bridge adds lines of its own through `line`.
#include "box/box_clock.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace box
{

// `text` as a JSON string, quotes included; every byte outside printable ASCII escaped.
std::string jsonString(const std::string& text);

class ExchangeLog
{
  public:
    explicit ExchangeLog(const MonotonicClock& clock);

    // Opens (truncates) the file and starts its milliseconds; false when it cannot be written.
    // Without a file nothing is logged.
    bool open(const std::string& path);

    // A command and its answer, stamped now or at `at` on the clock (when the command came in:
    // the answer may leave after the clock has moved on).
    void command(std::uint8_t command, std::optional<std::uint8_t> answer);
    void command(std::uint8_t command, std::optional<std::uint8_t> answer, Nanos at);

    // One line of the given fields ("\"key\":value,..."), after its "ms".
    void line(const std::string& fields);
    void line(const std::string& fields, Nanos at);

  private:
    const MonotonicClock& clock_;
    Nanos start_;
    std::ofstream out_;
};

} // namespace box
