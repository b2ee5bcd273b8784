// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rotator as the station program sees it through the sensor bytes the bridge answers.
//
// Hamlib gives the azimuth in the rotator's own scale (0 ... 360, or an overlap scale such as
// -180 ... 450). The sensor of the setup file reads angles from its offset over its range: the
// azimuth is sent as the angle of that window that points the same way, so the station program
// decodes it back to within one sensor step. The end stops are compared on the program's travel
// scale, computed by the program's own readout and unwrapping rules from the same bytes.
#include "antenna/antenna_state.h"
#include "box/sensor_encoding.h"
#include "setup/station_setup.h"

namespace bridge
{

class StationView
{
  public:
    explicit StationView(const setup::StationSetup& station);

    box::SensorBytes azimuthBytes(double rotatorAzimuthDeg) const;
    box::SensorBytes elevationBytes(double rotatorElevationDeg) const;

    // Degrees on the program's travel scale for the bytes above.
    double travelAzimuth(double rotatorAzimuthDeg) const;
    // Where the rotator stands on the travel, for the end stops: Hamlib's azimuth itself when it
    // lies on the travel (360 is the CW end, where the sensor reads north), otherwise the
    // program's reading.
    double guardAzimuth(double rotatorAzimuthDeg) const;
    double readElevation(double rotatorElevationDeg) const;

    // The end stops on that scale: CCW ... CW (CW raised by 360 on a travel across north).
    double azimuthStopCcw() const { return azimuthStopCcw_; }
    double azimuthStopCw() const { return azimuthStopCw_; }
    double elevationStopLow() const { return station_.elevationEndStopLow; }
    double elevationStopHigh() const { return station_.elevationEndStopHigh; }

    // The angle sent for a rotator azimuth: within the sensor's window when a turn of 360
    // brings it there, otherwise the azimuth itself (the encoding then keeps to the scale).
    double azimuthSensorAngle(double rotatorAzimuthDeg) const;

  private:
    setup::StationSetup station_;
    box::SensorScale azimuthScale_;
    box::SensorScale elevationScale_;
    antenna::AntennaControlState travel_;
    double azimuthStopCcw_ = 0.0;
    double azimuthStopCw_ = 0.0;
};

// The sensor scale of one axis from the setup's format text ("BIN", "BCD"); false for another.
bool sensorScale(const std::string& format, float range, float offset, box::SensorScale& scale);

} // namespace bridge
