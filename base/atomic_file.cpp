// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace base
{
namespace
{

constexpr int maxNameAttempts = 100;

std::atomic<unsigned> temporaryCount{0};

} // namespace

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

AtomicWrite writeFileAtomically(const std::string& path, const std::string& text,
                                const AtomicOptions& options)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    AtomicWrite result;
    const auto fail = [&](WriteStep step)
    {
        result.failed = step;
        result.error = errno;
        return result;
    };
    std::random_device random;
    int fd = -1;
    for (int attempt = 0; attempt < maxNameAttempts && fd < 0; ++attempt)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        result.temporary = prefix + "." + name + "." + std::to_string(::getpid()) + "." +
                           std::to_string(temporaryCount++) + suffix;
        fd = ::open(result.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    options.mode);
        if (fd < 0 && errno != EEXIST)
        {
            return fail(WriteStep::Create);
        }
    }
    if (fd < 0)
    {
        return fail(WriteStep::Create);
    }

    WriteStep step = WriteStep::None;
    const bool setBits = options.bits != ModeBits::LessUmask;
    if (setBits && ::fchmod(fd, options.mode) != 0 && options.bits == ModeBits::Exact)
    {
        step = WriteStep::Permissions;
    }
    else if (!writeAll(fd, text))
    {
        step = WriteStep::Write;
    }
    else if (::fsync(fd) != 0)
    {
        step = WriteStep::Flush;
    }
    int error = errno;
    if (::close(fd) != 0 && step == WriteStep::None)
    {
        step = WriteStep::Close;
        error = errno;
    }
    if (step == WriteStep::None)
    {
        const int committed = options.neverReplace
                                  ? ::link(result.temporary.c_str(), path.c_str())
                                  : ::rename(result.temporary.c_str(), path.c_str());
        error = errno;
        if (committed != 0)
        {
            step = WriteStep::Commit;
        }
        else if (options.neverReplace)
        {
            ::unlink(result.temporary.c_str()); // the target's name holds the file now
        }
    }
    if (step != WriteStep::None)
    {
        ::unlink(result.temporary.c_str());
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

} // namespace base
