// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number conversions and texts shared by every window and file of the program.
//
// Display patterns: "0" a digit always written, "#" a digit written only when significant,
// "." the decimal point. The value is rounded to the last place shown (halves away from zero,
// on the value's decimal form: 7 significant digits for a float, 15 for a double), a minus sign
// precedes a negative value, and no fill characters are added.
//
// Free text form: a minus sign, or one blank for zero and positive values, then the digits;
// floats to 7 significant digits, doubles to 16; trailing zeros and a trailing point dropped;
// no 0 before the point of a value between -1 and 1; exponent form ("1E+07", "1E-05") for
// magnitudes that need it.
#include <cstdint>
#include <string>

namespace base
{

// INT: the greatest integer not above x.
double intFloor(double x);

// Real to integer: nearest, halves to even. Saturates at the type's limits; NaN gives 0.
std::int16_t toInt16(double x);
std::int32_t toInt32(double x);

// Display pattern such as "##0.00", "00", "#0.0", "####0".
std::string formatPattern(double value, const std::string& pattern);
std::string formatPattern(float value, const std::string& pattern);
std::string formatPattern(double value, const char* pattern);
std::string formatPattern(float value, const char* pattern);

// A caption of a planned or precise value: the display pattern without the sign of a value
// that rounds to zero ("0.00", never "-0.00").
std::string caption(double value, const char* pattern);
std::string caption(float value, const char* pattern);

// Free text form, without trailing blank.
std::string freeForm(std::int32_t value);
std::string freeForm(float value);
std::string freeForm(double value);

} // namespace base
