// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/exchange_log.h"

#include <cstdio>

namespace box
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

ExchangeLog::ExchangeLog(const MonotonicClock& clock) : clock_(clock), start_(clock.now()) {}

bool ExchangeLog::open(const std::string& path)
{
    out_.open(path, std::ios::trunc);
    start_ = clock_.now();
    return out_.is_open();
}

void ExchangeLog::line(const std::string& fields)
{
    line(fields, clock_.now());
}

void ExchangeLog::line(const std::string& fields, Nanos at)
{
    if (!out_.is_open())
        return;
    const double ms = std::chrono::duration<double, std::milli>(at - start_).count();
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "{\"ms\":%.3f,", ms);
    out_ << stamp << fields << "}\n" << std::flush;
}

void ExchangeLog::command(std::uint8_t command, std::optional<std::uint8_t> answer)
{
    this->command(command, answer, clock_.now());
}

void ExchangeLog::command(std::uint8_t command, std::optional<std::uint8_t> answer, Nanos at)
{
    line("\"command\":" + std::to_string(command) +
             ",\"answer\":" + (answer ? std::to_string(*answer) : std::string("null")),
         at);
}

} // namespace box
