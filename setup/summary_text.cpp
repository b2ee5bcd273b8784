// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/summary_text.h"

#include "base/number_format.h"
#include "setup/setup_items.h"

#include <algorithm>
#include <cstring>

namespace setup
{
namespace
{

// Turns a StationSetup into the text shown in the setup boxes, without keeping any state between
// calls. The general and tracking texts are built line by line from fixed labels and close with
// the shared last line, while the items text loops over the item table and takes labels and values
// from there. The title functions put the setup file name in front of a fixed suffix. Lines are
// split by this lone CR.
constexpr char lineBreak = '\r';
const char* const lastLine = "Use VelorinSetup to modify these values !";

} // namespace

std::string generalSetupText(const StationSetup& s)
{
    using base::freeForm;
    std::string text;
    text += "- Callsign  : " + s.callsign + lineBreak;
    text += "- Location  : " + s.location + lineBreak;
    // No space after the colon: freeForm brings its own leading character, a space or a minus, so
    // 48.85 gives ": 48.85" and -33.5 gives ":-33.5". The two text fields above carry the space in
    // their label.
    text += "- Latitude  :" + freeForm(s.latitude) + lineBreak;
    text += "- Longitude :" + freeForm(s.longitude) + lineBreak;
    text += "- Height ...:" + freeForm(s.height) + lineBreak;
    text += "- Time/UTC  :" + freeForm(s.utcOffset) + lineBreak;
    text += "- Frequency :" + freeForm(s.frequency) + lineBreak;
    text += "- COM Port  :" + freeForm(s.comPort) + lineBreak;
    // The line before has already ended, so this second CR leaves an empty line.
    text += lineBreak;
    text += lastLine;
    return text;
}

std::string trackingSetupText(const StationSetup& s)
{
    using base::freeForm;
    std::string text;
    text += "- Drive Hysteresis Elevation :  Start =" + freeForm(s.elevationHysteresisStart) +
            "  Stop =" + freeForm(s.elevationHysteresisStop) + lineBreak;
    text += "- Drive Hysteresis Azimuth ..:  Start =" + freeForm(s.azimuthHysteresisStart) +
            "  Stop =" + freeForm(s.azimuthHysteresisStop) + lineBreak;
    text += lineBreak;
    text += "- Parking :  Elevation =" + freeForm(s.parkingElevation) +
            "  Azimuth =" + freeForm(s.parkingAzimuth) + lineBreak;
    text += lineBreak;
    text += "- End Stop Elevation :  Low =" + freeForm(s.elevationEndStopLow) +
            "  High =" + freeForm(s.elevationEndStopHigh) + lineBreak;
    // Four spaces before CW make this part as wide as "  High =" in the line above.
    text += "- End Stop Azimuth ..:  CCW =" + freeForm(s.azimuthEndStopCcw) +
            "    CW =" + freeForm(s.azimuthEndStopCw) + lineBreak;
    text += lineBreak;
    // Formats are plain strings, so the space after "=" has to be in the label.
    text += "- Format  :  Elevation = " + s.elevationFormat + "  Azimuth = " + s.azimuthFormat +
            lineBreak;
    text += lineBreak;
    text += "- Range ..:  Elevation =" + freeForm(s.elevationRange) +
            "  Azimuth =" + freeForm(s.azimuthRange) + lineBreak;
    text += lineBreak;
    text += "- Offset  :  Elevation =" + freeForm(s.elevationOffset) +
            "  Azimuth =" + freeForm(s.azimuthOffset) + lineBreak;
    text += lineBreak;
    text += lastLine;
    return text;
}

std::string generalSetupTitle(const std::string& setupFileName)
{
    return setupFileName + " : General setup";
}

std::string trackingSetupTitle(const std::string& setupFileName)
{
    return setupFileName + " : Tracking setup";
}

std::string setupItemsText(const StationSetup& s)
{
    constexpr std::size_t labelWidth = 28;
    std::string text;
    for (const SetupItemRow& row : setupItemRows())
    {
        // A space before numbers below 10 keeps the labels in one column.
        std::string line = (row.number() < 10 ? " " : "") + std::to_string(row.number()) + "  ";
        line += row.label;
        // Pads the label to 28 characters: "Callsign" has 8 and gets 20 spaces. The cap at 27
        // leaves at least one space after a longer label and keeps the unsigned subtraction from
        // wrapping.
        line.append(labelWidth - std::min(labelWidth - 1, std::strlen(row.label)), ' ');
        text += line + itemValueText(s, row.item) + lineBreak;
    }
    // Drops the CR after the last item, so no empty line follows. This needs at least one row, as
    // pop_back on an empty string is undefined.
    text.pop_back();
    return text;
}

std::string setupItemsTitle(const std::string& setupFileName)
{
    return setupFileName + " : Setup items";
}

} // namespace setup
