// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/datagram_writer.h"
#include "wsjtx/message.h"
#include "wsjtx/udp_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wsjtx
{
namespace
{

// Sends `bytes` to 127.0.0.1:port, or to the group.
void send(const std::string& address, std::uint16_t port, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // An ASSERT leaves only this helper, not the test that called it; the test goes on with a
    // failure recorded.
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    // Lets this machine's own listeners receive what is sent to the group. It has no bearing on a
    // unicast send.
    const unsigned char loop = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    ASSERT_EQ(
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
        static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// A free UDP port on the loopback address.
std::uint16_t freePort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays 0, which asks the kernel to pick a free one at bind; getsockname then tells
    // which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    // The socket is already closed, so the listener under test can bind this port itself.
    return ntohs(a.sin_port);
}

// Waits up to a second for a datagram.
std::optional<std::vector<std::uint8_t>> receiveWithin(UdpListener& l)
{
    // receive() never waits, so the helper polls: 100 tries with 10 ms between them make about a
    // second.
    for (int i = 0; i < 100; ++i)
    {
        if (auto d = l.receive())
            return d;
        ::usleep(10000);
    }
    return std::nullopt;
}

TEST(WsjtxUdpListener, ReceivesOnLoopbackWithoutWaiting)
{
    Endpoint e;
    e.port = freePort();
    UdpListener l;
    std::string error;
    ASSERT_TRUE(l.open(e, error)) << error;
    EXPECT_FALSE(l.receive()) << "nothing waits: no wait either";
    const std::vector<std::uint8_t> status =
        testing::statusDatagram("WSJT-X", "JA1ABC", "PM95", false);
    send("127.0.0.1", e.port, status);
    const auto got = receiveWithin(l);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, status);

    // l still holds the port, and a unicast open sets no sharing options, so the second bind must
    // fail.
    UdpListener second;
    EXPECT_FALSE(second.open(e, error)) << "a unicast port is not shared";
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:"), std::string::npos) << error;
}

TEST(WsjtxUdpListener, TwoListenersShareAMulticastGroup)
{
    Endpoint e;
    e.address = "239.255.77.1";
    e.multicast = true;
    e.port = freePort();
    UdpListener a;
    UdpListener b;
    std::string error;
    // A failure of the first listener is put down to the machine, and the test is skipped.
    if (!a.open(e, error))
        GTEST_SKIP() << "no multicast here: " << error;
    // The first one has joined by now, so a failure here means that sharing the port does not
    // work.
    ASSERT_TRUE(b.open(e, error)) << error;
    // Not a valid message, which does not matter: the listener passes bytes on without reading
    // them.
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
    send(e.address, e.port, bytes);
    const auto gotA = receiveWithin(a);
    const auto gotB = receiveWithin(b);
    // Skipped only if neither got a copy. If just one did, the asserts below fail, since each
    // listener must get its own.
    if (!gotA && !gotB)
        GTEST_SKIP() << "multicast is not delivered on this machine";
    ASSERT_TRUE(gotA);
    ASSERT_TRUE(gotB);
    EXPECT_EQ(*gotA, bytes);
    EXPECT_EQ(*gotB, bytes);
}

} // namespace
} // namespace wsjtx
