// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows of velorin-setup: the main window with its menu bar, the chooser, and one page
// per group of items (station, antenna, corrections), 80 x 25 like the tracker.
#include "ui/forms.h"

namespace setuptool
{

enum class FieldKind
{
    Text,    // any text without a double quote
    Whole16, // a whole number of 16 bits
    Whole32, // a whole number of 32 bits
    Real,    // a number in the single range
    Locator, // a Maidenhead locator, or empty
};

struct FieldInfo
{
    ui::FormId page;
    FieldKind kind;
    const char* name; // as the status line names it ("Parking azimuth")
    int markIndex;    // the mark of the field's row
};

// Field i: a setup::SetupItem number, or locatorField.
const FieldInfo& fieldInfo(int index);

// Builds every form, control, title and item.
void defineForms(ui::Forms& forms);

} // namespace setuptool
