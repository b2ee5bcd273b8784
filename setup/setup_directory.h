// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup files of a station directory, as the choosers list them.
#include <optional>
#include <string>
#include <vector>

namespace setup
{

// Whether two names are the same but for the letter case of their ASCII letters, as the
// station directory's names are compared.
bool sameNameInAnyCase(const std::string& a, const std::string& b);

// "*.DAT" as the file lists match it: a name ending in ".dat" in any letter case.
bool isSetupFileName(const std::string& name);

// The regular files of dir whose names match, dot files left out, sorted by name.
std::vector<std::string> listSetupFiles(const std::string& dir = ".");

// The entry of dir whose name is `name` in any letter case (ASCII letters): `name` itself when
// it is there, else the first such name in sort order; none when no entry has it. Every kind
// of entry counts, since a file of that name would stand beside it: two setups whose names
// differ only in case would share one correction file, and the choosers would list both.
std::optional<std::string> nameTakenInAnyCase(const std::string& name,
                                              const std::string& dir = ".");

// The correction file of the setup file at `setupPath`, in the same directory: the name
// correctionFileName gives, or else a listed file (regular, not a dot file) whose name differs
// from it only in letter case, as the names the operator knows do; the first when neither
// exists. A bare setup name gives a bare name, looked for in the current directory.
std::string correctionFilePath(const std::string& setupPath);

} // namespace setup
