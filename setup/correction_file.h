// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The antenna correction file: pointing corrections every 10 degrees of azimuth.
//
// The file lies beside the setup file under the same name with ".tcv" in place of the last
// four characters. In the comma-and-line item form (base/item_reader.h) it holds three header
// items, ignored, then 36 groups for azimuth 0, 10 ... 350 degrees: a label, the azimuth written
// between two characters ("[0]", "[10]" ... "[350]"); the azimuth correction; the elevation
// correction, both in degrees within -5 ... 5 (the limits included).
#include "setup/message_text.h"

#include <array>
#include <istream>
#include <string>
#include <vector>

namespace setup
{

// One program-wide instance; the entries are kept between loads.
struct CorrectionTable
{
    // Degrees; entry i belongs to azimuth 10 x i, entry 36 (360 degrees) is a copy of entry 0.
    std::array<float, 37> azimuthCorrection{};
    std::array<float, 37> elevationCorrection{};
    bool enabled = false; // true only after a complete read without refusals
};

// Outcome of one load.
struct CorrectionLoad
{
    bool opened = false;    // the file was found and opened
    bool readError = false; // the file ended before the 36 groups were read
    bool failed = true;     // the table was left disabled (missing file, read error, refusals)
    std::vector<std::string> refusals; // one text per refused label or value, in file order
    // The boxes to show, in order: one correctionMessage per refusal (filled by the overload
    // of loadCorrectionFromFile that is given the file's name).
    std::vector<MessageText> messages;
};

// Refusal texts.
inline const std::string refusedLabelText = "The azimut value must be [0],[10],[20],...[350].";
inline const std::string refusedAzimuthText = "The azimut correction value must be >-5° and <5°";
inline const std::string refusedElevationText =
    "The elevation correction value must be >-5° and <5°";

// A correction the reader takes: -5 ... 5 degrees, the limits included (a NaN is refused).
bool isCorrectionInRange(float degrees);

// "HOME.DAT" gives "HOME.tcv", "home.dat" gives "home.tcv".
std::string correctionFileName(const std::string& setupFileName);

// Reads the whole file into table. A label that is not 10 x i is refused and the values are
// read on; a refused value zeroes its entry. Reading goes on to the end so that every refusal
// is reported; groups after an early end are neither read nor reported. Entry 0 is then copied
// to entry 36, and enabled is set when nothing was refused and nothing was missing.
CorrectionLoad readCorrectionValues(std::istream& in, CorrectionTable& table);

// Opens path, reads it and closes it. A missing file only disables the table: no refusals.
CorrectionLoad loadCorrectionFromFile(const std::string& path, CorrectionTable& table);
// The same, with the boxes for the refusals, which name the file as `shownName`.
CorrectionLoad loadCorrectionFromFile(const std::string& path, const std::string& shownName,
                                      CorrectionTable& table);

// Message box for one refusal: "Correction file : <name>" CR <refusal>,
// title "Velorin : Correction values", critical icon.
std::string correctionMessageText(const std::string& correctionFile, const std::string& refusal);
MessageText correctionMessage(const std::string& correctionFile, const std::string& refusal);

// Caption of the antenna window: "Antenna (+tcv)" while the table is in force, else "Antenna".
std::string antennaWindowCaption(const CorrectionTable& table);

} // namespace setup
