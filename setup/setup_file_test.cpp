// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_file.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <vector>

namespace
{

using setup::ReadStatus;
using setup::StationSetup;

// Labels as the setup program writes them; the reader ignores them.
const char* const labels[30] = {"Callsign",
                                "Location",
                                "Latitude degrees",
                                "Latitude minutes",
                                "Latitude seconds",
                                "Latitude N/S",
                                "Longitude degrees",
                                "Longitude minutes",
                                "Longitude seconds",
                                "Longitude E/W",
                                "Height (m)",
                                "Time/UTC (h)",
                                "Frequency (MHz)",
                                "COM Port",
                                "Azimuth hysteresis stop",
                                "Azimuth hysteresis start",
                                "Elevation hysteresis stop",
                                "Elevation hysteresis start",
                                "Azimuth end stop CCW",
                                "Azimuth end stop CW",
                                "Elevation end stop low",
                                "Elevation end stop high",
                                "Parking azimuth",
                                "Parking elevation",
                                "Azimuth offset",
                                "Elevation offset",
                                "Azimuth range",
                                "Elevation range",
                                "Azimuth format",
                                "Elevation format"};

// Value items of a station with an interface, in file order, as written in the file.
std::vector<std::string> interfaceValues()
{
    // Index i here is pair i + 1 of the file, and the tests replace values by that index: 5 and 9
    // are the hemisphere letters, 14 to 27 the numeric antenna values, 28 and 29 the formats. Text
    // items carry their own quotes, as setupText adds quotes to the labels only.
    return {"\"F6XYZ\"", "\"Paris JN18\"",
            "48",        "30",
            "36",        "\"N\"",
            "2",         "21",
            "0",         "\"E\"",
            "60",        "1",
            "144",       "1",
            ".5",        "2",
            ".5",        "2",
            "0",         "360",
            "0",         "90",
            "180",       "10",
            "0",         "0",
            "360",       "360",
            "\"BIN\"",   "\"BIN\""};
}

// The first `pairs` label/value pairs as CR LF lines.
std::string setupText(const std::vector<std::string>& values, std::size_t pairs = 30)
{
    std::string text;
    // A smaller count cuts the file cleanly after a whole pair, so 20 pairs end with values[19].
    // values must hold at least that many entries.
    for (std::size_t i = 0; i < pairs; ++i)
        text += "\"" + std::string(labels[i]) + "\"," + values[i] + "\r\n";
    return text;
}

// setup is not reset first, so a test can fill it beforehand and see which values survive a
// partial read.
ReadStatus readText(const std::string& text, StationSetup& setup)
{
    std::istringstream in(text);
    return setup::readSetupValues(in, setup);
}

// A setup with an interface that passes every check.
StationSetup validSetup()
{
    // The checks below are EXPECT and not ASSERT because a fatal assertion returns without a
    // value, which does not compile in a function that returns a StationSetup.
    StationSetup s;
    const ReadStatus status = readText(setupText(interfaceValues()), s);
    EXPECT_EQ(status, ReadStatus::Ok);
    EXPECT_TRUE(setup::checkSetup(s));
    return s;
}

TEST(ReadSetupValues, StoresEveryValueInItsField)
{
    StationSetup s;
    ASSERT_EQ(readText(setupText(interfaceValues()), s), ReadStatus::Ok);
    EXPECT_EQ(s.callsign, "F6XYZ");
    EXPECT_EQ(s.location, "Paris JN18");
    EXPECT_EQ(s.height, 60);
    EXPECT_EQ(s.utcOffset, 1);
    EXPECT_EQ(s.frequency, 144);
    EXPECT_EQ(s.comPort, 1);
    // Tracking values come azimuth first and stop before start.
    EXPECT_EQ(s.azimuthHysteresisStop, 0.5f);
    // The hysteresis values are compared exactly, which holds because 0.5 and 2 have exact
    // single-precision forms. The file writes the first as ".5", so this also covers a number
    // without a leading zero.
    EXPECT_EQ(s.azimuthHysteresisStart, 2.0f);
    EXPECT_EQ(s.elevationHysteresisStop, 0.5f);
    EXPECT_EQ(s.elevationHysteresisStart, 2.0f);
    EXPECT_EQ(s.azimuthEndStopCcw, 0);
    EXPECT_EQ(s.azimuthEndStopCw, 360);
    EXPECT_EQ(s.elevationEndStopLow, 0);
    EXPECT_EQ(s.elevationEndStopHigh, 90);
    EXPECT_EQ(s.parkingAzimuth, 180);
    EXPECT_EQ(s.parkingElevation, 10);
    EXPECT_EQ(s.azimuthRange, 360.0f);
    EXPECT_EQ(s.elevationRange, 360.0f);
    EXPECT_EQ(s.azimuthFormat, "BIN");
    EXPECT_EQ(s.elevationFormat, "BIN");
}

TEST(ReadSetupValues, DistinguishesFieldsOfTheSameType)
{
    // Distinct numbers in every numeric position show that no two fields are swapped.
    std::vector<std::string> v = interfaceValues();
    // Entries 0 to 3 are the hysteresis values, 4 to 9 the integer end stops and parking angles,
    // 10 to 13 the offsets and ranges. The fractions are sums of powers of two, so the float
    // comparisons below are exact.
    const char* distinct[] = {"1.25", "3.5", "0.75", "4.5",  "11",   "12",   "13",
                              "14",   "15",  "16",   "17.5", "18.5", "19.5", "20.5"};
    // i = 0 replaces v[14], the azimuth hysteresis stop, and i = 13 replaces v[27], the elevation
    // range.
    for (std::size_t i = 0; i < 14; ++i)
        v[14 + i] = distinct[i];
    // Only the azimuth format changes. With "BIN" in both places a swap of the two formats would
    // go unnoticed.
    v[28] = "\"BCD\"";
    StationSetup s;
    ASSERT_EQ(readText(setupText(v), s), ReadStatus::Ok);
    EXPECT_EQ(s.azimuthHysteresisStop, 1.25f);
    EXPECT_EQ(s.azimuthHysteresisStart, 3.5f);
    EXPECT_EQ(s.elevationHysteresisStop, 0.75f);
    EXPECT_EQ(s.elevationHysteresisStart, 4.5f);
    EXPECT_EQ(s.azimuthEndStopCcw, 11);
    EXPECT_EQ(s.azimuthEndStopCw, 12);
    EXPECT_EQ(s.elevationEndStopLow, 13);
    EXPECT_EQ(s.elevationEndStopHigh, 14);
    EXPECT_EQ(s.parkingAzimuth, 15);
    EXPECT_EQ(s.parkingElevation, 16);
    EXPECT_EQ(s.azimuthOffset, 17.5f);
    EXPECT_EQ(s.elevationOffset, 18.5f);
    EXPECT_EQ(s.azimuthRange, 19.5f);
    EXPECT_EQ(s.elevationRange, 20.5f);
    EXPECT_EQ(s.azimuthFormat, "BCD");
    EXPECT_EQ(s.elevationFormat, "BIN");
}

TEST(ReadSetupValues, ComputesDecimalCoordinates)
{
    StationSetup s;
    ASSERT_EQ(readText(setupText(interfaceValues()), s), ReadStatus::Ok);
    EXPECT_DOUBLE_EQ(s.latitude, 48.51); // 48 + (36 / 60 + 30) / 60
    EXPECT_DOUBLE_EQ(s.longitude, 2.35); // 2 + 21 / 60
    // The hours are derived from the decimal longitude with its sign, so a western station gets
    // negative hours, as the next test expects.
    EXPECT_DOUBLE_EQ(s.longitudeHours, 2.35 / 15.0);
}

TEST(ReadSetupValues, HemisphereLetters)
{
    struct Case
    {
        const char* latitudeLetter;
        const char* longitudeLetter;
        double latitude;
        double longitude;
    };
    // The first two rows are the only positive ones. The last two rows show that each coordinate
    // accepts just its own letter, so "E" does not make a latitude positive, and that a whole word
    // such as "North" does not match either.
    const Case cases[] = {
        {"\"N\"", "\"E\"", 48.51, 2.35},   {"\"n\"", "\"e\"", 48.51, 2.35},
        {"\"S\"", "\"W\"", -48.51, -2.35}, {"\"s\"", "\"w\"", -48.51, -2.35},
        {"\"x\"", "\"x\"", -48.51, -2.35}, {"\"\"", "\"\"", -48.51, -2.35},
        {"\"E\"", "\"N\"", -48.51, -2.35}, {"\"North\"", "\"East\"", -48.51, -2.35},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.latitudeLetter) + " " + c.longitudeLetter);
        std::vector<std::string> v = interfaceValues();
        // Pairs 6 and 10 hold the letters. The degrees, minutes and seconds stay the same, so only
        // the sign can differ between rows.
        v[5] = c.latitudeLetter;
        v[9] = c.longitudeLetter;
        StationSetup s;
        ASSERT_EQ(readText(setupText(v), s), ReadStatus::Ok);
        EXPECT_DOUBLE_EQ(s.latitude, c.latitude);
        EXPECT_DOUBLE_EQ(s.longitude, c.longitude);
        EXPECT_DOUBLE_EQ(s.longitudeHours, c.longitude / 15.0);
    }
}

TEST(ReadSetupValues, QuotedCommasTrailingBlanksAndRoundedIntegers)
{
    // Each changed item would disturb the pairs after it if the reader split or skipped it
    // wrongly. The check of elevationFormat, the last pair, shows that the reading stayed in step.
    std::vector<std::string> v = interfaceValues();
    v[0] = "F6XYZ   ";         // unquoted, trailing blanks dropped
    v[1] = "\"Paris, JN18 \""; // quoted: comma and blank kept
    v[10] = "  60.5  ";        // halves to even
    v[11] = "-1.5";
    v[12] = "10368";
    v[14] = "0.30000001"; // rounded to single
    StationSetup s;
    ASSERT_EQ(readText(setupText(v), s), ReadStatus::Ok);
    EXPECT_EQ(s.callsign, "F6XYZ");
    EXPECT_EQ(s.location, "Paris, JN18 ");
    EXPECT_EQ(s.height, 60);
    // -1.5 lies halfway between -2 and -1 and goes to the even -2, just as 60.5 goes to 60 above.
    // Rounding halves away from zero would give 61 there, and truncation would give -1 here.
    EXPECT_EQ(s.utcOffset, -2);
    EXPECT_EQ(s.frequency, 10368);
    // 0.30000001 and 0.3 have the same nearest single-precision value, hence the exact comparison.
    EXPECT_EQ(s.azimuthHysteresisStop, 0.3f);
    EXPECT_EQ(s.elevationFormat, "BIN");
}

TEST(ReadSetupValues, ShortFileKeepsThePreviousValuesOfFieldsNotReached)
{
    // The previous values matter here: the setup starts with azimuth end stops 0 and 360 and an
    // elevation low end of 0, each different from what v holds.
    StationSetup s = validSetup();
    std::vector<std::string> v = interfaceValues();
    v[0] = "\"F1AAA\"";
    v[5] = "\"S\"";
    v[18] = "10";  // azimuth end stop CCW: pair 19, read
    v[19] = "350"; // azimuth end stop CW: pair 20, read
    v[20] = "5";   // elevation end stop low: pair 21, not in the file
    // Twenty pairs take v[0] to v[19]. The 5 in v[20] never reaches the text, so
    // elevationEndStopLow must keep its earlier 0.
    ASSERT_EQ(readText(setupText(v, 20), s), ReadStatus::ReadError);
    EXPECT_EQ(s.callsign, "F1AAA");
    EXPECT_EQ(s.azimuthEndStopCcw, 10);
    EXPECT_EQ(s.azimuthEndStopCw, 350);
    EXPECT_EQ(s.elevationEndStopLow, 0);
    EXPECT_EQ(s.elevationFormat, "BIN");
    EXPECT_DOUBLE_EQ(s.latitude, -48.51); // computed after the read error too
    // Parking 180 and offset 0 still fit the new end stops.
    EXPECT_TRUE(setup::checkSetup(s));
}

// The same cut as in the test before, but on a fresh setup: no earlier values stand in for the
// missing ones, so the result cannot be used.
TEST(ReadSetupValues, ShortFileOnAFirstLoadFailsTheChecks)
{
    StationSetup s;
    ASSERT_EQ(readText(setupText(interfaceValues(), 20), s), ReadStatus::ReadError);
    EXPECT_EQ(s.azimuthEndStopCw, 360);
    // The elevation high end is pair 22, beyond the cut, so it keeps its initial 0. A high end of
    // 0 is refused, as the elevation cases further down show.
    EXPECT_EQ(s.elevationEndStopHigh, 0);
    EXPECT_FALSE(setup::checkSetup(s));
}

TEST(ReadSetupValues, FileEndingBetweenALabelAndItsValue)
{
    StationSetup s;
    s.location = "before";
    // The second label is read and then the input ends. Since a field is assigned only after its
    // value has been read, location keeps "before", while the complete first pair is stored.
    ASSERT_EQ(readText("\"Callsign\",\"F6XYZ\"\r\n\"Location\"\r\n", s), ReadStatus::ReadError);
    EXPECT_EQ(s.callsign, "F6XYZ");
    EXPECT_EQ(s.location, "before");
}

TEST(ReadSetupValues, PartialReadRecomputesCoordinatesFromPreviousItems)
{
    StationSetup s = validSetup();
    // Only the latitude degrees arrive: the other items are those of the previous file.
    ASSERT_EQ(readText("\"Callsign\",\"F6XYZ\"\r\n\"Location\",\"\"\r\n\"Deg\",10\r\n", s),
              ReadStatus::ReadError);
    // The new 10 degrees combine with the earlier 30 minutes, 36 seconds and "N": 10 + 0.51. A
    // partial read can thus give a position that belongs to neither file, which is why callers
    // need the status.
    EXPECT_DOUBLE_EQ(s.latitude, 10.51);
    EXPECT_DOUBLE_EQ(s.longitude, 2.35);
}

// GoogleTest builds a new fixture object for each TEST_F, so every test starts from the valid
// setup and its changes to s do not reach the others. Within one test they do persist from one
// loop pass to the next.
class CheckSetup : public ::testing::Test
{
  protected:
    StationSetup s = validSetup();
};

TEST_F(CheckSetup, Frequency)
{
    // Zero is refused but -5 is accepted, so the lower test is for zero and not for the sign. The
    // upper limit lies between 99999 and 100000; both exceed the 16-bit range, so the field has to
    // be 32 bits wide.
    const std::int32_t accepted[] = {432, 10368, 99999, 1, -5};
    const std::int32_t refused[] = {0, 100000};
    for (std::int32_t f : accepted)
    {
        SCOPED_TRACE(f);
        s.frequency = f;
        EXPECT_TRUE(setup::checkSetup(s));
    }
    for (std::int32_t f : refused)
    {
        SCOPED_TRACE(f);
        s.frequency = f;
        EXPECT_FALSE(setup::checkSetup(s));
    }
}

// The values set here are of kinds that the tests below refuse on port 1: a start of 0, equal end
// stops, an unknown format and a range of 1000 or more. They pass only because of port 0.
TEST_F(CheckSetup, ComPortZeroSkipsTheAntennaValues)
{
    s.comPort = 0;
    s.azimuthHysteresisStart = 0.0f;
    s.azimuthHysteresisStop = 0.0f;
    s.elevationHysteresisStart = 0.0f;
    s.elevationHysteresisStop = 0.0f;
    s.azimuthEndStopCw = s.azimuthEndStopCcw;
    s.azimuthFormat = "xyz";
    s.azimuthRange = 5000.0f;
    EXPECT_TRUE(setup::checkSetup(s));
    // The frequency is checked on port 0 as well, so the port does not switch off the whole check.
    s.frequency = 0;
    EXPECT_FALSE(setup::checkSetup(s));
}

TEST_F(CheckSetup, ComPortRange)
{
    // Ports 1 and 2 are the ones used with an interface; -1 and 3 lie just outside the accepted 0
    // to 2. The explicit type of the list elements matches the field, so no conversion takes
    // place.
    for (std::int16_t port : {std::int16_t{1}, std::int16_t{2}})
    {
        s.comPort = port;
        EXPECT_TRUE(setup::checkSetup(s));
    }
    for (std::int16_t port : {std::int16_t{-1}, std::int16_t{3}})
    {
        s.comPort = port;
        EXPECT_FALSE(setup::checkSetup(s));
    }
}

TEST_F(CheckSetup, Hysteresis)
{
    struct Case
    {
        const char* name;
        float start, stop;
        bool valid;
    };
    // The accepted start lies above 0 and below 10, and the stop runs from 0 up to and including
    // the start. The rows with start 0 and start -1 keep the stop within the start, so that the
    // start itself is what gets refused.
    const Case cases[] = {
        {"start 10 refused", 10.0f, 0.5f, false},
        {"start 9.99 accepted", 9.99f, 0.5f, true},
        {"start 0 refused even with stop 0", 0.0f, 0.0f, false},
        {"stop 0 accepted", 2.0f, 0.0f, true},
        {"stop equal to start accepted", 2.0f, 2.0f, true},
        {"stop above start refused", 2.0f, 2.5f, false},
        {"negative stop refused", 2.0f, -0.1f, false},
        {"negative start refused", -1.0f, -2.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each axis is changed in its own copy, so the other axis stays valid and cannot be the
        // cause of a refusal.
        StationSetup azimuth = s;
        azimuth.azimuthHysteresisStart = c.start;
        azimuth.azimuthHysteresisStop = c.stop;
        EXPECT_EQ(setup::checkSetup(azimuth), c.valid);
        StationSetup elevation = s;
        elevation.elevationHysteresisStart = c.start;
        elevation.elevationHysteresisStop = c.stop;
        EXPECT_EQ(setup::checkSetup(elevation), c.valid);
    }
}

TEST_F(CheckSetup, AzimuthEndStopsParkingAndOffset)
{
    struct Case
    {
        const char* name;
        std::int16_t ccw, cw, parking;
        float offset;
        bool valid;
    };
    // When CCW is greater than CW the travel passes through north: 190 up to 360 and on from 0 to
    // 170, leaving the dead arc between 170 and 190. Parking must lie within the travel, ends
    // included. The offset must not lie strictly inside it, so 180 and both ends pass while 200
    // fails. With 10 and 350 the travel is the plain interval, so -5 and 350 pass as offsets and
    // 10.5 fails.
    const Case cases[] = {
        {"equal end stops refused", 90, 90, 90, 0.0f, false},
        {"across north, offset in the dead arc", 190, 170, 0, 180.0f, true},
        {"across north, offset in the travel", 190, 170, 0, 200.0f, false},
        {"across north, offset at the CW end", 190, 170, 0, 170.0f, true},
        {"across north, offset at the CCW end", 190, 170, 0, 190.0f, true},
        {"across north, parking at the CCW end", 190, 170, 190, 180.0f, true},
        {"across north, parking at the CW end", 190, 170, 170, 180.0f, true},
        {"across north, parking in the dead arc", 190, 170, 180, 180.0f, false},
        {"CCW 0, CW 450, offset at the CCW end", 0, 450, 180, 0.0f, true},
        {"offset at the CW end", 10, 350, 180, 350.0f, true},
        {"offset below CCW", 10, 350, 180, -5.0f, true},
        {"offset inside the travel", 10, 350, 180, 10.5f, false},
        {"parking at the CCW end", 10, 350, 10, 0.0f, true},
        {"parking below CCW", 10, 350, 9, 0.0f, false},
        {"parking above CW", 10, 350, 351, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All four values are set in each row, because s is shared by the rows and anything left
        // out would carry over from the row before.
        s.azimuthEndStopCcw = c.ccw;
        s.azimuthEndStopCw = c.cw;
        s.parkingAzimuth = c.parking;
        s.azimuthOffset = c.offset;
        EXPECT_EQ(setup::checkSetup(s), c.valid);
    }
}

TEST_F(CheckSetup, ElevationEndStopsParkingAndOffset)
{
    struct Case
    {
        const char* name;
        std::int16_t low, high, parking;
        float offset;
        bool valid;
    };
    // In the first row parking -5 lies between -10 and 0 and the offset equals the low end, so
    // only the high end of 0 can cause the refusal. The last two rows place the offset limit at
    // the low end: with low 0, -2.5 passes and 0.5 does not.
    const Case cases[] = {
        {"high 0 refused", -10, 0, -5, -10.0f, false},
        {"high 1 accepted", 0, 1, 0, 0.0f, true},
        {"low equal to high refused", 90, 90, 90, 0.0f, false},
        {"parking at the ends", 0, 90, 90, 0.0f, true},
        {"parking below low", 5, 90, 4, 0.0f, false},
        {"parking above high", 0, 90, 91, 0.0f, false},
        {"offset below low", 0, 90, 10, -2.5f, true},
        {"offset above low", 0, 90, 10, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s.elevationEndStopLow = c.low;
        s.elevationEndStopHigh = c.high;
        s.parkingElevation = c.parking;
        s.elevationOffset = c.offset;
        EXPECT_EQ(setup::checkSetup(s), c.valid);
    }
}

TEST_F(CheckSetup, FormatsAreCaseSensitive)
{
    // "BCD " with its blank can really come from a file, since a quoted item keeps trailing
    // blanks. The comparison is with the exact text.
    const char* const refused[] = {"bin", "Bin", "BCD ", "", "HEX"};
    for (const char* f : refused)
    {
        SCOPED_TRACE(f);
        StationSetup azimuth = s;
        azimuth.azimuthFormat = f;
        EXPECT_FALSE(setup::checkSetup(azimuth));
        StationSetup elevation = s;
        elevation.elevationFormat = f;
        EXPECT_FALSE(setup::checkSetup(elevation));
    }
    // The fixture already covers "BIN" on both axes, so this completes the accepted formats.
    s.azimuthFormat = "BCD";
    s.elevationFormat = "BCD";
    EXPECT_TRUE(setup::checkSetup(s));
}

TEST_F(CheckSetup, Ranges)
{
    struct Case
    {
        const char* format;
        float range;
        bool valid;
    };
    // A range of 0 is accepted with "BCD" but refused with "BIN". The limit of 1000 holds for both
    // formats and is itself refused, while 999.9 passes. A negative range such as -360 is allowed.
    const Case cases[] = {
        {"BCD", 0.0f, true},     {"BIN", 0.0f, false},  {"BIN", 1000.0f, false},
        {"BCD", 1000.0f, false}, {"BIN", 999.9f, true}, {"BIN", -360.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.range));
        StationSetup azimuth = s;
        azimuth.azimuthFormat = c.format;
        azimuth.azimuthRange = c.range;
        EXPECT_EQ(setup::checkSetup(azimuth), c.valid);
        StationSetup elevation = s;
        elevation.elevationFormat = c.format;
        elevation.elevationRange = c.range;
        EXPECT_EQ(setup::checkSetup(elevation), c.valid);
    }
}

TEST_F(CheckSetup, NumbersBeyondTheSingleRangeAreRefusedWhateverThePort)
{
    // "-1E39" reads as minus infinity, and passes every comparison the other checks make.
    float StationSetup::*const fields[] = {&StationSetup::azimuthHysteresisStart,
                                           &StationSetup::azimuthHysteresisStop,
                                           &StationSetup::elevationHysteresisStart,
                                           &StationSetup::elevationHysteresisStop,
                                           &StationSetup::azimuthRange,
                                           &StationSetup::elevationRange,
                                           &StationSetup::azimuthOffset,
                                           &StationSetup::elevationOffset};
    // Eight fields, two signs and two ports give 32 cases. Port 0 is included because this check,
    // unlike the other antenna checks, must not be skipped there.
    for (const float value : {-HUGE_VALF, HUGE_VALF})
        for (const auto field : fields)
            for (const int port : {0, 1})
            {
                SCOPED_TRACE(std::to_string(value) + " on port " + std::to_string(port));
                // A new copy for each case keeps a single infinite field in the setup, so a field
                // missing from the check cannot hide behind another.
                StationSetup t = s;
                t.comPort = static_cast<std::int16_t>(port);
                t.*field = value;
                EXPECT_FALSE(setup::checkSetup(t));
            }

    std::vector<std::string> values = interfaceValues();
    // The largest single-precision number is about 3.4E38, so -1E39 does not fit. The read still
    // reports Ok, which leaves it to checkSetup to refuse the value.
    values[26] = "-1E39"; // Azimuth range
    StationSetup read;
    ASSERT_EQ(readText(setupText(values), read), ReadStatus::Ok);
    EXPECT_FALSE(setup::checkSetup(read));
}

TEST(LoadSetupFromFile, ReadsARealFile)
{
    StationSetup s;
    // The path is relative, so the tests have to run from the directory that holds testdata.
    ASSERT_EQ(setup::loadSetupFromFile("testdata/Portable.DAT", s), ReadStatus::Ok);
    EXPECT_EQ(s.callsign, "VK2ABC");
    EXPECT_EQ(s.location, "Sydney, QF56");
    EXPECT_DOUBLE_EQ(s.latitude, -33.5);
    EXPECT_DOUBLE_EQ(s.longitude, 151.21); // 151 + (36 / 60 + 12) / 60
    EXPECT_EQ(s.utcOffset, 10);
    EXPECT_EQ(s.comPort, 2);
    // CCW 190 and CW 170 give a travel through north, so this file also takes a setup of that kind
    // through both reading and checking.
    EXPECT_EQ(s.azimuthEndStopCcw, 190);
    EXPECT_EQ(s.azimuthEndStopCw, 170);
    EXPECT_EQ(s.elevationFormat, "BCD");
    EXPECT_TRUE(setup::checkSetup(s));
}

TEST(LoadSetupFromFile, ShortFileIsAReadError)
{
    StationSetup s;
    EXPECT_EQ(setup::loadSetupFromFile("testdata/Short.DAT", s), ReadStatus::ReadError);
    // The azimuth CW end is read before the file ends, so a ReadError does not mean that setup was
    // left unchanged.
    EXPECT_EQ(s.azimuthEndStopCw, 360);
    EXPECT_FALSE(setup::checkSetup(s));
}

TEST(LoadSetupFromFile, MissingFileReadsNothing)
{
    StationSetup s = validSetup();
    const StationSetup before = s;
    EXPECT_EQ(setup::loadSetupFromFile("testdata/Missing.DAT", s), ReadStatus::ReadError);
    EXPECT_EQ(s.callsign, before.callsign);
    // Exact equality is right here: the latitude is recomputed from unchanged items by the same
    // arithmetic.
    EXPECT_EQ(s.latitude, before.latitude);
    // The old setup still passes, so checkSetup cannot reveal a failed load; the status has to be
    // looked at as well.
    EXPECT_TRUE(setup::checkSetup(s));
}

TEST(LoadSetupFromFile, ExampleStationsAreValid)
{
    struct Case
    {
        const char* path;
        std::int16_t comPort;
    };
    // The port differs between the two files, so one is checked without its antenna values and the
    // other with them.
    const Case cases[] = {{"../examples/station/Home.dat", 0},
                          {"../examples/station/Interface.DAT", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        StationSetup s;
        ASSERT_EQ(setup::loadSetupFromFile(c.path, s), ReadStatus::Ok);
        EXPECT_EQ(s.comPort, c.comPort);
        EXPECT_DOUBLE_EQ(s.latitude, 48.85);
        EXPECT_TRUE(setup::checkSetup(s));
        // Home.dat also holds antenna values that would pass with an interface.
        s.comPort = 1;
        // With port 1 the antenna checks run for Home.dat too, which its own port 0 had skipped
        // above. For the other file this repeats the same check.
        EXPECT_TRUE(setup::checkSetup(s));
    }
}

TEST(SetupMessages, ExactTexts)
{
    const setup::MessageText read = setup::readErrorMessage("home.dat");
    EXPECT_EQ(read.text, "Read Error : home.dat was not read !");
    EXPECT_EQ(read.title, "Velorin");
    EXPECT_EQ(read.icon, base::Icon::Critical);
    // The name goes into the text exactly as given, with its letter case kept.
    EXPECT_EQ(setup::readErrorText("Home.dat"), "Read Error : Home.dat was not read !");

    const setup::MessageText data = setup::dataErrorMessage();
    // The lines are separated by carriage returns alone, two at each break, and the comparison
    // covers them.
    EXPECT_EQ(data.text, "Verify Data !!!\r\rUse Velorin SetUp\r\rfrom Fichier.");
    EXPECT_EQ(data.title, "Data Error");
    EXPECT_EQ(data.icon, base::Icon::Critical);
    EXPECT_EQ(setup::dataErrorText(), data.text);
}

TEST(ReadSetupFile, TheStatusComesWithItsBox)
{
    struct Case
    {
        const char* path;
        const char* chosenName; // as the chooser listed it: the box names it so
        ReadStatus status;
        std::optional<setup::MessageText> message;
    };
    // The second row opens "Short.DAT" but was chosen as "short.dat". The box must show the chosen
    // spelling, so a message built from the path would fail here.
    const Case cases[] = {
        {"testdata/Portable.DAT", "Portable.DAT", ReadStatus::Ok, std::nullopt},
        {"testdata/Short.DAT", "short.dat", ReadStatus::ReadError,
         setup::MessageText{"Read Error : short.dat was not read !", "Velorin",
                            base::Icon::Critical}},
        {"testdata/Missing.DAT", "Missing.DAT", ReadStatus::ReadError,
         setup::MessageText{"Read Error : Missing.DAT was not read !", "Velorin",
                            base::Icon::Critical}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        StationSetup s;
        const setup::SetupRead read = setup::readSetupFile(c.path, c.chosenName, s);
        EXPECT_EQ(read.status, c.status);
        // Comparing the optionals checks both the presence of a box and its text, title and icon;
        // the Ok row expects no box at all.
        EXPECT_EQ(read.message, c.message);
    }
}

TEST(CheckMessage, ARefusedSetupGetsTheDataErrorBox)
{
    StationSetup s;
    ASSERT_EQ(setup::loadSetupFromFile("testdata/Portable.DAT", s), ReadStatus::Ok);
    EXPECT_EQ(setup::checkMessage(s), std::nullopt);
    // This one change turns the valid setup into a refused one, since a frequency of 0 fails on
    // every port.
    s.frequency = 0;
    ASSERT_FALSE(setup::checkSetup(s));
    EXPECT_EQ(setup::checkMessage(s), setup::dataErrorMessage());
}

} // namespace
