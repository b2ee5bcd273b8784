// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Position readout: the sensor bytes of the interface box turned into degrees.
//
// Each sensor is read as a high byte h and a low byte l (0 ... 255), in one of two encodings:
//   BIN  value = (h / 256 + l / 65536) * range + offset   a 16-bit fraction of full scale
//   BCD  value = D(h) * 10 + D(l) / 10 + offset          hundreds and tens in h, units and
//                                                          tenths in l; the range is unused
// D(b) writes b in hexadecimal without leading zero and reads the leading decimal digits of
// that text: 0x35 is 35, 0x3A is 3, 0xA5 is 0. Bytes that are not BCD decode without complaint.
#include "antenna/antenna_state.h"
#include "setup/correction_file.h"
#include "setup/station_setup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace antenna
{

// Degrees.
float decodeBinary(std::uint8_t high, std::uint8_t low, float range, float offset);
float decodeBcd(std::uint8_t high, std::uint8_t low, float offset);
// The decimal value of one BCD byte by the rule above, 0 ... 99.
int bcdByteValue(std::uint8_t b);

// Sensor value in degrees for `format` "BIN" or "BCD"; nullopt for any other format.
std::optional<float> decodeSensor(const std::string& format, std::uint8_t high, std::uint8_t low,
                                  float range, float offset);

// Folds an azimuth once in each direction: 360 taken off at or above 360, then 360 added
// below 0. A value beyond one further turn stays outside 0 ... 360.
float normaliseAzimuth(float azimuth);

// Corrections, degrees, interpolated linearly between the 10-degree points of the table for
// `azimuth` (0 ... 360; the table wraps through entry 36 = entry 0). An azimuth outside
// 0 ... 360 uses the nearest end of the table, so the lookup never leaves its 37 entries.
struct Correction
{
    float azimuth = 0;
    float elevation = 0;
};
Correction interpolateCorrection(const setup::CorrectionTable& table, float azimuth);

// The corrections of one reading whose azimuth before correction is `azimuth` (any turn: it is
// folded as the readout folds it); none while the table is not in force. The readout below
// and every other judge of a reading (the bridge's end-stop guard) take them from here.
Correction readingCorrection(const setup::CorrectionTable& table, float azimuth);

// Stores one cycle's readings: `azimuth` folded into 0 ... 360, `azimuthDecoded` unfolded,
// `elevation` as decoded; then, when the table is in force, the corrections of the folded
// azimuth added to all three (the azimuth folded again). An axis whose format gave no value
// keeps its reading and gets no correction.
void storeReadout(AntennaControlState& s, std::optional<float> azimuth,
                  std::optional<float> elevation, const setup::CorrectionTable& table);

// One cycle's readings as the controller is to take them: stored as by storeReadout when they
// can be trusted; when they are doubted (the link was out of step while reading) the readings
// above stay as they were and the doubted ones are kept aside, corrected and on the travel
// scale, in doubtedAzimuthUnwrapped and doubtedElevation (an axis without a value: its kept
// reading).
void takeReadout(AntennaControlState& s, std::optional<float> azimuth,
                 std::optional<float> elevation, const setup::CorrectionTable& table, bool doubted);

// The readings that takeReadout stored are found doubted after all: they are set aside as the
// doubted ones and the readings before them come back.
void doubtReadout(AntennaControlState& s);

} // namespace antenna
