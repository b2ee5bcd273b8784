#include "base/item_reader.h"
#include "setup/correction_file.h"
#include "setup/setup_checks.h"
#include "setup/setup_file.h"
#include "setup/setup_writer.h"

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

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

StationSetup readBack(const std::string& text, setup::ReadStatus expected = setup::ReadStatus::Ok)
{
    std::istringstream in(text);
    StationSetup s;
    EXPECT_EQ(setup::readSetupValues(in, s), expected);
    return s;
}

// Every field read from a file, compared exactly (the computed coordinates follow the items).
void expectSameRecord(const StationSetup& a, const StationSetup& b)
{
    EXPECT_EQ(a.callsign, b.callsign);
    EXPECT_EQ(a.location, b.location);
    EXPECT_EQ(a.latitudeItems.degrees, b.latitudeItems.degrees);
    EXPECT_EQ(a.latitudeItems.minutes, b.latitudeItems.minutes);
    EXPECT_EQ(a.latitudeItems.seconds, b.latitudeItems.seconds);
    EXPECT_EQ(a.latitudeItems.hemisphere, b.latitudeItems.hemisphere);
    EXPECT_EQ(a.longitudeItems.degrees, b.longitudeItems.degrees);
    EXPECT_EQ(a.longitudeItems.minutes, b.longitudeItems.minutes);
    EXPECT_EQ(a.longitudeItems.seconds, b.longitudeItems.seconds);
    EXPECT_EQ(a.longitudeItems.hemisphere, b.longitudeItems.hemisphere);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.utcOffset, b.utcOffset);
    EXPECT_EQ(a.frequency, b.frequency);
    EXPECT_EQ(a.comPort, b.comPort);
    EXPECT_EQ(a.azimuthHysteresisStop, b.azimuthHysteresisStop);
    EXPECT_EQ(a.azimuthHysteresisStart, b.azimuthHysteresisStart);
    EXPECT_EQ(a.elevationHysteresisStop, b.elevationHysteresisStop);
    EXPECT_EQ(a.elevationHysteresisStart, b.elevationHysteresisStart);
    EXPECT_EQ(a.azimuthEndStopCcw, b.azimuthEndStopCcw);
    EXPECT_EQ(a.azimuthEndStopCw, b.azimuthEndStopCw);
    EXPECT_EQ(a.elevationEndStopLow, b.elevationEndStopLow);
    EXPECT_EQ(a.elevationEndStopHigh, b.elevationEndStopHigh);
    EXPECT_EQ(a.parkingAzimuth, b.parkingAzimuth);
    EXPECT_EQ(a.parkingElevation, b.parkingElevation);
    EXPECT_EQ(a.azimuthOffset, b.azimuthOffset);
    EXPECT_EQ(a.elevationOffset, b.elevationOffset);
    EXPECT_EQ(a.azimuthRange, b.azimuthRange);
    EXPECT_EQ(a.elevationRange, b.elevationRange);
    EXPECT_EQ(a.azimuthFormat, b.azimuthFormat);
    EXPECT_EQ(a.elevationFormat, b.elevationFormat);
    EXPECT_EQ(a.latitude, b.latitude);
    EXPECT_EQ(a.longitude, b.longitude);
}

TEST(FileNumberText, FewestDigitsThatReadBackWithoutALeadingZero)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {{0.5f, ".5"},     {-0.5f, "-.5"},      {2.0f, "2"},  {360.0f, "360"},
                          {0.0f, "0"},      {999.9f, "999.9"},   {0.1f, ".1"}, {-12.25f, "-12.25"},
                          {1e20f, "1E+20"}, {1.5e-7f, "1.5E-07"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(setup::fileNumberText(c.value), c.text);
    }
    EXPECT_EQ(setup::fileNumberText(std::int32_t{-32768}), "-32768");
    EXPECT_EQ(setup::fileNumberText(std::int32_t{99999}), "99999");
}

TEST(FileNumberText, EverySingleOfAWideSampleReadsBack)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    while (checked < 20000)
    {
        const std::uint32_t b = bits(random);
        float value;
        static_assert(sizeof value == sizeof b);
        std::memcpy(&value, &b, sizeof value);
        if (!std::isfinite(value))
        {
            continue;
        }
        ++checked;
        const std::string text = setup::fileNumberText(value);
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
        setup::loadSetupFromFile(path, read);
        const StationSetup back = readBack(setup::setupFileText(read));
        expectSameRecord(read, back);
        EXPECT_EQ(setup::checkSetup(back), setup::checkSetup(read));
    }
}

TEST(SetupFileText, QuotesTextsWithCommasAndBlanks)
{
    StationSetup s;
    s.callsign = "  F6XYZ/P ";
    s.location = "Paris, JN18eu";
    s.latitudeItems.hemisphere = "";
    const std::string text = setup::setupFileText(s);
    EXPECT_EQ(text.substr(0, 53),
              "\"Callsign\",\"  F6XYZ/P \"\r\n\"Location\",\"Paris, JN18eu\"\r\n");
    expectSameRecord(s, readBack(text));
}

TEST(UnwritableItems, QuotesAndLineEnds)
{
    StationSetup s;
    EXPECT_TRUE(setup::unwritableItems(s).empty());
    s.callsign = "F6\"XYZ";
    s.location = "a\rb";
    s.azimuthFormat = "B\nN";
    s.elevationFormat = "BIN,BCD"; // a comma is fine between quotes
    const auto problems = setup::unwritableItems(s);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].item, setup::SetupItem::Callsign);
    EXPECT_EQ(problems[0].text, "a text must not hold a double quote or a line end");
    EXPECT_EQ(problems[1].item, setup::SetupItem::Location);
    EXPECT_EQ(problems[2].item, setup::SetupItem::AzimuthFormat);
}

// Generated records: each value drawn near the edges of the checks (on them, one step inside,
// one step outside) or anywhere in its range.
class RecordGenerator
{
  public:
    explicit RecordGenerator(unsigned seed) : random_(seed) {}

    StationSetup next()
    {
        StationSetup s;
        s.callsign = pick<std::string>({"F6XYZ", "", " VK2ABC/P", "a,b"});
        s.location = pick<std::string>({"Paris JN18", "", "Sydney, QF56", "é"});
        s.latitudeItems = {i16({0, 48, 90, -1}), i16({0, 59, 60}), i16({0, 36, 59}),
                           pick<std::string>({"N", "n", "S", "s", "", "x"})};
        s.longitudeItems = {i16({0, 2, 180, -179}), i16({0, 21}), i16({0, 59}),
                            pick<std::string>({"E", "e", "W", "w", ""})};
        s.height = i16({0, 60, -32768, 32767});
        s.utcOffset = i16({0, 1, -12, 14});
        s.frequency = static_cast<std::int32_t>(
            pickInt({0, 1, -1, 144, 432, 10368, 99999, 100000, 2147483647, -2147483647 - 1}));
        s.comPort = i16({0, 1, 2, 1, 2, 3, -1});
        s.azimuthHysteresisStart = real({2.0f, 0.0f, 10.0f, 9.99f, 0.5f});
        s.azimuthHysteresisStop = real({0.5f, 0.0f, -0.01f, s.azimuthHysteresisStart});
        s.elevationHysteresisStart = real({2.0f, 0.0f, 10.0f, 9.99f, 1.0f});
        s.elevationHysteresisStop = real({0.5f, 0.0f, -0.01f, s.elevationHysteresisStart});
        const int ccw = pickInt({0, 10, 190, -180, 0});
        const int cw = pickInt({360, 350, 170, 450, ccw, ccw + 1, ccw - 1});
        s.azimuthEndStopCcw = static_cast<std::int16_t>(ccw);
        s.azimuthEndStopCw = static_cast<std::int16_t>(cw);
        s.parkingAzimuth = i16({180, 0, ccw, cw, ccw - 1, cw + 1, 359});
        s.azimuthOffset =
            real({0.0f, static_cast<float>(ccw), static_cast<float>(cw),
                  static_cast<float>(ccw) + 0.5f, static_cast<float>(cw) - 0.5f, 180.0f, 200.0f});
        const int low = pickInt({0, -5, 90, 1});
        const int high = pickInt({90, 0, 1, low, low + 1, 180});
        s.elevationEndStopLow = static_cast<std::int16_t>(low);
        s.elevationEndStopHigh = static_cast<std::int16_t>(high);
        s.parkingElevation = i16({10, low, high, low - 1, high + 1});
        s.elevationOffset =
            real({0.0f, static_cast<float>(low), static_cast<float>(low) + 0.001f, -10.0f});
        s.azimuthFormat = pick<std::string>({"BIN", "BCD", "bin", "", "BINX"});
        s.elevationFormat = pick<std::string>({"BIN", "BCD", "bcd", " BIN"});
        s.azimuthRange = real({360.0f, 0.0f, 999.9f, 1000.0f, -1.0f, 3.4e38f});
        s.elevationRange = real({360.0f, 0.0f, 999.9f, 1000.0f, 1e-30f});
        setup::computeCoordinates(s);
        return s;
    }

  private:
    template <typename T> T pick(std::initializer_list<T> values)
    {
        std::uniform_int_distribution<std::size_t> d(0, values.size() - 1);
        return *(values.begin() + d(random_));
    }
    int pickInt(std::initializer_list<int> values) { return pick<int>(values); }
    std::int16_t i16(std::initializer_list<int> values)
    {
        if (std::bernoulli_distribution(0.1)(random_))
        {
            return static_cast<std::int16_t>(
                std::uniform_int_distribution<int>(-32768, 32767)(random_));
        }
        return static_cast<std::int16_t>(pickInt(values));
    }
    float real(std::initializer_list<float> values)
    {
        if (std::bernoulli_distribution(0.1)(random_))
        {
            return std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(random_);
        }
        const float v = pick<float>(values);
        // Sometimes the neighbouring single: just inside or just outside the edge.
        switch (std::uniform_int_distribution<int>(0, 3)(random_))
        {
        case 0:
            return std::nextafter(v, std::numeric_limits<float>::infinity());
        case 1:
            return std::nextafter(v, -std::numeric_limits<float>::infinity());
        default:
            return v;
        }
    }
    std::mt19937 random_;
};

TEST(SetupFileText, GeneratedRecordsRoundTripWithTheSameVerdict)
{
    RecordGenerator generator(2027);
    int valid = 0;
    int refused = 0;
    for (int i = 0; i < 5000; ++i)
    {
        const StationSetup s = generator.next();
        SCOPED_TRACE(setup::setupFileText(s));
        ASSERT_TRUE(setup::unwritableItems(s).empty());
        const StationSetup back = readBack(setup::setupFileText(s));
        expectSameRecord(s, back);
        const bool verdict = setup::setupProblems(s).empty();
        ASSERT_EQ(setup::checkSetup(back), verdict);
        (verdict ? valid : refused)++;
        if (HasFailure())
        {
            return;
        }
    }
    // Both sides of the checks were reached.
    EXPECT_GT(valid, 100);
    EXPECT_GT(refused, 100);
}

TEST(CorrectionFileText, RoundTripsThroughTheCorrectionReader)
{
    setup::CorrectionTable table;
    for (std::size_t i = 0; i < 36; ++i)
    {
        table.azimuthCorrection[i] = static_cast<float>(i) * 0.25f - 4.5f;
        table.elevationCorrection[i] =
            i == 3 ? 5.0f : (i == 4 ? -5.0f : 0.01f * static_cast<float>(i));
    }
    const std::string text = setup::correctionFileText(table, "VK2\"ABC", "Portable.DAT");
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
        EXPECT_EQ(back.azimuthCorrection[i], table.azimuthCorrection[i]) << i;
        EXPECT_EQ(back.elevationCorrection[i], table.elevationCorrection[i]) << i;
    }
}

TEST(CorrectionRange, LimitsIncluded)
{
    EXPECT_TRUE(setup::isCorrectionInRange(5.0f));
    EXPECT_TRUE(setup::isCorrectionInRange(-5.0f));
    EXPECT_FALSE(setup::isCorrectionInRange(5.01f));
    EXPECT_FALSE(setup::isCorrectionInRange(std::nextafter(-5.0f, -6.0f)));
    EXPECT_FALSE(setup::isCorrectionInRange(std::nanf("")));
}

} // namespace
