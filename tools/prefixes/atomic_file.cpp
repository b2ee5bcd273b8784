// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/prefixes/atomic_file.h"

#include "base/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace prefixes
{

// Checks the name, chooses the permissions, leaves the replacement itself to
// base::writeFileAtomically and turns the step that failed, with its errno, into a message; an
// empty string means success.
std::string writeFileAtomically(const std::string& path, const std::string& bytes)
{
    const std::string::size_type slash = path.rfind('/');
    // Refuses an empty path and one that ends in '/', such as "data/", before anything is created.
    if (path.substr(slash == std::string::npos ? 0 : slash + 1).empty())
        return "no file name in \"" + path + "\"";

    // The target's permissions, when it is a regular file already; a new file gets the usual
    // 0666 less the umask.
    struct stat existing
    {
    };
    const bool keepMode = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    base::AtomicOptions options;
    // 07777 drops the file type bits of st_mode but keeps set-uid, set-gid and sticky along with
    // the permissions.
    options.mode = keepMode ? existing.st_mode & 07777 : 0666;
    options.bits = keepMode ? base::ModeBits::Exact : base::ModeBits::LessUmask;
    const base::AtomicWrite w = base::writeFileAtomically(path, bytes, options);

    const std::string reason = std::string(": ") + std::strerror(w.error);
    const std::string& temporary = w.temporary;
    switch (w.failed)
    {
    case base::WriteStep::None:
        return {};
    case base::WriteStep::Create:
        // EEXIST concerns the choice of a temporary name, so the message names the target instead.
        return w.error == EEXIST ? "cannot create a temporary file beside " + path + reason
                                 : "cannot create " + temporary + reason;
    case base::WriteStep::Permissions:
        return "cannot set the permissions of " + temporary + reason;
    case base::WriteStep::Write:
        return "cannot write " + temporary + reason;
    case base::WriteStep::Flush:
        return "cannot flush " + temporary + reason;
    case base::WriteStep::Close:
        return "cannot close " + temporary + reason;
    case base::WriteStep::Commit:
        break;
    }
    // Reached only through Commit, since the other cases return.
    return "cannot rename " + temporary + " to " + path + reason;
}

} // namespace prefixes
