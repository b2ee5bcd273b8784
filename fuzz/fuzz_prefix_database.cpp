// SPDX-License-Identifier: GPL-3.0-or-later
// The DXCC prefix lookup over an arbitrary database: the first line of the input is the
// prefix typed, the rest the database file.
#include "dx/prefix_database.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    const std::string prefix = input.substr(0, end);
    std::istringstream database(end == std::string::npos ? std::string() : input.substr(end + 1));
    (void)dx::lookUpPrefix(database, prefix);
    for (const char* typed : {"JA", "F", "K", ""})
    {
        database.clear();
        database.seekg(0);
        (void)dx::lookUpPrefix(database, typed);
    }
    return 0;
}
