// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/file_save.h"

#include "base/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setup
{
namespace
{

// Writes a text to a path through an atomic write, and refuses when the file there is not the one
// the caller expects. saveFile looks at the path once, decides from that by mode and expected
// identity, picks the permission bits and hands over to base::writeFileAtomically. The identity
// returned after a save can serve as the expected one for the next. saveFailureText turns the
// resulting status into a sentence for the user.
FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    // The cast comes before the product, so it is worked out in long long: 2 s and 5 ns give
    // 2000000005.
    id.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return id;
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

} // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat st
    {
    };
    // lstat describes a symbolic link itself, not its target. Any error gives nullopt, not only a
    // missing file.
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

SaveResult saveFile(const std::string& path, const std::string& text, SaveMode mode,
                    const std::optional<FileIdentity>& expected)
{
    if (path.empty() || path.back() == '/')
        return failed(EISDIR);
    mode_t permissions = 0644;
    struct stat current
    {
    };
    const bool exists = ::lstat(path.c_str(), &current) == 0;
    if (mode == SaveMode::CreateNew && exists)
        return withStatus(SaveStatus::Exists);
    // Without an expected identity, Replace overwrites whatever file is there, or creates one.
    if (mode == SaveMode::Replace && expected)
    {
        if (!exists)
            return withStatus(SaveStatus::Vanished);
        if (identityOf(current) != *expected)
            return withStatus(SaveStatus::Changed);
    }
    if (exists && S_ISDIR(current.st_mode))
        return failed(EISDIR);
    // The mask drops the file type: 0100640 becomes 0640. Anything but a regular file leaves the
    // default 0644.
    if (mode == SaveMode::Replace && exists && S_ISREG(current.st_mode))
        permissions = current.st_mode & 07777;

    base::AtomicOptions options;
    options.mode = permissions;
    if (mode == SaveMode::Replace && exists)
        options.bits = base::ModeBits::ExactWherePossible; // the umask must not narrow its bits
    options.neverReplace = mode == SaveMode::CreateNew;    // a file that appeared is never replaced
    const base::AtomicWrite w = base::writeFileAtomically(path, text, options);
    // The file appeared after the lstat above; it is reported like one that was there from the
    // start.
    if (w.failed == base::WriteStep::Commit && w.error == EEXIST && options.neverReplace)
        return withStatus(SaveStatus::Exists);
    if (w.failed != base::WriteStep::None)
        return failed(w.error);
    SaveResult r = withStatus(SaveStatus::Saved);
    // Looked up again, because the write changes the identity.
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
