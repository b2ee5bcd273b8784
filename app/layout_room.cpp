// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/layout_room.h"

#include "app/form_ids.h"
#include "app/layout_file.h"
#include "app/message_box.h"
#include "base/number_format.h"

#include <vector>

namespace app
{

// Keeps each display window in step with the check mark of its Windows menu item, and carries both
// to and from the layout file. Saving takes the flag from the window's visibility; loading turns
// it back into a check mark and shows no window, so a loaded layout is seen once
// showCheckedWindows has run. Window and item are found by the same number, from 1 to
// displayWindowCount.
LayoutRoom::LayoutRoom(ui::Forms& forms) : forms_(forms) {}

void LayoutRoom::connectCloseBoxes()
{
    for (int i = 1; i <= displayWindowCount; ++i)
    {
        ui::Form& f = forms_.form(displayWindow(i));
        ui::MenuItem& item = forms_.item(MenuFenetre::at(i));
        // The handler outlives this pass of the loop; its captures refer to the form and the item
        // themselves, so both must outlive the handler.
        f.onCloseRequest = [&f, &item]
        {
            f.setVisible(false);
            item.setChecked(false);
            return true;
        };
    }
}

void LayoutRoom::toggleWindow(int number)
{
    ui::MenuItem& it = forms_.item(MenuFenetre::at(number));
    it.setChecked(!it.checked());
    forms_.form(displayWindow(number)).setVisible(it.checked());
}

void LayoutRoom::showCheckedWindows()
{
    for (int i = 1; i <= displayWindowCount; ++i)
        if (forms_.item(MenuFenetre::at(i)).checked())
            forms_.form(displayWindow(i)).setVisible(true);
}

void LayoutRoom::hideWindows()
{
    for (const ui::FormId& id : displayWindows)
        forms_.form(id).setVisible(false);
}

void LayoutRoom::save()
{
    std::vector<LayoutEntry> windows;
    for (int i = 1; i <= displayWindowCount; ++i)
    {
        const ui::Form& window = forms_.form(displayWindow(i));
        // As 16-bit integers: a place beyond them is written as the nearest one.
        windows.push_back({i, static_cast<std::int16_t>(window.visible() ? -1 : 0),
                           base::toInt16(static_cast<double>(window.restoredTop())),
                           base::toInt16(static_cast<double>(window.restoredLeft()))});
    }
    if (const std::optional<base::Message> failed = writeLayoutFile(layoutText(windows)))
        showMessage(forms_, *failed);
}

void LayoutRoom::loadAtStart()
{
    for (const LayoutEntry& place : placesWithoutLayoutFile())
    {
        ui::Form& window = forms_.form(displayWindow(place.window));
        window.setTop(*place.top);
        window.setLeft(*place.left);
    }
    // With no file this reads no entries and brings just the box, so the places set above stand;
    // with a file the list above was empty.
    load();
}

void LayoutRoom::load()
{
    const LayoutRead read = readLayoutFile();
    for (const LayoutEntry& entry : read.entries)
    {
        ui::Form& window = forms_.form(displayWindow(entry.window));
        if (window.windowState() == ui::WindowState::Minimised)
            window.setWindowState(ui::WindowState::Normal);
        // A stored 0 or a missing flag leaves the mark as it is, so loading can add marks but not
        // clear them.
        if (entry.active && *entry.active == -1)
        {
            ui::MenuItem& item = forms_.item(MenuFenetre::at(entry.window));
            item.setEnabled(true);
            item.setChecked(true);
        }
        if (entry.top)
            window.setTop(*entry.top);
        if (entry.left)
            window.setLeft(*entry.left);
    }
    if (read.message)
        showMessage(forms_, *read.message);
}

} // namespace app
