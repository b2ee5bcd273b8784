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

} // namespace setup
