// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/item_reader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace
{

// Every item of the text, in order, until the reader reports that none is left.
std::vector<std::string> allItems(const std::string& text)
{
    // The reader keeps only a reference, so the stream must outlive it.
    std::istringstream in(text);
    base::ItemReader reader(in);
    std::vector<std::string> items;
    // Tests whether there is an item, not whether it has text: an empty item is collected and the
    // loop goes on, so "a\n\nb\n" gives three items.
    while (const std::optional<std::string> item = reader.readText())
        items.push_back(*item);
    return items;
}

TEST(ItemReader, SplitsItemsAtCommasAndLineEnds)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> items;
    };
    // A separator ends an item and does not start another: the final line end in "a,b\nc\n" adds
    // nothing. In "a,\nb\n" the comma ends "a" and the line end then ends an empty item.
    const Case cases[] = {
        {"CR LF lines",
         "\"Callsign\",\"F6XYZ\"\r\n\"Height\",60\r\n",
         {"Callsign", "F6XYZ", "Height", "60"}},
        {"LF lines", "a,b\nc\n", {"a", "b", "c"}},
        {"lone CR", "a\rb", {"a", "b"}},
        {"no line end after the last item", "a,b", {"a", "b"}},
        {"quoted item keeps its commas", "\"Paris, JN18\",x\r\n", {"Paris, JN18", "x"}},
        {"text after the closing quote dropped", "\"ab\"cd ,e\n", {"ab", "e"}},
        {"quote missing: item ends at the line end", "\"ab,c\nd\n", {"ab,c", "d"}},
        {"leading and trailing spaces dropped", "   a b   ,  c  \r\n", {"a b", "c"}},
        {"spaces inside quotes kept", "  \"  a  \"  ,b\n", {"  a  ", "b"}},
        {"TABs kept", "\tK\tUSA\t", {"\tK\tUSA\t"}},
        {"empty line is one empty item", "a\n\nb\n", {"a", "", "b"}},
        {"comma before a line end", "a,\nb\n", {"a", "", "b"}},
        {"empty input", "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allItems(c.text), c.items);
    }
}

TEST(ItemReader, ReadingPastTheEndFailsForEveryType)
{
    // CR and LF are consumed together as one line end, so no empty item is left after the 1.
    std::istringstream in("1\r\n");
    base::ItemReader reader(in);
    EXPECT_EQ(reader.readInt16(), std::int16_t{1});
    // At the end of input the numeric reads must stay empty too; a 0 here would look like an item
    // without a number.
    EXPECT_FALSE(reader.readText());
    EXPECT_FALSE(reader.readInt16());
    EXPECT_FALSE(reader.readInt32());
    EXPECT_FALSE(reader.readFloat());
    EXPECT_FALSE(reader.readDouble());
}

TEST(ItemReader, IntegersRoundHalvesToEvenAndSaturate)
{
    // The quoted " 17 " keeps its spaces, which the number's parsing then skips or ignores. "abc"
    // and the empty item read as 0.
    std::istringstream in("2.5,3.5,-2.5,\" 17 \",-1 ,40000,-40000,abc,,3e9,-1e10\n");
    base::ItemReader reader(in);
    // One entry for each of the first nine items, in order; the two left over, 3e9 and -1e10, are
    // for the 32-bit reads below.
    const std::int16_t expected16[] = {2, 4, -2, 17, -1, 32767, -32768, 0, 0};
    for (std::int16_t e : expected16)
    {
        SCOPED_TRACE(e);
        EXPECT_EQ(reader.readInt16(), e);
    }
    EXPECT_EQ(reader.readInt32(), std::int32_t{2147483647});
    // Written as a difference because 2147483648 does not fit an int.
    EXPECT_EQ(reader.readInt32(), std::int32_t{-2147483647 - 1});
}

TEST(ItemReader, RealsTakeTheLeadingNumber)
{
    std::istringstream in("48.51,0.1,9.99,1e39,abc\n");
    base::ItemReader reader(in);
    EXPECT_EQ(reader.readDouble(), 48.51);
    EXPECT_EQ(reader.readFloat(), 0.1f);
    EXPECT_EQ(reader.readFloat(), 9.99f);
    // 1e39 is a finite double but above the largest float, about 3.4e38, so readFloat returns an
    // infinity instead of casting.
    const std::optional<float> huge = reader.readFloat();
    // An assertion that stops the test, since the next line dereferences the value.
    ASSERT_TRUE(huge);
    EXPECT_TRUE(std::isinf(*huge));
    EXPECT_EQ(reader.readFloat(), 0.0f);
}

TEST(LeadingNumber, TakesSignDigitsPointAndExponent)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Out of range, the power of ten of the first non-zero digit decides. "12345e-330" has 5
    // integer digits, so 5 - 1 - 0 - 330 = -326 and the result is 0; "1e400" gives 400, an
    // infinity. "2E+" has no exponent digits, so its exponent is ignored.
    const Case cases[] = {
        {"42", 42.0},        {"  -12.5xyz", -12.5},
        {"\t+7", 7.0},       {".5", 0.5},
        {"5.", 5.0},         {"-.05", -0.05},
        {"1.5E3", 1500.0},   {"1.5e-2", 0.015},
        {"2D2", 200.0},      {"2E", 2.0},
        {"2E+", 2.0},        {"1 2", 1.0},
        {"1.2.3", 1.2},      {"0x10", 0.0},
        {"", 0.0},           {"N", 0.0},
        {"-", 0.0},          {".", 0.0},
        {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
        {"1e-400", 0.0},     {"0.0001e-320", 0.0},
        {"12345e-330", 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::leadingNumber(c.text), c.value);
    }
}

TEST(IsNumber, WholeItemIsOneNumber)
{
    struct Case
    {
        const char* text;
        bool number;
    };
    // Stricter than leadingNumber: "2E" and "12abc" begin with a number but are not one as a
    // whole. Only the form counts, so "1E999" passes although its value is beyond a double.
    const Case cases[] = {
        {"12", true},     {" -1 ", true},   {"\t+3.5E2\t", true}, {".5", true},   {"5.", true},
        {"2d-3", true},   {"1E999", true},  {"", false},          {"  ", false},  {"abc", false},
        {"12abc", false}, {"-", false},     {".", false},         {"2E", false},  {"2E+", false},
        {"1 2", false},   {"1.2.3", false}, {"0x10", false},      {"+-1", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::isNumber(c.text), c.number);
    }
}

} // namespace
