// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/pty_link.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace box
{
namespace
{

// More than a record ever holds; a longer file is not one of ours.
constexpr std::size_t recordLimitBytes = 4096;

// Attempts at locking the record while other tools remove and create it in between.
constexpr int lockAttempts = 5;

struct Record
{
    std::string program;
    long pid = 0;
    std::string target; // empty when the owner has not linked anything yet
};

std::string reason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The record in `fd`; an unreadable or malformed one gives an empty record.
Record readRecord(int fd)
{
    std::string text(recordLimitBytes, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    Record r;
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size())
        return r;
    text.resize(static_cast<std::size_t>(n));
    std::istringstream in(text);
    if (!(in >> r.program >> r.pid) || r.pid <= 0)
        return {};
    in >> r.target;
    return r;
}

bool writeRecord(int fd, const std::string& program, const std::string& target)
{
    const std::string text =
        program + " " + std::to_string(::getpid()) + (target.empty() ? "" : " " + target) + "\n";
    return ::ftruncate(fd, 0) == 0 &&
           ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// Where `link` points, in `target`; false when it is no symbolic link or cannot be read.
bool readLink(const std::string& link, std::string& target)
{
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size())
        return false;
    target.assign(buffer.data(), static_cast<std::size_t>(n));
    return true;
}

// A pseudo-terminal slave that no longer exists: devpts removes /dev/pts/N with its master, so
// a link there serves nobody; it is what a killed tool leaves when its record is gone too.
bool isVanishedPty(const std::string& target)
{
    const std::string prefix = "/dev/pts/";
    if (target.compare(0, prefix.size(), prefix) != 0 || target.size() == prefix.size() ||
        target.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
        return false;
    struct stat st
    {
    };
    return ::lstat(target.c_str(), &st) != 0 && errno == ENOENT;
}

} // namespace

std::string ownerRecordPath(const std::string& link)
{
    const std::filesystem::path p(link);
    const std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..")
        return {};
    return (p.parent_path() / ("." + name + ".owner")).string();
}

PtyLink::~PtyLink()
{
    release();
}

bool PtyLink::claim(const std::string& link, bool force, std::string& error)
{
    release();
    const std::string record = ownerRecordPath(link);
    if (record.empty())
    {
        error = "the link " + link + " has no file name";
        return false;
    }

    // Lock the record that is in place now: one removed by its owner between our open and our
    // lock is not the one the next tool will look at.
    int fd = -1;
    for (int attempt = 0; attempt < lockAttempts && fd < 0; ++attempt)
    {
        fd = ::open(record.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
        {
            error = reason("cannot write " + record);
            return false;
        }
        struct stat opened
        {
        };
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        {
            ::close(fd);
            error = record + " is not an owner record of a link";
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            const int lockError = errno;
            const Record owner = readRecord(fd);
            ::close(fd);
            if (lockError != EWOULDBLOCK)
            {
                errno = lockError;
                error = reason("cannot lock " + record);
                return false;
            }
            error = link + " is in use by " +
                    (owner.program.empty()
                         ? std::string("another program")
                         : owner.program + " (pid " + std::to_string(owner.pid) + ")");
            return false;
        }
        struct stat now
        {
        };
        if (::stat(record.c_str(), &now) != 0 || !sameFile(now, opened))
        {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
    {
        error = "cannot lock " + record + ": it keeps being replaced";
        return false;
    }
    recordFd_ = fd;
    link_ = link;
    record_ = record;

    // The lock is ours, so whoever wrote the record has ended.
    const Record previous = readRecord(fd);
    struct stat st
    {
    };
    if (::lstat(link.c_str(), &st) != 0)
    {
        if (errno == ENOENT)
            return true;
        error = reason("cannot look at " + link);
        dropRecord();
        return false;
    }
    std::string current;
    if (!S_ISLNK(st.st_mode) || !readLink(link, current))
    {
        error = link + " exists and is not a symbolic link: kept";
        dropRecord();
        return false;
    }
    if ((!previous.target.empty() && previous.target == current) || isVanishedPty(current) || force)
    {
        replaced_ = current;
        // Until make() this process answers for that link: one that dies now leaves it
        // recognisable as a dead tool's to the next.
        if (!writeRecord(fd, program_, current))
        {
            error = reason("cannot write " + record);
            dropRecord();
            return false;
        }
        return true;
    }
    error = link + " is a link to " + current +
            " that no bridge or simulator made: kept (--force-link replaces it)";
    dropRecord();
    return false;
}

bool PtyLink::make(const std::string& target, std::string& error)
{
    if (recordFd_ < 0)
    {
        error = "no link claimed";
        return false;
    }
    if (!writeRecord(recordFd_, program_, target))
    {
        error = reason("cannot write " + record_);
        return false;
    }
    std::string current;
    if (!replaced_.empty() && readLink(link_, current) && current == replaced_)
        ::unlink(link_.c_str());
    if (::symlink(target.c_str(), link_.c_str()) != 0)
    {
        error = reason("cannot link " + link_);
        return false;
    }
    replaced_.clear();
    target_ = target;
    return true;
}

void PtyLink::release()
{
    if (recordFd_ < 0)
        return;
    std::string current;
    if (!target_.empty() && readLink(link_, current) && current == target_)
        ::unlink(link_.c_str());
    dropRecord();
}

void PtyLink::dropRecord()
{
    struct stat held
    {
    };
    struct stat now
    {
    };
    if (::fstat(recordFd_, &held) == 0 && ::stat(record_.c_str(), &now) == 0 && sameFile(held, now))
        ::unlink(record_.c_str());
    ::close(recordFd_);
    recordFd_ = -1;
    link_.clear();
    record_.clear();
    replaced_.clear();
    target_.clear();
}

} // namespace box
