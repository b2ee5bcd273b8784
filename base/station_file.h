// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a station file from outside (setup, correction, layout, prefix database) whole into
// memory before it is parsed, so that no file can block the program or fill its memory.
//
// Only a regular file is read: the open never blocks (a FIFO or a device under the file's name
// is refused without waiting for a writer), and a file beyond maxStationFileBytes is refused.
#include <cstddef>
#include <string>

namespace base
{

// Largest station file read, bytes: far above any real file (a setup is under 2 KB, the
// complete prefix database under 1 MB).
constexpr std::size_t maxStationFileBytes = 16u << 20;

enum class FileStatus
{
    Ok,         // the whole file is in `bytes`
    NotOpened,  // no such file, or it could not be opened (permissions, a dangling link)
    NotRegular, // a FIFO, a device, a directory or a socket
    TooLarge,   // more than the size limit
    ReadFailed, // an error while reading
};

struct FileContents
{
    FileStatus status = FileStatus::NotOpened;
    std::string bytes;
    int errorNumber = 0; // errno of a failed open or read (NotOpened, ReadFailed)
};

// Opens path (following symbolic links), checks that it is a regular file, reads at most
// maxBytes of it and closes it.
FileContents readStationFile(const std::string& path, std::size_t maxBytes = maxStationFileBytes);

} // namespace base
