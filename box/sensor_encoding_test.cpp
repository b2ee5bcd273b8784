// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/sensor_encoding.h"

#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace box
{
namespace
{

// The station program's decoding, written out from its rules.
double decodeBinary(int h, int l, double range, double offset)
{
    // Equal to (256 * h + l) / 65536 of the range; both divisors are powers of two, so that
    // fraction is exact in a double before scaling.
    return (h / 256.0 + l / 65536.0) * range + offset;
}

// A byte is written in hexadecimal without leading zero, and its leading decimal digits are
// read as a number (none gives 0).
int bcdByteValue(int b)
{
    char text[8];
    // Printing in hexadecimal makes a BCD byte read as its decimal digits: 0x35 gives 35 and 0x05
    // gives 5, while 0x1A stops at the letter and gives 1.
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(b));
    int value = 0;
    for (const char* p = text; std::isdigit(static_cast<unsigned char>(*p)) != 0; ++p)
        value = value * 10 + (*p - '0');
    return value;
}

double decodeBcd(int h, int l, double offset)
{
    // The high byte counts tens of degrees and the low byte tenths: 0x35 and 0x92 give 35 * 10 +
    // 92 / 10.0 = 359.2.
    return bcdByteValue(h) * 10 + bcdByteValue(l) / 10.0 + offset;
}

TEST(SensorEncoding, BinaryRoundTripsEveryCount)
{
    struct Case
    {
        double range, offset;
    };
    // The last case runs backwards: with range -360 and offset 360 the angle falls from 360 as the
    // count grows.
    const Case cases[] = {
        {360.0, 0.0}, {450.0, -45.0}, {90.0, 0.0}, {360.0, 180.0}, {-360.0, 360.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("range " + std::to_string(c.range) + " offset " + std::to_string(c.offset));
        // Mismatches are counted and checked once per case, so a broken encoder reports one
        // failure instead of up to 131072.
        int mismatches = 0;
        for (int h = 0; h < 256; ++h)
        {
            for (int l = 0; l < 256; ++l)
            {
                const SensorBytes want{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(l)};
                const double exact = decodeBinary(h, l, c.range, c.offset);
                // The program keeps the angle in single precision: that must round-trip too.
                const double single = static_cast<float>(exact);
                mismatches += !(encodeBinary(exact, c.range, c.offset) == want);
                // Rounding to float shifts these angles by about 0.00003 degrees at most, while
                // the finest scale here, 90 degrees, still has about 0.0014 degrees per count, so
                // the nearest count stays the same.
                mismatches += !(encodeBinary(single, c.range, c.offset) == want);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(SensorEncoding, BinaryExamplesAndClamping)
{
    struct Case
    {
        const char* name;
        double angle, range, offset;
        int h, l;
    };
    // 404.99 on the offset scale is 65534.54 counts, so it reaches 65535 only by rounding, not by
    // truncation. A full turn is 65536 counts, which without the limit would wrap to bytes 0 and
    // 0.
    const Case cases[] = {
        {"half scale", 180.0, 360.0, 0.0, 128, 0},
        {"largest count", 359.9945, 360.0, 0.0, 255, 255},
        {"full turn clamps to the largest count", 360.0, 360.0, 0.0, 255, 255},
        {"below the offset clamps to zero", -1.0, 360.0, 0.0, 0, 0},
        {"offset scale", 404.99, 450.0, -45.0, 255, 255},
        {"nearest count", 190.0, 360.0, 0.0, 135, 28}, // 34588.44 counts
        {"sensor zero at the offset", 180.0, 360.0, 180.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SensorBytes b = encodeBinary(c.angle, c.range, c.offset);
        EXPECT_EQ(b.high, c.h);
        EXPECT_EQ(b.low, c.l);
    }
}

TEST(SensorEncoding, BcdRoundTripsEveryValidDigitPair)
{
    for (const double offset : {0.0, -5.0, 180.0})
    {
        SCOPED_TRACE("offset " + std::to_string(offset));
        int mismatches = 0;
        for (int h = 0; h < 256; ++h)
        {
            for (int l = 0; l < 256; ++l)
            {
                // Bytes with a nibble above 9 are skipped because the encoder produces decimal
                // digits only; 100 values per byte remain, or 10000 pairs.
                if ((h & 15) > 9 || (h >> 4) > 9 || (l & 15) > 9 || (l >> 4) > 9)
                    continue;
                const SensorBytes want{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(l)};
                const double exact = decodeBcd(h, l, offset);
                mismatches += !(encodeBcd(exact, offset) == want);
                // Tenths are mostly inexact in binary, and more so as float, but the error stays
                // far below the half tenth that would change the rounded digits.
                mismatches += !(encodeBcd(static_cast<float>(exact), offset) == want);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(SensorEncoding, BcdExamplesAndClamping)
{
    struct Case
    {
        const char* name;
        double angle, offset;
        int h, l;
    };
    // 123.44 becomes 1234.4 tenths and then 1234, while 1200.0 becomes 12000 tenths and is held at
    // 9999.
    const Case cases[] = {
        {"hundreds tens / units tenths", 359.2, 0.0, 0x35, 0x92},
        {"half a degree", 0.5, 0.0, 0x00, 0x05},
        {"full turn", 360.0, 0.0, 0x36, 0x00},
        {"offset removed", 12.3, 10.0, 0x00, 0x23},
        {"rounded to tenths", 123.44, 0.0, 0x12, 0x34},
        {"below the offset clamps to zero", -0.3, 0.0, 0x00, 0x00},
        {"above 999.9 clamps", 1200.0, 0.0, 0x99, 0x99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SensorBytes b = encodeBcd(c.angle, c.offset);
        EXPECT_EQ(b.high, c.h);
        EXPECT_EQ(b.low, c.l);
    }
}

TEST(SensorEncoding, ScaleSelectsTheFormat)
{
    // The zero range shows that BCD ignores it: the binary formula would divide by zero and end at
    // 255, 255.
    EXPECT_EQ(encodeSensor(359.2, {SensorFormat::Bcd, 0.0, 0.0}), (SensorBytes{0x35, 0x92}));
    EXPECT_EQ(encodeSensor(180.0, {SensorFormat::Bin, 360.0, 0.0}), (SensorBytes{128, 0}));
}

} // namespace
} // namespace box
