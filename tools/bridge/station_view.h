// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rotator as the station program sees it through the sensor bytes the bridge answers.
//
// Hamlib gives the azimuth in the rotator's own scale (0 ... 360, or an overlap scale such as
// -180 ... 450). On a travel that does not cross north that scale is the travel's own: Hamlib's
// azimuth is taken as it is, so that -1 lies beyond a CCW stop at 0 and 451 beyond a CW stop
// at 450. On a travel across north the turn of it that lies on the travel is taken (10 is 370
// on 190 ... 530); an azimuth in the dead arc lies beyond the nearer stop.
//
// The sensor bytes give a place on the travel as the angle of the sensor's window that points
// the same way, so the program decodes it back to within one sensor step. A place beyond an end
// stop is sent as that stop, and the end of the window as its highest count: the program sees
// the stop, never the far side of the scale.
//
// The end stops are judged on the corrected position, corrected as the program's readout
// corrects its reading (the correction table beside the setup file, when it is in force).
#include "box/sensor_encoding.h"
#include "setup/correction_file.h"
#include "setup/station_setup.h"

#include <string>

namespace bridge
{

// Degrees on the program's travel scale (azimuth) and elevation scale.
struct TravelPosition
{
    double azimuth = 0.0;
    double elevation = 0.0;
};

class StationView
{
  public:
    explicit StationView(const setup::StationSetup& station,
                         const setup::CorrectionTable& corrections = {});

    box::SensorBytes azimuthBytes(double rotatorAzimuthDeg) const;
    box::SensorBytes elevationBytes(double rotatorElevationDeg) const;

    // The rotator's azimuth on the travel scale, uncorrected (see above).
    double travelOf(double rotatorAzimuthDeg) const;
    // The corrected position on the travel scale, where the end stops are judged.
    TravelPosition corrected(double rotatorAzimuthDeg, double rotatorElevationDeg) const;

    // The end stops on the travel scale: CCW ... CW (CW raised by 360 on a travel across north).
    double azimuthStopCcw() const { return azimuthStopCcw_; }
    double azimuthStopCw() const { return azimuthStopCw_; }
    double elevationStopLow() const { return station_.elevationEndStopLow; }
    double elevationStopHigh() const { return station_.elevationEndStopHigh; }

    // The angle of the sensor's window sent for a rotator azimuth (see above).
    double azimuthSensorAngle(double rotatorAzimuthDeg) const;

  private:
    setup::StationSetup station_;
    setup::CorrectionTable corrections_;
    box::SensorScale azimuthScale_;
    box::SensorScale elevationScale_;
    bool acrossNorth_ = false;
    double azimuthStopCcw_ = 0.0;
    double azimuthStopCw_ = 0.0;
};

// The sensor scale of one axis from the setup's format text ("BIN", "BCD"); false for another.
bool sensorScale(const std::string& format, float range, float offset, box::SensorScale& scale);

} // namespace bridge
