// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests only: setup records generated near the edges of every check, for the round trips of
// the writer and of the editor.
#include "setup/setup_file.h"
#include "setup/station_setup.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

namespace setup::test
{

// Every field read from a file, compared exactly (the computed coordinates follow the items).
inline void expectSameRecord(const setup::StationSetup& a, const setup::StationSetup& b)
{
    // EXPECT rather than ASSERT, so one run reports all the fields that differ. A field added to
    // the record needs a line here, or a round trip that loses it still passes.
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
    // Singles are compared without tolerance, so a value that comes back as its neighbouring
    // single fails. NaN would never equal itself, but the generator produces none.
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

// Generated records: each value drawn near the edges of the checks (on them, one step inside,
// one step outside) or anywhere in its range.
class RecordGenerator
{
  public:
    // The seed alone fixes the sequence of records, so a failure can be replayed with the same
    // seed on the same standard library.
    explicit RecordGenerator(unsigned seed) : random_(seed) {}

    // The draws share one random engine, so adding, removing or moving one changes the values that
    // follow, in this record and the next ones. Records may well break the checks; callers can't
    // assume a valid one.
    setup::StationSetup next()
    {
        setup::StationSetup s;
        // The type is named because the literals alone would make T a const char*.
        s.callsign = pick<std::string>({"F6XYZ", "", " VK2ABC/P", "a,b"});
        s.location = pick<std::string>({"Paris JN18", "", "Sydney, QF56", "é"});
        // Draws inside braces run from left to right, which keeps the sequence defined; as
        // arguments of a function call their order would be open.
        s.latitudeItems = {i16({0, 48, 90, -1}), i16({0, 59, 60}), i16({0, 36, 59}),
                           pick<std::string>({"N", "n", "S", "s", "", "x"})};
        s.longitudeItems = {i16({0, 2, 180, -179}), i16({0, 21}), i16({0, 59}),
                            pick<std::string>({"E", "e", "W", "w", ""})};
        s.height = i16({0, 60, -32768, 32767});
        s.utcOffset = i16({0, 1, -12, 14});
        // The lowest 32-bit value is written as a subtraction because 2147483648 doesn't fit an
        // int and the minus is applied after the literal.
        s.frequency = static_cast<std::int32_t>(
            pickInt({0, 1, -1, 144, 432, 10368, 99999, 100000, 2147483647, -2147483647 - 1}));
        // 1 and 2 are listed twice to make them likelier, two chances in seven each.
        s.comPort = i16({0, 1, 2, 1, 2, 3, -1});
        s.azimuthHysteresisStart = real({2.0f, 0.0f, 10.0f, 9.99f, 0.5f});
        // The start is drawn first so that the stop can land on it: with a start of 2.0 the stop
        // may be 2.0 or the single next to it.
        s.azimuthHysteresisStop = real({0.5f, 0.0f, -0.01f, s.azimuthHysteresisStart});
        s.elevationHysteresisStart = real({2.0f, 0.0f, 10.0f, 9.99f, 1.0f});
        s.elevationHysteresisStop = real({0.5f, 0.0f, -0.01f, s.elevationHysteresisStart});
        // Kept as int and drawn without the random outliers of i16, so that the values derived
        // below stay close to the end stops and fit 16 bits.
        const int ccw = pickInt({0, 10, 190, -180, 0});
        // Equal, one above and one below the other stop: for ccw 190 that is 190, 191 and 189.
        const int cw = pickInt({360, 350, 170, 450, ccw, ccw + 1, ccw - 1});
        s.azimuthEndStopCcw = static_cast<std::int16_t>(ccw);
        s.azimuthEndStopCw = static_cast<std::int16_t>(cw);
        // On each stop and one degree beyond it: stops 10 and 350 give 9 and 351 as the outside
        // cases.
        s.parkingAzimuth = i16({180, 0, ccw, cw, ccw - 1, cw + 1, 359});
        s.azimuthOffset =
            real({0.0f, static_cast<float>(ccw), static_cast<float>(cw),
                  static_cast<float>(ccw) + 0.5f, static_cast<float>(cw) - 0.5f, 180.0f, 200.0f});
        const int low = pickInt({0, -5, 90, 1});
        // May fall below low, for instance low 90 with high 0, so reversed limits occur too.
        const int high = pickInt({90, 0, 1, low, low + 1, 180});
        s.elevationEndStopLow = static_cast<std::int16_t>(low);
        s.elevationEndStopHigh = static_cast<std::int16_t>(high);
        s.parkingElevation = i16({10, low, high, low - 1, high + 1});
        s.elevationOffset =
            real({0.0f, static_cast<float>(low), static_cast<float>(low) + 0.001f, -10.0f});
        // Besides the two plain names: lower case, empty and one character too many. The elevation
        // list adds a leading space.
        s.azimuthFormat = pick<std::string>({"BIN", "BCD", "bin", "", "BINX"});
        s.elevationFormat = pick<std::string>({"BIN", "BCD", "bcd", " BIN"});
        // 3.4e38 is close to the largest single, yet its upper neighbour is still finite.
        s.azimuthRange = real({360.0f, 0.0f, 999.9f, 1000.0f, -1.0f, 3.4e38f});
        s.elevationRange = real({360.0f, 0.0f, 999.9f, 1000.0f, 1e-30f});
        // Has to follow the latitude and longitude items, because expectSameRecord also compares
        // the coordinates computed from them.
        computeCoordinates(s);
        return s;
    }

  private:
    template <typename T> T pick(std::initializer_list<T> values)
    {
        // Both bounds are inclusive, hence size - 1; an empty list would wrap it around, so
        // callers pass at least one value.
        std::uniform_int_distribution<std::size_t> d(0, values.size() - 1);
        return *(values.begin() + d(random_));
    }
    int pickInt(std::initializer_list<int> values) { return pick<int>(values); }
    std::int16_t i16(std::initializer_list<int> values)
    {
        // About one draw in ten ignores the list and takes any 16-bit value.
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
            return std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(random_);
        // The listed value stays as it is in half of these draws and moves to the next single up
        // or down in a quarter each. From 0.0 that step gives the smallest positive or negative
        // subnormal.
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

} // namespace setup::test
