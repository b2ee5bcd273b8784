// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/station_view.h"

#include "antenna/antenna_state.h"
#include "antenna/position_readout.h"
#include "antenna/tracking_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bridge
{
namespace
{

// The largest BCD reading, degrees above the offset.
constexpr double bcdFullScaleDeg = 999.9;

} // namespace

// The scale is written only once the format is known: on false the caller's scale keeps the values
// it had. The offset and range are taken over unchecked, and a negative range is allowed for in
// azimuthSensorAngle.
bool sensorScale(const std::string& format, float range, float offset, box::SensorScale& scale)
{
    const std::optional<setup::SensorFormat> f = setup::sensorFormatOf(format);
    if (!f)
        return false;
    scale.format = *f == setup::SensorFormat::Bin ? box::SensorFormat::Bin : box::SensorFormat::Bcd;
    scale.rangeDeg = range;
    scale.offsetDeg = offset;
    return true;
}

StationView::StationView(const setup::StationSetup& station,
                         const setup::CorrectionTable& corrections)
    : station_(station), corrections_(corrections)
{
    sensorScale(station_.azimuthFormat, station_.azimuthRange, station_.azimuthOffset,
                azimuthScale_);
    sensorScale(station_.elevationFormat, station_.elevationRange, station_.elevationOffset,
                elevationScale_);
    // The travel as a tracking start prepares it (the CW end stop raised across north).
    antenna::AntennaControlState travel;
    // Works on a local state, of which only the continuity flag and the CW stop are kept.
    antenna::prepareTracking(travel, station_);
    acrossNorth_ = !travel.azimuthTravelContinuous;
    azimuthStopCcw_ = station_.azimuthEndStopCcw;
    azimuthStopCw_ = travel.azimuthEndStopCw;
}

double StationView::travelOf(double a) const
{
    if (!acrossNorth_)
        return a;
    // The turn on the travel, or the one nearest to it: beyond the nearer stop.
    double best = a;
    double bestDistance = std::numeric_limits<double>::infinity();
    // The unturned angle comes first and only a smaller distance replaces it, so a tie keeps the
    // earlier entry. On 190 ... 530, 10 is 180 short of the CCW stop, but 370 has distance 0 and
    // wins; 180 and 540 both miss by 10, and 180 stays.
    for (const double turns : {0.0, 1.0, -1.0, 2.0, -2.0})
    {
        const double v = a + 360.0 * turns;
        const double distance = v < azimuthStopCcw_  ? azimuthStopCcw_ - v
                                : v > azimuthStopCw_ ? v - azimuthStopCw_
                                                     : 0.0;
        if (distance < bestDistance)
        {
            best = v;
            bestDistance = distance;
        }
    }
    return best;
}

TravelPosition StationView::corrected(double a, double e) const
{
    // The table is looked up at the travel angle, not at the rotator's own. The sum is not
    // clamped, so a position past a stop still shows as past it.
    const double t = travelOf(a);
    const antenna::Correction c = antenna::readingCorrection(corrections_, static_cast<float>(t));
    return {t + c.azimuth, e + c.elevation};
}

double StationView::azimuthSensorAngle(double a) const
{
    // With stops 0 ... 450, 451 becomes 450 here. std::clamp needs the CCW stop not to exceed the
    // CW stop.
    const double t = std::clamp(travelOf(a), azimuthStopCcw_, azimuthStopCw_);
    const double offset = azimuthScale_.offsetDeg;
    const double span =
        azimuthScale_.format == box::SensorFormat::Bin ? azimuthScale_.rangeDeg : bcdFullScaleDeg;
    // Ordered by min and max because a negative range puts the offset at the upper end: offset 360
    // and range -360 give the window 0 ... 360.
    const double low = std::min(offset, offset + span);
    const double high = std::max(offset, offset + span);
    // The window's end included: the encoding gives it the highest count.
    for (const double turns : {0.0, 1.0, -1.0, 2.0, -2.0})
    {
        // For 370 on a window 0 ... 360, 370 and 730 fall outside and 10 is returned. A window
        // that holds 370 itself returns it unturned, as 0 turns is tried first.
        const double v = t + 360.0 * turns;
        if (v >= low && v <= high)
            return v;
    }
    // No turn within two either way fits the window: the travel angle goes to the encoder as it
    // is.
    return t;
}

box::SensorBytes StationView::azimuthBytes(double a) const
{
    return box::encodeSensor(azimuthSensorAngle(a), azimuthScale_);
}

box::SensorBytes StationView::elevationBytes(double e) const
{
    return box::encodeSensor(e, elevationScale_);
}

} // namespace bridge
