// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows of velorin-setup: the main window with its menu bar, the chooser, and one page
// per group of items (station, antenna, corrections), 80 x 25 like the tracker.
#include "tools/setup/editor_fields.h"
#include "ui/forms.h"

namespace setuptool
{

// Where field i (tools/setup/editor_fields.h) stands: known once defineForms has run.
struct FieldInfo
{
    ui::FormId page;
    FieldKind kind;
    const char* name; // as the status line names it ("Parking azimuth")
    int markIndex;    // the mark of the field's row
};

const FieldInfo& fieldInfo(int index);

// Builds every form, control, title and item.
void defineForms(ui::Forms& forms);

} // namespace setuptool
