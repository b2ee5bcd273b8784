/*
 * Creates the pseudo-terminal and manages the symlink that gives it a fixed name. open() sets raw
 * mode through a slave descriptor held only for that, and leaves a non-blocking master. makeLink()
 * then points the name at the slave's path, and removeLink() takes it away only while it still
 * points there.
 */
#include "tools/bridge/link_pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace bridge
{

LinkPty::~LinkPty()
{
    close();
}

bool LinkPty::open(std::string& error)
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
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
    {
        return fail("open slave");
    }
    termios tio{};
    // cfmakeraw returns nothing, so the comma expression supplies the true that keeps the chain
    // going.
    const bool raw = ::tcgetattr(slave, &tio) == 0 && (::cfmakeraw(&tio), true) &&
                     ::tcsetattr(slave, TCSANOW, &tio) == 0;
    ::close(slave);
    if (!raw)
    {
        return fail("raw mode");
    }
    const int flags = ::fcntl(master_, F_GETFL);
    if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        return fail("fcntl");
    }
    return true;
}

void LinkPty::close()
{
    if (master_ >= 0)
    {
        ::close(master_);
        // Makes a second close() do nothing; open() and the destructor both call it.
        master_ = -1;
    }
}

bool makeLink(const std::string& target, const std::string& link, std::string& error)
{
    struct stat st
    {
    };
    // lstat looks at the link itself, so a dangling link is found and replaced too.
    if (::lstat(link.c_str(), &st) == 0)
    {
        if (!S_ISLNK(st.st_mode))
        {
            error = link + " exists and is not a symlink";
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(target.c_str(), link.c_str()) != 0)
    {
        error = "cannot link " + link + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void removeLink(const std::string& target, const std::string& link)
{
    char buffer[256];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    // readlink writes no terminating zero; n gives the length.
    if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target)
    {
        ::unlink(link.c_str());
    }
}

} // namespace bridge
