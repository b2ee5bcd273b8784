#include "tools/prefixes/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prefixes
{

namespace
{

// Attempts at a free temporary name before giving up.
constexpr int maxNameAttempts = 100;

std::string failure(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// The directory part of `path` ("." when it has none) and the file name.
void split(const std::string& path, std::string& directory, std::string& name)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        directory = ".";
        name = path;
        return;
    }
    directory = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string writeFileAtomically(const std::string& path, const std::string& bytes)
{
    std::string directory, name;
    split(path, directory, name);
    if (name.empty())
        return "no file name in \"" + path + "\"";

    // The target's permissions, when it is a regular file already; a new file gets the usual
    // 0666 less the umask.
    struct stat existing
    {
    };
    const bool keepMode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    const std::string base = (directory == "/" ? "" : directory) + "/." + name + ".new-" +
                             std::to_string(::getpid()) + "-";
    const auto seed =
        static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < maxNameAttempts && fd < 0; ++attempt)
    {
        temporary = base + std::to_string((seed + static_cast<unsigned long>(attempt)) % 1000000);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure("cannot create " + temporary);
    }
    if (fd < 0)
        return failure("cannot create a temporary file beside " + path);

    std::string fault;
    if (keepMode && ::fchmod(fd, existing.st_mode & 07777) != 0)
        fault = failure("cannot set the permissions of " + temporary);
    else if (!writeAll(fd, bytes))
        fault = failure("cannot write " + temporary);
    else if (::fsync(fd) != 0)
        fault = failure("cannot flush " + temporary);
    if (::close(fd) != 0 && fault.empty())
        fault = failure("cannot close " + temporary);
    if (fault.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        fault = failure("cannot rename " + temporary + " to " + path);
    if (!fault.empty())
    {
        ::unlink(temporary.c_str());
        return fault;
    }

    // The rename itself lasts once the directory is on the disk; a failure here changes
    // nothing of the result's content, so it is not reported.
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace prefixes
