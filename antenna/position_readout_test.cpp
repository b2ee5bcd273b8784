// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/position_readout.h"

#include <gtest/gtest.h>
#include <limits>

namespace antenna
{
namespace
{

TEST(PositionReadout, DecodeBinary)
{
    // (h / 256 + l / 65536) * range + offset, worked by hand.
    const struct
    {
        std::uint8_t h, l;
        float range, offset, degrees;
    } cases[] = {
        {128, 0, 360, 0, 180.0f},
        {255, 255, 360, 0, 359.99451f},   // 65535 / 65536 of the range: stays below 360
        {255, 255, 450, -45, 404.99313f}, // folded to 44.99 by the normalisation
        {0, 0, 360, 180, 180.0f},
        {0, 1, 360, 0, 0.0054932f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int{c.h} << "," << int{c.l} << " range " << c.range);
        EXPECT_NEAR(decodeBinary(c.h, c.l, c.range, c.offset), c.degrees, 1e-4);
    }
    EXPECT_NEAR(normaliseAzimuth(decodeBinary(255, 255, 450, -45)), 44.99313f, 1e-4);
}

TEST(PositionReadout, DecodeBcd)
{
    const struct
    {
        std::uint8_t b;
        int value;
    } bytes[] = {{0x35, 35},
                 {0x92, 92},
                 {0x3A, 3},
                 {0xA5, 0},
                 {0x07, 7},
                 {0x0C, 0},
                 {0x00, 0},
                 // The digit 9 in either place, and the first non-digit after it.
                 {0x99, 99},
                 {0x09, 9},
                 {0x0A, 0},
                 {0x9A, 9},
                 {0x19, 19}};
    for (const auto& c : bytes)
        EXPECT_EQ(bcdByteValue(c.b), c.value) << std::hex << int{c.b};

    EXPECT_FLOAT_EQ(decodeBcd(0x35, 0x92, 0), 359.2f);
    EXPECT_FLOAT_EQ(decodeBcd(0x35, 0x92, 10), 369.2f);
    EXPECT_FLOAT_EQ(decodeBcd(0x00, 0x05, 0), 0.5f);
    EXPECT_FLOAT_EQ(decodeBcd(0x36, 0x00, 0), 360.0f);
    EXPECT_FLOAT_EQ(decodeBcd(0x19, 0x53, 0), 195.3f) << "not 15.3";
    EXPECT_FLOAT_EQ(decodeBcd(0x99, 0x99, 0), 999.9f);
    EXPECT_FLOAT_EQ(normaliseAzimuth(decodeBcd(0x36, 0x00, 0)), 0.0f);
}

TEST(PositionReadout, SensorFormats)
{
    EXPECT_FLOAT_EQ(*decodeSensor("BIN", 128, 0, 360, 0), 180.0f);
    EXPECT_FLOAT_EQ(*decodeSensor("BCD", 0x18, 0x00, 360, 0), 180.0f) << "range unused";
    EXPECT_FALSE(decodeSensor("bin", 128, 0, 360, 0));
}

TEST(PositionReadout, NormaliseOnceEachWay)
{
    const struct
    {
        float in, out;
    } cases[] = {{360.0f, 0.0f},   {-0.5f, 359.5f},   {359.5f, 359.5f},
                 {730.0f, 370.0f}, {-400.0f, -40.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(normaliseAzimuth(c.in), c.out) << c.in;
}

setup::CorrectionTable rampTable()
{
    // Azimuth entry i = i / 10 degrees, elevation entry i = -i / 10; entry 36 = entry 0.
    setup::CorrectionTable t;
    for (std::size_t i = 0; i < 36; ++i)
    {
        t.azimuthCorrection[i] = static_cast<float>(i) / 10.0f;
        t.elevationCorrection[i] = -static_cast<float>(i) / 10.0f;
    }
    t.azimuthCorrection[36] = t.azimuthCorrection[0];
    t.elevationCorrection[36] = t.elevationCorrection[0];
    t.enabled = true;
    return t;
}

TEST(PositionReadout, CorrectionInterpolation)
{
    const setup::CorrectionTable t = rampTable();
    const struct
    {
        float azimuth, az, el;
    } cases[] = {
        {355.0f, 1.75f, -1.75f}, // halfway between entry 35 (3.5) and entry 36 (= entry 0)
        {5.0f, 0.05f, -0.05f},   // the mean of the entries for 0 and 10 degrees
        {10.0f, 0.1f, -0.1f},
        {0.0f, 0.0f, 0.0f},
        // Outside 0 ... 360 the nearest end of the table.
        {-40.0f, 0.0f, 0.0f},
        {370.0f, 0.0f, 0.0f},
        {900.0f, 0.0f, 0.0f},
        // No finite azimuth at all (a broken setup's arithmetic): still inside the table.
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f, 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.azimuth);
        const Correction k = interpolateCorrection(t, c.azimuth);
        EXPECT_NEAR(k.azimuth, c.az, 1e-5);
        EXPECT_NEAR(k.elevation, c.el, 1e-5);
    }
}

// The last group, 350 ... 360, interpolates toward entry 36 (the copy of entry 0). Every entry
// differs from its neighbours, and the elevation entries lie far from the azimuth's: a lookup
// that takes the wrong pair of entries there, or the other table, shows in the values, in any
// build.
TEST(PositionReadout, CorrectionLastGroupByValue)
{
    setup::CorrectionTable t;
    for (std::size_t i = 0; i < 36; ++i)
    {
        t.azimuthCorrection[i] = 1.0f + static_cast<float>(i) / 100.0f; // 1.00 ... 1.35
        t.elevationCorrection[i] = -4.0f + static_cast<float>(i) / 100.0f;
    }
    t.azimuthCorrection[36] = t.azimuthCorrection[0];
    t.elevationCorrection[36] = t.elevationCorrection[0];
    t.enabled = true;
    const struct
    {
        float azimuth, az, el;
    } cases[] = {
        {340.0f, 1.34f, -3.66f},     // entry 34
        {350.0f, 1.35f, -3.65f},     // entry 35
        {352.5f, 1.2625f, -3.7375f}, // a quarter of the way to entry 36 (= entry 0)
        {359.0f, 1.035f, -3.965f},   // nine tenths of the way
        {360.0f, 1.0f, -4.0f},       // entry 36
        {365.0f, 1.0f, -4.0f},       // beyond: the end of the table
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.azimuth);
        const Correction k = interpolateCorrection(t, c.azimuth);
        EXPECT_NEAR(k.azimuth, c.az, 1e-5);
        EXPECT_NEAR(k.elevation, c.el, 1e-5);
    }

    // Through the readout: an antenna read at 355 is corrected by the mean of 350 and 360.
    AntennaControlState s;
    storeReadout(s, 355.0f, 10.0f, t);
    EXPECT_NEAR(s.azimuth, 355.0f + 1.175f, 1e-4);
    EXPECT_NEAR(s.elevation, 10.0f - 3.825f, 1e-4);
}

TEST(PositionReadout, StoreFoldsAndCorrects)
{
    setup::CorrectionTable t;
    AntennaControlState s;

    storeReadout(s, 404.99f, 12.5f, t);
    EXPECT_NEAR(s.azimuth, 44.99f, 1e-4);
    EXPECT_NEAR(s.azimuthDecoded, 404.99f, 1e-4) << "kept unfolded for the travel scale";
    EXPECT_FLOAT_EQ(s.elevation, 12.5f);

    // A correction that carries the azimuth past 360 is folded again.
    t.azimuthCorrection.fill(1.0f);
    t.elevationCorrection[0] = 2.0f;
    t.elevationCorrection[1] = 4.0f;
    t.enabled = true;
    storeReadout(s, 359.5f, 30.0f, t);
    EXPECT_NEAR(s.azimuth, 0.5f, 1e-4);
    EXPECT_NEAR(s.azimuthDecoded, 360.5f, 1e-4);

    // The elevation correction follows the azimuth alone.
    storeReadout(s, 5.0f, 70.0f, t);
    EXPECT_NEAR(s.elevation, 73.0f, 1e-5);
    EXPECT_NEAR(s.azimuth, 6.0f, 1e-5);

    // An axis without a value keeps its reading and gets no correction again.
    storeReadout(s, std::nullopt, std::nullopt, t);
    EXPECT_NEAR(s.azimuth, 6.0f, 1e-5);
    EXPECT_NEAR(s.elevation, 73.0f, 1e-5);
}

} // namespace
} // namespace antenna
