// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge's log: the simulator's exchange log (box/exchange_log.h), with the Hamlib
// requests and the bridge's events among its lines, each also stamped with the wall-clock UTC
// time.
//   {"ms":12.345,"utc":"2027-01-02T14:12:00.123Z","command":150,"answer":150}
//                                                      a command byte and its answer (null: none)
//   {"ms":12.301,"utc":"...","daemon":"rotctld","request":"p","status":"ok","code":0,
//    "reply":["Azimuth: 180.00","Elevation: 10.00"],"elapsedMs":0.210}
//                                                      a Hamlib request, logged when it ended
//   {"ms":20.000,"utc":"...","event":"safety stop","reason":"port closed"}
// A station's log (the default) keeps the requests that change something (moves, stops,
// targets set by a start or a stop, PTT), every request that failed, every event and every
// unanswered command: a few kilobytes an hour of tracking. The trace adds every command and
// answer, every position and level asked and every renewed target: megabytes a minute.
// Lines may come from the bridge's threads; each is written whole.
#include "box/exchange_log.h"
#include "hamlib/daemon_worker.h"
#include "hamlib/hamlib_client.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace bridge
{

using box::jsonString;
// The Hamlib daemons' client and worker, shared with the tracker.
using hamlib::Clock;
using hamlib::DaemonWorker;
using hamlib::HamlibClient;
using hamlib::Job;
using hamlib::Purpose;
using hamlib::recordValue;
using hamlib::Reply;
using hamlib::ReplyStatus;
using hamlib::replyStatusText;
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// "2027-01-02T14:12:00.123Z".
std::string utcText(std::chrono::system_clock::time_point t);

class EventLog : public box::ExchangeLog
{
  public:
    explicit EventLog(
        const box::MonotonicClock& clock,
        WallClock wallClock = [] { return std::chrono::system_clock::now(); });

    // With the trace, every exchange and request; without it, a station's log.
    void setTrace(bool on) { trace_ = on; }
    bool isTrace() const { return trace_; }

    void request(const std::string& daemon, const std::string& command, const Reply& reply,
                 Purpose purpose);
    void event(const std::string& what, const std::string& reason = {});
    // A command and its answer: in the trace, or when it is left unanswered.
    void command(std::uint8_t command, std::optional<std::uint8_t> answer);

  private:
    void write(const std::string& fields);

    WallClock wallClock_;
    bool trace_ = false;
    std::mutex mutex_;
};

} // namespace bridge
