// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/editor_fields.h"

#include <array>
#include <stdexcept>
#include <string>

namespace setuptool
{
namespace
{

constexpr Page station = Page::Station;
constexpr Page antenna = Page::Antenna;

// In the order of the items, then the locator. A coordinate's four items share one row.
constexpr std::array<EditorField, fieldCount> fields = {{
    {station, "Call sign", 0},
    {station, "Location", 1},
    {station, "Latitude", 2},
    {station, "Latitude", 2},
    {station, "Latitude", 2},
    {station, "Latitude", 2},
    {station, "Longitude", 6},
    {station, "Longitude", 6},
    {station, "Longitude", 6},
    {station, "Longitude", 6},
    {station, "Height", 10},
    {station, "Clock - UTC", 11},
    {station, "Frequency", 12},
    {station, "COM port", 13},
    {antenna, "Azimuth stop hysteresis", 14},
    {antenna, "Azimuth start hysteresis", 15},
    {antenna, "Elevation stop hysteresis", 16},
    {antenna, "Elevation start hysteresis", 17},
    {antenna, "CCW end stop", 18},
    {antenna, "CW end stop", 19},
    {antenna, "Low end stop", 20},
    {antenna, "High end stop", 21},
    {antenna, "Parking azimuth", 22},
    {antenna, "Parking elevation", 23},
    {antenna, "Azimuth offset", 24},
    {antenna, "Elevation offset", 25},
    {antenna, "Azimuth range", 26},
    {antenna, "Elevation range", 27},
    {antenna, "Azimuth format", 28},
    {antenna, "Elevation format", 29},
    {station, "Locator", locatorField},
}};

} // namespace

const EditorField& editorField(int i)
{
    if (i < 0 || i >= fieldCount)
    {
        throw std::out_of_range("no setup field " + std::to_string(i));
    }
    return fields[static_cast<std::size_t>(i)];
}

FieldKind fieldKind(int i)
{
    editorField(i);
    if (i == locatorField)
    {
        return FieldKind::Locator;
    }
    switch (setup::setupItemRow(fieldItem(i)).type())
    {
    case setup::ItemType::Text:
        return FieldKind::Text;
    case setup::ItemType::Whole16:
        return FieldKind::Whole16;
    case setup::ItemType::Whole32:
        return FieldKind::Whole32;
    case setup::ItemType::Real:
        break;
    }
    return FieldKind::Real;
}

} // namespace setuptool
