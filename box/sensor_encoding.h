// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two position sensor encodings of the interface box, as the station program decodes them:
//   BIN  value = (h / 256 + l / 65536) * range + offset      a 16-bit fraction of full scale
//   BCD  value = hundreds tens . units tenths + offset       two BCD digits per byte
// Encoding is the inverse: the angle in degrees becomes the two sensor bytes.
#include <cstdint>

namespace box
{

enum class SensorFormat
{
    Bin,
    Bcd
};

struct SensorBytes
{
    std::uint8_t high = 0; // answer to the high-byte read
    std::uint8_t low = 0;  // answer to the low-byte read
    bool operator==(const SensorBytes& o) const { return high == o.high && low == o.low; }
};

struct SensorScale
{
    SensorFormat format = SensorFormat::Bin;
    double rangeDeg = 360.0; // degrees of the full 16-bit scale (BIN only)
    double offsetDeg = 0.0;  // angle at sensor reading zero
};

// BIN: the count nearest to (angle - offset) / range * 65536, kept within 0 ... 65535.
SensorBytes encodeBinary(double angleDeg, double rangeDeg, double offsetDeg);

// BCD: angle - offset rounded to tenths, kept within 0.0 ... 999.9; high byte hundreds and tens,
// low byte units and tenths.
SensorBytes encodeBcd(double angleDeg, double offsetDeg);

SensorBytes encodeSensor(double angleDeg, const SensorScale& scale);

} // namespace box
