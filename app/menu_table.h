// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu bar of Form2 in one table: each item's title, id, caption, shortcut and handler.
// form_design.cpp builds the menus from it and connectHandlers registers its handlers, so an
// item's caption and what it does are written side by side.
#include "app/context.h"
#include "app/form_ids.h"

#include <cstddef>

namespace app
{

struct MenuTitleEntry
{
    ui::TitleId title;
    const char* caption; // with the access letter after '&'
};

struct MenuEntry
{
    ui::TitleId title;
    ui::ItemId item;
    const char* text;         // the caption without the shortcut; "" for a separator
    const char* shortcutText; // "" when the item has no shortcut
    ui::Shortcut shortcut;
    // Runs when the item is chosen, with the item's index; null for an item that does nothing.
    void (*handler)(Context& ctx, int index);
    // The program's version follows the text (the About menu's last line).
    bool withVersion = false;
};

// The titles from left to right.
inline constexpr MenuTitleEntry menuBar[] = {
    {MenuFichierP, "&File"},    {MenuSourceP, "&Sources"},  {MenuTraficP, "&Traffic"},
    {MenuControlP, "&Control"}, {MenuFenetreP, "&Windows"}, {MenuParametreP, "&Parameters"},
    {MenuAboutP, "&About ..."},
};

// The items, title by title in display order.
struct MenuTable
{
    const MenuEntry* first;
    std::size_t count;
    const MenuEntry* begin() const { return first; }
    const MenuEntry* end() const { return first + count; }
};
MenuTable menuTable();

} // namespace app
