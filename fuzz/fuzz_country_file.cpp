// SPDX-License-Identifier: GPL-3.0-or-later
// The country file readers of velorin-prefixes over arbitrary text: the first byte chooses the
// form (odd: cty.csv, even: cty.dat), the rest is the file. Whatever a reader accepts must give
// a database whose every line the tracker's lookup reads back as one record.
#include "base/item_reader.h"
#include "dx/prefix_database.h"
#include "tools/prefixes/country_file.h"
#include "tools/prefixes/prefix_list.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool csv = (data[0] & 1u) != 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const prefixes::ReadResult read =
        csv ? prefixes::readCountryCsv(in) : prefixes::readCountryDat(in);
    if (read.status != prefixes::ReadStatus::Ok)
    {
        if (read.line < 0 || read.message.empty())
            __builtin_trap();
        return 0;
    }
    const prefixes::PrefixList list = prefixes::buildPrefixList(read.entities);
    std::istringstream database(prefixes::formatDatabase(list.records));
    base::ItemReader reader(database);
    for (const prefixes::PrefixRecord& record : list.records)
    {
        const std::string line = prefixes::formatRecord(record);
        const std::optional<std::string> item = reader.readText();
        if (!item || *item != line.substr(0, line.size() - 2) || !dx::cutRecord(*item) ||
            record.prefix.empty() || record.prefix.size() > prefixes::maxPrefixLength)
            __builtin_trap();
    }
    if (reader.readText())
        __builtin_trap();
    return 0;
}
