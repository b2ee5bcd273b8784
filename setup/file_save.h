// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving a file whole or not at all: the text goes to a new temporary file beside the target
// (created exclusively, never through a symbolic link), is flushed to the disk, and then takes
// the target's name in one step. A failure leaves the target as it was and removes the
// temporary file.
#include <optional>
#include <string>
#include <sys/types.h>

namespace setup
{

// What a file was when it was read or written last: a later save can tell whether someone
// else replaced, changed or removed it meanwhile.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs;
    }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

// The identity of path (symbolic links not followed), nullopt when there is no such file.
std::optional<FileIdentity> fileIdentity(const std::string& path);

enum class SaveMode
{
    CreateNew, // the target must not exist: another file is never replaced
    Replace,   // the target is replaced; with an expected identity, only that very file
};

enum class SaveStatus
{
    Saved,
    Exists,   // CreateNew: a file of that name exists (nothing written)
    Vanished, // Replace with an expected identity: the file is gone (nothing written)
    Changed,  // Replace with an expected identity: it is another file now (nothing written)
    Failed,   // the system refused (no such directory, permission, disk full ...)
};

struct SaveResult
{
    SaveStatus status = SaveStatus::Failed;
    std::string reason;                // Failed: the system's reason ("Permission denied")
    std::optional<FileIdentity> saved; // Saved: the identity of the file written
};

// Saves text under path. Replace keeps the permission bits of the file it replaces; a new
// file gets 0644 less the umask.
SaveResult saveFile(const std::string& path, const std::string& text, SaveMode mode,
                    const std::optional<FileIdentity>& expected = std::nullopt);

// One sentence for the operator about a save that did not happen ("" for Saved).
std::string saveFailureText(const std::string& fileName, const SaveResult& result);

} // namespace setup
