// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The motors and sensors of the antenna interface box, in degrees and seconds, without any
// byte protocol: the serial protocol of the box and bridges to other rotator controllers drive
// the same model.
//
// Each axis has an on/off motor running at a fixed speed, and mechanical limits at which the
// motor stops. Positions are on the axis' continuous travel scale (an azimuth travel that crosses
// north runs past 360). Time comes from the caller through advanceTo, so the model has no clock.
#include "box/box_clock.h"
#include "box/sensor_encoding.h"

#include <optional>

namespace box
{

enum class Axis
{
    Azimuth,
    Elevation
};

struct AxisConfig
{
    double speedDegPerS = 2.0;
    double minDeg = 0.0; // mechanical limits of the travel
    double maxDeg = 360.0;
    double startDeg = 0.0;
    SensorScale sensor;
    // A jammed axis (a seized gear, a motor without power): its motor is switched on and off as
    // commanded, but the axis stands still.
    bool jammed = false;
};

struct BoxConfig
{
    AxisConfig azimuth{2.0, 0.0, 360.0, 180.0, {}};
    AxisConfig elevation{1.0, 0.0, 90.0, 0.0, {}};
    // Signal level byte: `levelBase`, swinging by up to +-`levelSwing` over `levelPeriod`
    // (a sine), kept within 0 ... 255. A swing of 0 gives a fixed level.
    int levelBase = 100;
    int levelSwing = 0;
    Nanos levelPeriod = std::chrono::seconds(60);
};

class BoxModel
{
  public:
    explicit BoxModel(const BoxConfig& config);

    // Moves the motors on to time `t`. The first call only sets the time base; a time before the
    // last one is ignored.
    void advanceTo(Nanos t);

    // Motor of one axis: +1 clockwise / up, -1 counter-clockwise / down, 0 stop. A start towards
    // a limit the axis already stands at does not move it.
    void drive(Axis axis, int direction);
    int direction(Axis axis) const { return state(axis).direction; }
    double positionDeg(Axis axis) const { return state(axis).positionDeg; }
    // The motor was stopped by a limit and has not been started since.
    bool stoppedAtLimit(Axis axis) const { return state(axis).stoppedAtLimit; }
    void setPosition(Axis axis, double deg);

    // Sensor bytes for the present position of the axis.
    SensorBytes sensorBytes(Axis axis) const;

    void setTransmit(bool transmit) { transmit_ = transmit; }
    bool isTransmitting() const { return transmit_; }

    // Signal level byte at the present model time.
    std::uint8_t signalLevel() const;

    const BoxConfig& config() const { return config_; }
    const AxisConfig& axisConfig(Axis axis) const
    {
        return axis == Axis::Azimuth ? config_.azimuth : config_.elevation;
    }

  private:
    struct AxisState
    {
        double positionDeg = 0.0;
        int direction = 0;
        bool stoppedAtLimit = false;
    };
    AxisState& state(Axis axis) { return axis == Axis::Azimuth ? azimuth_ : elevation_; }
    const AxisState& state(Axis axis) const
    {
        return axis == Axis::Azimuth ? azimuth_ : elevation_;
    }
    void move(Axis axis, double seconds);

    BoxConfig config_;
    AxisState azimuth_;
    AxisState elevation_;
    bool transmit_ = false;
    std::optional<Nanos> origin_; // time of the first advanceTo
    Nanos now_{0};
};

} // namespace box
