// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/udp_listener.h"

#include "wsjtx/message.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wsjtx
{

// Owns one non-blocking IPv4 UDP socket and hands out its datagrams one at a time, unparsed.
// open() builds the socket in a local descriptor and stores it in fd_ only when every step has
// worked; receive() then polls it, and close() or the destructor gives it back. An fd_ of -1 means
// closed, and receive() then returns nothing.
UdpListener::~UdpListener()
{
    close();
}

void UdpListener::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a second close harmless, such as the destructor's after an explicit one.
    fd_ = -1;
}

bool UdpListener::open(const Endpoint& where, std::string& error)
{
    // Any earlier socket goes first, so a failed open leaves the listener closed, not on its old
    // endpoint.
    close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        error = std::string("cannot open a UDP socket: ") + std::strerror(errno);
        return false;
    }
    const auto fail = [&](const std::string& what)
    {
        // The text is built before ::close, which may change errno.
        error = what + " " + toString(where) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    };
    in_addr address{};
    ::inet_pton(AF_INET, where.address.c_str(), &address);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(where.port);
    bound.sin_addr = address;
    if (where.multicast)
    {
        // Every listener of the group binds its port; the kernel gives each a copy.
        const int yes = 1;
        // Both options have to be set before bind, which is where the kernel checks whether the
        // port may be shared.
        if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0)
            return fail("cannot share");
        if (::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes) != 0)
            return fail("cannot share");
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0)
        return fail("cannot listen on");
    if (where.multicast)
    {
        ip_mreq group{};
        group.imr_multiaddr = address;
        // Leaves the choice of interface to the kernel.
        group.imr_interface.s_addr = htonl(INADDR_ANY);
        if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0)
            return fail("cannot join the group");
    }
    fd_ = fd;
    return true;
}

std::optional<std::vector<std::uint8_t>> UdpListener::receive()
{
    if (fd_ < 0)
        return std::nullopt;
    buffer_.resize(maxDatagramBytes + 1);
    for (;;)
    {
        // MSG_TRUNC: the datagram's whole length, however much of it fits.
        const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), MSG_TRUNC);
        if (n < 0 && errno == EINTR)
            continue;
        // An empty queue and a real socket error look the same to the caller.
        if (n < 0)
            return std::nullopt;
        // With MSG_TRUNC, n can exceed the buffer, so the copy is capped at its size. An empty
        // datagram gives an empty vector, not nullopt.
        const std::size_t kept = std::min(static_cast<std::size_t>(n), buffer_.size());
        return std::vector<std::uint8_t>(buffer_.begin(),
                                         buffer_.begin() + static_cast<std::ptrdiff_t>(kept));
    }
}

} // namespace wsjtx
