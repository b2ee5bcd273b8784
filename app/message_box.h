// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message a reader or a check handed back, shown in a box with its icon.
#include "base/message.h"
#include "ui/forms.h"

namespace app
{

// Shows `message` and returns the button that closed the box.
int showMessage(ui::Forms& forms, const base::Message& message);

} // namespace app
