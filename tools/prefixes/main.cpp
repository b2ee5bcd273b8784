// velorin-prefixes: wiring only, the process streams.
#include "tools/prefixes/prefixes_app.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return prefixes::runPrefixes(args, std::cout, std::cerr);
}
