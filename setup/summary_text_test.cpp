// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_file.h"
#include "setup/summary_text.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Checks the summary texts and titles as literal strings. A text is split at each CR, then either
// compared whole with an expected list, which also fixes the order and the empty lines, or probed
// at single line indexes. Those indexes count empty lines too, so a line added to a text shifts
// them. The tests share one fixed record, and those that need other values change their own copy.
std::vector<std::string> lines(const std::string& text)
{
    // Starts with one empty line so that back() is valid from the first character. "a\r\rb" gives
    // "a", "", "b", and a text ending in CR gives a last empty line.
    std::vector<std::string> result(1);
    for (char c : text)
        if (c == '\r')
            result.emplace_back();
        else
            result.back() += c;
    return result;
}

std::size_t emptyLines(const std::string& text)
{
    std::size_t count = 0;
    for (const std::string& line : lines(text))
        count += line.empty() ? 1 : 0;
    return count;
}

setup::StationSetup station()
{
    setup::StationSetup s;
    s.callsign = "F6XYZ";
    s.location = "Paris JN18";
    // Set directly, leaving the degree, minute and second items alone, since the texts read the
    // computed values.
    s.latitude = 48.85;
    s.longitude = 2.35;
    s.height = 60;
    s.utcOffset = -1;
    s.frequency = 144;
    s.comPort = 1;
    // The hysteresis values cover a dropped leading zero (0.5 shows as ".5", 0.25 as ".25"), a
    // plain zero and a whole number without decimals.
    s.elevationHysteresisStart = 0.5f;
    s.elevationHysteresisStop = 0.0f;
    s.azimuthHysteresisStart = 2.0f;
    s.azimuthHysteresisStop = 0.25f;
    s.parkingElevation = 10;
    s.parkingAzimuth = 180;
    s.elevationEndStopLow = -5;
    s.elevationEndStopHigh = 90;
    s.azimuthEndStopCcw = 190;
    s.azimuthEndStopCw = 530;
    s.elevationFormat = "BCD";
    s.azimuthFormat = "BIN";
    s.elevationRange = 0.0f;
    s.azimuthRange = 720.0f;
    s.elevationOffset = -5.0f;
    s.azimuthOffset = 180.5f;
    return s;
}

TEST(GeneralSetupText, ExactLines)
{
    const std::vector<std::string> expected = {
        "- Callsign  : F6XYZ",
        "- Location  : Paris JN18",
        "- Latitude  : 48.85",
        "- Longitude : 2.35",
        "- Height ...: 60",
        "- Time/UTC  :-1",
        "- Frequency : 144",
        "- COM Port  : 1",
        "",
        "Use VelorinSetup to modify these values !",
    };
    const std::string text = setup::generalSetupText(station());
    EXPECT_EQ(lines(text), expected);
    EXPECT_EQ(emptyLines(text), 1u);
    // Splitting at CR would leave a stray LF inside a line; this rules it out for the whole text.
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(GeneralSetupText, NegativeCoordinatesFollowTheLabelDirectly)
{
    setup::StationSetup s = station();
    s.latitude = -33.5;
    // Between 0 and -1 the minus takes the place of the space and the zero before the point is
    // dropped: "-.5".
    s.longitude = -0.5;
    const std::vector<std::string> l = lines(setup::generalSetupText(s));
    EXPECT_EQ(l[2], "- Latitude  :-33.5");
    EXPECT_EQ(l[3], "- Longitude :-.5");
}

TEST(GeneralSetupText, CoordinatesComputedFromTheFile)
{
    // 48 51 0 N, 2 21 0 E: the computed doubles show as the decimals of the minutes.
    setup::StationSetup s;
    // The path is relative, so the test depends on the directory it is run from. A failed load
    // ends the test here. 48 + 51/60 is 48.85 and 2 + 21/60 is 2.35.
    ASSERT_EQ(setup::loadSetupFromFile("../examples/station/Home.dat", s), setup::ReadStatus::Ok);
    const std::vector<std::string> l = lines(setup::generalSetupText(s));
    EXPECT_EQ(l[2], "- Latitude  : 48.85");
    EXPECT_EQ(l[3], "- Longitude : 2.35");
    EXPECT_EQ(l[7], "- COM Port  : 0");
}

TEST(TrackingSetupText, ExactLines)
{
    const std::vector<std::string> expected = {
        "- Drive Hysteresis Elevation :  Start = .5  Stop = 0",
        "- Drive Hysteresis Azimuth ..:  Start = 2  Stop = .25",
        "",
        "- Parking :  Elevation = 10  Azimuth = 180",
        "",
        "- End Stop Elevation :  Low =-5  High = 90",
        "- End Stop Azimuth ..:  CCW = 190    CW = 530",
        "",
        "- Format  :  Elevation = BCD  Azimuth = BIN",
        "",
        "- Range ..:  Elevation = 0  Azimuth = 720",
        "",
        "- Offset  :  Elevation =-5  Azimuth = 180.5",
        "",
        "Use VelorinSetup to modify these values !",
    };
    const std::string text = setup::trackingSetupText(station());
    EXPECT_EQ(lines(text), expected);
    EXPECT_EQ(emptyLines(text), 6u);
}

TEST(TrackingSetupText, SinglesShowSevenDigits)
{
    setup::StationSetup s = station();
    s.azimuthOffset = 0.1f; // 0.100000001490116... as a single
    // 999.9 has no exact single either; shown with more digits, both values would reveal their
    // rounding error.
    s.azimuthRange = 999.9f;
    const std::vector<std::string> l = lines(setup::trackingSetupText(s));
    // Index 10 because the empty lines at 2, 4, 7 and 9 count as well; the offset line follows at
    // 12, after another empty one.
    EXPECT_EQ(l[10], "- Range ..:  Elevation = 0  Azimuth = 999.9");
    EXPECT_EQ(l[12], "- Offset  :  Elevation =-5  Azimuth = .1");
}

TEST(SetupTitles, FileNameAsChosen)
{
    // The name goes in unchanged, with its extension and its upper or lower case.
    EXPECT_EQ(setup::generalSetupTitle("home.dat"), "home.dat : General setup");
    EXPECT_EQ(setup::trackingSetupTitle("Interface.DAT"), "Interface.DAT : Tracking setup");
}

} // namespace
