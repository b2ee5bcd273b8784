// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace base
{

std::string readOptions(const std::vector<std::string>& args, const OptionTable& table, bool& help)
{
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
        {
            help = true;
            return {};
        }
        const auto flag = table.flags.find(a);
        if (flag != table.flags.end())
        {
            flag->second();
            continue;
        }
        const auto it = table.valued.find(a);
        if (it == table.valued.end())
            return "unknown option " + a;
        if (i + 1 == args.size())
            return a + " needs a value";
        const std::string& v = args[++i];
        if (!it->second(v))
            return "bad value for " + a + ": " + v;
    }
    return {};
}

bool isPlainDecimal(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == text.size();
}

bool optionNumber(const std::string& text, double& value)
{
    if (!isPlainDecimal(text))
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool optionInteger(const std::string& text, long long low, long long high, long long& value)
{
    if (!isPlainDecimal(text) || text.find_first_of(".eE") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace base
