// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/position_readout.h"

#include "antenna/tracking_controller.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace antenna
{

float decodeBinary(std::uint8_t high, std::uint8_t low, float range, float offset)
{
    return static_cast<float>((high / 256.0 + low / 65536.0) * range + offset);
}

int bcdByteValue(std::uint8_t b)
{
    // Hexadecimal text without leading zero: one digit below 0x10, else two.
    const int highDigit = b >> 4;
    const int lowDigit = b & 0x0F;
    if (highDigit == 0)
        return lowDigit <= 9 ? lowDigit : 0;
    if (highDigit > 9)
        return 0;
    return lowDigit <= 9 ? highDigit * 10 + lowDigit : highDigit;
}

float decodeBcd(std::uint8_t high, std::uint8_t low, float offset)
{
    return static_cast<float>(bcdByteValue(high) * 10.0 + bcdByteValue(low) / 10.0 + offset);
}

std::optional<float> decodeSensor(const std::string& format, std::uint8_t high, std::uint8_t low,
                                  float range, float offset)
{
    const std::optional<setup::SensorFormat> f = setup::sensorFormatOf(format);
    if (!f)
        return std::nullopt;
    return *f == setup::SensorFormat::Bin ? decodeBinary(high, low, range, offset)
                                          : decodeBcd(high, low, offset);
}

float normaliseAzimuth(float azimuth)
{
    if (azimuth >= 360.0f)
        azimuth -= 360.0f;
    if (azimuth < 0.0f)
        azimuth += 360.0f;
    return azimuth;
}

Correction interpolateCorrection(const setup::CorrectionTable& table, float azimuth)
{
    // x in steps of the table, 10 degrees (36 per turn); i the table point at or below it, kept
    // to 0 ... 35 so that i + 1 stays inside the table; f the way from point i to point i + 1.
    // A NaN or an infinity (no finite azimuth) takes point 0: no arithmetic may move the index
    // off the table.
    const float x = std::isfinite(azimuth) ? std::clamp(azimuth / 10.0f, 0.0f, 36.0f) : 0.0f;
    const float i = std::min(std::floor(x), 35.0f);
    const float f = x - i;
    const auto k = static_cast<std::size_t>(i);
    const auto& a = table.azimuthCorrection;
    const auto& e = table.elevationCorrection;
    return {a[k] + (a[k + 1] - a[k]) * f, e[k] + (e[k + 1] - e[k]) * f};
}

Correction readingCorrection(const setup::CorrectionTable& table, float azimuth)
{
    if (!table.enabled)
        return {};
    return interpolateCorrection(table, normaliseAzimuth(azimuth));
}

void storeReadout(AntennaControlState& s, std::optional<float> azimuth,
                  std::optional<float> elevation, const setup::CorrectionTable& table)
{
    if (azimuth)
    {
        s.azimuthDecoded = *azimuth;
        s.azimuth = normaliseAzimuth(*azimuth);
    }
    if (elevation)
        s.elevation = *elevation;
    if (!table.enabled)
        return;
    // Both corrections are functions of the azimuth before its correction.
    const Correction c = readingCorrection(table, s.azimuth);
    if (azimuth)
    {
        s.azimuthDecoded += c.azimuth;
        s.azimuth = normaliseAzimuth(s.azimuth + c.azimuth);
    }
    if (elevation)
        s.elevation += c.elevation;
}

void takeReadout(AntennaControlState& s, std::optional<float> azimuth,
                 std::optional<float> elevation, const setup::CorrectionTable& table, bool doubted)
{
    s.readingsDoubted = doubted;
    if (!doubted)
    {
        s.previousAzimuth = s.azimuth;
        s.previousAzimuthDecoded = s.azimuthDecoded;
        s.previousElevation = s.elevation;
        storeReadout(s, azimuth, elevation, table);
        return;
    }
    AntennaControlState d = s;
    storeReadout(d, azimuth, elevation, table);
    s.doubtedAzimuthUnwrapped = travelAzimuth(d);
    s.doubtedElevation = d.elevation;
}

void doubtReadout(AntennaControlState& s)
{
    if (s.readingsDoubted)
        return;
    s.readingsDoubted = true;
    s.doubtedAzimuthUnwrapped = travelAzimuth(s);
    s.doubtedElevation = s.elevation;
    s.azimuth = s.previousAzimuth;
    s.azimuthDecoded = s.previousAzimuthDecoded;
    s.elevation = s.previousElevation;
}

} // namespace antenna
