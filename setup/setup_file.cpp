// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_file.h"

#include "base/item_reader.h"
#include "base/station_file.h"
#include "setup/setup_checks.h"
#include "setup/setup_items.h"

#include <sstream>

namespace setup
{
namespace
{

// Reads a label and its value into field; false when either item is missing.
bool readPair(base::ItemReader& reader, std::string& field)
{
    // The label is an item of its own, so it must be consumed even though its text is dropped.
    // Without this read the label would be stored as the value and every later pair would shift by
    // one item.
    if (!reader.readText())
        return false;
    std::optional<std::string> value = reader.readText();
    if (!value)
        return false;
    // field changes only here, once both items have been read, so a pair cut off after its label
    // keeps the old value.
    field = std::move(*value);
    return true;
}

// The field's type alone selects the overload, and with it the item conversion, when readAllPairs
// passes a field on.
bool readPair(base::ItemReader& reader, std::int16_t& field)
{
    if (!reader.readText())
        return false;
    const std::optional<std::int16_t> value = reader.readInt16();
    if (!value)
        return false;
    field = *value;
    return true;
}

bool readPair(base::ItemReader& reader, std::int32_t& field)
{
    if (!reader.readText())
        return false;
    const std::optional<std::int32_t> value = reader.readInt32();
    if (!value)
        return false;
    field = *value;
    return true;
}

bool readPair(base::ItemReader& reader, float& field)
{
    if (!reader.readText())
        return false;
    const std::optional<float> value = reader.readFloat();
    if (!value)
        return false;
    field = *value;
    return true;
}

// Each pair is applied as soon as it is read, so a file that ends early leaves the later
// fields untouched.
bool readAllPairs(base::ItemReader& r, StationSetup& s)
{
    // Labels are not compared with the rows, so the table order is all that ties a value to its
    // field; reordering rows would misread existing files.
    for (const SetupItemRow& row : setupItemRows())
        if (!visitItem(s, row, [&r](auto& field) { return readPair(r, field); }))
            return false;
    return true;
}

// Decimal degrees of one coordinate; positive for the letter given in upper or lower case.
double decimalDegrees(const CoordinateItems& items, const char* upper, const char* lower)
{
    // For 30 minutes 36 seconds: 36 / 60 + 30 = 30.6, and 30.6 / 60 = 0.51 degrees.
    const double fraction = (items.seconds / 60.0 + items.minutes) / 60.0;
    const double degrees = items.degrees + fraction;
    // The sign goes on the whole sum, so 33 degrees 30 minutes south is -33.5, not -32.5. An empty
    // or unknown letter counts as negative too.
    return items.hemisphere == upper || items.hemisphere == lower ? degrees : -degrees;
}

} // namespace

ReadStatus readSetupValues(std::istream& in, StationSetup& setup)
{
    base::ItemReader reader(in);
    // The result is held back so that the coordinates are computed after a failed read as well,
    // and agree with whichever items setup now holds.
    const bool complete = readAllPairs(reader, setup);
    computeCoordinates(setup);
    return complete ? ReadStatus::Ok : ReadStatus::ReadError;
}

void computeCoordinates(StationSetup& setup)
{
    setup.latitude = decimalDegrees(setup.latitudeItems, "N", "n");
    setup.longitude = decimalDegrees(setup.longitudeItems, "E", "e");
    // The Earth turns 15 degrees an hour, so 2.35 degrees east is about 0.157 hours.
    setup.longitudeHours = setup.longitude / 15.0;
}

bool checkSetup(const StationSetup& s)
{
    return setupProblems(s).empty();
}

ReadStatus loadSetupFromFile(const std::string& path, StationSetup& setup)
{
    const base::FileContents contents = base::readStationFile(path);
    if (contents.status != base::FileStatus::Ok)
    {
        computeCoordinates(setup);
        return ReadStatus::ReadError;
    }
    std::istringstream in(contents.bytes);
    return readSetupValues(in, setup);
}

SetupRead readSetupFile(const std::string& path, const std::string& fileName, StationSetup& setup)
{
    SetupRead read;
    // path is only opened and fileName only shown, so the two may differ in spelling.
    read.status = loadSetupFromFile(path, setup);
    if (read.status != ReadStatus::Ok)
        read.message = readErrorMessage(fileName);
    return read;
}

std::optional<MessageText> checkMessage(const StationSetup& setup)
{
    if (checkSetup(setup))
        return std::nullopt;
    return dataErrorMessage();
}

std::string readErrorText(const std::string& fileName)
{
    return "Read Error : " + fileName + " was not read !";
}

MessageText readErrorMessage(const std::string& fileName)
{
    return {readErrorText(fileName), "Velorin", base::Icon::Critical};
}

std::string dataErrorText()
{
    return "Verify Data !!!\r\rUse Velorin SetUp\r\rfrom Fichier.";
}

MessageText dataErrorMessage()
{
    return {dataErrorText(), "Data Error", base::Icon::Critical};
}

} // namespace setup
