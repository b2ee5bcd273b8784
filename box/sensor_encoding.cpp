// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/sensor_encoding.h"

#include <cmath>

namespace box
{
namespace
{

// Nearest integer (halves to even) kept within 0 ... max; NaN gives 0.
long nearestWithin(double x, long max)
{
    // The negated test is also true for NaN, so neither fmin nor lrint ever receives one.
    if (!(x > 0.0))
        return 0;
    // Limiting before rounding matters: lrint has no defined result for a value, such as infinity,
    // that does not fit a long.
    const long n = std::lrint(std::fmin(x, static_cast<double>(max)));
    return n > max ? max : n;
}

} // namespace

SensorBytes encodeBinary(double angleDeg, double rangeDeg, double offsetDeg)
{
    // A negative range works too: 270 degrees with range -360 and offset 360 gives -90 / -360 *
    // 65536 = 16384, so the bytes are 64 and 0.
    const long count = nearestWithin((angleDeg - offsetDeg) / rangeDeg * 65536.0, 65535);
    return {static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count & 0xFF)};
}

SensorBytes encodeBcd(double angleDeg, double offsetDeg)
{
    const long t = nearestWithin((angleDeg - offsetDeg) * 10.0, 9999);
    const auto twoDigits = [](long first, long second)
    { return static_cast<std::uint8_t>(first << 4 | second); };
    // The limit of 9999 keeps t / 1000 a single digit: 3592 splits into 3, 5 and 9, 2, hence 0x35
    // and 0x92.
    return {twoDigits(t / 1000, t / 100 % 10), twoDigits(t / 10 % 10, t % 10)};
}

SensorBytes encodeSensor(double angleDeg, const SensorScale& scale)
{
    return scale.format == SensorFormat::Bin
               ? encodeBinary(angleDeg, scale.rangeDeg, scale.offsetDeg)
               : encodeBcd(angleDeg, scale.offsetDeg);
}

} // namespace box
