#include "setup/file_save.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setup
{
namespace
{

std::atomic<unsigned> temporaryCount{0};

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return id;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SaveResult failed(int error)
{
    SaveResult r;
    r.status = SaveStatus::Failed;
    r.reason = std::strerror(error);
    return r;
}

SaveResult withStatus(SaveStatus status)
{
    SaveResult r;
    r.status = status;
    return r;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the directory entry of a rename or link to the disk; a failure here is not one of
// the save, which has already happened.
void syncDirectory(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new temporary file beside path: ".<name>.<pid>.<count>.tmp", created exclusively.
int createTemporary(const std::string& path, std::string& temporary, mode_t mode)
{
    const std::string dir = directoryOf(path);
    const std::string prefix = (dir == "." && path.find('/') == std::string::npos ? "" : dir + "/");
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = prefix + "." + baseNameOf(path) + "." + std::to_string(::getpid()) + "." +
                    std::to_string(temporaryCount++) + ".tmp";
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
        {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
    {
        return std::nullopt;
    }
    return identityOf(st);
}

SaveResult saveFile(const std::string& path, const std::string& text, SaveMode mode,
                    const std::optional<FileIdentity>& expected)
{
    if (path.empty() || path.back() == '/')
    {
        return failed(EISDIR);
    }
    mode_t permissions = 0644;
    struct stat current
    {
    };
    const bool exists = ::lstat(path.c_str(), &current) == 0;
    if (mode == SaveMode::CreateNew && exists)
    {
        return withStatus(SaveStatus::Exists);
    }
    if (mode == SaveMode::Replace && expected)
    {
        if (!exists)
        {
            return withStatus(SaveStatus::Vanished);
        }
        if (identityOf(current) != *expected)
        {
            return withStatus(SaveStatus::Changed);
        }
    }
    if (exists && S_ISDIR(current.st_mode))
    {
        return failed(EISDIR);
    }
    if (mode == SaveMode::Replace && exists && S_ISREG(current.st_mode))
    {
        permissions = current.st_mode & 07777;
    }

    std::string temporary;
    const int fd = createTemporary(path, temporary, permissions);
    if (fd < 0)
    {
        return failed(errno);
    }
    if (mode == SaveMode::Replace && exists)
    {
        ::fchmod(fd, permissions); // the umask must not narrow the replaced file's bits
    }
    if (!writeAll(fd, text) || ::fsync(fd) != 0)
    {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failed(error);
    }
    if (::close(fd) != 0)
    {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failed(error);
    }

    if (mode == SaveMode::CreateNew)
    {
        // link fails when the name was taken meanwhile: a file that appeared is never replaced.
        const int linked = ::link(temporary.c_str(), path.c_str());
        const int error = errno;
        ::unlink(temporary.c_str());
        if (linked != 0)
        {
            return error == EEXIST ? withStatus(SaveStatus::Exists) : failed(error);
        }
    }
    else if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failed(error);
    }
    syncDirectory(directoryOf(path));
    SaveResult r = withStatus(SaveStatus::Saved);
    r.saved = fileIdentity(path);
    return r;
}

std::string saveFailureText(const std::string& fileName, const SaveResult& result)
{
    switch (result.status)
    {
    case SaveStatus::Saved:
        return "";
    case SaveStatus::Exists:
        return fileName + " already exists: nothing was written.";
    case SaveStatus::Vanished:
        return fileName + " is no longer there (removed or renamed since it was opened): " +
               "nothing was written.";
    case SaveStatus::Changed:
        return fileName + " was changed by another program since it was opened: nothing was " +
               "written.";
    case SaveStatus::Failed:
        break;
    }
    return fileName + " could not be written (" + result.reason + "): nothing was written.";
}

} // namespace setup
