// SPDX-License-Identifier: GPL-3.0-or-later
// velorin-ephem's command line: the input is the argument list, NUL-separated.
#include "tools/ephem/options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args;
    std::string current;
    // The cap bounds the work per input; bytes after the 64th NUL are ignored.
    for (std::size_t i = 0; i < size && args.size() < 64; ++i)
    {
        if (data[i] == 0)
        {
            args.push_back(current);
            current.clear();
        }
        else
        {
            current += static_cast<char>(data[i]);
        }
    }
    // The last argument needs no closing NUL: "a", NUL, "b" gives two arguments, and empty input
    // gives one empty argument.
    args.push_back(current);
    (void)ephem::parseOptions(args);
    return 0;
}
