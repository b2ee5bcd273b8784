// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader of the window layout file "track.ini" (layout_file.cpp describes the file).
#include "base/message.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <vector>

namespace app
{

// One block of the file, as far as it was read.
struct LayoutEntry
{
    int window = 0; // display window number, as the Windows menu items (1 ... 7)
    std::optional<std::int16_t> active; // -1 shown, 0 hidden
    std::optional<std::int16_t> top;
    std::optional<std::int16_t> left;
};

struct LayoutRead
{
    // The blocks reached, in file order; when the read stopped, the last one holds what was
    // read of it before the item that failed.
    std::vector<LayoutEntry> entries;
    bool complete = false; // the six required blocks read whole
    // "Read Error : Track.ini was not read !", "Velorin", critical, unless complete.
    std::optional<base::Message> message;
};

// Reads the blocks, stopping at the first item missing or not a finite number; the Sked
// window's block may be missing.
LayoutRead readLayout(std::istream& in);
// Reads "track.ini" of the working directory; a file that cannot be read has no entries.
LayoutRead readLayoutFile();

} // namespace app
