// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Breaking a text into lines for a label: the one rule for the terminal's labels and the setup
// editor's status area, over bytes or over wide characters alike.
#include <cstddef>
#include <vector>

namespace ui
{

// Appends `text` to `out` as lines of at most `width` characters, each broken at the last blank
// that fits (the blank dropped); a word wider than `width` is cut.
template <class String>
void wrapWords(const String& text, std::size_t width, std::vector<String>& out)
{
    String rest = text;
    while (rest.size() > width)
    {
        std::size_t cut = rest.rfind(typename String::value_type(' '), width);
        std::size_t next = cut + 1;
        if (cut == String::npos || cut == 0)
        {
            cut = width;
            next = width;
        }
        out.push_back(rest.substr(0, cut));
        rest = rest.substr(next);
    }
    out.push_back(rest);
}

} // namespace ui
