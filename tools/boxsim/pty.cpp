/*
 * Opens a pty pair for the simulator: the master it serves and a slave descriptor it holds itself.
 * open() sets the slave to raw mode and the master to non-blocking, and closes whatever it had
 * opened when a step fails.
 */
#include "tools/boxsim/pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace boxsim
{

Pty::~Pty()
{
    close();
}

bool Pty::open(std::string& error)
{
    close();
    // The message is built before close(), which may change errno.
    const auto fail = [&](const char* what)
    {
        error = std::string(what) + ": " + std::strerror(errno);
        close();
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
    {
        return fail("posix_openpt");
    }
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
    {
        return fail("grantpt/unlockpt");
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0)
    {
        return fail("ptsname");
    }
    slavePath_ = name;
    heldSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (heldSlave_ < 0)
    {
        return fail("open slave");
    }
    // Raw mode keeps the line discipline from echoing, translating or buffering by line, any of
    // which would corrupt binary commands.
    termios tio{};
    if (::tcgetattr(heldSlave_, &tio) != 0)
    {
        return fail("tcgetattr");
    }
    ::cfmakeraw(&tio);
    if (::tcsetattr(heldSlave_, TCSANOW, &tio) != 0)
    {
        return fail("tcsetattr");
    }
    const int flags = ::fcntl(master_, F_GETFL);
    if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        return fail("fcntl");
    }
    return true;
}

void Pty::closeMaster()
{
    // Setting -1 makes a second call harmless, as after a hang-up.
    if (master_ >= 0)
    {
        ::close(master_);
        master_ = -1;
    }
}

// Bytes written to the master that the slave side has not read yet, or -1 if that cannot be told.
int Pty::unreadBySlave() const
{
    int count = 0;
    return heldSlave_ >= 0 && ::ioctl(heldSlave_, FIONREAD, &count) == 0 ? count : -1;
}

void Pty::close()
{
    closeMaster();
    if (heldSlave_ >= 0)
    {
        ::close(heldSlave_);
        heldSlave_ = -1;
    }
}

} // namespace boxsim
