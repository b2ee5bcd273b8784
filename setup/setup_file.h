// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and checking a station setup file.
//
// The file holds 30 pairs of a label item and a value item in the comma-and-line item form
// (base/item_reader.h). Labels are read and ignored; the values come in the order of the item
// table (setup/setup_items.h), each read as its row's type.
#include "setup/message_text.h"
#include "setup/station_setup.h"

#include <istream>
#include <optional>
#include <string>

namespace setup
{

enum class ReadStatus
{
    Ok,        // all 30 pairs read
    ReadError, // the file could not be opened, or an item could not be read (it ended early)
};

// Reads the pairs in file order into setup, stopping at the first item that cannot be read;
// fields not reached keep their values. Then, whatever the outcome, computes latitude,
// longitude and longitudeHours from the coordinate items held in setup.
ReadStatus readSetupValues(std::istream& in, StationSetup& setup);

// latitude, longitude and longitudeHours from latitudeItems and longitudeItems:
// degrees + (seconds / 60 + minutes) / 60, negative unless the letter is "N"/"n" (latitude)
// or "E"/"e" (longitude).
void computeCoordinates(StationSetup& setup);

// True when the values can be used: no refusal of setupProblems (setup/setup_checks.h); with
// comPort 0 the antenna values are not looked at.
bool checkSetup(const StationSetup& setup);

// Opens path, reads it with readSetupValues and closes it. A file that cannot be opened is a
// ReadError with nothing read (the coordinates are still recomputed).
ReadStatus loadSetupFromFile(const std::string& path, StationSetup& setup);

// What readSetupFile read: the status, and the box to show for it (none when Ok).
struct SetupRead
{
    ReadStatus status = ReadStatus::ReadError;
    std::optional<MessageText> message;
};

// loadSetupFromFile, with the read error box naming the file as the operator chose it.
SetupRead readSetupFile(const std::string& path, const std::string& fileName, StationSetup& setup);

// The box for a setup that fails checkSetup (dataErrorMessage), none when it passes.
std::optional<MessageText> checkMessage(const StationSetup& setup);

// "Read Error : <fileName> was not read !", title "Velorin", critical icon.
std::string readErrorText(const std::string& fileName);
MessageText readErrorMessage(const std::string& fileName);

// The setup did not pass checkSetup; title "Data Error", critical icon.
std::string dataErrorText();
MessageText dataErrorMessage();

} // namespace setup
