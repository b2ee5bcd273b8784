// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bridge/station_view.h"

#include "antenna/position_readout.h"
#include "antenna/tracking_controller.h"
#include "setup/correction_file.h"

#include <algorithm>
#include <cmath>

namespace bridge
{
namespace
{

// The largest BCD reading, degrees above the offset.
constexpr double bcdFullScaleDeg = 999.9;

} // namespace

bool sensorScale(const std::string& format, float range, float offset, box::SensorScale& scale)
{
    const std::optional<setup::SensorFormat> f = setup::sensorFormatOf(format);
    if (!f)
    {
        return false;
    }
    scale.format = *f == setup::SensorFormat::Bin ? box::SensorFormat::Bin : box::SensorFormat::Bcd;
    scale.rangeDeg = range;
    scale.offsetDeg = offset;
    return true;
}

StationView::StationView(const setup::StationSetup& station) : station_(station)
{
    sensorScale(station_.azimuthFormat, station_.azimuthRange, station_.azimuthOffset,
                azimuthScale_);
    sensorScale(station_.elevationFormat, station_.elevationRange, station_.elevationOffset,
                elevationScale_);
    // The travel as a tracking start prepares it (the CW end stop raised across north).
    antenna::prepareTracking(travel_, station_);
    azimuthStopCcw_ = station_.azimuthEndStopCcw;
    azimuthStopCw_ = travel_.azimuthEndStopCw;
}

double StationView::azimuthSensorAngle(double a) const
{
    const double offset = azimuthScale_.offsetDeg;
    const double span =
        azimuthScale_.format == box::SensorFormat::Bin ? azimuthScale_.rangeDeg : bcdFullScaleDeg;
    const double low = std::min(offset, offset + span);
    const double high = std::max(offset, offset + span);
    for (const double turns : {0.0, 1.0, -1.0, 2.0, -2.0})
    {
        const double v = a + 360.0 * turns;
        if (v >= low && v < high)
        {
            return v;
        }
    }
    return a;
}

box::SensorBytes StationView::azimuthBytes(double a) const
{
    return box::encodeSensor(azimuthSensorAngle(a), azimuthScale_);
}

box::SensorBytes StationView::elevationBytes(double e) const
{
    return box::encodeSensor(e, elevationScale_);
}

double StationView::travelAzimuth(double a) const
{
    const box::SensorBytes b = azimuthBytes(a);
    antenna::AntennaControlState s = travel_;
    antenna::storeReadout(s,
                          antenna::decodeSensor(station_.azimuthFormat, b.high, b.low,
                                                station_.azimuthRange, station_.azimuthOffset),
                          std::nullopt, setup::CorrectionTable{});
    return antenna::travelAzimuth(s);
}

double StationView::guardAzimuth(double a) const
{
    return a >= azimuthStopCcw_ && a <= azimuthStopCw_ ? a : travelAzimuth(a);
}

double StationView::readElevation(double e) const
{
    const box::SensorBytes b = elevationBytes(e);
    return antenna::decodeSensor(station_.elevationFormat, b.high, b.low, station_.elevationRange,
                                 station_.elevationOffset)
        .value_or(0.0f);
}

} // namespace bridge
