// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/item_reader.h"

#include "base/number_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace base
{
namespace
{

// get() returns an int, so this value stays distinct from every character, a 0xFF byte included.
constexpr int endOfInput = std::char_traits<char>::eof();

bool isDigit(char c)
{
    // std::isdigit is undefined for negative values other than EOF, which a plain char may hold.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Consumes a line end whose first character c was just taken: a CR may be followed by an LF.
void finishLineEnd(std::istream& in, int c)
{
    if (c == '\r' && in.peek() == '\n')
        in.get();
}

bool isLineEnd(int c)
{
    return c == '\n' || c == '\r';
}

// Drops everything up to and including the next comma or line end.
void skipToSeparator(std::istream& in)
{
    for (int c = in.get(); c != endOfInput; c = in.get())
    {
        if (c == ',')
            return;
        if (isLineEnd(c))
        {
            finishLineEnd(in, c);
            return;
        }
    }
}

} // namespace

double leadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }

    // The number rebuilt in the plain form std::from_chars takes (no sign, "e" exponent), so
    // that the conversion does not depend on the locale.
    std::string number;
    long mantissaDigits = 0;
    long integerDigits = 0;
    long firstNonZero = -1; // index of the first non-zero digit among the mantissa digits
    bool afterPoint = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (isDigit(c))
        {
            if (c != '0' && firstNonZero < 0)
                firstNonZero = mantissaDigits;
            ++mantissaDigits;
            integerDigits += afterPoint ? 0 : 1;
            number += c;
        }
        else if (c == '.' && !afterPoint)
        {
            afterPoint = true;
            number += c;
        }
        else
        {
            break;
        }
    }
    if (firstNonZero < 0)
        return 0.0; // no digits, or only zeros

    long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd'))
    {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
        {
            exponentNegative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j]))
        {
            for (; j < text.size() && isDigit(text[j]); ++j)
            {
                // Capped: far beyond any double exponent, and no overflow of the long.
                exponent = std::min(exponent * 10 + (text[j] - '0'), 100000L);
            }
            exponent = exponentNegative ? -exponent : exponent;
            number += 'e';
            number += std::to_string(exponent);
        }
    }

    double value = 0.0;
    const std::from_chars_result result = std::from_chars(
        number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Power of ten of the first significant digit decides between overflow and underflow.
        const long leadPower = integerDigits - 1 - firstNonZero + exponent;
        value = leadPower > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

bool isNumber(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < end; ++i)
        if (isDigit(text[i]))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    if (!digits)
        return false;
    if (i < end && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd'))
    {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (i == end || !isDigit(text[i]))
            return false;
        while (i < end && isDigit(text[i]))
            ++i;
    }
    return i == end;
}

std::optional<std::string> ItemReader::readText()
{
    int c = in_.get();
    while (c == ' ')
        c = in_.get();
    if (c == endOfInput)
        return std::nullopt;

    std::string item;
    if (c == '"')
    {
        for (c = in_.get(); c != endOfInput && c != '"' && !isLineEnd(c); c = in_.get())
            item += static_cast<char>(c);
        if (c == '"')
            skipToSeparator(in_);
        else if (isLineEnd(c))
            finishLineEnd(in_, c);
        return item;
    }

    for (; c != endOfInput && c != ',' && !isLineEnd(c); c = in_.get())
        item += static_cast<char>(c);
    if (isLineEnd(c))
        finishLineEnd(in_, c);
    item.erase(item.find_last_not_of(' ') + 1);
    return item;
}

std::optional<std::int16_t> ItemReader::readInt16()
{
    const std::optional<double> value = readDouble();
    if (!value)
        return std::nullopt;
    return base::toInt16(*value);
}

std::optional<std::int32_t> ItemReader::readInt32()
{
    const std::optional<double> value = readDouble();
    if (!value)
        return std::nullopt;
    return base::toInt32(*value);
}

std::optional<float> ItemReader::readFloat()
{
    const std::optional<double> value = readDouble();
    if (!value)
        return std::nullopt;
    // Beyond the single range the value becomes an infinity of its sign.
    if (std::fabs(*value) > static_cast<double>(std::numeric_limits<float>::max()))
    {
        const float infinity = std::numeric_limits<float>::infinity();
        return *value > 0 ? infinity : -infinity;
    }
    return static_cast<float>(*value);
}

std::optional<double> ItemReader::readDouble()
{
    const std::optional<std::string> item = readText();
    if (!item)
        return std::nullopt;
    return leadingNumber(*item);
}

} // namespace base
