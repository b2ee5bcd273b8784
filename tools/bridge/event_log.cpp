// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/event_log.h"

#include <cstdio>

namespace bridge
{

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
