#pragma once
// The command line of velorin-track. The program starts with no argument in the station's
// directory; it reads its arguments only for --help and --version, which answer without a
// terminal, and refuses any other before the screen is taken.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app
{

// Exit status of a refused command line.
constexpr int exitUsage = 2;

// The --help text.
std::string helpText();

// nullopt: start the program. Otherwise the exit status: 0 after --help or --version (written to
// `out`), exitUsage after a refusal (one line to `err` with a hint to --help).
std::optional<int> answerCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err);

} // namespace app
