#pragma once
// velorin-prefixes as a function of its arguments and its output streams:
//   velorin-prefixes [--from-csv] INPUT OUTPUT
// reads a country file (cty.dat, or cty.csv with --from-csv) and writes the prefix database
// OUTPUT for the tracker's DXCC lookup, whole or not at all.
#include <ostream>
#include <string>
#include <vector>

namespace prefixes
{

// Exit status: 0 written; 1 OUTPUT could not be written (left as it was); 2 a bad command line,
// an INPUT that cannot be read, or one that is not a country file (the line number on err).
int runPrefixes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace prefixes
