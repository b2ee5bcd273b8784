// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_writer.h"

#include "base/item_reader.h"

#include <charconv>
#include <cmath>

namespace setup
{
namespace
{

// The line end is spelled out and not left to the stream, so a file must be written in binary
// mode; text mode on Windows would make CR CR LF of it.
constexpr const char* lineEnd = "\r\n";

// A header text made writable: quotes and control characters dropped.
std::string headerText(const std::string& text)
{
    // The cast in the loop keeps bytes from 0x80 up, such as those of accented letters. As a
    // signed char they would be negative, compare below 0x20 and be dropped.
    std::string out;
    for (const char c : text)
        if (c != '"' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out += c;
    return out;
}

// A text item's value ("" for a number).
struct TextValue
{
    const std::string& operator()(const std::string& value) const { return value; }
    template <typename T> const std::string& operator()(const T&) const { return none; }
    // Held as a member so that the number overload can return a reference, as the string overload
    // does. That reference ends with the visitor, so the result must be used within the same
    // expression.
    std::string none;
};

} // namespace

std::string quotedText(const std::string& text)
{
    // Nothing is escaped: a double quote inside the text would end the value early for a reader.
    return "\"" + text + "\"";
}

std::string fileNumberText(std::int32_t value)
{
    return std::to_string(value);
}

std::string fileNumberText(float value)
{
    if (!std::isfinite(value))
        return "0";
    char buffer[64];
    // The shortest text of the single; the reader goes through a double to the nearest single,
    // so the way back is checked, and 9 digits (or 17, the single's exact double) taken if it
    // fails.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    std::string text(buffer, result.ptr);
    // The first pass tests the shortest text and replaces it with 9 digits if it fails; the second
    // tests those and falls back to 17, which are not tested again.
    for (const int digits : {9, 17})
    {
        if (static_cast<float>(base::leadingNumber(text)) == value)
            break;
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                               std::chars_format::general, digits);
        text.assign(buffer, result.ptr);
    }
    for (char& c : text)
        c = c == 'e' ? 'E' : c;
    // The point is part of the match, so a plain "0" or "-0" keeps its digit while "0.5" becomes
    // ".5" and "-0.5" becomes "-.5".
    if (text.compare(0, 2, "0.") == 0)
        text.erase(0, 1);
    else if (text.compare(0, 3, "-0.") == 0)
        text.erase(1, 1);
    return text;
}

bool isWritableText(const std::string& text)
{
    return text.find_first_of("\"\r\n") == std::string::npos;
}

std::vector<SetupProblem> unwritableItems(const StationSetup& s)
{
    std::vector<SetupProblem> problems;
    // An item is listed once however many such characters it holds, and the list follows the file
    // order.
    for (const SetupItemRow& row : setupItemRows())
        if (row.type() == ItemType::Text && !isWritableText(visitItem(s, row, TextValue{})))
            problems.push_back({row.item, "a text must not hold a double quote or a line end"});
    return problems;
}

std::string setupFileText(const StationSetup& s)
{
    std::string text;
    // Texts go in as they stand, so unwritableItems has to be asked beforehand. A height of 35
    // gives the line "Height (m)",35.
    for (const SetupItemRow& row : setupItemRows())
        text += quotedText(row.label) + "," + itemValueText(s, row.item) + lineEnd;
    return text;
}

std::string correctionFileText(const CorrectionTable& table, const std::string& callsign,
                               const std::string& setupFileName)
{
    std::string text = quotedText("Correction values") + "," + quotedText(headerText(callsign)) +
                       "," + quotedText(headerText(setupFileName)) + lineEnd;
    // The index is the azimuth in steps of 10 degrees, from [0] to [350] for i = 35.
    for (std::size_t i = 0; i < 36; ++i)
    {
        text += quotedText("[" + std::to_string(10 * i) + "]") + "," +
                fileNumberText(table.azimuthCorrection[i]) + "," +
                fileNumberText(table.elevationCorrection[i]) + lineEnd;
    }
    return text;
}

} // namespace setup
