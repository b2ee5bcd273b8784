// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_writer.h"

#include "base/item_reader.h"

#include <charconv>
#include <cmath>

namespace setup
{
namespace
{

constexpr const char* lineEnd = "\r\n";

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A header text made writable: quotes and control characters dropped.
std::string headerText(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != '"' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out += c;
    return out;
}

class Lines
{
  public:
    void pair(SetupItem item, const std::string& valueText)
    {
        text += quoted(setupItemLabel(item)) + "," + valueText + lineEnd;
    }
    void textPair(SetupItem item, const std::string& value) { pair(item, quoted(value)); }
    void numberPair(SetupItem item, std::int32_t value) { pair(item, fileNumberText(value)); }
    void numberPair(SetupItem item, float value) { pair(item, fileNumberText(value)); }
    std::string text;
};

} // namespace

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
    std::string text(buffer, result.ptr);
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
    const std::pair<SetupItem, const std::string*> texts[] = {
        {SetupItem::Callsign, &s.callsign},
        {SetupItem::Location, &s.location},
        {SetupItem::LatitudeHemisphere, &s.latitudeItems.hemisphere},
        {SetupItem::LongitudeHemisphere, &s.longitudeItems.hemisphere},
        {SetupItem::AzimuthFormat, &s.azimuthFormat},
        {SetupItem::ElevationFormat, &s.elevationFormat}};
    for (const auto& [item, text] : texts)
        if (!isWritableText(*text))
            problems.push_back({item, "a text must not hold a double quote or a line end"});
    return problems;
}

std::string setupFileText(const StationSetup& s)
{
    using I = SetupItem;
    Lines l;
    l.textPair(I::Callsign, s.callsign);
    l.textPair(I::Location, s.location);
    l.numberPair(I::LatitudeDegrees, s.latitudeItems.degrees);
    l.numberPair(I::LatitudeMinutes, s.latitudeItems.minutes);
    l.numberPair(I::LatitudeSeconds, s.latitudeItems.seconds);
    l.textPair(I::LatitudeHemisphere, s.latitudeItems.hemisphere);
    l.numberPair(I::LongitudeDegrees, s.longitudeItems.degrees);
    l.numberPair(I::LongitudeMinutes, s.longitudeItems.minutes);
    l.numberPair(I::LongitudeSeconds, s.longitudeItems.seconds);
    l.textPair(I::LongitudeHemisphere, s.longitudeItems.hemisphere);
    l.numberPair(I::Height, s.height);
    l.numberPair(I::UtcOffset, s.utcOffset);
    l.numberPair(I::Frequency, s.frequency);
    l.numberPair(I::ComPort, s.comPort);
    l.numberPair(I::AzimuthHysteresisStop, s.azimuthHysteresisStop);
    l.numberPair(I::AzimuthHysteresisStart, s.azimuthHysteresisStart);
    l.numberPair(I::ElevationHysteresisStop, s.elevationHysteresisStop);
    l.numberPair(I::ElevationHysteresisStart, s.elevationHysteresisStart);
    l.numberPair(I::AzimuthEndStopCcw, s.azimuthEndStopCcw);
    l.numberPair(I::AzimuthEndStopCw, s.azimuthEndStopCw);
    l.numberPair(I::ElevationEndStopLow, s.elevationEndStopLow);
    l.numberPair(I::ElevationEndStopHigh, s.elevationEndStopHigh);
    l.numberPair(I::ParkingAzimuth, s.parkingAzimuth);
    l.numberPair(I::ParkingElevation, s.parkingElevation);
    l.numberPair(I::AzimuthOffset, s.azimuthOffset);
    l.numberPair(I::ElevationOffset, s.elevationOffset);
    l.numberPair(I::AzimuthRange, s.azimuthRange);
    l.numberPair(I::ElevationRange, s.elevationRange);
    l.textPair(I::AzimuthFormat, s.azimuthFormat);
    l.textPair(I::ElevationFormat, s.elevationFormat);
    return l.text;
}

std::string correctionFileText(const CorrectionTable& table, const std::string& callsign,
                               const std::string& setupFileName)
{
    std::string text = quoted("Correction values") + "," + quoted(headerText(callsign)) + "," +
                       quoted(headerText(setupFileName)) + lineEnd;
    for (std::size_t i = 0; i < 36; ++i)
    {
        text += quoted("[" + std::to_string(10 * i) + "]") + "," +
                fileNumberText(table.azimuthCorrection[i]) + "," +
                fileNumberText(table.elevationCorrection[i]) + lineEnd;
    }
    return text;
}

} // namespace setup
