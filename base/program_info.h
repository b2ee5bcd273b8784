// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every executable says of itself: its name, the project's version and the licence.
#include <string>
#include <vector>

namespace base
{

// The project's version, "major.minor.patch", from the build.
const char* projectVersion();

// The answer to --version: "PROGRAM (Velorin Tracking) VERSION" and one licence line, each
// ended by a newline.
std::string versionText(const std::string& program);

// Writes `text` to standard output and flushes it: 0 when all of it was written, otherwise a
// message "PROGRAM: cannot write the output" on standard error and 1 (a full disk or a closed
// pipe is a failure, not a short answer).
int writeStandardOutput(const std::string& program, const std::string& text);

// The exit status of a run that wrote to std::cout: `status` when all of it reached the output,
// otherwise the same message and 1 (unless `status` already tells a failure).
int finishStandardOutput(const std::string& program, int status);

} // namespace base
