// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/item_reader.h"
#include "setup/correction_file.h"
#include "setup/setup_checks.h"
#include "setup/setup_file.h"
#include "setup/setup_writer.h"
#include "setup/test_records.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>

namespace
{

using setup::StationSetup;

// Read in binary, so that the comparison with the written text covers the CR LF line ends as well.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The status is tested with EXPECT because ASSERT cannot be used in a function that returns a
// value. The record is returned even after a wrong status, so callers still compare its contents.
StationSetup readBack(const std::string& text, setup::ReadStatus expected = setup::ReadStatus::Ok)
{
    std::istringstream in(text);
    StationSetup s;
    EXPECT_EQ(setup::readSetupValues(in, s), expected);
    return s;
}

TEST(FileNumberText, FewestDigitsThatReadBackWithoutALeadingZero)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // 0.1f shows that the digits are those of the single: widened to a double it is 0.10000000149,
    // yet one digit is enough to get it back. The last two cases fix the capital E, the sign and
    // the two-digit exponent, and show that 1.5E-07 has no leading zero to lose.
    const Case cases[] = {{0.5f, ".5"},     {-0.5f, "-.5"},      {2.0f, "2"},  {360.0f, "360"},
                          {0.0f, "0"},      {999.9f, "999.9"},   {0.1f, ".1"}, {-12.25f, "-12.25"},
                          {1e20f, "1E+20"}, {1.5e-7f, "1.5E-07"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(setup::fileNumberText(c.value), c.text);
    }
    // The smallest 16-bit value and the highest frequency the checks accept, both through the
    // integer overload.
    EXPECT_EQ(setup::fileNumberText(std::int32_t{-32768}), "-32768");
    EXPECT_EQ(setup::fileNumberText(std::int32_t{99999}), "99999");
}

TEST(FileNumberText, EverySingleOfAWideSampleReadsBack)
{
    std::mt19937 random(11);
    // Drawing bit patterns and not values spreads the sample over all exponents, very small
    // numbers included; a uniform range of values would give almost nothing but large ones.
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    while (checked < 20000)
    {
        const std::uint32_t b = bits(random);
        float value;
        static_assert(sizeof value == sizeof b);
        std::memcpy(&value, &b, sizeof value);
        // Patterns with all exponent bits set are infinities or NaN, about one in 256. They are
        // skipped before the count, so 20000 finite values are really tested.
        if (!std::isfinite(value))
            continue;
        ++checked;
        const std::string text = setup::fileNumberText(value);
        // The finished text is read back, after the exponent letter and the leading zero were
        // changed, which the check inside fileNumberText does not cover.
        ASSERT_EQ(static_cast<float>(base::leadingNumber(text)), value) << text;
    }
}

TEST(SetupFileText, WritesTheExampleFilesByteForByte)
{
    for (const char* path : {"../examples/station/Interface.DAT", "../examples/station/Home.dat",
                             "testdata/Portable.DAT"})
    {
        SCOPED_TRACE(path);
        StationSetup s;
        ASSERT_EQ(setup::loadSetupFromFile(path, s), setup::ReadStatus::Ok);
        // Comparing whole files also catches a wrong label, order or number form that a reader
        // might let pass.
        EXPECT_EQ(setup::setupFileText(s), fileBytes(path));
    }
}

TEST(SetupFileText, EveryExampleAndTestFileRoundTrips)
{
    const char* paths[] = {"../examples/station/Interface.DAT",
                           "../examples/station/Home.dat",
                           "testdata/Portable.DAT",
                           "testdata/Short.DAT",
                           "../app/testdata/Home.dat",
                           "../app/testdata/Short.DAT",
                           "../tools/ephem/testdata/station.dat",
                           "../tools/ephem/testdata/invalid.dat"};
    for (const char* path : paths)
    {
        SCOPED_TRACE(path);
        StationSetup read;
        // The status is not looked at: whatever the load leaves in the record, its written form
        // must read back with Ok and give the same values and the same verdict.
        setup::loadSetupFromFile(path, read);
        const StationSetup back = readBack(setup::setupFileText(read));
        setup::test::expectSameRecord(read, back);
        EXPECT_EQ(setup::checkSetup(back), setup::checkSetup(read));
    }
}

TEST(SetupFileText, QuotesTextsWithCommasAndBlanks)
{
    StationSetup s;
    // Blanks at both ends, a comma inside a text and an empty text would be lost or split without
    // the quotes.
    s.callsign = "  F6XYZ/P ";
    s.location = "Paris, JN18eu";
    s.latitudeItems.hemisphere = "";
    const std::string text = setup::setupFileText(s);
    // The first line takes 25 characters and the second 28, CR LF included, which makes the 53.
    EXPECT_EQ(text.substr(0, 53),
              "\"Callsign\",\"  F6XYZ/P \"\r\n\"Location\",\"Paris, JN18eu\"\r\n");
    setup::test::expectSameRecord(s, readBack(text));
}

TEST(UnwritableItems, QuotesAndLineEnds)
{
    StationSetup s;
    EXPECT_TRUE(setup::unwritableItems(s).empty());
    s.callsign = "F6\"XYZ";
    // A CR alone and an LF alone are each enough for a refusal, as is the quote above.
    s.location = "a\rb";
    s.azimuthFormat = "B\nN";
    s.elevationFormat = "BIN,BCD"; // a comma is fine between quotes
    const auto problems = setup::unwritableItems(s);
    // The count must hold before the entries are indexed. They come in file order, so the azimuth
    // format, item 29, is last.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].item, setup::SetupItem::Callsign);
    EXPECT_EQ(problems[0].text, "a text must not hold a double quote or a line end");
    EXPECT_EQ(problems[1].item, setup::SetupItem::Location);
    EXPECT_EQ(problems[2].item, setup::SetupItem::AzimuthFormat);
}

TEST(SetupFileText, GeneratedRecordsRoundTripWithTheSameVerdict)
{
    setup::test::RecordGenerator generator(2027);
    int valid = 0;
    int refused = 0;
    for (int i = 0; i < 5000; ++i)
    {
        const StationSetup s = generator.next();
        SCOPED_TRACE(setup::setupFileText(s));
        // The round trip can be expected to hold for writable texts alone, so a generator that
        // made others would be reported here and not as a difference between records.
        ASSERT_TRUE(setup::unwritableItems(s).empty());
        const StationSetup back = readBack(setup::setupFileText(s));
        setup::test::expectSameRecord(s, back);
        // The verdict on the original comes from setupProblems and the one on the copy from
        // checkSetup, so the two functions must also agree with each other.
        const bool verdict = setup::setupProblems(s).empty();
        ASSERT_EQ(setup::checkSetup(back), verdict);
        (verdict ? valid : refused)++;
        // A failure inside expectSameRecord does not end this test by itself; without this exit
        // one fault could be reported for thousands of records.
        if (HasFailure())
            return;
    }
    // Both sides of the checks were reached.
    EXPECT_GT(valid, 100);
    EXPECT_GT(refused, 100);
}

TEST(CorrectionFileText, RoundTripsThroughTheCorrectionReader)
{
    setup::CorrectionTable table;
    // Azimuth runs from -4.5 to 4.25 in exact quarters. Elevation uses hundredths, which a single
    // cannot hold exactly, and entries 3 and 4 sit on the limits 5 and -5, which the reader must
    // accept.
    for (std::size_t i = 0; i < 36; ++i)
    {
        table.azimuthCorrection[i] = static_cast<float>(i) * 0.25f - 4.5f;
        table.elevationCorrection[i] =
            i == 3 ? 5.0f : (i == 4 ? -5.0f : 0.01f * static_cast<float>(i));
    }
    const std::string text = setup::correctionFileText(table, "VK2\"ABC", "Portable.DAT");
    // The double quote in the call sign is gone from the header; left in, it would close the text
    // after VK2.
    EXPECT_EQ(text.substr(0, text.find("\"[10]\"")),
              "\"Correction values\",\"VK2ABC\",\"Portable.DAT\"\r\n\"[0]\",-4.5,0\r\n");
    EXPECT_NE(text.find("\r\n\"[350]\",4.25,.35\r\n"), std::string::npos);
    std::istringstream in(text);
    setup::CorrectionTable back;
    const setup::CorrectionLoad load = setup::readCorrectionValues(in, back);
    EXPECT_FALSE(load.failed);
    EXPECT_TRUE(load.refusals.empty());
    for (std::size_t i = 0; i < 36; ++i)
    {
        // Exact equality is right here, as the number texts are made to give back the same single.
        EXPECT_EQ(back.azimuthCorrection[i], table.azimuthCorrection[i]) << i;
        EXPECT_EQ(back.elevationCorrection[i], table.elevationCorrection[i]) << i;
    }
}

TEST(CorrectionRange, LimitsIncluded)
{
    EXPECT_TRUE(setup::isCorrectionInRange(5.0f));
    EXPECT_TRUE(setup::isCorrectionInRange(-5.0f));
    EXPECT_FALSE(setup::isCorrectionInRange(5.01f));
    // nextafter gives the first single beyond -5, so the limit is tested to its last bit.
    EXPECT_FALSE(setup::isCorrectionInRange(std::nextafter(-5.0f, -6.0f)));
    // All ordered comparisons with NaN are false, so a range check written as "not below and not
    // above" would let it through.
    EXPECT_FALSE(setup::isCorrectionInRange(std::nanf("")));
}

} // namespace
