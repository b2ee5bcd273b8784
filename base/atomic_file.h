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
    std::string target;    // the file replaced: the path, or the file a followed link leads to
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
    // True: a symbolic link at the path stays, and the regular file it leads to is replaced
    // beside itself (a dangling link, or one to anything else, fails at Create); false: the
    // link itself is replaced.
    bool followLink = false;
};

// Writes `text` under `path` through a temporary file ".<name>.<pid>.<count>.<random>.tmp" in
// the same directory, created with O_EXCL | O_NOFOLLOW (never an existing file, never through a
// link); the random part keeps names planted in advance from making every attempt fail. The
// temporaries that earlier writers of the same file left when killed go first.
AtomicWrite writeFileAtomically(const std::string& path, const std::string& text,
                                const AtomicOptions& options);

// Removes the temporary files of `path` that writers no longer running left behind: regular
// files named as writeFileAtomically names them, whose pid is of no process (a pid of another
// user's process, or this process', counts as running). Returns how many were removed.
int removeStaleTemporaries(const std::string& path);

// Rewrites the regular file `path` in place, for where no file can be made beside it: the text
// goes over the old one from its start in a single write of at most one page, which a signal
// does not split, then the file is cut to the text's length and flushed. At every instant the
// file holds the old text, the new text followed by the rest of the old one, or the new text,
// so it suits a reader that stops after its last item. Refused (Create) for a text longer than
// a page (EFBIG) and for anything but a regular file (a link is not followed: ELOOP); a short
// write puts the old text back (Write).
AtomicWrite overwriteInPlace(const std::string& path, const std::string& text);

// Writes all of `text` to fd, again after EINTR; false (errno set) when a write fails.
bool writeAll(int fd, const std::string& text);

} // namespace base
