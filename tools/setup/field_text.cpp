// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/field_text.h"

#include "base/item_reader.h"
#include "setup/setup_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace setuptool
{

// Turns typed field text into numbers and numbers into field text, and brings UTF-8 down to one
// byte per character. Both parse functions trim first, check the form of the text by hand, and
// only then convert it and test its range. They return the reason for a refusal and write the
// caller's value only on success, so a refused text leaves the previous value in place.
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string modelText(const std::string& utf8)
{
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return utf8;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // Only a complete two-byte sequence is decoded: C2 B0 gives (2 << 6) | 30 hex = B0. The
        // length test comes first so that a lead byte at the very end is never read past; a byte
        // that starts no such pair is copied unchanged.
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
        {
            const unsigned code =
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            // Two bytes can encode up to 7FF hex, but one char holds only FF; C5 93, for example,
            // is 153 hex and becomes '?'.
            out += code < 0x100 ? static_cast<char>(code) : '?';
            ++i;
        }
        else
        {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string numberFieldText(float value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    std::string text = setup::fileNumberText(value);
    // The zero goes in front of a bare point or, for a negative number, behind the sign: ".5"
    // becomes "0.5" and "-.5" becomes "-0.5".
    if (text.compare(0, 1, ".") == 0)
        text.insert(0, "0");
    else if (text.compare(0, 2, "-.") == 0)
        text.insert(1, "0");
    return text;
}

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits from `at` on; the position after them.
std::size_t digitsFrom(const std::string& text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// [+-]?[0-9]+
bool isWholeText(const std::string& text)
{
    const std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t end = digitsFrom(text, start);
    // At least one digit is required, so an empty text or a lone sign fails.
    return end > start && end == text.size();
}

// [+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?
bool isRealText(const std::string& text)
{
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t whole = digitsFrom(text, i);
    bool digits = whole > i;
    i = whole;
    if (i < text.size() && text[i] == '.')
    {
        const std::size_t fraction = digitsFrom(text, i + 1);
        // Digits on either side of the point are enough: "2." and ".5" pass, "." does not.
        digits = digits || fraction > i + 1;
        i = fraction;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        i += i < text.size() && (text[i] == '+' || text[i] == '-') ? 1 : 0;
        const std::size_t exponent = digitsFrom(text, i);
        // An exponent letter commits the text to an exponent, so "1E" and "1E+" are refused.
        if (exponent == i)
            return false;
        i = exponent;
    }
    return i == text.size();
}

} // namespace

std::string parseWhole(const std::string& typed, long long min, long long max, long long& value)
{
    const std::string text = trimmed(typed);
    if (!isWholeText(text))
        return text.empty() ? "a number is needed" : "must be a whole number, digits only";
    const std::string range =
        "must lie between " + std::to_string(min) + " and " + std::to_string(max);
    // Counts the digits behind the sign and leading zeros, so "+007" counts as one. Any 18 digits
    // fit a long long, which keeps std::stoll from throwing on a long text. A text of zeros alone
    // gives npos and goes straight on.
    const std::size_t digits = text.find_first_not_of("+-0");
    if (digits != std::string::npos && text.size() - digits > 18)
        return range;
    const long long v = std::stoll(text);
    if (v < min || v > max)
        return range;
    value = v;
    return "";
}

std::string parseReal(const std::string& typed, float& value)
{
    const std::string text = trimmed(typed);
    if (!isRealText(text))
        return text.empty() ? "a number is needed" : "must be a number such as 2, -0.5 or 1E+3";
    // The reader's own conversion, so that the file gives back what was typed.
    const double v = base::leadingNumber(text);
    // Compared as a double, before the cast, because converting a value outside float's range is
    // undefined. Written as a negated <= so that a NaN would be refused too.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
        return "lies beyond the single range (about 3.4E+38)";
    value = static_cast<float>(v);
    return "";
}

} // namespace setuptool
