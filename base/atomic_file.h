// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file whole or not at all: the text goes into a fresh temporary file beside the
// target, is flushed to the disk, and then takes the target's name in one step; the directory
// is flushed after. A failure leaves the target as it was and removes the temporary file.
#include <string>
#include <sys/types.h>

namespace base
{

// The step of an atomic write that failed.
enum class WriteStep
{
    None,        // written
    Create,      // no temporary file could be made (EEXIST: every name tried was taken)
    Permissions, // its permission bits could not be set (ModeBits::Exact only)
    Write,
    Flush,
    Close,
    Commit, // the rename (or link) to the target's name
};

struct AtomicWrite
{
    WriteStep failed = WriteStep::None;
    int error = 0;         // errno of the failed step
    std::string temporary; // the temporary file's name (removed by now)
};

// How the new file's permission bits follow AtomicOptions::mode.
enum class ModeBits
{
    LessUmask,          // `mode` less the umask
    Exact,              // exactly `mode`, whatever the umask; failing that, the write fails
    ExactWherePossible, // exactly `mode` where the file system lets them be set, else less the
                        // umask
};

struct AtomicOptions
{
    mode_t mode = 0644; // the new file's permission bits
    ModeBits bits = ModeBits::LessUmask;
    // True: the target takes the name by link(), which fails with EEXIST when a file of that
    // name exists meanwhile; false: by rename(), replacing it.
    bool neverReplace = false;
};

// Writes `text` under `path` through a temporary file ".<name>.<pid>.<count>.<random>.tmp" in
// the same directory, created with O_EXCL | O_NOFOLLOW (never an existing file, never through a
// link); the random part keeps names planted in advance from making every attempt fail.
AtomicWrite writeFileAtomically(const std::string& path, const std::string& text,
                                const AtomicOptions& options);

// Writes all of `text` to fd, again after EINTR; false (errno set) when a write fails.
bool writeAll(int fd, const std::string& text);

} // namespace base
