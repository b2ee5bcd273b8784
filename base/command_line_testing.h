// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of the programs' option tables: a command line in its other spelling.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace base
{

// The same arguments with each value joined to its option ("--name VALUE" becomes
// "--name=VALUE"); the options named in `flags` take no value.
inline std::vector<std::string> joinedValues(const std::vector<std::string>& args,
                                             const std::vector<std::string>& flags)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const bool flag = std::find(flags.begin(), flags.end(), args[i]) != flags.end();
        out.push_back(flag || i + 1 == args.size() ? args[i] : args[i] + "=" + args[i + 1]);
        i += flag ? 0 : 1;
    }
    return out;
}

} // namespace base
