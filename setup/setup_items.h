// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 30 value items of a setup file, one row each: where the value lives in the record, its
// type and limits, the label written before it, and the rule of the checks that looks at it.
// The reader, the writer, velorin-setup's --print and its editor, and the checks all go
// through this table, so a new item is one row here (and its field in StationSetup).
#include "setup/station_setup.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace setup
{

// The items in file order; a row's number is its position + 1.
enum class SetupItem
{
    Callsign,
    Location,
    LatitudeDegrees,
    LatitudeMinutes,
    LatitudeSeconds,
    LatitudeHemisphere,
    LongitudeDegrees,
    LongitudeMinutes,
    LongitudeSeconds,
    LongitudeHemisphere,
    Height,
    UtcOffset,
    Frequency,
    ComPort,
    AzimuthHysteresisStop,
    AzimuthHysteresisStart,
    ElevationHysteresisStop,
    ElevationHysteresisStart,
    AzimuthEndStopCcw,
    AzimuthEndStopCw,
    ElevationEndStopLow,
    ElevationEndStopHigh,
    ParkingAzimuth,
    ParkingElevation,
    AzimuthOffset,
    ElevationOffset,
    AzimuthRange,
    ElevationRange,
    AzimuthFormat,
    ElevationFormat,
};
constexpr int setupItemCount = 30;

// How a value is held, written and typed.
enum class ItemType
{
    Text,    // between double quotes in the file; no double quote and no line end in it
    Whole16, // a whole number of 16 bits
    Whole32, // a whole number of 32 bits
    Real,    // a single, finite
};

// Where an item's value lives in the record. The alternative in use is the item's type, in
// the order of ItemType.
using ItemField = std::variant<std::string& (*)(StationSetup&), std::int16_t& (*)(StationSetup&),
                               std::int32_t& (*)(StationSetup&), float& (*)(StationSetup&)>;

// The rule of the checks (setup/setup_checks.h) that looks at an item. The checks run each
// rule once, in the order the rules first appear in the table; those after ComPort only with
// an interface.
enum class ItemRule
{
    None,                // not checked (only that a real is finite, as every real)
    Frequency,           // not 0, at most 99999
    ComPort,             // 0, 1 or 2
    AzimuthHysteresis,   // 0 <= stop <= start, start not 0 and below 10
    ElevationHysteresis, // the same
    AzimuthTravel,       // end stops differ, parking within the travel, offset in the dead arc
    ElevationTravel,     // high above 0, low below it, parking between, offset at most low
    AzimuthSensor,       // format BIN or BCD, range below 1000 and not 0 with BIN
    ElevationSensor,     // the same
};

struct SetupItemRow
{
    SetupItem item;
    const char* label; // written before the value in a setup file ("Height (m)")
    ItemField field;
    // The values a whole number can take; the editor refuses others, the reader saturates
    // at them. Unused for texts and reals.
    long long min;
    long long max;
    ItemRule rule;

    ItemType type() const { return static_cast<ItemType>(field.index()); }
    int number() const { return static_cast<int>(item) + 1; }
};

// Every row, in file order, and the row of one item.
const std::array<SetupItemRow, setupItemCount>& setupItemRows();
const SetupItemRow& setupItemRow(SetupItem item);

// The label written before the item's value in a setup file ("Height (m)").
const char* setupItemLabel(SetupItem item);

// Calls f with the row's field of the record: a std::string&, std::int16_t&, std::int32_t& or
// float&, const with a const record.
template <typename F> decltype(auto) visitItem(StationSetup& setup, const SetupItemRow& row, F&& f)
{
    return std::visit([&](auto field) -> decltype(auto) { return f(field(setup)); }, row.field);
}
template <typename F>
decltype(auto) visitItem(const StationSetup& setup, const SetupItemRow& row, F&& f)
{
    // The accessor only finds the field; nothing is written through it.
    StationSetup& s = const_cast<StationSetup&>(setup);
    return std::visit([&](auto field) -> decltype(auto) { return f(std::as_const(field(s))); },
                      row.field);
}

// The item's value as the file holds it: texts between double quotes, numbers as
// fileNumberText (setup/setup_writer.h) writes them.
std::string itemValueText(const StationSetup& setup, SetupItem item);

} // namespace setup
