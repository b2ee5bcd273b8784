// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_checks.h"
#include "setup/setup_file.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using setup::SetupItem;
using setup::StationSetup;

// A station with an interface that passes every check.
StationSetup interfaceStation()
{
    // The baseline of the tests below. The offsets keep their default of 0, which is just allowed:
    // it lies on the CCW end stop and on the low end stop. Changing either stop can therefore make
    // an offset fail as well.
    StationSetup s;
    s.frequency = 144;
    s.comPort = 1;
    s.azimuthHysteresisStart = 2.0f;
    s.azimuthHysteresisStop = 0.5f;
    s.elevationHysteresisStart = 2.0f;
    s.elevationHysteresisStop = 0.5f;
    s.azimuthEndStopCcw = 0;
    s.azimuthEndStopCw = 360;
    s.elevationEndStopLow = 0;
    s.elevationEndStopHigh = 90;
    s.parkingAzimuth = 180;
    s.parkingElevation = 10;
    s.azimuthFormat = "BIN";
    s.elevationFormat = "BIN";
    s.azimuthRange = 360.0f;
    s.elevationRange = 360.0f;
    return s;
}

// One change to the passing station and the refusal it must cause. EdgesThatPass uses the same
// type but leaves item and text blank, since no refusal is expected there.
struct CheckCase
{
    const char* name;
    std::function<void(StationSetup&)> change;
    SetupItem item;
    const char* text;
};

TEST(SetupProblems, EachRuleNamesItsItemInWords)
{
    // Each change is built to break a single rule. Where moving one value would upset another
    // rule, the case moves the neighbouring values along with it.
    const CheckCase cases[] = {
        {"frequency 0", [](StationSetup& s) { s.frequency = 0; }, SetupItem::Frequency,
         "the frequency must not be 0 MHz"},
        {"frequency 100000", [](StationSetup& s) { s.frequency = 100000; }, SetupItem::Frequency,
         "the frequency must be at most 99999 MHz"},
        {"COM 3", [](StationSetup& s) { s.comPort = 3; }, SetupItem::ComPort,
         "the COM port must be 0 (no interface), 1 or 2"},
        {"COM -1", [](StationSetup& s) { s.comPort = -1; }, SetupItem::ComPort,
         "the COM port must be 0 (no interface), 1 or 2"},
        {"azimuth stop negative", [](StationSetup& s) { s.azimuthHysteresisStop = -0.1f; },
         SetupItem::AzimuthHysteresisStop, "the azimuth stop hysteresis must not be negative"},
        {"azimuth stop above start", [](StationSetup& s) { s.azimuthHysteresisStop = 2.5f; },
         SetupItem::AzimuthHysteresisStop,
         "the azimuth stop hysteresis must not exceed the start hysteresis"},
        {"azimuth start 10", [](StationSetup& s) { s.azimuthHysteresisStart = 10.0f; },
         SetupItem::AzimuthHysteresisStart, "the azimuth start hysteresis must be below 10°"},
        {"elevation start 0 with stop 0",
         [](StationSetup& s)
         {
             // The stop has to go to 0 too: left at 0.5 it would exceed the start and add a second
             // refusal.
             s.elevationHysteresisStart = 0.0f;
             s.elevationHysteresisStop = 0.0f;
         },
         SetupItem::ElevationHysteresisStart, "the elevation start hysteresis must not be 0°"},
        {"end stops equal", [](StationSetup& s) { s.azimuthEndStopCw = 0; },
         SetupItem::AzimuthEndStopCw, "the CW end stop must differ from the CCW end stop"},
        {"parking outside the travel",
         [](StationSetup& s)
         {
             // With the travel from 10 to 350, the offset 0 lies before the CCW end stop and
             // passes, so only the parking position 5 is refused.
             s.azimuthEndStopCcw = 10;
             s.azimuthEndStopCw = 350;
             s.parkingAzimuth = 5;
             s.azimuthOffset = 0.0f;
         },
         SetupItem::ParkingAzimuth,
         "the parking azimuth must lie within the travel, from the CCW end stop to the CW end "
         "stop"},
        {"offset inside the travel", [](StationSetup& s) { s.azimuthOffset = 0.5f; },
         SetupItem::AzimuthOffset,
         "the azimuth offset must lie outside the travel, at or before the CCW end stop or at or "
         "after the CW end stop"},
        {"across north, offset outside the dead arc",
         [](StationSetup& s)
         {
             // The travel runs from 190 through north to 170. Parking at 0 lies on it, but the
             // offset 200 is also on it instead of between 170 and 190.
             s.azimuthEndStopCcw = 190;
             s.azimuthEndStopCw = 170;
             s.parkingAzimuth = 0;
             s.azimuthOffset = 200.0f;
         },
         SetupItem::AzimuthOffset,
         "the CW end stop must lie after the CCW end stop, or the travel must cross north with "
         "the offset inside it, from CW to CCW"},
        {"across north, parking in the dead arc",
         [](StationSetup& s)
         {
             // The same travel the other way about: 180 lies between the stops, which is right for
             // the offset and wrong for parking.
             s.azimuthEndStopCcw = 190;
             s.azimuthEndStopCw = 170;
             s.parkingAzimuth = 180;
             s.azimuthOffset = 180.0f;
         },
         SetupItem::ParkingAzimuth,
         "the CW end stop lies before the CCW end stop, so the travel crosses north: the parking "
         "azimuth must lie at or after CCW or at or before CW"},
        {"high end stop 0",
         [](StationSetup& s)
         {
             // Low, parking and offset move down with the high end stop: -10 is below 0, parking
             // at 0 is still within the travel and the offset equals the low stop. Only the rule
             // that high lies above 0 fails.
             s.elevationEndStopLow = -10;
             s.elevationEndStopHigh = 0;
             s.parkingElevation = 0;
             s.elevationOffset = -10.0f;
         },
         SetupItem::ElevationEndStopHigh, "the high elevation end stop must lie above 0°"},
        {"low end stop at high",
         [](StationSetup& s)
         {
             // Low equals high at 90. Parking has to be 90 as well, since it is the only position
             // between them; the offset 0 stays below low.
             s.elevationEndStopLow = 90;
             s.parkingElevation = 90;
             s.elevationOffset = 0.0f;
         },
         SetupItem::ElevationEndStopLow,
         "the low elevation end stop must lie below the high end stop"},
        {"parking elevation above high", [](StationSetup& s) { s.parkingElevation = 91; },
         SetupItem::ParkingElevation,
         "the parking elevation must lie between the low and the high end stop"},
        {"elevation offset above low", [](StationSetup& s) { s.elevationOffset = 0.001f; },
         SetupItem::ElevationOffset, "the elevation offset must not lie above the low end stop"},
        {"azimuth format lower case", [](StationSetup& s) { s.azimuthFormat = "bin"; },
         SetupItem::AzimuthFormat, "the azimuth format must be BIN or BCD, in capital letters"},
        {"elevation format empty", [](StationSetup& s) { s.elevationFormat = ""; },
         SetupItem::ElevationFormat, "the elevation format must be BIN or BCD, in capital letters"},
        {"azimuth range 1000", [](StationSetup& s) { s.azimuthRange = 1000.0f; },
         SetupItem::AzimuthRange, "the azimuth range must be below 1000°"},
        {"elevation range 0 with BIN", [](StationSetup& s) { s.elevationRange = 0.0f; },
         SetupItem::ElevationRange, "the elevation range must not be 0 with the BIN format"},
    };
    // Must hold before the cases run: a refusal already present in the baseline would be counted
    // in every one of them.
    ASSERT_TRUE(setup::setupProblems(interfaceStation()).empty());
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StationSetup s = interfaceStation();
        c.change(s);
        const auto problems = setup::setupProblems(s);
        // Exactly one, so a case also fails when its change sets off a neighbouring rule. The
        // assertion stops here because the next lines read the first element.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].item, c.item);
        EXPECT_EQ(problems[0].text, c.text);
        // checkSetup must agree with the list: a setup with a refusal does not pass.
        EXPECT_FALSE(setup::checkSetup(s));
    }
}

TEST(SetupProblems, NaNFailsEveryRuleItMeets)
{
    StationSetup s = interfaceStation();
    // A NaN stop is refused three times: as not finite, by stop >= 0 and by stop <= start. A NaN
    // range is refused twice: as not finite and by range < 1000; it is not equal to 0, so the BIN
    // rule stays silent. That makes five, the two from the finite pass first.
    s.elevationHysteresisStop = std::nanf("");
    s.azimuthRange = std::nanf("");
    const auto problems = setup::setupProblems(s);
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0].item, SetupItem::ElevationHysteresisStop); // not finite
    EXPECT_EQ(problems[1].item, SetupItem::AzimuthRange);
    EXPECT_EQ(problems[2].item, SetupItem::ElevationHysteresisStop); // negative
    EXPECT_EQ(problems[3].item, SetupItem::ElevationHysteresisStop); // above start
    EXPECT_EQ(problems[4].item, SetupItem::AzimuthRange);            // not below 1000
    EXPECT_FALSE(setup::checkSetup(s));
}

TEST(SetupProblems, InfinitiesAreRefusedWhateverThePort)
{
    // Port 0 skips the antenna rules, so both refusals must come from the finite pass.
    for (const int port : {0, 1})
    {
        StationSetup s = interfaceStation();
        s.comPort = static_cast<std::int16_t>(port);
        s.azimuthRange = -HUGE_VALF;
        s.elevationHysteresisStart = HUGE_VALF;
        const auto problems = setup::setupProblems(s);
        // At least two, because the count depends on the port: with port 1 the infinite start also
        // fails the limit of 10° and makes a third. The range of minus infinity is below 1000 and
        // not 0, so its own rule adds nothing.
        ASSERT_GE(problems.size(), 2u);
        EXPECT_EQ(problems[0].item, SetupItem::ElevationHysteresisStart);
        // The finite pass builds its sentence from the item's label, "hysteresis start", while the
        // hysteresis rules word it "start hysteresis".
        EXPECT_EQ(problems[0].text, "the elevation hysteresis start must be a number within the "
                                    "single range (about ±3.4E+38)");
        EXPECT_EQ(problems[1].item, SetupItem::AzimuthRange);
        EXPECT_EQ(problems[1].text,
                  "the azimuth range must be a number within the single range (about ±3.4E+38)");
    }
}

TEST(SetupProblems, EdgesThatPass)
{
    // Values on the accepted side of a limit, or where no limit exists. They pin down which
    // comparisons include their end, so turning a <= into a < shows up here.
    const CheckCase cases[] = {
        {"negative frequency", [](StationSetup& s) { s.frequency = -144; }, {}, ""},
        {"frequency 99999", [](StationSetup& s) { s.frequency = 99999; }, {}, ""},
        {"start 9.99, stop equal",
         [](StationSetup& s)
         {
             // The stop may equal the start, and 9.99 is still below the excluded 10.
             s.azimuthHysteresisStart = 9.99f;
             s.azimuthHysteresisStop = 9.99f;
         },
         {},
         ""},
        {"across north, offset and parking at the ends",
         [](StationSetup& s)
         {
             // Parking sits exactly on the CCW end stop and the offset exactly on the CW one; both
             // rules count the ends as allowed.
             s.azimuthEndStopCcw = 190;
             s.azimuthEndStopCw = 170;
             s.parkingAzimuth = 190;
             s.azimuthOffset = 170.0f;
         },
         {},
         ""},
        {"offset at the CCW end, travel 0 to 450",
         [](StationSetup& s) { s.azimuthEndStopCw = 450; },
         {},
         ""},
        {"range 0 with BCD",
         [](StationSetup& s)
         {
             // The same range of 0 is refused with BIN, so this case shows that the rule depends
             // on the format.
             s.azimuthFormat = "BCD";
             s.azimuthRange = 0.0f;
         },
         {},
         ""},
        {"range 999.9 and negative",
         [](StationSetup& s)
         {
             // 999.9 is just below the excluded 1000. The negative range passes because only 0 and
             // the upper limit are checked.
             s.azimuthRange = 999.9f;
             s.elevationRange = -5.0f;
         },
         {},
         ""},
    };
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StationSetup s = interfaceStation();
        c.change(s);
        EXPECT_TRUE(setup::setupProblems(s).empty());
        EXPECT_TRUE(setup::checkSetup(s));
    }
}

TEST(SetupProblems, ComPortZeroSkipsTheAntennaValuesAndEveryRuleIsListed)
{
    StationSetup s; // all zero: frequency 0, and antenna values that would all fail
    // An unknown format that must go unnoticed as long as the port is 0.
    s.azimuthFormat = "x";
    auto problems = setup::setupProblems(s);
    // Only the frequency is reported: its rule and the port's own run without an interface.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].item, SetupItem::Frequency);

    s.frequency = 432;
    EXPECT_TRUE(setup::setupProblems(s).empty());
    EXPECT_TRUE(setup::checkSetup(s));

    // With an interface, every refusal is listed, in the order of the checks.
    s.comPort = 2;
    problems = setup::setupProblems(s);
    std::vector<SetupItem> items;
    for (const auto& p : problems)
        items.push_back(p.item);
    // Traced from the zeros: each start fails while its stop of 0 passes; the equal azimuth stops
    // end that check before parking and offset; high is not above 0 and low is not below high.
    // Neither format is known, so the ranges of 0 are not refused.
    const std::vector<SetupItem> expected = {
        SetupItem::AzimuthHysteresisStart, SetupItem::ElevationHysteresisStart,
        SetupItem::AzimuthEndStopCw,       SetupItem::ElevationEndStopHigh,
        SetupItem::ElevationEndStopLow,    SetupItem::AzimuthFormat,
        SetupItem::ElevationFormat};
    EXPECT_EQ(items, expected);
}

TEST(SetupItemLabel, LabelsOfTheExampleFiles)
{
    // The labels also end up in refusal texts, where itemName turns them to lower case, so
    // changing one changes those sentences as well.
    EXPECT_STREQ(setup::setupItemLabel(SetupItem::Callsign), "Callsign");
    EXPECT_STREQ(setup::setupItemLabel(SetupItem::LatitudeHemisphere), "Latitude N/S");
    EXPECT_STREQ(setup::setupItemLabel(SetupItem::ComPort), "COM Port");
    EXPECT_STREQ(setup::setupItemLabel(SetupItem::ElevationFormat), "Elevation format");
}

// The sensor format texts: exactly the two capitalised words; the checks, the readout and the
// tools all go through this one rule.
TEST(SensorFormat, OnlyTheExactTextsName)
{
    using setup::SensorFormat;
    // The near misses show that the whole text is compared: blanks are not trimmed, case counts,
    // and "BINX" does not pass for its first three letters.
    const std::pair<const char*, std::optional<SensorFormat>> cases[] = {
        {"BIN", SensorFormat::Bin}, {"BCD", SensorFormat::Bcd}, {"bin", std::nullopt},
        {"Bcd", std::nullopt},      {" BIN", std::nullopt},     {"BIN ", std::nullopt},
        {"", std::nullopt},         {"BINX", std::nullopt},
    };
    for (const auto& [text, format] : cases)
    {
        // The quotes make a leading or trailing blank visible when a case fails.
        EXPECT_EQ(setup::sensorFormatOf(text), format) << '"' << text << '"';
        StationSetup s = interfaceStation();
        s.azimuthFormat = text;
        // The baseline's range of 360 suits both formats, so the verdict depends on the format
        // text alone.
        EXPECT_EQ(setup::checkSetup(s), format.has_value()) << '"' << text << '"';
    }
}

} // namespace
