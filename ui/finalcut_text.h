// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text of the forms model as the terminal shows it.
//
// Captions in the model are byte strings: ASCII, four code-page-437 arrow glyphs (0x10 right
// triangle, 0x11 left triangle, 0x18 up arrow, 0x19 down arrow) and Latin-1 above 0x7F. The
// terminal draws Unicode, so every caption passes through here. No toolkit in this file.
#include <string>
#include <vector>

namespace ui
{

// One model byte string as Unicode: CP437 glyphs for 0x10 0x11 0x18 0x19, a well-formed UTF-8
// sequence as its character, any other byte above 0x7F as Latin-1. LF stays the line break;
// every other control (C0, DEL, C1, raw or UTF-8 encoded) is made visible: C0 as its control
// picture (ESC as U+241B), DEL as U+2421, C1 as U+FFFD. The terminal never receives a control
// from a caption.
std::wstring toDisplayText(const std::string& bytes);

// Text typed on the terminal as model bytes: Latin-1, any other character becomes '?'.
std::string toModelText(const std::wstring& text);

// Lines of a caption: broken at "\r\n", "\r" or "\n".
std::vector<std::string> splitLines(const std::string& text);

// The text of a label of `rows` rows by `width` columns, lines joined by '\n'. A label of more
// than one row wraps a line that is too long at blanks (a word longer than the width is cut),
// as the forms toolkit wraps its labels; a one-row label keeps its line as it is. A text of
// fewer lines than rows gets blank lines up to the last row, and an empty line (an empty
// caption too) becomes one blank, because the toolkit paints nothing for an empty text.
std::wstring labelText(const std::string& caption, int width, int rows);

} // namespace ui
