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

// The whole of `text` a finite number, as strtod reads it.
bool optionNumber(const std::string& text, double& value);

} // namespace base
