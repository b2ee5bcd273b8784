// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace base
{
namespace
{

// A finite, non-zero magnitude as significant decimal digits and the power of ten of the
// first digit: value = d0.d1 d2 ... x 10^exponent.
struct DecimalDigits
{
    char digits[24];
    int count = 0;
    int exponent = 0;
};

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t powersOfTen[] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull,
                                         10000000000000000ull,
                                         100000000000000000ull,
                                         1000000000000000000ull,
                                         10000000000000000000ull};

// 10^k, k = 0 ... 38.
Wide wideTen(int k)
{
    return k <= 19 ? Wide{powersOfTen[k]} : Wide{powersOfTen[19]} * powersOfTen[k - 19];
}

// x (positive, normal) rounded to `significant` digits (ties to even) from its exact binary
// value, by integer arithmetic: x = m 2^e, n = m 2^e 10^k rounded, with
// 10^(significant - 1) <= n < 10^significant and x ~ n 10^(exponent - significant + 1). False
// where the product would not fit in 128 bits (magnitudes far from 1); decimalDigits then asks
// std::to_chars.
bool exactDecimal(double x, int significant, std::uint64_t& n, int& exponentOut)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0)
        return false;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biased; // x = m / 2^shift
    if (shift <= 0 || shift >= 120)
        return false;
    // First guess of the decimal exponent; corrected by the integer checks below.
    int exponent = ((biased - 1023) * 1233) >> 12; // 1233 / 4096 ~ log10(2), rounded down
    const Wide low = wideTen(significant - 1);
    const Wide high = wideTen(significant);
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const int k = significant - 1 - exponent;
        if (k < 0 || k > 38 - 16)
            return false;
        // One 64 x 64 bit product for the usual magnitudes (k <= 19).
        const Wide product = k <= 19 ? Wide{m} * powersOfTen[k] : Wide{m} * wideTen(k);
        Wide q = product >> shift;
        const Wide rest = product - (q << shift);
        const Wide half = Wide{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0))
            ++q;
        if (q >= high)
        {
            ++exponent;
            continue;
        }
        if (q < low)
        {
            --exponent;
            continue;
        }
        n = static_cast<std::uint64_t>(q); // below 10^17
        exponentOut = exponent;
        return true;
    }
    return false;
}

// The same as digits.
bool exactDigits(double x, int significant, DecimalDigits& out)
{
    std::uint64_t n = 0;
    if (!exactDecimal(x, significant, n, out.exponent))
        return false;
    for (int i = significant - 1; i >= 0; --i)
    {
        out.digits[i] = static_cast<char>('0' + static_cast<int>(n % 10));
        n /= 10;
    }
    out.count = significant;
    return true;
}

// Correctly rounded decimal form of |x| with `significant` digits (1..17): the digits of
// printf's "%.*e".
DecimalDigits decimalDigits(double x, int significant)
{
    DecimalDigits result;
    if (exactDigits(std::fabs(x), significant, result))
        return result;
    char buffer[64];
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                                   std::chars_format::scientific, significant - 1);
    const char* p = buffer;
    for (; p != end.ptr && *p != 'e'; ++p)
        if (*p != '.')
            result.digits[result.count++] = *p;
    // "e+05", "e-12"
    int exponent = 0;
    const bool negative = p + 1 < end.ptr && p[1] == '-';
    for (p += 2; p < end.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    result.exponent = negative ? -exponent : exponent;
    return result;
}

std::string nonFinite(double x)
{
    if (std::isnan(x))
        return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

template <typename Int> Int toInt(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = std::nearbyint(x);
    if (r <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (r >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}

// The pattern for a magnitude whose text would not fit the buffers below (above 10^60).
std::string formatDigitsLong(double value, const DecimalDigits& d, int decimals,
                             int minIntegerDigits, bool withPoint)
{
    const int kept = d.exponent + decimals + 1;
    std::string scaled(d.digits, static_cast<std::size_t>(d.count));
    scaled.append(static_cast<std::size_t>(std::max(0, kept - d.count)), '0');
    const std::size_t fraction = static_cast<std::size_t>(decimals);
    std::string integer = scaled.substr(0, scaled.size() - fraction);
    if (integer.size() < static_cast<std::size_t>(minIntegerDigits))
        integer.insert(0, static_cast<std::size_t>(minIntegerDigits) - integer.size(), '0');
    std::string text = value < 0 ? "-" : "";
    text += integer;
    if (withPoint)
    {
        text += '.';
        text += scaled.substr(scaled.size() - fraction);
    }
    return text;
}

// What a display pattern asks for.
struct Shape
{
    int minIntegerDigits = 0; // the "0"s before the point
    int decimals = 0;         // places after the point
    bool point = false;
};

Shape shapeOf(const char* pattern, std::size_t size)
{
    Shape shape;
    std::size_t i = 0;
    for (; i < size && pattern[i] != '.'; ++i)
        shape.minIntegerDigits += pattern[i] == '0' ? 1 : 0;
    shape.point = i < size;
    shape.decimals = shape.point ? static_cast<int>(size - i - 1) : 0;
    return shape;
}

// The common case of formatDigits: a finite value whose magnitude times 10^decimals stays below
// 10^19, with the pattern's digits in 64-bit integers. The same rounding: to `significant`
// digits first, then half away from zero at the first digit dropped. Writes at most 62
// characters; false (nothing written) where the general path must go.
bool formatShort(double value, int significant, const Shape& shape, char* text, std::size_t& n)
{
    if (shape.decimals > 18 || shape.minIntegerDigits > 20)
        return false;
    std::uint64_t scaled = 0; // the magnitude times 10^decimals, rounded
    if (value != 0.0)
    {
        std::uint64_t digits = 0;
        int exponent = 0;
        if (!exactDecimal(std::fabs(value), significant, digits, exponent))
            return false;
        const int kept = exponent + shape.decimals + 1; // digits at or above the last place
        const int dropped = significant - kept;
        if (kept > 19)
            return false;
        if (kept < 0)
        {
            scaled = 0;
        }
        else if (dropped > 0)
        {
            const std::uint64_t withFirstDropped = digits / powersOfTen[dropped - 1];
            scaled = withFirstDropped / 10 + (withFirstDropped % 10 >= 5 ? 1 : 0);
        }
        else
        {
            scaled = digits * powersOfTen[-dropped];
        }
    }

    // Digits of scaled, at least one more than the decimals, written backwards from the end.
    char digits[24];
    char* first = digits + sizeof digits;
    const std::size_t fraction = static_cast<std::size_t>(shape.decimals);
    do
    {
        *--first = static_cast<char>('0' + static_cast<int>(scaled % 10));
        scaled /= 10;
    } while (scaled != 0 ||
             static_cast<std::size_t>(digits + sizeof digits - first) < fraction + 1);
    const std::size_t count = static_cast<std::size_t>(digits + sizeof digits - first);
    // A lone integer digit 0 is no significant digit.
    std::size_t integerDigits = count - fraction;
    if (integerDigits == 1 && *first == '0')
    {
        integerDigits = 0;
        ++first;
    }
    n = 0;
    if (value < 0)
        text[n++] = '-';
    for (int z = shape.minIntegerDigits - static_cast<int>(integerDigits); z > 0; --z)
        text[n++] = '0';
    std::memcpy(text + n, first, integerDigits);
    n += integerDigits;
    if (shape.point)
    {
        text[n++] = '.';
        std::memcpy(text + n, first + integerDigits, fraction);
        n += fraction;
    }
    return true;
}

// Pattern applied to a value given by its significant decimal digits.
std::string formatDigits(double value, int significant, const char* pattern, std::size_t size)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const Shape shape = shapeOf(pattern, size);
    {
        char text[64];
        std::size_t n = 0;
        if (formatShort(value, significant, shape, text, n))
            return std::string(text, n);
    }
    const int minIntegerDigits = shape.minIntegerDigits;
    const int decimals = shape.decimals;

    // scaled: the magnitude times 10^decimals, rounded half away from zero to an integer, as
    // digits, most significant first. Beyond the digits that fit, a text this long is no
    // display text: the rare huge value goes the slow way with a string.
    char scaled[64];
    std::size_t length = 0;
    const DecimalDigits d = value == 0.0 ? DecimalDigits{} : decimalDigits(value, significant);
    const int kept = value == 0.0 ? -1 : d.exponent + decimals + 1; // digits at or above the
                                                                    // last place shown
    if (kept + 2 > static_cast<int>(sizeof scaled) ||
        decimals + 2 > static_cast<int>(sizeof scaled))
        return formatDigitsLong(value, d, decimals, minIntegerDigits, shape.point);
    if (kept < 0)
    {
        scaled[length++] = '0';
    }
    else if (kept >= d.count)
    {
        std::memcpy(scaled, d.digits, static_cast<std::size_t>(d.count));
        length = static_cast<std::size_t>(d.count);
        while (length < static_cast<std::size_t>(kept))
            scaled[length++] = '0';
    }
    else
    {
        // One spare place in front for a carry out of the first digit.
        scaled[0] = '0';
        std::memcpy(scaled + 1, d.digits, static_cast<std::size_t>(kept));
        length = static_cast<std::size_t>(kept) + 1;
        if (d.digits[kept] >= '5')
        {
            std::size_t i = length;
            while (scaled[i - 1] == '9')
                scaled[--i] = '0';
            ++scaled[i - 1];
        }
    }

    const std::size_t fraction = static_cast<std::size_t>(decimals);
    char padded[72];
    const std::size_t pad = length < fraction + 1 ? fraction + 1 - length : 0;
    std::memset(padded, '0', pad);
    std::memcpy(padded + pad, scaled, length);
    length += pad;
    const std::size_t integerEnd = length - fraction;
    std::size_t firstSignificant = 0;
    while (firstSignificant < integerEnd && padded[firstSignificant] == '0')
        ++firstSignificant;
    const std::size_t integerDigits = integerEnd - firstSignificant;
    const std::size_t zeros = static_cast<std::size_t>(minIntegerDigits) > integerDigits
                                  ? static_cast<std::size_t>(minIntegerDigits) - integerDigits
                                  : 0;

    char text[160];
    std::size_t n = 0;
    if (value < 0)
        text[n++] = '-';
    std::memset(text + n, '0', zeros);
    n += zeros;
    std::memcpy(text + n, padded + firstSignificant, integerDigits);
    n += integerDigits;
    if (shape.point)
    {
        text[n++] = '.';
        std::memcpy(text + n, padded + integerEnd, fraction);
        n += fraction;
    }
    return std::string(text, n);
}

std::string freeFormDigits(double value, int significant)
{
    if (!std::isfinite(value))
        return value < 0 ? nonFinite(value) : " " + nonFinite(value);
    if (value == 0.0)
        return " 0";
    const DecimalDigits decimal = decimalDigits(value, significant);
    struct
    {
        std::string digits;
        int exponent;
    } d{std::string(decimal.digits, static_cast<std::size_t>(decimal.count)), decimal.exponent};
    d.digits.erase(d.digits.find_last_not_of('0') + 1);

    std::string text = value < 0 ? "-" : " ";
    if (d.exponent >= -3 && d.exponent < significant)
    {
        if (d.exponent < 0)
        {
            text += '.';
            text += std::string(static_cast<std::size_t>(-d.exponent - 1), '0');
            text += d.digits;
        }
        else
        {
            const std::size_t integerDigits = static_cast<std::size_t>(d.exponent) + 1;
            if (d.digits.size() <= integerDigits)
                text += d.digits + std::string(integerDigits - d.digits.size(), '0');
            else
                text += d.digits.substr(0, integerDigits) + '.' + d.digits.substr(integerDigits);
        }
        return text;
    }

    text += d.digits[0];
    if (d.digits.size() > 1)
    {
        text += '.';
        text += d.digits.substr(1);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return text + exponent;
}

} // namespace

double intFloor(double x)
{
    return std::floor(x);
}

std::int16_t toInt16(double x)
{
    return toInt<std::int16_t>(x);
}

std::int32_t toInt32(double x)
{
    return toInt<std::int32_t>(x);
}

std::string formatPattern(double value, const std::string& pattern)
{
    return formatDigits(value, 15, pattern.data(), pattern.size());
}

std::string formatPattern(float value, const std::string& pattern)
{
    return formatDigits(static_cast<double>(value), 7, pattern.data(), pattern.size());
}

std::string formatPattern(double value, const char* pattern)
{
    return formatDigits(value, 15, pattern, std::strlen(pattern));
}

std::string formatPattern(float value, const char* pattern)
{
    return formatDigits(static_cast<double>(value), 7, pattern, std::strlen(pattern));
}

namespace
{

std::string unsignedZero(std::string text)
{
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace

std::string caption(double value, const char* pattern)
{
    return unsignedZero(formatPattern(value, pattern));
}

std::string caption(float value, const char* pattern)
{
    return unsignedZero(formatPattern(value, pattern));
}

std::string freeForm(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    return value < 0 ? digits : " " + digits;
}

std::string freeForm(float value)
{
    return freeFormDigits(static_cast<double>(value), 7);
}

std::string freeForm(double value)
{
    return freeFormDigits(value, 16);
}

} // namespace base
