// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts of the two setup summary boxes of the Parameters menu: lines separated by a lone CR,
// numbers in free text form (base/number_format.h) after labels that end with "=" or ":".
#include "setup/station_setup.h"

#include <string>

namespace setup
{

// Station identity, place, frequency and port; one empty line.
std::string generalSetupText(const StationSetup& setup);

// Antenna rotator values; six empty lines.
std::string trackingSetupText(const StationSetup& setup);

// Box titles: the setup file name as chosen, then " : General setup" / " : Tracking setup".
std::string generalSetupTitle(const std::string& setupFileName);
std::string trackingSetupTitle(const std::string& setupFileName);

// Every item of the file, one a line in file order: its number, its label and its value as
// the file holds it (texts between double quotes): ' 1  Callsign' padded, then '"F6XYZ"'.
std::string setupItemsText(const StationSetup& setup);
// The setup file name as chosen, then " : Setup items".
std::string setupItemsTitle(const std::string& setupFileName);

} // namespace setup
