// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exchange log the simulator and the bridge write: one JSON object per line, each with "ms",
// the milliseconds since the log was opened.
//   {"ms":12.345,"command":150,"answer":150}     a command byte and its answer (null: none sent)
// The bridge adds lines of its own through `line`. A line that cannot be written (a full disk,
// an I/O error) stops the log: it is told once, through onFailure, and nothing more is written;
// whatever serves the box goes on.
#include "box/box_clock.h"

#include <cstdint>
#include <functional>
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
    ~ExchangeLog();
    ExchangeLog(const ExchangeLog&) = delete;
    ExchangeLog& operator=(const ExchangeLog&) = delete;

    // Opens (truncates) the file and starts its milliseconds; false when it cannot be opened.
    // Without a file nothing is logged.
    bool open(const std::string& path);

    // Called once when the log stops: "cannot write the log PATH: REASON; logging stopped".
    void onFailure(std::function<void(const std::string& message)> tell);
    // A line could not be written: the file is closed and logs nothing more.
    bool stopped() const { return stopped_; }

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
    std::string path_;
    int fd_ = -1;
    bool stopped_ = false;
    std::function<void(const std::string&)> tell_;
};

} // namespace box
