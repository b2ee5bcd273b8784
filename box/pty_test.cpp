// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/pty.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace box
{
namespace
{

int openSlave(const Pty& pty)
{
    return ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

bool readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN) != 0;
}

// Reads until `count` bytes came or a second passed with none: a pty hands bytes on in
// batches of its own choosing, so one read may see only the first of them.
std::string readBytes(int fd, std::size_t count)
{
    std::string got;
    char buffer[64];
    while (got.size() < count && readable(fd, 1000))
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// Both holds give a raw, non-blocking pty: bytes pass unchanged both ways and none is echoed
// back to the master.
TEST(Pty, CarriesRawBytesBothWaysWithoutEcho)
{
    for (const SlaveHold hold : {SlaveHold::Held, SlaveHold::Released})
    {
        SCOPED_TRACE(hold == SlaveHold::Held ? "held" : "released");
        Pty pty(hold);
        std::string error;
        ASSERT_TRUE(pty.open(error)) << error;
        EXPECT_NE(::fcntl(pty.masterFd(), F_GETFL) & O_NONBLOCK, 0);
        const int slave = openSlave(pty);
        ASSERT_GE(slave, 0);

        // Bytes a cooked terminal would translate or act on: CR, LF, ^C, ^D, DEL, 0xFF.
        const std::array<std::uint8_t, 6> bytes{0x0d, 0x0a, 0x03, 0x04, 0x7f, 0xff};
        for (const std::uint8_t b : bytes)
            ASSERT_TRUE(writeMasterByte(pty.masterFd(), b, 1000));
        EXPECT_EQ(readBytes(slave, bytes.size()), std::string(bytes.begin(), bytes.end()));
        EXPECT_FALSE(readable(pty.masterFd(), 50)) << "the slave echoed";
        // An answer and the stray byte after it, given in one write.
        ASSERT_TRUE(writeMasterBytes(pty.masterFd(), bytes.data(), 2, 1000));
        EXPECT_EQ(readBytes(slave, 2), "\r\n");

        const std::uint8_t answer = 0x0d;
        ASSERT_EQ(::write(slave, &answer, 1), 1);
        EXPECT_EQ(readBytes(pty.masterFd(), 1), "\r");
        ::close(slave);
    }
}

// Held, the pty counts what the station has not read and its master does not hang up when the
// station closes the port; released, the master hangs up until a station opens the port.
TEST(Pty, HoldingTheSlaveDecidesWhetherTheMasterHangsUp)
{
    Pty held(SlaveHold::Held);
    Pty released(SlaveHold::Released);
    std::string error;
    ASSERT_TRUE(held.open(error)) << error;
    ASSERT_TRUE(released.open(error)) << error;

    ASSERT_TRUE(writeMasterByte(held.masterFd(), 0x42, 1000));
    ASSERT_TRUE(writeMasterByte(held.masterFd(), 0x43, 1000));
    for (int i = 0; i < 5000 && held.unreadBySlave() < 2; ++i)
        ::usleep(1000);
    EXPECT_EQ(held.unreadBySlave(), 2);
    EXPECT_EQ(released.unreadBySlave(), -1);

    pollfd p{held.masterFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0);
    pollfd q{released.masterFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&q, 1, 0), 1);
    EXPECT_NE(q.revents & POLLHUP, 0);

    const int station = openSlave(released);
    ASSERT_GE(station, 0);
    q.revents = 0;
    EXPECT_EQ(::poll(&q, 1, 0), 0);
    ::close(station);

    // Reopening starts over on a new pty; closing leaves nothing open.
    ASSERT_TRUE(held.open(error)) << error;
    EXPECT_EQ(held.unreadBySlave(), 0);
    held.close();
    EXPECT_EQ(held.masterFd(), -1);
    EXPECT_EQ(held.unreadBySlave(), -1);
}

// Whether the slave is in exclusive mode: seen through a descriptor of its own, which only a
// privileged process gets while the mode is on.
bool slaveExclusive(const Pty& pty)
{
    const int fd = openSlave(pty);
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool known = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return known && exclusive != 0;
}

// A station program killed while it held the port leaves the exclusive mode on the pty; the
// held slave clears it once nobody holds the port's lock, and never under a live holder.
TEST(Pty, AStaleExclusiveModeIsClearedOnlyWithoutALockHolder)
{
    Pty pty(SlaveHold::Held);
    std::string error;
    ASSERT_TRUE(pty.open(error)) << error;
    const int station = openSlave(pty);
    ASSERT_GE(station, 0);
    ASSERT_EQ(::flock(station, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::ioctl(station, TIOCEXCL), 0);
    pty.releaseStaleExclusive();
    EXPECT_TRUE(slaveExclusive(pty)) << "cleared under a live holder";

    ::close(station); // as a SIGKILL leaves it: the lock gone with the descriptor, the mode on
    EXPECT_TRUE(slaveExclusive(pty));
    pty.releaseStaleExclusive();
    EXPECT_FALSE(slaveExclusive(pty));
    const int next = openSlave(pty);
    ASSERT_GE(next, 0);
    EXPECT_EQ(::flock(next, LOCK_EX | LOCK_NB), 0) << "the clearing kept the lock";
    ::close(next);

    Pty released(SlaveHold::Released);
    ASSERT_TRUE(released.open(error)) << error;
    released.releaseStaleExclusive(); // no slave of its own: nothing to clear through
}

TEST(Pty, WritingToAClosedMasterFails)
{
    Pty pty(SlaveHold::Held);
    std::string error;
    ASSERT_TRUE(pty.open(error)) << error;
    const int fd = pty.masterFd();
    pty.closeMaster();
    EXPECT_FALSE(writeMasterByte(fd, 0x42, 10));
    EXPECT_EQ(pty.masterFd(), -1);
}

} // namespace
} // namespace box
