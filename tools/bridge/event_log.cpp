// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/event_log.h"

#include <cstdio>
#include <ctime>

namespace bridge
{

// Writes the log's JSON lines. Each public call first settles whether its entry is due, then joins
// its fields as text and hands them to write, which puts the UTC stamp in front and passes the
// whole to the base class's line. The trace flag is what lets answered commands and successful
// requests that change nothing through; events do not look at it.
std::string utcText(std::chrono::system_clock::time_point t)
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t s = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    ::gmtime_r(&s, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms % 1000));
    return text;
}

EventLog::EventLog(const box::MonotonicClock& clock, WallClock wallClock)
    : box::ExchangeLog(clock), wallClock_(std::move(wallClock))
{
}

void EventLog::write(const std::string& fields)
{
    // Taken before the clock is read, so that the UTC stamps are read in the order the lines go
    // out.
    const std::lock_guard<std::mutex> lock(mutex_);
    line("\"utc\":\"" + utcText(wallClock_()) + "\"," + fields);
}

void EventLog::request(const std::string& daemon, const std::string& command, const Reply& reply,
                       Purpose purpose)
{
    if (!trace_ && purpose != Purpose::Change && reply.ok())
        return;
    std::string records = "[";
    // No records leave "[]", so the reply field is an array in every request line.
    for (std::size_t i = 0; i < reply.records.size(); ++i)
        records += (i ? "," : "") + jsonString(reply.records[i]);
    records += "]";
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.3f", reply.elapsedMs);
    std::string fields = "\"daemon\":" + jsonString(daemon) +
                         ",\"request\":" + jsonString(command) + ",\"status\":\"" +
                         replyStatusText(reply.status) + "\"";
    // For any other status the code field is left out altogether, not written as 0.
    if (reply.status == ReplyStatus::Ok || reply.status == ReplyStatus::Refused)
        fields += ",\"code\":" + std::to_string(reply.code);
    fields += ",\"reply\":" + records;
    if (!reply.detail.empty())
        fields += ",\"detail\":" + jsonString(reply.detail);
    write(fields + ",\"elapsedMs\":" + elapsed);
}

void EventLog::event(const std::string& what, const std::string& reason)
{
    write("\"event\":" + jsonString(what) +
          (reason.empty() ? "" : ",\"reason\":" + jsonString(reason)));
}

void EventLog::command(std::uint8_t command, std::optional<std::uint8_t> answer)
{
    // Tests that an answer is present, not its value: an answer of 0 counts as answered.
    if (!trace_ && answer)
        return;
    write("\"command\":" + std::to_string(command) +
          ",\"answer\":" + (answer ? std::to_string(*answer) : std::string("null")));
}

} // namespace bridge
