// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_box.h"

namespace app
{

// Maps the message's icon to a box type and returns the box's answer; critical is the starting
// value, so an unlisted icon shows as critical.
int showMessage(ui::Forms& forms, const base::Message& message)
{
    int type = ui::box::critical;
    switch (message.icon)
    {
    case base::Icon::Critical:
        break;
    case base::Icon::Exclamation:
        type = ui::box::exclamation;
        break;
    case base::Icon::Information:
        type = ui::box::information;
        break;
    }
    return forms.messageBox(message.text, type, message.title);
}

} // namespace app
