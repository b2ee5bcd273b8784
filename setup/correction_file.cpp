// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/correction_file.h"

#include "base/item_reader.h"
#include "base/station_file.h"

#include <cmath>
#include <sstream>

namespace setup
{
namespace
{

// The number between the first and the last character of a label: "[20]" gives 20. A label of
// two characters or fewer leaves nothing, which reads as 0.
double labelAzimuth(const std::string& label)
{
    // The size test guards the subtraction: size() is unsigned, so a length below 2 would wrap,
    // and substr(1) on an empty view throws. For "[350]" the five characters give substr(1, 3),
    // which is "350".
    return label.size() > 2
               ? base::leadingNumber(std::string_view(label).substr(1, label.size() - 2))
               : 0.0;
}

// Reads one correction into entry; false when the item is missing.
bool readCorrection(base::ItemReader& reader, float& entry, const std::string& refusal,
                    CorrectionLoad& load)
{
    const std::optional<float> value = reader.readFloat();
    if (!value)
        return false;
    // A refused value still returns true, because the item was consumed and the caller can go on
    // to the next one; false is kept for a missing item.
    if (!isCorrectionInRange(*value))
    {
        load.refusals.push_back(refusal);
        // The table outlives a load, so without this the entry would keep its value from an
        // earlier file.
        entry = 0.0f;
    }
    else
    {
        entry = *value;
    }
    return true;
}

// True means that all the items were present, not that they were accepted: refusals show only in
// load.
bool readGroups(base::ItemReader& reader, CorrectionTable& table, CorrectionLoad& load)
{
    for (int header = 0; header < 3; ++header)
        if (!reader.readText())
            return false;
    for (std::size_t i = 0; i < 36; ++i)
    {
        const std::optional<std::string> label = reader.readText();
        if (!label)
            return false;
        // An exact comparison is enough, since multiples of ten have exact doubles. "[15]" at i =
        // 1 is 15 against 10: the refusal is recorded and the group's values still go into entry
        // 1.
        if (labelAzimuth(*label) != 10.0 * static_cast<double>(i))
            load.refusals.push_back(refusedLabelText);
        // The calls follow the order of the file. When the azimuth item is missing, || stops
        // before the elevation, whose entry keeps its old value.
        if (!readCorrection(reader, table.azimuthCorrection[i], refusedAzimuthText, load) ||
            !readCorrection(reader, table.elevationCorrection[i], refusedElevationText, load))
            return false;
    }
    return true;
}

} // namespace

bool isCorrectionInRange(float degrees)
{
    return std::isfinite(degrees) && degrees >= -5.0f && degrees <= 5.0f;
}

std::string correctionFileName(const std::string& setupFileName)
{
    // Names of four characters or fewer keep nothing; without the test the unsigned subtraction
    // would wrap for the shorter ones.
    const std::size_t keep = setupFileName.size() > 4 ? setupFileName.size() - 4 : 0;
    return setupFileName.substr(0, keep) + ".tcv";
}

CorrectionLoad readCorrectionValues(std::istream& in, CorrectionTable& table)
{
    CorrectionLoad load;
    load.opened = true;
    base::ItemReader reader(in);
    load.readError = !readGroups(reader, table, load);
    // This runs after a cut-short read too, so entry 36 matches entry 0 however far the reading
    // got.
    table.azimuthCorrection[36] = table.azimuthCorrection[0];
    table.elevationCorrection[36] = table.elevationCorrection[0];
    load.failed = load.readError || !load.refusals.empty();
    table.enabled = !load.failed;
    return load;
}

CorrectionLoad loadCorrectionFromFile(const std::string& path, CorrectionTable& table)
{
    const base::FileContents contents = base::readStationFile(path);
    if (contents.status == base::FileStatus::NotOpened)
    {
        table.enabled = false;
        return CorrectionLoad{};
    }
    if (contents.status != base::FileStatus::Ok)
    {
        // Present but not readable as a file (a FIFO, a device, far too large): a read error.
        table.enabled = false;
        CorrectionLoad load;
        load.opened = true;
        // failed is already true by default, so the caller sees a failure without any refusal.
        load.readError = true;
        return load;
    }
    std::istringstream in(contents.bytes);
    return readCorrectionValues(in, table);
}

CorrectionLoad loadCorrectionFromFile(const std::string& path, const std::string& shownName,
                                      CorrectionTable& table)
{
    CorrectionLoad load = loadCorrectionFromFile(path, table);
    for (const std::string& refusal : load.refusals)
        load.messages.push_back(correctionMessage(shownName, refusal));
    return load;
}

std::string correctionMessageText(const std::string& correctionFile, const std::string& refusal)
{
    return "Correction file : " + correctionFile + "\r" + refusal;
}

MessageText correctionMessage(const std::string& correctionFile, const std::string& refusal)
{
    return {correctionMessageText(correctionFile, refusal), "Velorin : Correction values",
            base::Icon::Critical};
}

std::string antennaWindowCaption(const CorrectionTable& table)
{
    return table.enabled ? "Antenna (+tcv)" : "Antenna";
}

} // namespace setup
