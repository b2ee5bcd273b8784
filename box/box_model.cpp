// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/box_model.h"

#include <algorithm>
#include <cmath>

namespace box
{

// Turns elapsed time into axis positions: drive sets a direction, advanceTo applies the time since
// the last call to both axes, and move clamps an axis and switches its motor off at a limit.
// Motion happens only in advanceTo, so a caller advances to the present before changing a
// direction; otherwise the new direction covers the whole elapsed step.
BoxModel::BoxModel(const BoxConfig& config) : config_(config)
{
    setPosition(Axis::Azimuth, config.azimuth.startDeg);
    setPosition(Axis::Elevation, config.elevation.startDeg);
}

void BoxModel::advanceTo(Nanos t)
{
    if (!origin_)
    {
        origin_ = t;
        now_ = t;
        return;
    }
    if (t <= now_)
        return;
    const double seconds = std::chrono::duration<double>(t - now_).count();
    now_ = t;
    move(Axis::Azimuth, seconds);
    move(Axis::Elevation, seconds);
}

void BoxModel::move(Axis axis, double seconds)
{
    AxisState& s = state(axis);
    const AxisConfig& c = axisConfig(axis);
    if (s.direction == 0 || c.jammed)
        return;
    s.positionDeg += s.direction * c.speedDegPerS * seconds;
    if ((s.direction > 0 && s.positionDeg >= c.maxDeg) ||
        (s.direction < 0 && s.positionDeg <= c.minDeg))
    {
        s.positionDeg = std::clamp(s.positionDeg, c.minDeg, c.maxDeg);
        s.direction = 0;
        s.stoppedAtLimit = true;
    }
}

void BoxModel::drive(Axis axis, int direction)
{
    AxisState& s = state(axis);
    const AxisConfig& c = axisConfig(axis);
    s.stoppedAtLimit = false;
    s.direction = direction > 0 ? 1 : direction < 0 ? -1 : 0;
    // Checked at the start as well, so a blocked motor reads as stopped before any time passes.
    if ((s.direction > 0 && s.positionDeg >= c.maxDeg) ||
        (s.direction < 0 && s.positionDeg <= c.minDeg))
    {
        s.direction = 0;
        s.stoppedAtLimit = true;
    }
}

void BoxModel::setPosition(Axis axis, double deg)
{
    const AxisConfig& c = axisConfig(axis);
    state(axis).positionDeg = std::clamp(deg, c.minDeg, c.maxDeg);
}

SensorBytes BoxModel::sensorBytes(Axis axis) const
{
    return encodeSensor(positionDeg(axis), axisConfig(axis).sensor);
}

std::uint8_t BoxModel::signalLevel() const
{
    double level = config_.levelBase;
    if (config_.levelSwing != 0 && config_.levelPeriod.count() > 0)
    {
        const double elapsed = origin_ ? static_cast<double>((now_ - *origin_).count()) : 0.0;
        const double phase = elapsed / static_cast<double>(config_.levelPeriod.count());
        // A quarter period gives phase 0.25 and sine 1, the full swing.
        level += config_.levelSwing * std::sin(2.0 * 3.14159265358979323846 * phase);
    }
    // Clamped before the cast: 270 becomes 255 instead of wrapping to 14.
    return static_cast<std::uint8_t>(std::clamp(std::lrint(level), 0L, 255L));
}

} // namespace box
