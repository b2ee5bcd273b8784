// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/editor_fields.h"

#include <array>
#include <stdexcept>
#include <string>

namespace setuptool
{
namespace
{

// Tables the page, status-line name and mark of each editor field, and answers for a field number
// from that table or from the setup item table. The array index is the field number, so the rows
// must stay in item order with the locator last. editorField makes the range check, and the name
// and kind lookups go through it before they turn the number into an item.
constexpr Page station = Page::Station;
constexpr Page antenna = Page::Antenna;
constexpr const char* fileLabel = nullptr; // named as the file's label names the item

// In the order of the items, then the locator. A coordinate's four items share one row.
constexpr std::array<EditorField, fieldCount> fields = {{
    {station, "Call sign", 0},
    {station, fileLabel, 1},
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
    {antenna, fileLabel, 22},
    {antenna, fileLabel, 23},
    {antenna, fileLabel, 24},
    {antenna, fileLabel, 25},
    {antenna, fileLabel, 26},
    {antenna, fileLabel, 27},
    {antenna, fileLabel, 28},
    {antenna, fileLabel, 29},
    {station, "Locator", locatorField},
}};

} // namespace

const EditorField& editorField(int i)
{
    if (i < 0 || i >= fieldCount)
        throw std::out_of_range("no setup field " + std::to_string(i));
    return fields[static_cast<std::size_t>(i)];
}

// A name of its own wins, and a null one falls back to the item's label. The locator has no item,
// so its row must keep a name.
const char* fieldName(int i)
{
    const char* name = editorField(i).name;
    return name ? name : setup::setupItemLabel(fieldItem(i));
}

FieldKind fieldKind(int i)
{
    // Called for its throw alone: fieldItem casts without a check.
    editorField(i);
    // The locator's number lies one past the last item, so it is answered before the item table is
    // asked.
    if (i == locatorField)
        return FieldKind::Locator;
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
