// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station and antenna values of the loaded setup file.
#include <cstdint>
#include <optional>
#include <string>

namespace setup
{

// How a position sensor gives its reading.
enum class SensorFormat
{
    Bin, // a 16-bit binary fraction of the range
    Bcd  // four BCD digits, tenths of a degree
};

// The format a setup's format text names: exactly "BIN" or "BCD" (capitals); nullopt for any
// other text. The one place that reads these texts.
inline std::optional<SensorFormat> sensorFormatOf(const std::string& text)
{
    if (text == "BIN")
        return SensorFormat::Bin;
    if (text == "BCD")
        return SensorFormat::Bcd;
    return std::nullopt;
}

// One coordinate as the setup file gives it.
struct CoordinateItems
{
    std::int16_t degrees = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
    std::string hemisphere; // "N"/"n" north, "E"/"e" east; any other text south or west
};

// One program-wide instance; zero at program start. A load overwrites the fields it reads and
// leaves the others as they were.
struct StationSetup
{
    // Station
    std::string callsign;
    std::string location;        // location text or locator
    double latitude = 0.0;       // degrees, north positive
    double longitude = 0.0;      // degrees, east positive
    double longitudeHours = 0.0; // longitude / 15
    std::int16_t height = 0;     // metres
    std::int16_t utcOffset = 0;  // hour of the computer clock minus the UTC hour
    std::int32_t frequency = 0;  // MHz
    std::int16_t comPort = 0;    // 0 no antenna interface, 1 COM1, 2 COM2

    // Drive hysteresis, degrees: a drive starts when the pointing error reaches Start and, in
    // automatic tracking, stops once the antenna has run Stop past the source.
    float elevationHysteresisStart = 0.0f;
    float elevationHysteresisStop = 0.0f;
    float azimuthHysteresisStart = 0.0f;
    float azimuthHysteresisStop = 0.0f;

    // Parking position, degrees
    std::int16_t parkingElevation = 0;
    std::int16_t parkingAzimuth = 0;

    // End stops, degrees. The azimuth travel runs clockwise from Ccw to Cw and may cross north;
    // then Cw is the smaller number in the file.
    std::int16_t elevationEndStopLow = 0;
    std::int16_t elevationEndStopHigh = 0;
    std::int16_t azimuthEndStopCcw = 0;
    std::int16_t azimuthEndStopCw = 0;

    // Position readout: "BIN" or "BCD"; range, degrees of the full 16-bit binary scale;
    // offset, degrees at sensor reading zero.
    std::string elevationFormat;
    std::string azimuthFormat;
    float elevationRange = 0.0f;
    float azimuthRange = 0.0f;
    float elevationOffset = 0.0f;
    float azimuthOffset = 0.0f;

    // The coordinate items as read, from which latitude and longitude are computed.
    CoordinateItems latitudeItems;
    CoordinateItems longitudeItems;
};

} // namespace setup
