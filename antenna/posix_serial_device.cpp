// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/posix_serial_device.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace antenna
{
namespace
{

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, never negative.
int remainingMs(SteadyClock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `fd` until `deadline`, retrying on EINTR.
// Returns the revents, 0 on timeout, -1 on a poll error.
int pollUntil(int fd, short events, SteadyClock::time_point deadline)
{
    for (;;)
    {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remainingMs(deadline));
        if (n > 0)
            return p.revents;
        if (n == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

constexpr short hangUpEvents = POLLHUP | POLLERR | POLLNVAL;

// Gives up the exclusive mode before the close. A pseudo-terminal keeps the mode after its
// last close for as long as its master lives, which would keep every later open out.
void releaseExclusive(int fd) noexcept
{
    (void)::ioctl(fd, TIOCNXCL);
}

// The descriptor of the port open now, for a write from a signal handler; -1 when none is.
std::atomic<int> openDescriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

PosixSerialDevice::PosixSerialDevice(std::string directory) : directory_(std::move(directory)) {}

PosixSerialDevice::~PosixSerialDevice()
{
    close();
}

std::string PosixSerialDevice::portPath(int port, const std::string& directory)
{
    if (port != 1 && port != 2)
        return {};
    const std::string name = "COM" + std::to_string(port);
    const std::string local = directory.empty() ? name : directory + "/" + name;
    struct stat st
    {
    };
    if (::lstat(local.c_str(), &st) == 0)
        return local;
    return port == 1 ? "/dev/ttyS0" : "/dev/ttyS1";
}

bool PosixSerialDevice::open(int port)
{
    const std::string path = portPath(port, directory_);
    if (path.empty())
    {
        close();
        inUse_ = false;
        return false;
    }
    return openPath(path);
}

bool PosixSerialDevice::openPath(const std::string& path)
{
    close();
    inUse_ = false;
    // Non-blocking: the open must not wait for a carrier, and reads and writes are bounded by
    // poll instead.
    int fd;
    do
    {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        // EBUSY: another program holds the port exclusively (TIOCEXCL).
        inUse_ = errno == EBUSY;
        return false;
    }
    // One program per port: the lock goes with the descriptor however the holder ends; the
    // exclusive mode also keeps out programs that do not lock. Nothing of the port is touched
    // before both are ours, so a second program neither changes the settings nor drops the
    // input of the one that holds the port.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        inUse_ = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    if (::ioctl(fd, TIOCEXCL) != 0)
    {
        ::close(fd);
        return false;
    }

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
    {
        releaseExclusive(fd);
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0 ||
        ::tcsetattr(fd, TCSANOW, &tio) != 0)
    {
        releaseExclusive(fd);
        ::close(fd);
        return false;
    }

    // RTS is not raised. A pseudo-terminal has no modem lines and refuses this: ignored.
    int rts = TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &rts);

    // Input left over from before the open is not ours.
    (void)::tcflush(fd, TCIFLUSH);
    fd_ = fd;
    openDescriptor.store(fd);
    return true;
}

bool PosixSerialDevice::writeByte(std::uint8_t b)
{
    if (fd_ < 0)
        return false;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(writeTimeoutMs);
    for (;;)
    {
        const ssize_t n = ::write(fd_, &b, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const int ev = pollUntil(fd_, POLLOUT, deadline);
            if (ev > 0 && (ev & POLLOUT) != 0 && (ev & hangUpEvents) == 0)
                continue;
        }
        return false;
    }
}

std::optional<std::uint8_t> PosixSerialDevice::readByte(int timeoutMs)
{
    if (fd_ < 0)
        return std::nullopt;
    const auto deadline =
        SteadyClock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;)
    {
        std::uint8_t b = 0;
        const ssize_t n = ::read(fd_, &b, 1);
        if (n == 1)
            return b;
        if (n == 0)
        {
            // End of file: the other side has hung up.
            return std::nullopt;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return std::nullopt;
        const int ev = pollUntil(fd_, POLLIN, deadline);
        if (ev <= 0)
            return std::nullopt; // timeout or poll error
        if ((ev & POLLIN) == 0)
            return std::nullopt; // hang-up or error without data
        // Data (perhaps with a hang-up behind it): read it on the next turn.
    }
}

int PosixSerialDevice::waitingCount()
{
    if (fd_ < 0)
        return -1;
    pollfd p{fd_, POLLIN, 0};
    int ready;
    do
    {
        ready = ::poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0 || (ready > 0 && (p.revents & hangUpEvents) != 0))
        return -1;
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0)
        return -1;
    return count;
}

void PosixSerialDevice::close()
{
    if (fd_ >= 0)
    {
        openDescriptor.store(-1);
        releaseExclusive(fd_);
        ::close(fd_);
        fd_ = -1;
    }
}

void PosixSerialDevice::writeFromSignalHandler(const std::uint8_t* bytes,
                                               std::size_t count) noexcept
{
    const int fd = openDescriptor.load();
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, bytes, count);
    (void)written;
    // The process ends right after: give the line up to 200 ms to take the bytes out of the
    // output queue (2 ms at 9600 bit/s), so that a close does not drop them.
    for (int waited = 0; waited < 200; ++waited)
    {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0)
            break;
        const timespec oneMs{0, 1000000};
        nanosleep(&oneMs, nullptr);
    }
    releaseExclusive(fd);
}

} // namespace antenna
