// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status area of an editor page: a label of a few rows that says, whole and at once, what
// keeps the setup from being saved and what Save would do. No toolkit and no forms here.
#include <string>
#include <vector>

namespace setuptool
{

// The text of a status area of `rows` rows by `width` columns, rows separated by '\r': the
// lines in their order, then the summary (wrapped at blanks when it is wider than the area).
// The summary always stands whole. Lines wider than the area are cut, ending in "..."; when
// not all lines fit above the summary, the last one shown says how many more there are
// (" (and 3 more)"). The text is never longer than the area, so the label shows every row it
// is given, the summary last.
std::string statusAreaText(const std::vector<std::string>& lines, const std::string& summary,
                           int rows, int width);

} // namespace setuptool
