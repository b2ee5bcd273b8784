// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tracker's end of the weak-signal program's UDP messages: a non-blocking socket bound to
// the endpoint (a multicast group joined, with the address and port shared, so that other
// listeners on this machine go on receiving).
#include "wsjtx/endpoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wsjtx
{

class UdpListener
{
  public:
    UdpListener() = default;
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;
    ~UdpListener();

    // false, with `error` set, when the socket cannot be had.
    bool open(const Endpoint& where, std::string& error);
    void close();
    int fd() const { return fd_; }

    // One waiting datagram; nullopt when none waits. A datagram longer than maxDatagramBytes
    // (it cannot be, over IPv4) comes back with one byte more than that, so that the reader
    // refuses it as too large.
    std::optional<std::vector<std::uint8_t>> receive();

  private:
    int fd_ = -1;
    // Room for the largest datagram and one byte more, kept: the pass asks every time.
    std::vector<std::uint8_t> buffer_;
};

} // namespace wsjtx
