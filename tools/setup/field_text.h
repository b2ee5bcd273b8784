// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the editor's fields: how a number is shown, how a typed text is taken, and the
// forms' character set.
#include <string>

namespace setuptool
{

// A real as a field shows it: the file's text with its 0 before the point ("0.5"), and
// "NaN", "Infinity", "-Infinity" for what is not finite.
std::string numberFieldText(float value);

// `parse*` give the reason a text is refused, or "" and the value. Blanks around the text are
// ignored. A whole number is digits with an optional sign, between min and max; a real is
// "2", "-0.5", ".5" or "1E+3" and the like, within the single range, read as the setup reader
// reads it.
std::string parseWhole(const std::string& text, long long min, long long max, long long& value);
std::string parseReal(const std::string& text, float& value);

// The text without its leading and trailing blanks.
std::string trimmed(const std::string& text);

// Text of the model from a UTF-8 text (the checks' degree signs): Latin-1.
std::string modelText(const std::string& utf8);

} // namespace setuptool
