// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a station setup and its correction table in the file form that the readers take:
// one `"label",value` pair per line, texts between double quotes, numbers bare, CR LF line ends.
#include "setup/correction_file.h"
#include "setup/setup_checks.h"
#include "setup/station_setup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setup
{

// Number texts of the files. Integers with all their digits. Reals in the fewest significant
// digits (at most 9) that the reader turns back into the same single, without a 0 before the
// point (".5", "-.25"), in exponent form ("1E+20") where that is shorter. Non-finite: "0".
std::string fileNumberText(std::int32_t value);
std::string fileNumberText(float value);
// A text as the files write it: between double quotes, as it stands.
std::string quotedText(const std::string& text);

// A text item can be written between quotes when it holds no double quote and no line end.
bool isWritableText(const std::string& text);

// Items that the file form cannot hold as they are: a text with a double quote or a line end.
// Written anyway, they would read back as another record. (A real that is not finite is
// refused by the checks and written as 0.)
std::vector<SetupProblem> unwritableItems(const StationSetup& setup);

// The 30 pairs in file order, labels of setupItemLabel, each line ending in CR LF.
std::string setupFileText(const StationSetup& setup);

// Three header items ("Correction values", the call sign, the setup file name) on one line,
// then the 36 groups "[0]",az,el ... "[350]",az,el, each on its line, CR LF line ends. Header
// texts lose their double quotes and control characters (the reader ignores them anyway).
std::string correctionFileText(const CorrectionTable& table, const std::string& callsign,
                               const std::string& setupFileName);

} // namespace setup
