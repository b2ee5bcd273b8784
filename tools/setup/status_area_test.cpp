// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/status_area.h"

#include <gtest/gtest.h>

namespace setuptool
{
namespace
{

// Runs statusAreaText over a table of areas and compares the whole text of each. The result is
// then split at '\r' to check that neither the number of rows nor the width of a row exceeds the
// area. These bounds are tested apart from the expected texts, so they would also expose a table
// entry that is itself too large.
std::vector<std::string> rowsOf(const std::string& text)
{
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end = text.find('\r'); end != std::string::npos; end = text.find('\r', start))
    {
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // What follows the last separator is a row too, so an empty text counts as one empty row.
    rows.push_back(text.substr(start));
    return rows;
}

TEST(StatusArea, TheSummaryStandsWholeBelowTheLinesThatFit)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        std::string summary;
        int rows, width;
        std::string text;
    };
    // In the wrapping case the 24 characters of the summary need two rows at width 20, which
    // leaves one of three rows for two lines.
    const Case cases[] = {
        {"the summary alone", {}, "Saved.", 2, 20, "Saved."},
        {"every line fits", {"a", "b"}, "S", 3, 20, "a\rb\rS"},
        {"one line too many: the last one shown counts the rest",
         {"a", "b", "c"},
         "S",
         3,
         20,
         "a\rb (and 1 more)\rS"},
        {"a single row above the summary", {"a", "b", "c"}, "S", 2, 20, "a (and 2 more)\rS"},
        {"a wide summary wraps at blanks and leaves less room",
         {"x", "y"},
         "The tracker would refuse",
         3,
         20,
         "x (and 1 more)\rThe tracker would\rrefuse"},
        {"a summary filling the area leaves no line", {"x"}, "aaaa bbbb", 2, 5, "aaaa\rbbbb"},
        {"a summary wider than the whole area is cut at its last row",
         {},
         "aaaa bbbb cccc",
         2,
         5,
         "aaaa\rbbbb"},
        {"a wide line is cut", {"abcdefghijkl"}, "S", 2, 10, "abcdefg...\rS"},
        {"a wide line with the count",
         {"abcdefghijklmnopqrstuvwxyz", "b"},
         "S",
         2,
         20,
         "abcd... (and 1 more)\rS"},
    };
    for (const Case& c : cases)
    {
        // The cases share the same assertions, so the name is what tells which one failed.
        SCOPED_TRACE(c.name);
        const std::string text = statusAreaText(c.lines, c.summary, c.rows, c.width);
        EXPECT_EQ(text, c.text);
        const auto rows = rowsOf(text);
        EXPECT_LE(rows.size(), static_cast<std::size_t>(c.rows));
        for (const std::string& row : rows)
            EXPECT_LE(row.size(), static_cast<std::size_t>(c.width)) << row;
    }
}

} // namespace
} // namespace setuptool
