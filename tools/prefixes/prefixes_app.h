// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velorin-prefixes as a function of its arguments and its output streams:
//   velorin-prefixes [--from-csv] [--quiet | --verbose] [INPUT [OUTPUT]]
// reads a country file (cty.dat, or cty.csv with --from-csv) and writes the prefix database
// OUTPUT for the tracker's DXCC lookup, whole or not at all.
#include <ostream>
#include <string>
#include <vector>

namespace prefixes
{

// The files taken when the command line names none.
struct DefaultFiles
{
    std::string datInput = "/usr/share/hamradio-files/cty.dat"; // Debian's hamradio-files
    std::string csvInput = "/usr/share/hamradio-files/cty.csv";
    std::string output = "dxccpref.dbr"; // in the current directory
};

// Exit status: 0 written; 1 OUTPUT could not be written (left as it was); 2 a bad command line,
// an INPUT that cannot be read, or one that is not a country file (the line number on err).
int runPrefixes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const DefaultFiles& defaults = {});

} // namespace prefixes
