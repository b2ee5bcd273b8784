// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/finalcut_parts.h"

#include <type_traits>

namespace ui
{

namespace
{

// The key bound to a menu item. Ctrl+M is Enter on a terminal, so that item gets Alt+M.
FKey acceleratorKey(const Shortcut& s)
{
    using Code = std::underlying_type_t<FKey>;
    switch (s.kind)
    {
    case Shortcut::Kind::Ctrl:
        if (s.letter == 'M')
            return FKey::Meta_m;
        if (s.letter >= 'A' && s.letter <= 'Z')
            return static_cast<FKey>(static_cast<Code>(FKey::Ctrl_a) +
                                     static_cast<Code>(s.letter - 'A'));
        break;
    case Shortcut::Kind::Function:
        if (s.function >= 1 && s.function <= 10)
            return static_cast<FKey>(static_cast<Code>(FKey::F1) +
                                     static_cast<Code>(s.function - 1));
        if (s.function == 11)
            return FKey::F11;
        if (s.function == 12)
            return FKey::F12;
        break;
    case Shortcut::Kind::None:
        break;
    }
    return FKey::None;
}

} // namespace

void ModelMenuBar::onAccel(finalcut::FAccelEvent* ev)
{
    for (const auto* item : getItemList())
        if (item->isEnabled())
        {
            FMenuBar::onAccel(ev);
            return;
        }
    ev->accept();
}

void ModelMenuItem::onAccel(finalcut::FAccelEvent* ev)
{
    ev->accept();
    if (onAccelerator)
        onAccelerator();
}

// The screen colour panel of the design, entry -> colour, mapped onto the theme:
//   entry 1  (menu background)          -> menu bar and drop-down background
//   entry 9  (highlighted menu text)    -> text of the selected menu entry
//   entry 16 (highlighted menu back)    -> background of the selected menu entry
// Other entries have no counterpart and are ignored.
void TerminalBackend::Impl::applyTheme()
{
    auto& theme = FWidget::getColorTheme();
    for (const auto& [entry, number] : forms.screenColours())
    {
        switch (entry)
        {
        case 1:
            theme->menu_active_bg = colour(number);
            theme->menu_inactive_bg = colour(number);
            theme->menu_hotkey_bg = colour(number);
            break;
        case 9:
            theme->menu_active_focus_fg = colour(number);
            break;
        case 16:
            theme->menu_active_focus_bg = colour(number);
            break;
        default:
            break;
        }
    }
}

void TerminalBackend::Impl::buildMenus()
{
    for (const auto& t : forms.titles())
    {
        TitleView tv;
        tv.model = t.get();
        tv.enabled = !t->enabled(); // applied at the first sync
        tv.menu = make<FMenu>(display(t->caption()), bar);
        // FMenu::setEnable recurses through these two callbacks of its own title item: the
        // title is switched through the item instead.
        tv.menu->getItem()->delCallback(FString{"enable"});
        tv.menu->getItem()->delCallback(FString{"disable"});
        MenuTitle* title = t.get();
        // Fires before the drop-down can be used: mouse, access letter and F10 alike.
        tv.menu->getItem()->addCallback("activate", [this, title]
                                        { guarded([&] { forms.openTitle(*title); }); });
        for (const auto& i : t->items())
        {
            MenuItem* item = i.get();
            auto* w =
                make<ModelMenuItem>(display(item->text().empty() ? " " : item->text()), tv.menu);
            if (item->text().empty())
                w->setSeparator();
            if (!item->checkable)
                w->unsetCheckable(); // no check-mark placeholder beside it
            const FKey k = acceleratorKey(item->shortcut());
            if (k != FKey::None)
                w->addAccelerator(k);
            w->addCallback(
                "clicked", [this, item] { fromInput([&] { forms.chooseItem(*item); }); });
            w->onAccelerator = [this, item]
            { fromInput([&] { forms.pressShortcut(item->shortcut()); }); };
            tv.items.emplace_back(item, w);
        }
        titles.push_back(std::move(tv));
    }
}

void TerminalBackend::Impl::syncMenus()
{
    bool barChanged = false;
    for (auto& tv : titles)
    {
        MenuTitle& t = *tv.model;
        // Behind a modal box the titles are off: no access letter, no menu key.
        const bool enabled = t.enabled() && !forms.inModalBox();
        if (enabled != tv.enabled)
        {
            tv.menu->getItem()->setEnable(enabled);
            tv.enabled = enabled;
            barChanged = true;
        }
        t.clearChanged();
        bool menuChanged = false;
        for (auto& [item, w] : tv.items)
        {
            if (!item->changed())
                continue;
            if (item->checked())
                w->setChecked();
            else
                w->unsetChecked();
            if (!item->text().empty())
                w->setEnable(item->enabled());
            item->clearChanged();
            menuChanged = true;
        }
        if (menuChanged && tv.menu->isShown())
            tv.menu->redraw();
    }
    if (barChanged)
        bar->redraw();
}

bool TerminalBackend::Impl::menuActive() const
{
    if (bar->hasSelectedItem())
        return true; // menu bar in selection mode (F10)
    const FWidget* open = FWidget::getOpenMenu();
    for (const auto& tv : titles)
        if (open == tv.menu)
            return true;
    return false;
}

// A drop-down closed with Escape keeps its highlighted item selected, and a selected item
// ignores its accelerator and stays highlighted: clear it once the menu is gone.
void TerminalBackend::Impl::fixStaleSelection()
{
    for (auto& tv : titles)
        if (tv.menu->hasSelectedItem())
            tv.menu->unselectItem();
}

// A hidden window keeps the keyboard focus: give it to the topmost shown window, or to the

} // namespace ui
