#include "base/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace base
{
namespace
{

// A finite, non-zero magnitude as significant decimal digits and the power of ten of the
// first digit: value = 0.d0 d1 d2 ... x 10^(exponent + 1).
struct DecimalDigits
{
    std::string digits;
    int exponent = 0;
};

// Correctly rounded decimal form of |x| with `significant` digits (1..17).
DecimalDigits decimalDigits(double x, int significant)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, std::fabs(x));
    DecimalDigits result;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
    {
        if (*p != '.')
        {
            result.digits += *p;
        }
    }
    result.exponent = std::atoi(p + 1);
    return result;
}

std::string nonFinite(double x)
{
    if (std::isnan(x))
    {
        return "NaN";
    }
    return x < 0 ? "-Inf" : "Inf";
}

template <typename Int> Int toInt(double x)
{
    if (std::isnan(x))
    {
        return 0;
    }
    const double r = std::nearbyint(x);
    if (r <= static_cast<double>(std::numeric_limits<Int>::min()))
    {
        return std::numeric_limits<Int>::min();
    }
    if (r >= static_cast<double>(std::numeric_limits<Int>::max()))
    {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(r);
}

// Adds one to a string of decimal digits, growing it on a carry out of the first digit.
void incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
    {
        if (*it != '9')
        {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Pattern applied to a value given by its significant decimal digits.
std::string formatDigits(double value, int significant, const std::string& pattern)
{
    if (!std::isfinite(value))
    {
        return nonFinite(value);
    }
    const std::size_t point = pattern.find('.');
    const std::string before = pattern.substr(0, point);
    const std::size_t minIntegerDigits =
        static_cast<std::size_t>(std::count(before.begin(), before.end(), '0'));
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);

    // scaled: the magnitude times 10^decimals, rounded half away from zero to an integer.
    std::string scaled = "0";
    if (value != 0.0)
    {
        const DecimalDigits d = decimalDigits(value, significant);
        const int kept = d.exponent + decimals + 1; // digits at or above the last place shown
        if (kept >= static_cast<int>(d.digits.size()))
        {
            scaled = d.digits + std::string(static_cast<std::size_t>(kept) - d.digits.size(), '0');
        }
        else if (kept >= 0)
        {
            scaled = kept == 0 ? "0" : d.digits.substr(0, static_cast<std::size_t>(kept));
            if (d.digits[static_cast<std::size_t>(kept)] >= '5')
            {
                incrementDigits(scaled);
            }
        }
    }

    const std::size_t fraction = static_cast<std::size_t>(decimals);
    if (scaled.size() < fraction + 1)
    {
        scaled.insert(0, fraction + 1 - scaled.size(), '0');
    }
    std::string integer = scaled.substr(0, scaled.size() - fraction);
    const std::size_t firstSignificant = integer.find_first_not_of('0');
    integer.erase(0, firstSignificant == std::string::npos ? integer.size() : firstSignificant);
    if (integer.size() < minIntegerDigits)
    {
        integer.insert(0, minIntegerDigits - integer.size(), '0');
    }

    std::string text = value < 0 ? "-" : "";
    text += integer;
    if (point != std::string::npos)
    {
        text += '.';
        text += scaled.substr(scaled.size() - fraction);
    }
    return text;
}

std::string freeFormDigits(double value, int significant)
{
    if (!std::isfinite(value))
    {
        return value < 0 ? nonFinite(value) : " " + nonFinite(value);
    }
    if (value == 0.0)
    {
        return " 0";
    }
    DecimalDigits d = decimalDigits(value, significant);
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
            {
                text += d.digits + std::string(integerDigits - d.digits.size(), '0');
            }
            else
            {
                text += d.digits.substr(0, integerDigits) + '.' + d.digits.substr(integerDigits);
            }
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
    return formatDigits(value, 15, pattern);
}

std::string formatPattern(float value, const std::string& pattern)
{
    return formatDigits(static_cast<double>(value), 7, pattern);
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
