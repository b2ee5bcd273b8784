#include "tools/bridge/event_log.h"

#include <cstdio>

namespace bridge
{

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += ch;
        }
        else if (c == '\n')
        {
            out += "\\n";
        }
        else if (c == '\t')
        {
            out += "\\t";
        }
        else if (c < 0x20 || c >= 0x7F)
        {
            // Bytes from a daemon need not be UTF-8: each outside printable ASCII is escaped.
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            out += u;
        }
        else
        {
            out += ch;
        }
    }
    return out + "\"";
}

EventLog::EventLog(const box::MonotonicClock& clock) : clock_(clock), start_(clock.now()) {}

bool EventLog::open(const std::string& path)
{
    out_.open(path, std::ios::trunc);
    return out_.is_open();
}

void EventLog::line(const std::string& fields)
{
    if (!out_.is_open())
    {
        return;
    }
    const double ms = std::chrono::duration<double, std::milli>(clock_.now() - start_).count();
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "{\"ms\":%.3f,", ms);
    out_ << stamp << fields << "}\n" << std::flush;
}

void EventLog::command(std::uint8_t command, std::optional<std::uint8_t> answer)
{
    line("\"command\":" + std::to_string(command) +
         ",\"answer\":" + (answer ? std::to_string(*answer) : std::string("null")));
}

void EventLog::request(const std::string& daemon, const std::string& command, const Reply& reply)
{
    std::string records = "[";
    for (std::size_t i = 0; i < reply.records.size(); ++i)
    {
        records += (i ? "," : "") + jsonString(reply.records[i]);
    }
    records += "]";
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.3f", reply.elapsedMs);
    std::string fields = "\"daemon\":" + jsonString(daemon) +
                         ",\"request\":" + jsonString(command) + ",\"status\":\"" +
                         replyStatusText(reply.status) + "\"";
    if (reply.status == ReplyStatus::Ok || reply.status == ReplyStatus::Refused)
    {
        fields += ",\"code\":" + std::to_string(reply.code);
    }
    fields += ",\"reply\":" + records;
    if (!reply.detail.empty())
    {
        fields += ",\"detail\":" + jsonString(reply.detail);
    }
    line(fields + ",\"elapsedMs\":" + elapsed);
}

void EventLog::event(const std::string& what, const std::string& reason)
{
    line("\"event\":" + jsonString(what) +
         (reason.empty() ? "" : ",\"reason\":" + jsonString(reason)));
}

} // namespace bridge
