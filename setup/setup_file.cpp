#include "setup/setup_file.h"

#include "base/item_reader.h"
#include "base/station_file.h"
#include "ui/forms.h"

#include <cmath>
#include <sstream>

namespace setup
{
namespace
{

// Reads a label and its value into field; false when either item is missing.
bool readPair(base::ItemReader& reader, std::string& field)
{
    if (!reader.readText())
    {
        return false;
    }
    std::optional<std::string> value = reader.readText();
    if (!value)
    {
        return false;
    }
    field = std::move(*value);
    return true;
}

bool readPair(base::ItemReader& reader, std::int16_t& field)
{
    if (!reader.readText())
    {
        return false;
    }
    const std::optional<std::int16_t> value = reader.readInt16();
    if (!value)
    {
        return false;
    }
    field = *value;
    return true;
}

bool readPair(base::ItemReader& reader, std::int32_t& field)
{
    if (!reader.readText())
    {
        return false;
    }
    const std::optional<std::int32_t> value = reader.readInt32();
    if (!value)
    {
        return false;
    }
    field = *value;
    return true;
}

bool readPair(base::ItemReader& reader, float& field)
{
    if (!reader.readText())
    {
        return false;
    }
    const std::optional<float> value = reader.readFloat();
    if (!value)
    {
        return false;
    }
    field = *value;
    return true;
}

// Each pair is applied as soon as it is read, so a file that ends early leaves the later
// fields untouched.
bool readAllPairs(base::ItemReader& r, StationSetup& s)
{
    return readPair(r, s.callsign) && readPair(r, s.location) &&
           readPair(r, s.latitudeItems.degrees) && readPair(r, s.latitudeItems.minutes) &&
           readPair(r, s.latitudeItems.seconds) && readPair(r, s.latitudeItems.hemisphere) &&
           readPair(r, s.longitudeItems.degrees) && readPair(r, s.longitudeItems.minutes) &&
           readPair(r, s.longitudeItems.seconds) && readPair(r, s.longitudeItems.hemisphere) &&
           readPair(r, s.height) && readPair(r, s.utcOffset) && readPair(r, s.frequency) &&
           readPair(r, s.comPort) && readPair(r, s.azimuthHysteresisStop) &&
           readPair(r, s.azimuthHysteresisStart) && readPair(r, s.elevationHysteresisStop) &&
           readPair(r, s.elevationHysteresisStart) && readPair(r, s.azimuthEndStopCcw) &&
           readPair(r, s.azimuthEndStopCw) && readPair(r, s.elevationEndStopLow) &&
           readPair(r, s.elevationEndStopHigh) && readPair(r, s.parkingAzimuth) &&
           readPair(r, s.parkingElevation) && readPair(r, s.azimuthOffset) &&
           readPair(r, s.elevationOffset) && readPair(r, s.azimuthRange) &&
           readPair(r, s.elevationRange) && readPair(r, s.azimuthFormat) &&
           readPair(r, s.elevationFormat);
}

// Decimal degrees of one coordinate; positive for the letter given in upper or lower case.
double decimalDegrees(const CoordinateItems& items, const char* upper, const char* lower)
{
    const double fraction = (items.seconds / 60.0 + items.minutes) / 60.0;
    const double degrees = items.degrees + fraction;
    return items.hemisphere == upper || items.hemisphere == lower ? degrees : -degrees;
}

// Start and stop hysteresis, degrees: 0 <= stop <= start, start not 0 and below 10.
bool isHysteresisValid(float start, float stop)
{
    return stop >= 0.0f && stop <= start && start != 0.0f && start < 10.0f;
}

bool isFormatValid(const std::string& format)
{
    return format == "BIN" || format == "BCD";
}

// A zero range is allowed with BCD, which does not use it.
bool isRangeValid(float range, const std::string& format)
{
    return range < 1000.0f && !(format == "BIN" && range == 0.0f);
}

} // namespace

ReadStatus readSetupValues(std::istream& in, StationSetup& setup)
{
    base::ItemReader reader(in);
    const bool complete = readAllPairs(reader, setup);
    computeCoordinates(setup);
    return complete ? ReadStatus::Ok : ReadStatus::ReadError;
}

void computeCoordinates(StationSetup& setup)
{
    setup.latitude = decimalDegrees(setup.latitudeItems, "N", "n");
    setup.longitude = decimalDegrees(setup.longitudeItems, "E", "e");
    setup.longitudeHours = setup.longitude / 15.0;
}

bool checkSetup(const StationSetup& s)
{
    // A number beyond the single range reads as an infinity: never a usable value, whatever
    // the port (an infinite range or offset gives NaN positions, and NaN passes every test).
    for (const float v : {s.azimuthHysteresisStart, s.azimuthHysteresisStop,
                          s.elevationHysteresisStart, s.elevationHysteresisStop, s.azimuthRange,
                          s.elevationRange, s.azimuthOffset, s.elevationOffset})
    {
        if (!std::isfinite(v))
        {
            return false;
        }
    }
    // A negative frequency passes: only 0 and more than five digits are refused.
    if (s.frequency == 0 || s.frequency > 99999)
    {
        return false;
    }
    if (s.comPort < 0 || s.comPort > 2)
    {
        return false;
    }
    if (s.comPort == 0)
    {
        return true; // no interface: the antenna values are not used
    }
    if (!isHysteresisValid(s.azimuthHysteresisStart, s.azimuthHysteresisStop) ||
        !isHysteresisValid(s.elevationHysteresisStart, s.elevationHysteresisStop))
    {
        return false;
    }

    // The azimuth offset must lie in the dead arc outside the travel, its ends included.
    const double ccw = s.azimuthEndStopCcw;
    const double cw = s.azimuthEndStopCw;
    const double parking = s.parkingAzimuth;
    const double offset = static_cast<double>(s.azimuthOffset);
    if (cw == ccw)
    {
        return false;
    }
    if (cw > ccw)
    {
        if (parking < ccw || parking > cw || (offset > ccw && offset < cw))
        {
            return false;
        }
    }
    else // the travel crosses north
    {
        if ((parking < ccw && parking > cw) || offset < cw || offset > ccw)
        {
            return false;
        }
    }

    const double low = s.elevationEndStopLow;
    const double high = s.elevationEndStopHigh;
    const double parkingElevation = s.parkingElevation;
    if (high <= 0.0 || low >= high || parkingElevation < low || parkingElevation > high ||
        static_cast<double>(s.elevationOffset) > low)
    {
        return false;
    }

    return isFormatValid(s.azimuthFormat) && isFormatValid(s.elevationFormat) &&
           isRangeValid(s.azimuthRange, s.azimuthFormat) &&
           isRangeValid(s.elevationRange, s.elevationFormat);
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

std::string readErrorText(const std::string& fileName)
{
    return "Read Error : " + fileName + " was not read !";
}

MessageText readErrorMessage(const std::string& fileName)
{
    return {readErrorText(fileName), "Velorin", ui::box::critical};
}

std::string dataErrorText()
{
    return "Verify Data !!!\r\rUse Velorin SetUp\r\rfrom Fichier.";
}

MessageText dataErrorMessage()
{
    return {dataErrorText(), "Data Error", ui::box::critical};
}

} // namespace setup
