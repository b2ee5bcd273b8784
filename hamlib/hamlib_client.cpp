// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlib/hamlib_client.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hamlib
{
namespace
{

// A reply longer than this, or a line longer than maxLineBytes, is not one the daemons send.
constexpr std::size_t maxReplyBytes = 64 * 1024;
constexpr std::size_t maxLineBytes = 4096;

// Gives the time left as a poll timeout, kept within 0 to 60000 ms. A deadline that has passed
// gives 0, never a negative number, which poll would take as a wait without end. One wait
// therefore lasts a minute at most, and the callers treat its end as the timeout.
int msUntil(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60000));
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sends the whole text over a non-blocking socket, which may take only part of it at a time. On
// false, errno holds the reason, and exchange() reads it to tell a timeout from a lost connection.
bool sendAll(int fd, const std::string& text, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < text.size())
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it
        // SIGPIPE would by default end the program.
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
        {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, msUntil(deadline));
            if (ready > 0 || (ready < 0 && errno == EINTR))
                continue;
            // A poll that runs out of time leaves errno at the EAGAIN of the send, which
            // exchange() would report as Lost.
            if (ready == 0)
                errno = ETIMEDOUT;
        }
        return false;
    }
    return true;
}

} // namespace

// Splits at the last colon, so the colons inside an IPv6 address stay with the host: "[::1]:4532"
// gives "::1" and 4532.
std::optional<Endpoint> parseEndpoint(const std::string& text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return std::nullopt;
    const std::string portText = text.substr(colon + 1);
    // Five digits at most keep std::stoi within an int, so it cannot throw; digits only also turns
    // away signs and spaces, which stoi would accept.
    if (portText.size() > 5 ||
        !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int port = std::stoi(portText);
    if (port < 1 || port > 65535)
        return std::nullopt;
    std::string host = text.substr(0, colon);
    // [::1]:4533
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return Endpoint{host, port};
}

// The reverse of parseEndpoint: a host with a colon in it gets its brackets back, so "::1" and
// 4532 give "[::1]:4532".
std::string endpointText(const Endpoint& e)
{
    const bool v6 = e.host.find(':') != std::string::npos;
    return (v6 ? "[" + e.host + "]" : e.host) + ":" + std::to_string(e.port);
}

const char* replyStatusText(ReplyStatus s)
{
    switch (s)
    {
    case ReplyStatus::Ok:
        return "ok";
    case ReplyStatus::Refused:
        return "refused";
    case ReplyStatus::Timeout:
        return "timeout";
    case ReplyStatus::Garbage:
        return "garbage";
    case ReplyStatus::Lost:
        return "lost";
    }
    return "lost";
}

// The key must start the line and be followed directly by the colon; the first such record wins.
std::optional<std::string> recordValue(const Reply& r, const std::string& key)
{
    const std::string prefix = key + ":";
    for (const std::string& line : r.records)
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
        {
            std::string value = line.substr(prefix.size());
            // A value of blanks only makes the search return npos, which erases everything: the
            // result is then an empty string, not nullopt.
            value.erase(0, value.find_first_not_of(" \t"));
            return value;
        }
    }
    return std::nullopt;
}

HamlibClient::HamlibClient(std::string name, Endpoint endpoint)
    : name_(std::move(name)), endpoint_(std::move(endpoint))
{
}

HamlibClient::~HamlibClient()
{
    close();
}

void HamlibClient::close()
{
    if (fd_ >= 0)
    {
        ::close(fd_);
        fd_ = -1;
    }
}

// Tries each resolved address in turn until one connects. The deadline is shared, so time spent
// waiting on one address is gone for the next. The socket stays non-blocking afterwards, which
// sendAll and exchange() count on.
bool HamlibClient::connect(Clock::time_point deadline, std::string& error)
{
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(endpoint_.port);
    const int rc = ::getaddrinfo(endpoint_.host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0)
    {
        error = std::string("cannot resolve ") + endpoint_.host + ": " + ::gai_strerror(rc);
        return false;
    }
    // Stands only if the list holds no address; otherwise each failure replaces it, and the last
    // one is reported.
    error = "no address";
    for (addrinfo* a = found; a != nullptr; a = a->ai_next)
    {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
        {
            error = std::strerror(errno);
            continue;
        }
        int result = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS)
        {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do
            {
                ready = ::poll(&p, 1, msUntil(deadline));
            } while (ready < 0 && errno == EINTR);
            // Stays ETIMEDOUT unless poll reports the socket ready. Ready does not mean connected,
            // since a refused attempt becomes writable too, so SO_ERROR decides: 0 is success.
            int soError = ETIMEDOUT;
            socklen_t len = sizeof soError;
            if (ready > 0)
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            errno = soError;
            result = soError == 0 ? 0 : -1;
        }
        if (result == 0)
        {
            // Commands are a few bytes each; without this the kernel may hold one back to join it
            // with later data.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fd_ = fd;
            ::freeaddrinfo(found);
            error.clear();
            return true;
        }
        // Read before the socket is closed, as close may change errno.
        error = std::strerror(errno);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return false;
}

// Needs an open socket. It reads on until nothing waits, so a close that follows unasked bytes is
// found in the same call.
bool HamlibClient::drain()
{
    for (;;)
    {
        char buffer[512];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false; // 0: closed by the daemon; otherwise reset or failed
    }
}

bool HamlibClient::checkAlive()
{
    if (fd_ < 0)
        return false;
    if (!drain())
    {
        close();
        return false;
    }
    return true;
}

Reply HamlibClient::request(const std::string& command, const std::string& longName,
                            Clock::time_point deadline)
{
    const auto start = Clock::now();
    Reply reply = exchange(command, longName, deadline);
    // Covers connecting, sending and waiting, and is set for failures too.
    reply.elapsedMs = msSince(start);
    if (reply.status == ReplyStatus::Timeout || reply.status == ReplyStatus::Garbage ||
        reply.status == ReplyStatus::Lost)
    {
        // A late or malformed reply would be read as the answer to the next command.
        close();
    }
    return reply;
}

// Runs one command: connect if needed, drop old bytes, send, then read lines as echo, records and
// RPRT. It leaves the socket open on failure; request() closes it for the statuses that leave the
// stream out of step. A refusal ends in a proper RPRT line, so that connection is kept.
Reply HamlibClient::exchange(const std::string& command, const std::string& longName,
                             Clock::time_point deadline)
{
    Reply reply;
    if (fd_ < 0)
    {
        std::string error;
        if (!connect(deadline, error))
        {
            reply.status = ReplyStatus::Lost;
            reply.detail = "cannot connect: " + error;
            return reply;
        }
    }
    // Also finds a connection that the daemon closed while idle. This request is then Lost without
    // a second try; the next one connects again.
    if (!drain())
    {
        reply.status = ReplyStatus::Lost;
        reply.detail = "connection closed";
        return reply;
    }
    if (!sendAll(fd_, "+" + command + "\n", deadline))
    {
        reply.status = errno == ETIMEDOUT ? ReplyStatus::Timeout : ReplyStatus::Lost;
        reply.detail = std::string("send: ") + std::strerror(errno);
        return reply;
    }

    // Holds the bytes not yet taken as lines, while `total` counts all bytes received for this
    // reply.
    std::string pending;
    std::size_t total = 0;
    bool echoSeen = false;
    for (;;)
    {
        // Take every complete line first.
        std::size_t eol;
        // One read may bring several lines or part of one: "get_pos:\nAzi" yields the echo and
        // keeps "Azi" for the next read.
        while ((eol = pending.find('\n')) != std::string::npos)
        {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Only the name and colon are compared, so the arguments in the echo are not checked.
            if (!echoSeen)
            {
                // The echo is the long name, a colon, then the arguments as sent.
                if (line.compare(0, longName.size() + 1, longName + ":") != 0)
                {
                    reply.status = ReplyStatus::Garbage;
                    reply.detail = "unexpected reply: " + line.substr(0, 80);
                    return reply;
                }
                echoSeen = true;
                continue;
            }
            if (line.compare(0, 5, "RPRT ") == 0)
            {
                char* end = nullptr;
                const long code = std::strtol(line.c_str() + 5, &end, 10);
                // The whole rest of the line must be a number: "RPRT -1" gives -1, while "RPRT x"
                // and "RPRT 0 x" are garbage.
                if (end == line.c_str() + 5 || *end != '\0')
                {
                    reply.status = ReplyStatus::Garbage;
                    reply.detail = "unexpected reply: " + line.substr(0, 80);
                    return reply;
                }
                reply.code = static_cast<int>(code);
                reply.status = code == 0 ? ReplyStatus::Ok : ReplyStatus::Refused;
                if (code != 0)
                    reply.detail = line;
                return reply;
            }
            reply.records.push_back(line);
        }
        // The complete lines are gone by now, so `pending` is one unfinished line. The limit on
        // `total` ends a reply that keeps sending short lines without an RPRT.
        if (pending.size() > maxLineBytes || total > maxReplyBytes)
        {
            reply.status = ReplyStatus::Garbage;
            reply.detail = "reply too long";
            return reply;
        }
        pollfd p{fd_, POLLIN, 0};
        // The time left is worked out anew on every pass, so neither signals nor a trickle of
        // bytes extend the deadline.
        const int ready = ::poll(&p, 1, msUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
        {
            reply.status = ReplyStatus::Timeout;
            reply.detail = "no reply in time";
            return reply;
        }
        char buffer[1024];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0)
        {
            pending.append(buffer, static_cast<std::size_t>(n));
            total += static_cast<std::size_t>(n);
            continue;
        }
        // poll may report a socket readable that then has nothing to read; waiting again is right,
        // as the connection still stands.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        reply.status = ReplyStatus::Lost;
        reply.detail = n == 0 ? "connection closed" : std::string("recv: ") + std::strerror(errno);
        return reply;
    }
}

} // namespace hamlib
