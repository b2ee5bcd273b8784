// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/finalcut_text.h"

#include <gtest/gtest.h>

namespace
{

// Bytes go through three routes here: fixed glyphs, decoded UTF-8, and Latin-1 for what fails to
// decode. For the degree sign, C2 B0 gives 0x02 << 6 | 0x30 = U+00B0. E9 in "P\xE9riod" announces
// three bytes, but 'r' is no continuation byte, so it stays a Latin-1 letter; C3 before '(' falls
// back the same way.
TEST(FinalcutText, ConvertsGlyphsAndLatin1)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::wstring shown;
    };
    const Case cases[] = {
        {"plain ASCII", "O.K  ", L"O.K  "},
        {"azimuth clockwise", "\x10", L"\u25BA"},
        {"azimuth counter-clockwise", "\x11", L"\u25C4"},
        {"elevation up", "\x18", L"\u2191"},
        {"elevation down", "\x19", L"\u2193"},
        {"second period", "2 P\xE9riod", L"2 P\u00E9riod"},
        {"top of Latin-1", "\xA0\xFF", L"\u00A0\u00FF"},
        {"UTF-8 from a station file", "-5\xC2\xB0 Z\xC3\xBCrich", L"-5\u00B0 Z\u00FCrich"},
        {"a broken UTF-8 sequence is Latin-1", "\xC3(", L"\u00C3("},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::toDisplayText(c.bytes), c.shown);
    }
}

TEST(FinalcutText, ControlsFromOutsideAreShownNotObeyed)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::wstring shown;
    };
    // The row with NUL passes its length, 4, because a string built from the bare literal would
    // end at the first byte. The literals after \x9b are split since a hex escape takes every hex
    // digit that follows, and the '2' would become part of it.
    const Case cases[] = {
        {"a call sign that retitles the terminal", "PA\x1b]2;owned\x07", L"PA\u241b]2;owned\u2407"},
        {"an entity name that clears the screen", "Fr\x1b[2Jance", L"Fr\u241b[2Jance"},
        {"NUL, TAB, CR and the last C0 control", std::string("\0\t\r\x1f", 4),
         L"\u2400\u2409\u240d\u241f"},
        {"DEL", "a\x7f", L"a\u2421"},
        {"C1 controls as Latin-1 bytes: CSI and the end of C1",
         "\x9b"
         "2J\x80\x9f",
         L"\uFFFD2J\uFFFD\uFFFD"},
        {"C1 controls as UTF-8: CSI and OSC",
         "\xC2\x9b"
         "2J\xC2\x9d",
         L"\uFFFD2J\uFFFD"},
        {"the line break of a message stays", "Line 1\nLine 2", L"Line 1\nLine 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::toDisplayText(c.bytes), c.shown);
    }
    // The label and box texts go through the same conversion.
    EXPECT_EQ(ui::labelText("F\x1b[2J", 10, 1), L"F\u241b[2J");
}

TEST(FinalcutText, SplitsLinesAtAnyBreak)
{
    // "\r\n" has to count as one break, otherwise an empty line would appear between "c" and "d".
    EXPECT_EQ(ui::splitLines("a\rb\nc\r\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(ui::splitLines(""), (std::vector<std::string>{""}));
}

TEST(FinalcutText, LabelText)
{
    struct Case
    {
        const char* name;
        std::string caption;
        int width, rows;
        std::wstring shown;
    };
    // In the wrapping row the first line takes 22 of 25 columns; " without" would bring it to 30,
    // so the break falls before that word. The expected blanks stand for empty lines, which
    // labelText never leaves empty.
    const Case cases[] = {
        {"empty caption paints a blank", "", 6, 1, L" "},
        {"one row is never wrapped", "Velorin - Tracking", 5, 1, L"Velorin - Tracking"},
        {"two rows wrap at a blank", "If com=0, Tracking run without the interface", 25, 2,
         L"If com=0, Tracking run\nwithout the interface"},
        {"carriage return breaks", "Line 1\rLine 2", 10, 2, L"Line 1\nLine 2"},
        {"a long word is cut", "ABCDEFGH", 5, 2, L"ABCDE\nFGH"},
        // The rows a longer text used before are painted over, blank.
        {"fewer lines than rows end in blank lines", "Line 1", 10, 3, L"Line 1\n \n "},
        {"an empty caption blanks every row", "", 10, 2, L" \n "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::labelText(c.caption, c.width, c.rows), c.shown);
    }
}

} // namespace
