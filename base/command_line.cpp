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

bool optionNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

} // namespace base
