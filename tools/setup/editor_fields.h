// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fields of velorin-setup's editor, without any toolkit: one per setup item, in the
// item's number, and the locator, which the file does not hold (it fills the coordinates).
// What a field holds and takes comes from the setup item table (setup/setup_items.h); here
// only the page that shows it, the name the status lines give it, and its row's mark.
#include "setup/setup_items.h"

#include <cstddef>

namespace setuptool
{

// The editor's pages, in the order of the View menu.
enum class Page
{
    Station,
    Antenna,
    Corrections,
};
constexpr int pageCount = 3;

constexpr int setupFieldCount = setup::setupItemCount;
constexpr int locatorField = setupFieldCount;
constexpr int fieldCount = setupFieldCount + 1;

// The correction fields: group g (azimuth 10 x g) has azimuth g and elevation 36 + g.
constexpr int correctionGroups = 36;
constexpr int correctionFieldCount = 2 * correctionGroups;

// A page, field or group number as an index of the arrays kept per page, field or group.
constexpr std::size_t at(int i)
{
    return static_cast<std::size_t>(i);
}

// How a field's text is taken.
enum class FieldKind
{
    Text,    // any text without a double quote or a line end
    Whole16, // a whole number of 16 bits
    Whole32, // a whole number of 32 bits
    Real,    // a number in the single range
    Locator, // a Maidenhead locator, or empty
};

struct EditorField
{
    Page page;
    const char* name; // as the status lines name it ("Call sign"); null: the item's label
    int markField;    // the field whose row mark shows this one refused: its row's first
};

// Field i: a setup::SetupItem number, or locatorField. Throws std::out_of_range for others.
const EditorField& editorField(int i);
FieldKind fieldKind(int i);
// The field's name in the status lines: its own, or its item's label ("Parking azimuth").
const char* fieldName(int i);

// The item behind a setup field (i < setupFieldCount).
inline setup::SetupItem fieldItem(int i)
{
    return static_cast<setup::SetupItem>(i);
}

} // namespace setuptool
