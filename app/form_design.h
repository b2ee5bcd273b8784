// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows of the program as data on the forms model: the main window Form2 with its menu
// bar, the seven display windows, the setup file chooser and the start-up banner.
#include "ui/forms.h"

namespace app
{

// Defines every form, control, menu title and item, in their design state.
void defineForms(ui::Forms& forms);

} // namespace app
