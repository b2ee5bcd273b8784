// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/pty.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace box
{
namespace
{

// Creates and closes the pseudo-terminal pair, writes bytes to its master side and turns stop
// signals into a flag. Opening builds the pair step by step, and a failure at any step closes what
// was opened so far. The master ends up non-blocking, so the write functions poll for room when it
// is full. The flag is shared by the whole process and is not cleared here once raised.
std::atomic<bool> stopRequested{false};

extern "C" void onStopSignal(int)
{
    // A signal handler may do very little; setting a lock-free atomic is allowed, and the program
    // acts on it later.
    stopRequested.store(true);
}

} // namespace

Pty::~Pty()
{
    close();
}

bool Pty::open(std::string& error)
{
    close();
    // The message is built before close(), which could overwrite errno.
    const auto fail = [&](const char* what)
    {
        error = std::string(what) + ": " + std::strerror(errno);
        close();
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("grantpt/unlockpt");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0)
        return fail("ptsname");
    slavePath_ = name;
    heldSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (heldSlave_ < 0)
        return fail("open slave");
    termios tio{};
    if (::tcgetattr(heldSlave_, &tio) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&tio);
    if (::tcsetattr(heldSlave_, TCSANOW, &tio) != 0)
        return fail("tcsetattr");
    // The slave can be let go only now, because setting raw mode needed an open descriptor on it.
    if (hold_ == SlaveHold::Released)
    {
        ::close(heldSlave_);
        heldSlave_ = -1;
    }
    // The present flags are read first so that adding O_NONBLOCK does not drop the others.
    const int flags = ::fcntl(master_, F_GETFL);
    if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl");
    return true;
}

void Pty::closeMaster()
{
    if (master_ >= 0)
    {
        ::close(master_);
        master_ = -1;
    }
}

int Pty::unreadBySlave() const
{
    int count = 0;
    return heldSlave_ >= 0 && ::ioctl(heldSlave_, FIONREAD, &count) == 0 ? count : -1;
}

void Pty::releaseStaleExclusive()
{
    int exclusive = 0;
    // The mode is checked before the lock is tried, so a port that is not exclusive is never
    // locked here, even briefly.
    if (heldSlave_ < 0 || ::ioctl(heldSlave_, TIOCGEXCL, &exclusive) != 0 || exclusive == 0)
        return;
    // A program that holds the port keeps its lock until it has cleared the mode itself.
    if (::flock(heldSlave_, LOCK_EX | LOCK_NB) == 0)
    {
        (void)::ioctl(heldSlave_, TIOCNXCL);
        (void)::flock(heldSlave_, LOCK_UN);
    }
}

void Pty::close()
{
    // slavePath_ is left as it was, so it can still name the old slave after closing.
    closeMaster();
    if (heldSlave_ >= 0)
    {
        ::close(heldSlave_);
        heldSlave_ = -1;
    }
}

bool writeMasterByte(int fd, std::uint8_t b, int timeoutMs)
{
    return writeMasterBytes(fd, &b, 1, timeoutMs);
}

bool writeMasterBytes(int fd, const std::uint8_t* bytes, std::size_t count, int timeoutMs)
{
    while (count > 0)
    {
        const ssize_t n = ::write(fd, bytes, count);
        if (n > 0)
        {
            bytes += n;
            count -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd p{fd, POLLOUT, 0};
            // The timeout starts anew for each wait, so a slow reader can stretch the whole call
            // beyond timeoutMs. A timeout or an interrupted poll ends it with false, and some of
            // the bytes may already have been written by then.
            if (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLOUT) != 0)
                continue;
        }
        return false;
    }
    return true;
}

const std::atomic<bool>& installStopSignals()
{
    struct sigaction sa
    {
    };
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: poll returns at once with EINTR
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // With SIGPIPE ignored, writing to a pipe or socket without a reader fails with EPIPE instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    return stopRequested;
}

} // namespace box
