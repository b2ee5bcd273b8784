// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_items.h"

#include "setup/setup_writer.h"

#include <limits>

namespace setup
{
namespace
{

using I = SetupItem;
using R = ItemRule;
using S = StationSetup;

// The limits are held as long long, the type of a row's min and max, so that one pair of columns
// serves both integer widths.
constexpr long long int16Min = std::numeric_limits<std::int16_t>::min();
constexpr long long int16Max = std::numeric_limits<std::int16_t>::max();
constexpr long long int32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long int32Max = std::numeric_limits<std::int32_t>::max();

// The accessor's return type picks the alternative of ItemField, and type() is read from that
// alternative's index. A row made here therefore comes out as ItemType::Text without naming the
// type anywhere.
constexpr SetupItemRow text(I item, const char* label, std::string& (*field)(S&), R rule = R::None)
{
    return {item, label, field, 0, 0, rule};
}

// The parameter takes accessors to std::int16_t alone, so a row whose field is widened in
// StationSetup stops compiling here until it moves to whole32. Its limits then change with it.
constexpr SetupItemRow whole16(I item, const char* label, std::int16_t& (*field)(S&),
                               R rule = R::None)
{
    return {item, label, field, int16Min, int16Max, rule};
}

constexpr SetupItemRow whole32(I item, const char* label, std::int32_t& (*field)(S&),
                               R rule = R::None)
{
    return {item, label, field, int32Min, int32Max, rule};
}

constexpr SetupItemRow real(I item, const char* label, float& (*field)(S&), R rule = R::None)
{
    return {item, label, field, 0, 0, rule};
}

// The field of the record, of latitudeItems or of longitudeItems that M names.
template <auto M> auto& at(S& s)
{
    // M is a template argument, not a captured value, so at<&S::height> is a plain function whose
    // address fits in the constexpr table. The auto& return takes on the member's own type, which
    // has to match the helper that builds the row.
    return s.*M;
}
template <auto M> auto& latitude(S& s)
{
    // CoordinateItems serves both coordinates: latitude<&C::degrees> reaches
    // latitudeItems.degrees, and longitude<&C::degrees> reaches longitudeItems.degrees.
    return s.latitudeItems.*M;
}
template <auto M> auto& longitude(S& s)
{
    return s.longitudeItems.*M;
}
using C = CoordinateItems;

// Position matters three times: it is the index used by setupItemRow, the line order of the file,
// and the order in which the checks first meet the rules. A row left out would leave a zeroed row
// at the end, whose item is 0 and not 29, and inFileOrder refuses that.
constexpr std::array<SetupItemRow, setupItemCount> rows = {{
    text(I::Callsign, "Callsign", at<&S::callsign>),
    text(I::Location, "Location", at<&S::location>),
    whole16(I::LatitudeDegrees, "Latitude degrees", latitude<&C::degrees>),
    whole16(I::LatitudeMinutes, "Latitude minutes", latitude<&C::minutes>),
    whole16(I::LatitudeSeconds, "Latitude seconds", latitude<&C::seconds>),
    text(I::LatitudeHemisphere, "Latitude N/S", latitude<&C::hemisphere>),
    whole16(I::LongitudeDegrees, "Longitude degrees", longitude<&C::degrees>),
    whole16(I::LongitudeMinutes, "Longitude minutes", longitude<&C::minutes>),
    whole16(I::LongitudeSeconds, "Longitude seconds", longitude<&C::seconds>),
    text(I::LongitudeHemisphere, "Longitude E/W", longitude<&C::hemisphere>),
    whole16(I::Height, "Height (m)", at<&S::height>),
    whole16(I::UtcOffset, "Time/UTC (h)", at<&S::utcOffset>),
    whole32(I::Frequency, "Frequency (MHz)", at<&S::frequency>, R::Frequency),
    whole16(I::ComPort, "COM Port", at<&S::comPort>, R::ComPort),
    real(I::AzimuthHysteresisStop, "Azimuth hysteresis stop", at<&S::azimuthHysteresisStop>,
         R::AzimuthHysteresis),
    real(I::AzimuthHysteresisStart, "Azimuth hysteresis start", at<&S::azimuthHysteresisStart>,
         R::AzimuthHysteresis),
    real(I::ElevationHysteresisStop, "Elevation hysteresis stop", at<&S::elevationHysteresisStop>,
         R::ElevationHysteresis),
    real(I::ElevationHysteresisStart, "Elevation hysteresis start",
         at<&S::elevationHysteresisStart>, R::ElevationHysteresis),
    whole16(I::AzimuthEndStopCcw, "Azimuth end stop CCW", at<&S::azimuthEndStopCcw>,
            R::AzimuthTravel),
    whole16(I::AzimuthEndStopCw, "Azimuth end stop CW", at<&S::azimuthEndStopCw>, R::AzimuthTravel),
    whole16(I::ElevationEndStopLow, "Elevation end stop low", at<&S::elevationEndStopLow>,
            R::ElevationTravel),
    whole16(I::ElevationEndStopHigh, "Elevation end stop high", at<&S::elevationEndStopHigh>,
            R::ElevationTravel),
    whole16(I::ParkingAzimuth, "Parking azimuth", at<&S::parkingAzimuth>, R::AzimuthTravel),
    whole16(I::ParkingElevation, "Parking elevation", at<&S::parkingElevation>, R::ElevationTravel),
    real(I::AzimuthOffset, "Azimuth offset", at<&S::azimuthOffset>, R::AzimuthTravel),
    real(I::ElevationOffset, "Elevation offset", at<&S::elevationOffset>, R::ElevationTravel),
    real(I::AzimuthRange, "Azimuth range", at<&S::azimuthRange>, R::AzimuthSensor),
    real(I::ElevationRange, "Elevation range", at<&S::elevationRange>, R::ElevationSensor),
    text(I::AzimuthFormat, "Azimuth format", at<&S::azimuthFormat>, R::AzimuthSensor),
    text(I::ElevationFormat, "Elevation format", at<&S::elevationFormat>, R::ElevationSensor),
}};

constexpr bool inFileOrder()
{
    // If Height (10) and UtcOffset (11) were swapped, i = 10 would find item 11 and the build
    // would stop. Without this, a lookup by item would quietly use the other item's field.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].item) != i)
            return false;
    return true;
}
static_assert(inFileOrder(), "one row per item, in the order of SetupItem");

// All overloads return std::string because std::visit needs one return type for all alternatives
// of the field.
struct FileText
{
    std::string operator()(const std::string& value) const { return quotedText(value); }
    // fileNumberText has no 16-bit overload; the value is promoted to int, which selects the
    // std::int32_t one rather than float.
    std::string operator()(std::int16_t value) const { return fileNumberText(value); }
    std::string operator()(std::int32_t value) const { return fileNumberText(value); }
    std::string operator()(float value) const { return fileNumberText(value); }
};

} // namespace

const std::array<SetupItemRow, setupItemCount>& setupItemRows()
{
    return rows;
}

const SetupItemRow& setupItemRow(SetupItem item)
{
    // A value outside the enum throws std::out_of_range; a negative one becomes a huge index in
    // the cast and throws too.
    return rows.at(static_cast<std::size_t>(item));
}

const char* setupItemLabel(SetupItem item)
{
    const int i = static_cast<int>(item);
    // Unlike setupItemRow, an item outside the table gives an empty label here and does not throw,
    // so 30 or -1 returns "".
    return i >= 0 && i < setupItemCount ? rows[static_cast<std::size_t>(i)].label : "";
}

std::string itemValueText(const StationSetup& setup, SetupItem item)
{
    // A callsign F6XYZ comes back with its double quotes, a height of 35 as 35 and a hysteresis of
    // 0.5 as .5.
    return visitItem(setup, setupItemRow(item), FileText{});
}

} // namespace setup
