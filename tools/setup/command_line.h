// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line side of velorin-setup: a quick look at setup files without the terminal.
//
//   velorin-setup --check FILE...   each file: "FILE: ok", or one line per problem in the words
//                                   of the editor's marks; exit 0 when every file is valid,
//                                   3 otherwise. A FILE ending in ".tcv" is checked as a
//                                   correction file. A valid setup whose sensor never reads
//                                   an end stop gets "FILE: warning: ..." lines before its
//                                   "ok": it stays valid, the warnings change no status.
//   velorin-setup --print FILE      the record as the tracker's two summary boxes show it,
//                                   then every item with its number and label
//   velorin-setup --help, --version
//   velorin-setup [FILE]            the editor (not handled here)
// A refused command line ends with status 2; an output that cannot be written with 1 (main).
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace setuptool
{

constexpr int exitOk = 0;
constexpr int exitUsage = 2;   // a refused command line
constexpr int exitRefused = 3; // a file refused: invalid, or not read

// Runs a command-line command; nullopt when the arguments ask for the editor (none, or one
// file name), which then opens `editorFile` (empty: the chooser).
std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err, std::string& editorFile);

// The problems of one setup file as --check prints them, without the file name: the read
// error first when the file could not be read whole, then every refusal of the checks.
std::vector<std::string> setupFileProblems(const std::string& path);

// The warnings of a valid setup file, without the file name: each end stop no reading of its
// sensor reaches (none for an invalid or unreadable file).
std::vector<std::string> setupFileWarnings(const std::string& path);

// The same for a correction file.
std::vector<std::string> correctionFileProblems(const std::string& path);

} // namespace setuptool
