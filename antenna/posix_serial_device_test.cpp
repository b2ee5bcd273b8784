// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/posix_serial_device.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace antenna
{
namespace
{

namespace fs = std::filesystem;

// Upper bound in ms for a wait that is expected to succeed; such a wait ends as soon as the data
// is there, so only a failing test spends it in full.
constexpr int timeoutMs = 2000;

fs::path makeScratchDir()
{
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real name
    // afterwards. On failure the path returned is empty, which SetUp checks.
    std::string pattern = (fs::temp_directory_path() / "serialXXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

// The test plays the box on the master side of a pseudo-terminal; COM1 in a scratch directory
// links to its slave.
class PosixSerialDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body but not TearDown, so the cleanup has to
        // cope with a half-built fixture.
        ASSERT_FALSE(dir.empty());
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        // The slave can be opened only after grantpt and unlockpt.
        ASSERT_EQ(::unlockpt(master), 0);
        // ptsname returns a pointer to static storage; the string keeps a copy.
        slave = ::ptsname(master);
        fs::create_symlink(slave, dir / "COM1");
    }

    void TearDown() override
    {
        device.close();
        closeMaster();
        // Removes the COM1 link itself, not the pty it points to.
        fs::remove_all(dir);
    }

    void closeMaster()
    {
        if (master >= 0)
        {
            ::close(master);
            // Marks the descriptor as gone, so that TearDown does not close it a second time after
            // a test has hung up.
            master = -1;
        }
    }

    // Reads `n` bytes from the master side, waiting a bounded time.
    std::vector<std::uint8_t> masterRead(std::size_t n)
    {
        std::vector<std::uint8_t> got;
        while (got.size() < n)
        {
            pollfd p{master, POLLIN, 0};
            // The bound applies to each chunk anew. On timeout the bytes so far are returned, and
            // the caller's comparison shows what is missing.
            if (::poll(&p, 1, timeoutMs) <= 0)
                break;
            std::uint8_t buffer[512];
            // Asks for no more than is still wanted, so surplus bytes stay queued for the next
            // call.
            const ssize_t k = ::read(master, buffer, std::min(sizeof buffer, n - got.size()));
            if (k <= 0)
                break;
            got.insert(got.end(), buffer, buffer + k);
        }
        return got;
    }

    void masterWrite(const std::vector<std::uint8_t>& bytes)
    {
        // A fatal assertion in a helper leaves only the helper; the test that called it goes on.
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Must be declared before `device`, whose initialiser reads it. The COM1 link may come later,
    // in SetUp, because the device looks the name up at each open.
    fs::path dir = makeScratchDir();
    int master = -1;
    std::string slave;
    PosixSerialDevice device{dir.string()};
};

TEST_F(PosixSerialDeviceTest, PortPaths)
{
    // portPath asks only whether the name exists, so a plain file is enough here.
    std::ofstream(dir / "COM2").put('x');
    struct Case
    {
        int port;
        std::string path;
    };
    const Case cases[] = {
        {1, (dir / "COM1").string()}, {2, (dir / "COM2").string()}, {0, ""}, {3, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(PosixSerialDevice::portPath(c.port, dir.string()), c.path);
    }
    const fs::path empty = dir / "empty";
    fs::create_directory(empty);
    // With neither name in the directory the system path is returned, whether or not that device
    // exists.
    EXPECT_EQ(PosixSerialDevice::portPath(1, empty.string()), "/dev/ttyS0");
    EXPECT_EQ(PosixSerialDevice::portPath(2, empty.string()), "/dev/ttyS1");
}

TEST_F(PosixSerialDeviceTest, OpenFailsCleanly)
{
    PosixSerialDevice d(dir.string());
    std::ofstream(dir / "COM2").put('x'); // a plain file is no serial port
    // The plain file can be opened and locked; it is the request for exclusive mode that fails, as
    // it is no terminal.
    EXPECT_FALSE(d.open(2));
    EXPECT_FALSE(d.isOpen());
    // Port 3 has no path, so nothing is opened, and the calls below meet a closed device and fail
    // without waiting.
    EXPECT_FALSE(d.open(3));
    EXPECT_FALSE(d.writeByte(1));
    EXPECT_EQ(d.readByte(0), std::nullopt);
    EXPECT_EQ(d.waitingCount(), -1);
}

TEST_F(PosixSerialDeviceTest, SetsRawNineSixHundredEightNOne)
{
    ASSERT_TRUE(device.open(1));
    EXPECT_TRUE(device.isOpen());
    // The settings stay with the pty; the port is closed first, as it keeps others out.
    device.close();
    // The master is still open, which keeps the pty and its settings alive between the two opens.
    const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(::cfgetispeed(&t), B9600);
    EXPECT_EQ(::cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
}

// Whether the pty's slave is in exclusive mode: seen through a descriptor of its own, which
// only a privileged process gets while the mode is on.
bool slaveExclusive(const std::string& slave)
{
    const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // An unprivileged process is turned away with EBUSY and has its answer here; a privileged one
    // gets in and must ask for the mode below.
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool known = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return known && exclusive != 0;
}

// One program per port: a second open of a held port is refused as in use and leaves the first
// one's settings and unread input alone; the port is free again once closed, the exclusive mode
// included, which a pty would otherwise keep after the last close.
TEST_F(PosixSerialDeviceTest, ASecondOpenOfAHeldPortIsRefused)
{
    ASSERT_TRUE(device.open(1));
    EXPECT_FALSE(device.portInUse());
    EXPECT_TRUE(slaveExclusive(slave));
    masterWrite({0x5a});
    // waitingCount does not wait, so the byte is given up to 1000 turns of 1 ms to arrive.
    for (int i = 0; i < 1000 && device.waitingCount() < 1; ++i)
        ::usleep(1000);

    PosixSerialDevice second(dir.string());
    for (const bool byPort : {true, false})
    {
        SCOPED_TRACE(byPort ? "COM1" : "the pty itself");
        EXPECT_FALSE(byPort ? second.open(1) : second.openPath(slave));
        // Holds on both routes to a refusal: the open itself fails with EBUSY, or, for a
        // privileged process, the lock is refused.
        EXPECT_TRUE(second.portInUse());
        EXPECT_FALSE(second.isOpen());
        EXPECT_FALSE(second.writeByte(0x01));
    }
    // A successful open flushes the input, so a refused one must stop before that step: the 0x5a
    // is still counted.
    EXPECT_EQ(device.waitingCount(), 1) << "the refused open dropped the holder's input";
    EXPECT_EQ(device.readByte(timeoutMs), 0x5a);
    ASSERT_TRUE(device.writeByte(160));
    EXPECT_EQ(masterRead(1), std::vector<std::uint8_t>{160});

    device.close();
    EXPECT_FALSE(slaveExclusive(slave));
    ASSERT_TRUE(second.open(1));
    EXPECT_FALSE(second.portInUse());
    // The roles are swapped, to show that the port passed fully to the second device.
    EXPECT_FALSE(device.open(1));
    EXPECT_TRUE(device.portInUse());
    second.close();

    // A port that cannot be opened for another reason is not in use.
    EXPECT_FALSE(second.open(3));
    EXPECT_FALSE(second.portInUse());
    EXPECT_FALSE(second.openPath((dir / "missing").string()));
    EXPECT_FALSE(second.portInUse());
}

TEST_F(PosixSerialDeviceTest, EveryByteValuePassesUnchangedBothWays)
{
    ASSERT_TRUE(device.open(1));
    std::vector<std::uint8_t> all(256);
    // The range includes values a terminal in its usual mode would alter or swallow: 3 raises a
    // signal, 10 goes out as 13 10, 13 comes in as 10, and 17 and 19 steer the flow.
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (const std::uint8_t b : all)
        ASSERT_TRUE(device.writeByte(b));
    EXPECT_EQ(masterRead(256), all);

    masterWrite(all);
    std::vector<std::uint8_t> got;
    for (int i = 0; i < 256; ++i)
    {
        const auto b = device.readByte(timeoutMs);
        // Stops at the first missing byte, so a loss costs one timeout and not one for every byte
        // left.
        if (!b)
            break;
        got.push_back(*b);
    }
    EXPECT_EQ(got, all);
}

TEST_F(PosixSerialDeviceTest, OneCommandByteOneAnswerByte)
{
    ASSERT_TRUE(device.open(1));
    ASSERT_TRUE(device.writeByte(224));
    EXPECT_EQ(masterRead(1), std::vector<std::uint8_t>{0xE0});
    // 0 means open with nothing to read; a failure would be -1.
    EXPECT_EQ(device.waitingCount(), 0);
    masterWrite({0x35});
    EXPECT_EQ(device.readByte(timeoutMs), 0x35);
}

TEST_F(PosixSerialDeviceTest, ReadTimesOutWhenNothingComes)
{
    ASSERT_TRUE(device.open(1));
    EXPECT_EQ(device.readByte(20), std::nullopt);
    // A timeout of 0 looks once and returns without waiting.
    EXPECT_EQ(device.readByte(0), std::nullopt);
    EXPECT_TRUE(device.isOpen());
}

TEST_F(PosixSerialDeviceTest, CountsWaitingBytes)
{
    ASSERT_TRUE(device.open(1));
    masterWrite({7, 8, 9});
    for (int i = 0; i < 1000 && device.waitingCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(device.waitingCount(), 3);
    EXPECT_EQ(device.readByte(timeoutMs), 7);
    EXPECT_EQ(device.waitingCount(), 2);
}

TEST_F(PosixSerialDeviceTest, InputFromBeforeTheOpenIsDropped)
{
    // The holder takes neither the lock nor the exclusive mode, so the device can still open the
    // port.
    const int holder = ::open(slave.c_str(), O_RDWR | O_NOCTTY); // keeps the pty's queue alive
    ASSERT_GE(holder, 0);
    // Raw mode makes the two bytes readable at once; in line mode they would not count as input
    // until a line end came.
    termios t{};
    ::tcgetattr(holder, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(holder, TCSANOW, &t);
    masterWrite({1, 2});
    // Lets the bytes reach the slave's queue before the open; any that came after its flush would
    // be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(device.open(1));
    EXPECT_EQ(device.waitingCount(), 0);
    ::close(holder);
}

TEST_F(PosixSerialDeviceTest, HangUpIsAFailureNotAWait)
{
    ASSERT_TRUE(device.open(1));
    // Closing the master hangs up the slave while the device still has its descriptor open.
    closeMaster();
    // Each of these returns at once with a failure; none waits out its timeout for ever.
    EXPECT_EQ(device.readByte(timeoutMs), std::nullopt);
    EXPECT_EQ(device.readByte(timeoutMs), std::nullopt);
    EXPECT_EQ(device.waitingCount(), -1);
    EXPECT_FALSE(device.writeByte(150));
}

TEST_F(PosixSerialDeviceTest, ReopensAfterClose)
{
    ASSERT_TRUE(device.open(1));
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.writeByte(1));
    // Works only because close gave up the exclusive mode; the pty lives on through its master and
    // would have kept it.
    ASSERT_TRUE(device.open(1));
    ASSERT_TRUE(device.writeByte(150));
    EXPECT_EQ(masterRead(1), std::vector<std::uint8_t>{150});
}

// Empty but needed: an ignored signal would not interrupt poll, and the default action of SIGUSR1
// ends the process.
extern "C" void ignoreSignal(int) {}

TEST_F(PosixSerialDeviceTest, SignalDuringTheWaitDoesNotEndIt)
{
    struct sigaction sa
    {
    };
    struct sigaction old
    {
    };
    sa.sa_handler = ignoreSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no restart: poll returns EINTR
    ASSERT_EQ(::sigaction(SIGUSR1, &sa, &old), 0);

    ASSERT_TRUE(device.open(1));
    // Taken before the thread starts, so that the signal goes to the thread waiting in readByte.
    const pthread_t reader = ::pthread_self();
    std::thread box(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::pthread_kill(reader, SIGUSR1);
            // The byte follows about 100 ms after the start, well inside the 2000 ms, which the
            // retried poll still counts from the first call.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::uint8_t b = 0x42;
            (void)::write(master, &b, 1);
        });
    const auto got = device.readByte(timeoutMs);
    // Joined before the old action is restored, so the signal cannot arrive under the default
    // action.
    box.join();
    ::sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(got, 0x42);
}

} // namespace
} // namespace antenna
