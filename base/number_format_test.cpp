// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

// Checks the number conversions and texts of base/number_format against tables of literal inputs
// and expected results. Pattern formatting is then compared with referencePattern, a plain string
// algorithm on printf's digits, over fixed edge values and many random ones. The small tables pin
// the rules one by one: rounding, signs, limits and the switch to exponent form. The comparison at
// the end covers the several internal paths formatDigits can take, which must agree to the
// character.
TEST(ToInteger, RoundsHalvesToEven)
{
    struct Case
    {
        double x;
        std::int32_t expected;
    };
    // toInt rounds with std::nearbyint, so these results assume the default rounding mode, to
    // nearest with ties to even. 2.5 and 3.5 together tell this from rounding halves up, which
    // would give 3 and 4.
    const Case cases[] = {{2.5, 2},  {3.5, 4},  {-2.5, -2}, {-3.5, -4},
                          {0.49, 0}, {0.51, 1}, {-0.5, 0},  {359.6, 360}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(base::toInt32(c.x), c.expected);
        EXPECT_EQ(base::toInt16(c.x), c.expected);
    }
}

TEST(ToInteger, SaturatesAtTheLimitsAndMapsNaNToZero)
{
    EXPECT_EQ(base::toInt16(32767.4), 32767);
    // 32767.6 rounds to 32768, one past the limit, so the clamp has to come before the cast:
    // converting an out-of-range double to an integer is undefined.
    EXPECT_EQ(base::toInt16(32767.6), 32767);
    EXPECT_EQ(base::toInt16(1e9), 32767);
    EXPECT_EQ(base::toInt16(-32768.6), -32768);
    EXPECT_EQ(base::toInt16(-std::numeric_limits<double>::infinity()), -32768);
    EXPECT_EQ(base::toInt32(3e9), 2147483647);
    // Written as a difference because 2147483648 does not fit an int, and the minus sign is
    // applied only after the literal has its type.
    EXPECT_EQ(base::toInt32(-3e9), -2147483647 - 1);
    // NaN compares false with both limits and would reach the cast, so toInt tests for it first.
    EXPECT_EQ(base::toInt16(std::nan("")), 0);
    EXPECT_EQ(base::toInt32(std::nan("")), 0);
}

TEST(IntFloor, IsTheGreatestIntegerNotAbove)
{
    EXPECT_EQ(base::intFloor(2.7), 2.0);
    // Truncation towards zero would give -2 here.
    EXPECT_EQ(base::intFloor(-2.1), -3.0);
    EXPECT_EQ(base::intFloor(-3.0), -3.0);
}

TEST(FormatPattern, DoubleValues)
{
    struct Case
    {
        double value;
        const char* pattern;
        const char* expected;
    };
    // The carry row 9.96 with "#0.0": the 15 digits are 996000000000000 and two of them are kept,
    // 99. The first one dropped is 6, so 99 becomes 100 and the text is "10.0", one digit longer
    // than the kept part.
    const Case cases[] = {
        // Rounding on the 15-digit decimal form, halves away from zero.
        {359.995, "##0.00", "360.00"},
        {2.675, "##0.00", "2.68"},
        {0.125, "#0.00", "0.13"},
        {-0.125, "#0.00", "-0.13"},
        {1.05, "#0.0", "1.1"},
        {0.5, "##0.00", "0.50"},
        {-0.05, "##0.00", "-0.05"},
        // The sign stays when the digits round to zero.
        {-0.004, "##0.00", "-0.00"},
        {0.004, "##0.00", "0.00"},
        {0.0, "##0.00", "0.00"},
        // More integer digits than the pattern holds; no fill characters.
        {12345.678, "##0.00", "12345.68"},
        {7.0, "00", "07"},
        {7.5, "00", "08"},
        {123.0, "00", "123"},
        {9.96, "#0.0", "10.0"},
        {-9.96, "#0.0", "-10.0"},
        {-33.46, "##0.0", "-33.5"},
        {0.04, "##0.0", "0.0"},
        {-697.0, "####0", "-697"},
        {0.5, "####0", "1"},
        {2.5, "####0", "3"},
        {-2.5, "####0", "-3"},
        {0.4, "####0", "0"},
        {149597870.7, "####0", "149597871"},
        {1.005, "#0.00", "1.01"},
        {-12.345, "#0.00", "-12.35"},
    };
    for (const Case& c : cases)
    {
        // The comparison reports the same source line for each row, so the trace names the failing
        // one.
        SCOPED_TRACE(std::string(c.pattern) + " of " + std::to_string(c.value));
        EXPECT_EQ(base::formatPattern(c.value, c.pattern), c.expected);
    }
}

TEST(FormatPattern, FloatValuesRoundOnSevenDigits)
{
    // 2.675f is 2.67499995...; its 7-digit form 2.675000 rounds up.
    EXPECT_EQ(base::formatPattern(2.675f, "##0.00"), "2.68");
    // The nearest float lies about 0.000005 below 359.995. Seven digits give 359.9950, whose
    // dropped 5 carries through the nines to 360.00.
    EXPECT_EQ(base::formatPattern(359.995f, "##0.00"), "360.00");
    // 0.1f + 0.2f is 0.3000000119...; 7 digits give 0.3000000.
    EXPECT_EQ(base::formatPattern(0.1f + 0.2f, "#0.0"), "0.3");
    EXPECT_EQ(base::formatPattern(-0.05f, "##0.00"), "-0.05");
    // The seven digits 1234567 have six before the point; the dropped 7 rounds 123456 up.
    EXPECT_EQ(base::formatPattern(123456.7f, "####0"), "123457");
}

// A caption drops the minus of a value that rounds to zero in its pattern, and only that one.
TEST(Caption, NoSignOnAValueShownAsZero)
{
    EXPECT_EQ(base::formatPattern(-0.004, "##0.00"), "-0.00");
    EXPECT_EQ(base::caption(-0.004, "##0.00"), "0.00");
    // The first digit dropped is the 5 itself, so the value rounds away from zero to 0.01 and the
    // minus stays.
    EXPECT_EQ(base::caption(-0.005, "##0.00"), "-0.01");
    EXPECT_EQ(base::caption(-0.4, "####0"), "0");
    EXPECT_EQ(base::caption(-12.0, "####0"), "-12");
    // Negative zero is not below zero, so formatPattern already writes no sign for it.
    EXPECT_EQ(base::caption(-0.0f, "#0.00"), "0.00");
    EXPECT_EQ(base::caption(-0.04f, "##0.0"), "0.0");
    EXPECT_EQ(base::caption(-0.06f, "##0.0"), "-0.1");
    // Far too small for the integer arithmetic, this value takes the general path; formatPattern
    // gives "-00" and caption removes the minus.
    EXPECT_EQ(base::caption(-1e-300, "00"), "00");
}

TEST(FreeForm, Integers)
{
    EXPECT_EQ(base::freeForm(std::int32_t{-5}), "-5");
    EXPECT_EQ(base::freeForm(std::int32_t{5}), " 5");
    EXPECT_EQ(base::freeForm(std::int32_t{0}), " 0");
    EXPECT_EQ(base::freeForm(std::int32_t{10368}), " 10368");
    EXPECT_EQ(base::freeForm(std::int32_t{-2147483647 - 1}), "-2147483648");
    // A 16-bit integer is promoted to int, which overload resolution prefers to a conversion to
    // float or double, so the integer overload is chosen.
    const std::int16_t height = -32768;
    EXPECT_EQ(base::freeForm(height), "-32768");
}

TEST(FreeForm, Floats)
{
    struct Case
    {
        float value;
        const char* expected;
    };
    // Plain form holds for decimal exponents from -3 to 6. 9999999 (exponent 6) and .001 (exponent
    // -3) are the last plain ones, 1E+07 and 1E-04 the first in exponent form.
    const Case cases[] = {
        {0.5f, " .5"},
        {-0.05f, "-.05"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {2.0f, " 2"},
        {360.0f, " 360"},
        {0.1f, " .1"},
        {9.99f, " 9.99"},
        {-33.5f, "-33.5"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {1e7f, " 1E+07"},
        {12345678.0f, " 1.234568E+07"},
        {0.001f, " .001"},
        {0.0001f, " 1E-04"},
        {1e-5f, " 1E-05"},
        {-2.5e20f, "-2.5E+20"},
        {1.5e-12f, " 1.5E-12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(base::freeForm(c.value), c.expected);
    }
}

TEST(FreeForm, Doubles)
{
    struct Case
    {
        double value;
        const char* expected;
    };
    // With 16 digits the plain form reaches up to exponent 15, hence the pair 1e15 and 1e16. -2/3
    // ends in 6, not 7, because the nearest double is 0.66666666666666663 and its seventeenth
    // digit rounds down.
    const Case cases[] = {
        {48.51, " 48.51"},
        {48.85, " 48.85"},
        {-33.5, "-33.5"},
        {0.1, " .1"},
        {0.5, " .5"},
        {-0.05, "-.05"},
        {0.0, " 0"},
        {2.35, " 2.35"},
        {1.0 / 3.0, " .3333333333333333"},
        {-2.0 / 3.0, "-.6666666666666666"},
        {1e7, " 10000000"},
        {1e15, " 1000000000000000"},
        {1e16, " 1E+16"},
        {0.001, " .001"},
        {1e-5, " 1E-05"},
        {-2.5e20, "-2.5E+20"},
        {1.25e100, " 1.25E+100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(base::freeForm(c.value), c.expected);
    }
}

TEST(FreeForm, FloatWidenedToDoubleShowsItsBinaryDigits)
{
    // The overload follows the field's type: a float widened to double shows 16 digits of
    // its binary value.
    EXPECT_EQ(base::freeForm(static_cast<double>(0.1f)), " .1000000014901161");
    EXPECT_EQ(base::freeForm(0.1f), " .1");
}

} // namespace

// The digits come from integer arithmetic on the binary value (std::to_chars far from 1): the
// texts must be those of the plain algorithm on printf's "%.*e" digits, kept here as the
// reference, for every pattern the program uses, doubles on 15 digits and floats on 7.
std::string referencePattern(double value, int significant, const std::string& pattern)
{
    // Stays empty for zero, which has no leading digit to take an exponent from.
    std::string digits;
    int exponent = 0;
    if (value != 0.0)
    {
        char printed[64];
        // The precision counts the digits after the point, so one less than the significant
        // digits.
        std::snprintf(printed, sizeof printed, "%.*e", significant - 1, std::fabs(value));
        const char* p = printed;
        for (; *p != 'e'; ++p)
            if (*p != '.')
                digits += *p;
        // The loop stopped on the 'e'; atoi reads the signed exponent after it, such as "+05" or
        // "-12".
        exponent = std::atoi(p + 1);
    }
    const std::size_t point = pattern.find('.');
    const std::string before = pattern.substr(0, point);
    const std::size_t minInteger =
        static_cast<std::size_t>(std::count(before.begin(), before.end(), '0'));
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
    // Also the result when kept is negative: the value is then below a tenth of the last place and
    // cannot round up.
    std::string scaled = "0";
    if (value != 0.0)
    {
        // Digits at or above the last place shown. For 359.995 with two decimals it is 2 + 2 + 1 =
        // 5: "35999" is kept, the next digit 5 carries, and "36000" becomes "360.00".
        const int kept = exponent + decimals + 1;
        if (kept >= static_cast<int>(digits.size()))
        {
            scaled = digits + std::string(static_cast<std::size_t>(kept) - digits.size(), '0');
        }
        else if (kept >= 0)
        {
            // With nothing kept, a "0" stands ready to receive the carry: 0.5 under "####0"
            // becomes "1".
            scaled = kept == 0 ? "0" : digits.substr(0, static_cast<std::size_t>(kept));
            if (digits[static_cast<std::size_t>(kept)] >= '5')
            {
                std::size_t i = scaled.size();
                while (i > 0 && scaled[i - 1] == '9')
                    scaled[--i] = '0';
                // All digits were nines and are now zeros, so the carry needs a new first digit:
                // "99" becomes "100".
                if (i == 0)
                    scaled.insert(scaled.begin(), '1');
                else
                    ++scaled[i - 1];
            }
        }
    }
    const std::size_t fraction = static_cast<std::size_t>(decimals);
    // Leaves at least one digit before the point: "5" with two decimals becomes "005".
    if (scaled.size() < fraction + 1)
        scaled.insert(0, fraction + 1 - scaled.size(), '0');
    std::string integer = scaled.substr(0, scaled.size() - fraction);
    // For an integer part of zeros alone the search returns npos; the minimum turns that into the
    // full length, and the pattern's own "0"s are put back next.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.size() < minInteger)
        integer.insert(0, minInteger - integer.size(), '0');
    std::string text = value < 0 ? "-" : "";
    text += integer;
    if (point != std::string::npos)
        text += "." + scaled.substr(scaled.size() - fraction);
    return text;
}

TEST(FormatPattern, TextsAreThoseOfPrintfsDigits)
{
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-25, 25);
    std::uniform_int_distribution<int> cents(-3600000, 3600000);
    // 5e-324 is subnormal, which exactDecimal refuses, and the largest double is long enough to
    // need formatDigitsLong.
    std::vector<double> values = {0.125,
                                  2.5,
                                  0.5,
                                  1.5,
                                  -0.005,
                                  0.995,
                                  99.995,
                                  359.995,
                                  0.045,
                                  1234567890123.125,
                                  9.9999999999999995,
                                  1e22,
                                  5e-324,
                                  1.7976931348623157e308,
                                  -0.0,
                                  1e-7,
                                  0.00049999999999999};
    for (int i = 0; i < 40000; ++i)
    {
        // At 15 digits the integer arithmetic refuses magnitudes from 2^52 up and those below
        // about 1e-8, so these exponents exercise std::to_chars as well.
        const double x = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(i % 2 == 0 ? x : -x);
        values.push_back(cents(random) / 100.0 + (i % 3 == 0 ? 0.005 : 0.0)); // halfway texts
        values.push_back(cents(random) / 1000.0);
    }
    const char* patterns[] = {"####0", "##0.0", "##0.00", "#0.0", "#0.00", "0.00", "00", "0.000"};
    for (const double x : values)
    {
        for (const char* pattern : patterns)
        {
            ASSERT_EQ(base::formatPattern(x, pattern), referencePattern(x, 15, pattern))
                << x << " " << pattern;
            const float f = static_cast<float>(x);
            // The largest double becomes infinite as a float, and referencePattern would search
            // printf's "inf" for an 'e' that is not there.
            if (std::isfinite(f))
            {
                ASSERT_EQ(base::formatPattern(f, pattern),
                          referencePattern(static_cast<double>(f), 7, pattern))
                    << f << " " << pattern;
            }
        }
    }
}
