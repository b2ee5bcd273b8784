// SPDX-License-Identifier: GPL-3.0-or-later
// velorin-prefixes: wiring only, the process streams.
#include "base/program_info.h"
#include "tools/prefixes/prefixes_app.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return base::finishStandardOutput("velorin-prefixes",
                                      prefixes::runPrefixes(args, std::cout, std::cerr));
}
