// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/station_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base
{

namespace
{

// Owns the descriptor and closes it on every return path; copying is deleted because two owners
// would close it twice.
class FileDescriptor
{
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

} // namespace

FileContents readStationFile(const std::string& path, std::size_t maxBytes)
{
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return {FileStatus::NotOpened, {}, errno};
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return {FileStatus::ReadFailed, {}, errno};
    if (!S_ISREG(info.st_mode))
        return {FileStatus::NotRegular, {}};
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes)
        return {FileStatus::TooLarge, {}};

    // Read to the end, not to st_size: the file may grow or shrink meanwhile.
    FileContents contents{FileStatus::Ok, {}};
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return {FileStatus::ReadFailed, {}, errno};
        }
        if (n == 0)
            return contents;
        if (contents.bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return {FileStatus::TooLarge, {}};
        contents.bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace base
