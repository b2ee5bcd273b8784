// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/status_area.h"

#include "ui/text_wrap.h"

#include <algorithm>

namespace setuptool
{

namespace
{

// `text` cut to `width` characters, its end replaced by "..." when it was cut.
std::string fitted(const std::string& text, std::size_t width)
{
    if (text.size() <= width)
        return text;
    const std::string ellipsis = "...";
    // Too narrow for any text beside the dots, so only dots are returned; this also keeps the
    // unsigned subtraction below from wrapping round.
    if (width <= ellipsis.size())
        return ellipsis.substr(0, width);
    return text.substr(0, width - ellipsis.size()) + ellipsis;
}

} // namespace

std::string statusAreaText(const std::vector<std::string>& lines, const std::string& summary,
                           int rows, int width)
{
    const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
    const std::size_t r = static_cast<std::size_t>(std::max(rows, 1));
    std::vector<std::string> tail;
    ui::wrapWords(summary, w, tail);
    // The summary claims its rows first. Cutting it to r rows keeps room from going below zero,
    // where it would wrap to a huge number.
    tail.resize(std::min(tail.size(), r));
    const std::size_t room = r - tail.size();

    std::vector<std::string> shown;
    if (lines.size() <= room)
    {
        for (const std::string& line : lines)
            shown.push_back(fitted(line, w));
    }
    else if (room > 0)
    {
        // Stops one row early, since the last free row carries the count as well.
        for (std::size_t i = 0; i + 1 < room; ++i)
            shown.push_back(fitted(lines[i], w));
        const std::string more = " (and " + std::to_string(lines.size() - room) + " more)";
        // The count has priority over the line's own text: at width 20, " (and 1 more)" takes 13
        // characters and leaves 7, enough for "abcd...".
        const std::size_t keep = w > more.size() ? w - more.size() : 0;
        shown.push_back(fitted(lines[room - 1], keep) + more);
        // Needed when the count alone is wider than the area.
        shown.back().resize(std::min(shown.back().size(), w));
    }
    shown.insert(shown.end(), tail.begin(), tail.end());

    std::string text;
    for (std::size_t i = 0; i < shown.size(); ++i)
        text += (i > 0 ? "\r" : "") + shown[i];
    return text;
}

} // namespace setuptool
