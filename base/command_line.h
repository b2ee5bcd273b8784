// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of the tools that take "--name value" options: one reading loop and its
// messages, one rule for a number given as a value.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace base
{

// Takes an option's value; false when the value is refused.
using OptionValue = std::function<bool(const std::string&)>;

struct OptionTable
{
    std::map<std::string, OptionValue> valued;          // options followed by a value
    std::map<std::string, std::function<void()>> flags; // options alone
};

// Reads `args` (without the program name) in order. "--help" or "-h" sets `help` and ends the
// reading, the options before it taken. Returns the first error, "unknown option X",
// "X needs a value" or "bad value for X: V"; empty when every argument was taken.
std::string readOptions(const std::vector<std::string>& args, const OptionTable& table, bool& help);

// A number given as a value is plain decimal, the whole text: an optional sign, digits with at
// most one point, an optional exponent; no blanks, no hexadecimal, no "inf" or "nan".
bool isPlainDecimal(const std::string& text);

// `text` a plain decimal and a finite double.
bool optionNumber(const std::string& text, double& value);

// `text` a plain decimal without point or exponent, within low ... high.
bool optionInteger(const std::string& text, long long low, long long high, long long& value);

} // namespace base
