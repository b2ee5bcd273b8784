// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of every program: one reader on getopt_long under each program's table of
// options, its messages, and one rule for a number given as a value.
//
//   --name VALUE and --name=VALUE   a valued option; the value may begin with "-"
//   --name                          a flag; "--name=VALUE" is refused
//   -h, --help, --version           known to every program
//   --                              ends the options: what follows are operands
// Names are written in full: an abbreviation ("--fre" for "--freq") is an unknown option, so
// that a script keeps its meaning when an option is added. An option given twice and an empty
// value are refused. The first refusal ends the reading.
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace base
{

// Exit status of a refused command line, and of a run that failed.
constexpr int exitUsage = 2;
constexpr int exitFailure = 1;

// Takes an option's value (empty for a flag): empty when taken, otherwise why it is refused
// ("not a number: 4x"); the reader puts the option's name before it.
using OptionTake = std::function<std::string(const std::string& value)>;

struct Option
{
    std::string name;      // "--freq"
    const char* valueName; // "MHZ"; nullptr: a flag
    OptionTake take;
};

using OptionTable = std::vector<Option>;

struct CommandLineRead
{
    bool help = false;    // -h or --help among the options: nothing else was taken
    bool version = false; // --version among the options, before any --help
    std::string refusal;  // empty when every argument was taken
    std::vector<std::string> operands;
};

// Reads `args` (without the program name) against `table`. --help, -h or --version anywhere
// among the options (not as a value, not after "--") wins over everything else, the first of
// them deciding: no option is taken and nothing is refused. Otherwise the options are taken in
// order; an operand beyond `maxOperands` is refused. Refusals:
//   unknown option '--bogus'          also an abbreviation, and "-x"
//   option '--freq' needs a value: MHZ
//   option '--json' takes no value
//   option '--freq' has an empty value
//   option '--freq' given more than once
//   --freq: WHY                       the table's refusal of the value
//   unexpected argument 'x'
CommandLineRead readCommandLine(const std::vector<std::string>& args, const OptionTable& table,
                                std::size_t maxOperands = 0);

// What a program writes on standard error for a refused command line: "PROGRAM: REFUSAL" and
// the hint "Try 'PROGRAM --help' for more information.", each ended by a newline.
std::string usageError(const std::string& program, const std::string& refusal);

// A flag's take: sets `field`.
OptionTake setFlag(bool& field);

// A text value's take: stores it.
OptionTake setText(std::string& field);

// A take from a test that only accepts or refuses: the refusal "invalid value 'V'".
OptionTake acceptIf(std::function<bool(const std::string&)> accept);

// A number given as a value is plain decimal, the whole text: an optional sign, digits with at
// most one point, an optional exponent; no blanks, no hexadecimal, no "inf" or "nan".
bool isPlainDecimal(const std::string& text);

// `text` a plain decimal and a finite double.
bool optionNumber(const std::string& text, double& value);

// `text` a plain decimal without point or exponent, within low ... high.
bool optionInteger(const std::string& text, long long low, long long high, long long& value);

} // namespace base
