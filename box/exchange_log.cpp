// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/exchange_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace box
{

// Writes timed JSON lines straight to a file descriptor. The command overloads build the fields
// and pass them to line, which adds the time since open and writes the text; jsonString prepares
// free text for use as a value. The descriptor doubles as the on/off state: while it is negative,
// lines are dropped silently. A failed write closes it, and a later open starts the log again.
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

ExchangeLog::~ExchangeLog()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ExchangeLog::open(const std::string& path)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    path_ = path;
    stopped_ = false;
    start_ = clock_.now();
    return fd_ >= 0;
}

void ExchangeLog::onFailure(std::function<void(const std::string&)> tell)
{
    tell_ = std::move(tell);
}

void ExchangeLog::line(const std::string& fields)
{
    line(fields, clock_.now());
}

void ExchangeLog::line(const std::string& fields, Nanos at)
{
    if (fd_ < 0)
        return;
    const double ms = std::chrono::duration<double, std::milli>(at - start_).count();
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "{\"ms\":%.3f,", ms);
    const std::string text = stamp + fields + "}\n";
    // Written whole at once, each line: a reader of the file sees it as it happens.
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        // An interrupted write has stored nothing, so the same remainder is tried again. A short
        // write instead advances done and continues from there.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // errno is saved before close can change it. A write that returns 0 sets no errno, so
            // a full disk is reported.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd_);
            // Cleared before tell_ runs, so a callback that logs returns at the first check
            // instead of failing again.
            fd_ = -1;
            stopped_ = true;
            if (tell_)
            {
                tell_("cannot write the log " + path_ + ": " + std::strerror(error) +
                      "; logging stopped");
            }
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void ExchangeLog::command(std::uint8_t command, std::optional<std::uint8_t> answer)
{
    // The parameter hides the method of the same name, hence this->.
    this->command(command, answer, clock_.now());
}

void ExchangeLog::command(std::uint8_t command, std::optional<std::uint8_t> answer, Nanos at)
{
    line("\"command\":" + std::to_string(command) +
             ",\"answer\":" + (answer ? std::to_string(*answer) : std::string("null")),
         at);
}

} // namespace box
