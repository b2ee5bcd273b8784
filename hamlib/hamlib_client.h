// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A client of Hamlib's network daemons (rotctld, rigctld) over TCP, with every request bounded
// by a deadline.
//
// Requests use the daemons' extended response protocol: the command is sent with a leading '+',
// and the reply is the echo of the command's long name ("get_pos:"), the value records, then
// "RPRT n" (0 success, negative a Hamlib error). A reply that does not come by the deadline, or
// does not have this shape, leaves the stream out of step: the connection is then closed, and the
// next request connects again.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace hamlib
{

using Clock = std::chrono::steady_clock;

struct Endpoint
{
    std::string host;
    int port = 0;
};

// "host:port" with a port of 1 ... 65535; nullopt otherwise.
std::optional<Endpoint> parseEndpoint(const std::string& text);
std::string endpointText(const Endpoint& e);

enum class ReplyStatus
{
    Ok,      // RPRT 0
    Refused, // RPRT with a non-zero code: the daemon or its backend refused the command
    Timeout, // no complete reply by the deadline
    Garbage, // a reply that is not the echo, records and RPRT of the command sent
    Lost,    // no connection: refused, closed or reset by the daemon
};

const char* replyStatusText(ReplyStatus s);

struct Reply
{
    ReplyStatus status = ReplyStatus::Lost;
    int code = 0;                     // the RPRT code (Ok and Refused)
    std::vector<std::string> records; // the lines between the echo and RPRT
    std::string detail;               // what went wrong, for the log (empty when Ok)
    double elapsedMs = 0.0;
    bool ok() const { return status == ReplyStatus::Ok; }
};

// The value of record "Key: value"; nullopt when no record has that key.
std::optional<std::string> recordValue(const Reply& r, const std::string& key);

class HamlibClient
{
  public:
    HamlibClient(std::string name, Endpoint endpoint);
    ~HamlibClient();
    HamlibClient(const HamlibClient&) = delete;
    HamlibClient& operator=(const HamlibClient&) = delete;

    // Connects (closing any connection first); false with the reason in `error`.
    bool connect(Clock::time_point deadline, std::string& error);
    bool isConnected() const { return fd_ >= 0; }
    void close();

    // Sends `command` (such as "p" or "M 16 50") and reads its reply. `longName` is the name the
    // daemon echoes ("get_pos"). Connects first when not connected. Bytes that came unasked
    // since the last reply are dropped before the command goes out.
    Reply request(const std::string& command, const std::string& longName,
                  Clock::time_point deadline);

    // Reads what waits on an idle connection: false (and closed) when the daemon has closed
    // or reset it. Unasked bytes are dropped.
    bool checkAlive();

    // The socket, for waiting on it with poll (-1 when not connected).
    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    const Endpoint& endpoint() const { return endpoint_; }

  private:
    Reply exchange(const std::string& command, const std::string& longName,
                   Clock::time_point deadline);
    // Drops what is readable now; false when the connection has ended.
    bool drain();

    std::string name_;
    Endpoint endpoint_;
    int fd_ = -1;
};

} // namespace hamlib
