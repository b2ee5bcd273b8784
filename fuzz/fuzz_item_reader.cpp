// SPDX-License-Identifier: GPL-3.0-or-later
// The item reader over arbitrary bytes: every kind of read, in an order the input chooses.
#include "base/item_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the sequence of reads; the rest is the file.
    const std::uint8_t order = data[0];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    base::ItemReader reader(in);
    for (int i = 0; i < 4096; ++i)
    {
        bool more = false;
        switch ((order >> (2 * (i % 4))) & 3)
        {
        case 0:
            if (auto text = reader.readText())
            {
                more = true;
                (void)base::leadingNumber(*text);
            }
            break;
        case 1:
            more = reader.readInt16().has_value();
            break;
        case 2:
            more = reader.readInt32().has_value();
            break;
        default:
            if (auto value = reader.readDouble())
            {
                more = true;
                // A number read from a file is never NaN: leadingNumber gives 0 for no digits.
                if (std::isnan(*value))
                    __builtin_trap();
            }
            break;
        }
        if (!more)
            break;
    }
    return 0;
}
