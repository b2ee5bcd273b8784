// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte protocol of the antenna interface box: one command byte in, exactly one answer
// byte out.
//
// Reads answer their value; every other command, known or not, is answered with its own byte
// (the station program drops those answers). Reading a high byte latches that sensor, and the
// low-byte read that follows answers from the latch, so a pair never mixes two positions.
#include "box/box_model.h"

#include <cstdint>
#include <optional>

namespace box
{

enum class BoxCommand : std::uint8_t
{
    StopAzimuth = 0,             // azimuth motor off
    AzimuthClockwise = 1,        // azimuth motor on, increasing azimuth
    AzimuthCounterClockwise = 2, // azimuth motor on, decreasing azimuth
    SelectReceive = 3,           // station to receive
    SelectTransmit = 4,          // station to transmit
    StopElevation = 16,          // elevation motor off
    ElevationDown = 17,          // elevation motor on, downwards
    ElevationUp = 18,            // elevation motor on, upwards
    ReadAzimuthHigh = 128,       // azimuth sensor, high byte (BIN) or first two BCD digits
    ReadSignalLevel = 149,       // signal level 0 ... 255
    CycleStart = 150,            // start of a station program cycle; no action
    ReadAzimuthLow = 160,        // azimuth sensor, low byte (BIN) or last two BCD digits
    ReadElevationHigh = 192,     // elevation sensor, high byte or first two BCD digits
    ReadElevationLow = 224,      // elevation sensor, low byte or last two BCD digits
};

// The command a byte stands for; nullopt for a byte the box does not know.
std::optional<BoxCommand> decodeCommand(std::uint8_t b);

class BoxProtocol
{
  public:
    // The model is advanced to `clock` before each command acts.
    BoxProtocol(BoxModel& model, const MonotonicClock& clock);

    // Acts on one command byte and returns the answer byte.
    std::uint8_t answer(std::uint8_t command);

    // Advances the model to the clock without a command (between commands).
    void tick();

    BoxModel& model() { return model_; }
    const BoxModel& model() const { return model_; }

  private:
    BoxModel& model_;
    const MonotonicClock& clock_;
    std::optional<SensorBytes> azimuthLatch_;
    std::optional<SensorBytes> elevationLatch_;
};

} // namespace box
