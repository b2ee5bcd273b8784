// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message for the operator: what a reader or a check hands to the program with its result.
// The program shows it in a message box, exactly as given.
#include <string>

namespace base
{

// The box's icon.
enum class Icon
{
    Critical,
    Exclamation,
    Information,
};

struct Message
{
    std::string text; // lines separated by a lone CR
    std::string title;
    Icon icon = Icon::Critical;

    bool operator==(const Message& o) const
    {
        return text == o.text && title == o.title && icon == o.icon;
    }
};

} // namespace base
