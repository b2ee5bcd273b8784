#include "ui/finalcut_text.h"

#include <gtest/gtest.h>

namespace
{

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
        {"top of Latin-1", "\x80\xFF", L"\u0080\u00FF"},
        {"UTF-8 from a station file", "-5\xC2\xB0 Z\xC3\xBCrich", L"-5\u00B0 Z\u00FCrich"},
        {"a broken UTF-8 sequence is Latin-1", "\xC3(", L"\u00C3("},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::toDisplayText(c.bytes), c.shown);
    }
}

TEST(FinalcutText, SplitsLinesAtAnyBreak)
{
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
    const Case cases[] = {
        {"empty caption paints a blank", "", 6, 1, L" "},
        {"one row is never wrapped", "Velorin - Tracking", 5, 1, L"Velorin - Tracking"},
        {"two rows wrap at a blank", "If com=0, Tracking run without the interface", 25, 2,
         L"If com=0, Tracking run\nwithout the interface"},
        {"carriage return breaks", "Line 1\rLine 2", 10, 2, L"Line 1\nLine 2"},
        {"a long word is cut", "ABCDEFGH", 5, 2, L"ABCDE\nFGH"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::labelText(c.caption, c.width, c.rows), c.shown);
    }
}

} // namespace
