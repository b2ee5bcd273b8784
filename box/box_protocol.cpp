// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/box_protocol.h"

namespace box
{

// Turns one command byte into one answer byte while steering the antenna model. Each call first
// brings the model up to the clock, then decodes the byte, and the switch either changes the model
// or returns a reading. Unknown bytes, and commands that leave the switch through a break, are
// echoed back. Between calls the class itself remembers just the two latches that tie a high byte
// to its low byte.
std::optional<BoxCommand> decodeCommand(std::uint8_t b)
{
    switch (b)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 16:
    case 17:
    case 18:
    case 128:
    case 149:
    case 150:
    case 160:
    case 192:
    case 224:
        return static_cast<BoxCommand>(b);
    default:
        return std::nullopt;
    }
}

BoxProtocol::BoxProtocol(BoxModel& model, const MonotonicClock& clock)
    : model_(model), clock_(clock)
{
}

void BoxProtocol::tick()
{
    model_.advanceTo(clock_.now());
}

std::uint8_t BoxProtocol::answer(std::uint8_t command)
{
    // Time that has already passed must be played out under the old motor state, before this
    // command changes it. An unknown byte moves the model forward too.
    tick();
    const std::optional<BoxCommand> c = decodeCommand(command);
    if (!c)
        return command;
    switch (*c)
    {
    case BoxCommand::StopAzimuth:
        model_.drive(Axis::Azimuth, 0);
        break;
    case BoxCommand::AzimuthClockwise:
        model_.drive(Axis::Azimuth, +1);
        break;
    case BoxCommand::AzimuthCounterClockwise:
        model_.drive(Axis::Azimuth, -1);
        break;
    case BoxCommand::SelectReceive:
        model_.setTransmit(false);
        break;
    case BoxCommand::SelectTransmit:
        model_.setTransmit(true);
        break;
    case BoxCommand::StopElevation:
        model_.drive(Axis::Elevation, 0);
        break;
    case BoxCommand::ElevationDown:
        model_.drive(Axis::Elevation, -1);
        break;
    case BoxCommand::ElevationUp:
        model_.drive(Axis::Elevation, +1);
        break;
    case BoxCommand::CycleStart:
        break;
    case BoxCommand::ReadAzimuthHigh:
        azimuthLatch_ = model_.sensorBytes(Axis::Azimuth);
        return azimuthLatch_->high;
    case BoxCommand::ReadAzimuthLow:
    {
        const SensorBytes bytes = azimuthLatch_.value_or(model_.sensorBytes(Axis::Azimuth));
        // A latch serves one low read. A second low read in a row, or one without a high read
        // before it, takes the current sensor value.
        azimuthLatch_.reset();
        return bytes.low;
    }
    case BoxCommand::ReadElevationHigh:
        elevationLatch_ = model_.sensorBytes(Axis::Elevation);
        return elevationLatch_->high;
    case BoxCommand::ReadElevationLow:
    {
        const SensorBytes bytes = elevationLatch_.value_or(model_.sensorBytes(Axis::Elevation));
        elevationLatch_.reset();
        return bytes.low;
    }
    case BoxCommand::ReadSignalLevel:
        return model_.signalLevel();
    }
    return command;
}

} // namespace box
