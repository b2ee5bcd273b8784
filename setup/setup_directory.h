// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup files of a station directory, as the choosers list them.
#include <string>
#include <vector>

namespace setup
{

// "*.DAT" as the file lists match it: a name ending in ".dat" in any letter case.
bool isSetupFileName(const std::string& name);

// The regular files of dir whose names match, dot files left out, sorted by name.
std::vector<std::string> listSetupFiles(const std::string& dir = ".");

// The correction file of the setup file at `setupPath`, in the same directory: the name
// correctionFileName gives, or else a listed file (regular, not a dot file) whose name differs
// from it only in letter case, as the names the operator knows do; the first when neither
// exists. A bare setup name gives a bare name, looked for in the current directory.
std::string correctionFilePath(const std::string& setupPath);

} // namespace setup
