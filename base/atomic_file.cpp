// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base
{
namespace
{

// Writes a file's text either through a temporary file that then takes the target's name, or over
// the existing file in place, and reports the failing step with its errno. The atomic way resolves
// the target, clears leftovers of ended writers, creates a uniquely named file, then sets its
// bits, writes, flushes, closes and commits in that order. The names it builds and the parser that
// recognises leftovers have to agree on one format. In-place rewriting makes no temporary and
// instead keeps the overwritten bytes to undo a short write.
constexpr int maxNameAttempts = 100;

// Atomic, so two threads writing the same file at once get different names although they share a
// pid.
std::atomic<unsigned> temporaryCount{0};

struct PathParts
{
    std::string directory; // "." for a bare name
    std::string prefix;    // the directory with its slash, "" for a bare name
    std::string name;
};

// Cuts at the last slash: "a/b" gives "a", "a/" and "b"; "/b" gives "/", "/" and "b". A path
// ending in a slash has an empty name.
PathParts splitPath(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", "", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(0, slash + 1),
            path.substr(slash + 1)};
}

// Tests the half-open range [from, to). An empty range fails, so a name with a number left out is
// rejected.
bool allOf(const std::string& s, std::string::size_type from, std::string::size_type to,
           const char* set)
{
    if (from >= to)
        return false;
    for (std::string::size_type i = from; i < to; ++i)
        if (std::strchr(set, s[i]) == nullptr)
            return false;
    return true;
}

// The pid in a temporary's name ".<name>.<pid>.<count>.<8 hex>.tmp", or 0 when the entry is
// not named so.
pid_t temporaryWriter(const std::string& entry, const std::string& name)
{
    const std::string head = "." + name + ".";
    const std::string tail = ".tmp";
    // The size goes first: it keeps head and tail from overlapping and the subtraction from
    // wrapping below zero.
    if (entry.size() < head.size() + tail.size() || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string::size_type end = entry.size() - tail.size();
    const std::string::size_type pidEnd = entry.find('.', head.size());
    if (pidEnd == std::string::npos || pidEnd >= end)
        return 0;
    const std::string::size_type countEnd = entry.find('.', pidEnd + 1);
    const char* const digits = "0123456789";
    // The last dot and eight hex digits make 9. A pid of at most nine digits, up to 999999999,
    // fits a 32-bit pid_t and keeps stol from throwing.
    if (countEnd == std::string::npos || end - countEnd != 9 ||
        !allOf(entry, head.size(), pidEnd, digits) || !allOf(entry, pidEnd + 1, countEnd, digits) ||
        !allOf(entry, countEnd + 1, end, "0123456789abcdef") || pidEnd - head.size() > 9)
        return 0;
    return static_cast<pid_t>(std::stol(entry.substr(head.size(), pidEnd - head.size())));
}

} // namespace

int removeStaleTemporaries(const std::string& path)
{
    const PathParts parts = splitPath(path);
    if (parts.name.empty())
        return 0;
    DIR* dir = ::opendir(parts.directory.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(dir))
    {
        const std::string entry = e->d_name;
        const pid_t writer = temporaryWriter(entry, parts.name);
        // A 0 must not reach kill(), where it means the caller's whole process group. This
        // process' own files are skipped because another of its threads may be writing one.
        if (writer <= 0 || writer == ::getpid())
            continue;
        // A process of that pid, even one of another user (EPERM), may be writing it still.
        if (::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        const std::string stale = parts.prefix + entry;
        struct stat info
        {
        };
        // lstat looks at the entry itself, so a link with such a name stays. A file that cannot be
        // removed is just not counted.
        if (::lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(stale.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        // A write may take only part: if 4 of 10 bytes went out, the next turn sends 6 from offset
        // 4.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

AtomicWrite writeFileAtomically(const std::string& givenPath, const std::string& text,
                                const AtomicOptions& options)
{
    AtomicWrite result;
    // Takes errno as it stands, so no call that could change it may come between the failing step
    // and this.
    const auto fail = [&](WriteStep step)
    {
        result.failed = step;
        result.error = errno;
        return result;
    };
    result.target = givenPath;
    struct stat link
    {
    };
    // A path where nothing exists yet fails lstat and goes on as an ordinary new file.
    if (options.followLink && ::lstat(givenPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    {
        char resolved[PATH_MAX];
        if (::realpath(givenPath.c_str(), resolved) == nullptr)
            return fail(WriteStep::Create);
        result.target = resolved;
        // Only a file is replaced so: never a device, a FIFO or a directory the link names.
        struct stat target
        {
        };
        if (::stat(resolved, &target) != 0)
            return fail(WriteStep::Create);
        if (!S_ISREG(target.st_mode))
        {
            // stat() succeeded, so errno has to be set by hand for fail() to report.
            errno = EINVAL;
            return fail(WriteStep::Create);
        }
    }
    const std::string& path = result.target;
    // Split only after a link is resolved: the temporary must lie beside the real file, as rename
    // and link do not work across file systems.
    const PathParts parts = splitPath(path);
    const std::string& directory = parts.directory;
    const std::string& prefix = parts.prefix;
    const std::string& name = parts.name;

    removeStaleTemporaries(path);
    std::random_device random;
    int fd = -1;
    // Only a taken name leads to another try. When all 100 are taken, the EEXIST of the last open
    // is what gets reported.
    for (int attempt = 0; attempt < maxNameAttempts && fd < 0; ++attempt)
    {
        char suffix[16];
        // 13 characters and the closing NUL, within the 16.
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        result.temporary = prefix + "." + name + "." + std::to_string(::getpid()) + "." +
                           std::to_string(temporaryCount++) + suffix;
        fd = ::open(result.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    options.mode);
        if (fd < 0 && errno != EEXIST)
            return fail(WriteStep::Create);
    }
    if (fd < 0)
        return fail(WriteStep::Create);

    WriteStep step = WriteStep::None;
    const bool setBits = options.bits != ModeBits::LessUmask;
    // The chain stops at the first failing step. With ExactWherePossible a failed fchmod makes
    // this condition false, so the text is still written, under the bits open() gave.
    if (setBits && ::fchmod(fd, options.mode) != 0 && options.bits == ModeBits::Exact)
        step = WriteStep::Permissions;
    else if (!writeAll(fd, text))
        step = WriteStep::Write;
    else if (::fsync(fd) != 0)
        step = WriteStep::Flush;
    // Kept before close(), which may overwrite errno.
    int error = errno;
    if (::close(fd) != 0 && step == WriteStep::None)
    {
        step = WriteStep::Close;
        error = errno;
    }
    if (step == WriteStep::None)
    {
        // The data is flushed by now, so the target's name never leads to a half-written file.
        const int committed = options.neverReplace
                                  ? ::link(result.temporary.c_str(), path.c_str())
                                  : ::rename(result.temporary.c_str(), path.c_str());
        error = errno;
        if (committed != 0)
            step = WriteStep::Commit;
        else if (options.neverReplace)
            ::unlink(result.temporary.c_str()); // the target's name holds the file now
    }
    if (step != WriteStep::None)
    {
        ::unlink(result.temporary.c_str());
        // unlink() may have changed errno, which fail() reads.
        errno = error;
        return fail(step);
    }

    // The new name lasts once the directory is on the disk; a failure here changes nothing of
    // what was written, so it is not one of the write.
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return result;
}

AtomicWrite overwriteInPlace(const std::string& path, const std::string& text)
{
    AtomicWrite result;
    result.target = path;
    const auto fail = [&](WriteStep step, int error)
    {
        result.failed = step;
        result.error = error;
        return result;
    };
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || text.size() > static_cast<std::size_t>(page))
        return fail(WriteStep::Create, EFBIG);
    // Read access is for saving the old text; O_NONBLOCK keeps the open from waiting on a FIFO or
    // device before its type is checked.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(WriteStep::Create, errno);
    const auto failClosing = [&](WriteStep step, int error)
    {
        ::close(fd);
        return fail(step, error);
    };
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return failClosing(WriteStep::Create, errno);
    if (!S_ISREG(info.st_mode))
        return failClosing(WriteStep::Create, EINVAL);
    // The part of the old text that the new one covers, to put back after a short write.
    const auto oldSize = static_cast<std::size_t>(info.st_size);
    std::string old(std::min(oldSize, text.size()), '\0');
    const ssize_t got = ::pread(fd, old.data(), old.size(), 0);
    if (got != static_cast<ssize_t>(old.size()))
        return failClosing(WriteStep::Create, got < 0 ? errno : EIO);

    const ssize_t put = ::pwrite(fd, text.data(), text.size(), 0);
    if (put != static_cast<ssize_t>(text.size()))
    {
        // A short write sets no errno, so ENOSPC is reported for it.
        const int error = put < 0 ? errno : ENOSPC;
        // If 5 of 10 new bytes went over 3 old ones, the 3 are put back and the file is cut from 5
        // to 3. With nothing written there is nothing to undo.
        if (put > 0 && ::pwrite(fd, old.data(), old.size(), 0) == static_cast<ssize_t>(old.size()))
            ::ftruncate(fd, info.st_size);
        return failClosing(WriteStep::Write, error);
    }
    // Cut after the new text is in, so a reader never finds the file shorter than that text.
    if (oldSize > text.size() && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        return failClosing(WriteStep::Write, errno);
    if (::fsync(fd) != 0)
        return failClosing(WriteStep::Flush, errno);
    // Plain fail() here, since failClosing() would close the descriptor a second time.
    if (::close(fd) != 0)
        return fail(WriteStep::Close, errno);
    return result;
}

} // namespace base
