// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file whole or not at all: the new content goes into a fresh file beside the
// target, is flushed to the disk, and then takes the target's name in one rename.
#include <string>

namespace prefixes
{

// Writes `bytes` to `path` through a temporary file in the same directory, created with
// O_EXCL | O_NOFOLLOW under a name no other file has, fsync'd, then renamed over `path`. An
// existing target keeps its permission bits. On any failure the temporary file is removed,
// `path` is left as it was, and the result says what failed; on success it is empty.
std::string writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace prefixes
