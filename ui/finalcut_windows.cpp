// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/finalcut_parts.h"

#include <type_traits>

namespace ui
{

namespace
{

// Key codes of key-down events: the arrows (also with Shift), letters and digits.
struct KeyCode
{
    int code = 0;
    int shift = 0;
};

KeyCode keyCode(FKey k)
{
    using Code = std::underlying_type_t<FKey>;
    switch (k)
    {
    case FKey::Left:
        return {key::left, 0};
    case FKey::Up:
        return {key::up, 0};
    case FKey::Right:
        return {key::right, 0};
    case FKey::Down:
        return {key::down, 0};
    case FKey::Shift_left:
        return {key::left, 1};
    case FKey::Shift_up:
        return {key::up, 1};
    case FKey::Shift_right:
        return {key::right, 1};
    case FKey::Shift_down:
        return {key::down, 1};
    default:
        break;
    }
    const auto c = static_cast<Code>(k);
    if (c >= 'a' && c <= 'z')
        return {static_cast<int>(c - 'a' + 'A'), 0};
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return {static_cast<int>(c), (c >= 'A' && c <= 'Z') ? 1 : 0};
    return {};
}

bool isArrow(int code)
{
    return code >= key::left && code <= key::down;
}

// A window of a fixed size offers in its control menu only what applies to it: Move, Minimize
// where it has the button, Close. The toolkit puts Zoom and Move/Size there for every window.
void trimControlMenu(FDialog* dlg, bool minimisable)
{
    for (finalcut::FObject* child : dlg->getChildren())
    {
        auto* menu = dynamic_cast<finalcut::FMenu*>(child);
        if (!menu)
            continue;
        std::vector<finalcut::FMenuItem*> dropped;
        finalcut::FMenuItem* move = nullptr;
        for (finalcut::FMenuItem* item : menu->getItemList())
        {
            const FString text = item->getText();
            if (text == "&Zoom" || text == "&Unzoom" || (!minimisable && text == "&Minimize"))
                dropped.push_back(item);
            else if (text == "&Move/Size")
                move = item;
        }
        for (finalcut::FMenuItem* item : dropped)
            menu->remove(item);
        if (move)
            move->setText("&Move");
    }
}

} // namespace

void MainWindow::draw()
{
    setColor(getForegroundColor(), getBackgroundColor());
    const FString blank(getWidth(), L' ');
    for (int y = 1; y <= static_cast<int>(getHeight()); ++y)
        print() << FPoint{1, y} << blank;
    const std::size_t len = caption.getLength();
    if (len > 0 && len <= getWidth())
        print() << FPoint{static_cast<int>((getWidth() - len) / 2) + 1, 1} << caption;
}

void FormDialog::onKeyDown(finalcut::FKeyEvent* ev)
{
    const KeyCode k = keyCode(ev->key());
    if (k.code == 0)
        return;
    if (onKey)
        onKey(k.code, k.shift);
    // Arrows are taken here; letters and digits may still be accelerators.
    if (isArrow(k.code))
        ev->accept();
}

void FormDialog::onKeyPress(finalcut::FKeyEvent* ev)
{
    if (ev->key() == FKey::Escape || ev->key() == FKey::Escape_mintty)
    {
        ev->accept();
        return;
    }
    if ((ev->key() == FKey::Tab || ev->key() == FKey::Back_tab) && onTab &&
        onTab(ev->key() == FKey::Back_tab))
    {
        ev->accept();
        return;
    }
    FDialog::onKeyPress(ev);
}

void terminal::activateWindowOf(FWidget* w)
{
    auto* dlg = dynamic_cast<FDialog*>(finalcut::FWindow::getWindowWidget(w));
    if (!dlg || dlg->isModal())
        return;
    const bool raised = finalcut::FWindow::raiseWindow(dlg);
    activateWindow(dlg);
    if (raised)
        dlg->redraw();
}

ScreenNotice::ScreenNotice(FWidget* parent) : FDialog(parent)
{
    setText(" Screen too small ");
    unsetShadow();
    setResizeable(false);
    setMinimizable(false);
    text_.setGeometry(FPoint{2, 1}, FSize{34, 2});
}

void ScreenNotice::say(std::size_t width, std::size_t height, int neededWidth, int neededHeight)
{
    const FString size = FString() << width << " x " << height;
    const FString needed = FString() << neededWidth << " x " << neededHeight;
    text_.setText("The terminal is " + size + ":\nVelorin needs " + needed + " or more.");
    const int w = 38;
    const int h = 5;
    const int screenW = static_cast<int>(width);
    setGeometry(FPoint{std::max(1, (screenW - w) / 2 + 1), 2}, FSize{cells(w), cells(h)});
}

void ScreenNotice::onClose(finalcut::FCloseEvent* ev)
{
    ev->ignore();
    hide();
}

void FormDialog::onClose(finalcut::FCloseEvent* ev)
{
    ev->ignore();
    if (onCloseRequest)
        onCloseRequest();
}

void TerminalBackend::Impl::buildForm(Form& f)
{
    auto* dlg = make<FormDialog>(main);
    FormView fv{&f, dlg, {}, f.top(), f.left(), false};
    dlg->unsetShadow();
    dlg->setResizeable(false);
    dlg->setMinimizable(f.minimiseButton);
    if (!f.closeBox && !f.minimiseButton)
        dlg->setTitlebarButtonVisibility(false);
    trimControlMenu(dlg, f.minimiseButton);
    // The title bar takes a row of its own above the frame: one row more keeps the interior.
    dlg->setGeometry(FPoint{f.left() + 1, f.top() + 1},
                     FSize{cells(f.width()), cells(f.height() + 1)});
    Form* form = &f;
    if (f.closeBox)
        dlg->onCloseRequest = [this, form] { guarded([&] { forms.requestClose(*form); }); };
    dlg->onKey = [this, form](int code, int shift)
    { fromInput([&] { forms.keyDown(*form, code, shift); }); };
    dlg->onTab = [this, form](bool backwards) { return tab(*form, backwards); };
    dlg->focusTarget = [this, form]() -> FWidget*
    {
        FormView* view = viewOfForm(form);
        FWidget* w = view ? focusable(*view, form->focus()) : nullptr;
        if (w)
            form->clearFocusRequest();
        return w;
    };
    views.push_back(std::move(fv));
    buildControls(views.back(), dlg);
}

void TerminalBackend::Impl::readDialogPosition(const FormView& fv, int& top, int& left) const
{
    // Screen cells, 0-based, row 0 the menu bar.
    const FPoint p = fv.dialog->getTermPos();
    top = p.getY() - 1;
    left = p.getX() - 1;
}

void TerminalBackend::Impl::placeDialog(FormView& fv)
{
    const Form& f = *fv.model;
    // Where the dialog stands on the screen relative to its own position.
    const FPoint offset = fv.dialog->getTermPos() - fv.dialog->getPos();
    fv.dialog->setPos(FPoint{f.left() + 1, f.top() + 1} - offset);
    readDialogPosition(fv, fv.top, fv.left);
}

void TerminalBackend::Impl::applyForm(FormView& fv, bool first)
{
    Form& f = *fv.model;
    if (!fv.dialog)
    {
        if (f.changed())
        {
            main->caption = display(f.caption());
            main->setForegroundColor(colour(f.textColour()));
            main->setBackgroundColor(colour(f.backColour()));
            if (!first)
                main->redraw();
        }
        for (auto& cv : fv.controls)
            if (first || cv.model->changed())
                applyControl(cv, first);
        return;
    }
    FormDialog* dlg = fv.dialog;
    bool redraw = false;
    if (f.changed())
    {
        dlg->setText(display(f.caption()));
        dlg->setForegroundColor(colour(f.textColour()));
        dlg->setBackgroundColor(colour(f.backColour()));
        if (first || f.top() != fv.top || f.left() != fv.left)
            placeDialog(fv);
        const bool minimise = f.windowState() == WindowState::Minimised;
        if (minimise != dlg->isMinimized())
            dlg->minimizeWindow();
        fv.minimised = dlg->isMinimized();
        if (first)
        {
            if (!f.visible())
                dlg->hide();
        }
        else if (f.visible() && !dlg->isShown())
        {
            dlg->show();
            dlg->raiseWindow();
            activate(dlg);
        }
        else if (!f.visible() && dlg->isShown())
        {
            dlg->hide();
            repairFocus();
        }
        redraw = true;
    }
    for (auto& cv : fv.controls)
    {
        if (first || cv.model->changed())
        {
            applyControl(cv, first);
            if (first)
                continue;
            if (!cv.model->visible() && cv.outer->getParentWidget())
                cv.outer->getParentWidget()->redraw(); // repaint what the control covered
            else if (!redraw)
                cv.outer->redraw();
        }
    }
    if (redraw && !first && dlg->isShown())
        dlg->redraw();
}

void TerminalBackend::Impl::syncForm(FormView& fv)
{
    // What the operator did to the window first: moved it, minimised or restored it.
    if (fv.dialog)
    {
        int top = 0;
        int left = 0;
        readDialogPosition(fv, top, left);
        if (top != fv.top || left != fv.left)
        {
            fv.top = top;
            fv.left = left;
            fv.model->movedTo(top, left);
        }
        const bool minimised = fv.dialog->isMinimized();
        if (minimised != fv.minimised)
        {
            fv.minimised = minimised;
            fv.model->setWindowState(minimised ? WindowState::Minimised : WindowState::Normal);
        }
    }
    applyForm(fv, false);
    fv.model->clearChanged();
    // A focus the program moved, once the window has the keys (not behind a box).
    if (fv.dialog && fv.model->focusRequested() && fv.dialog->isShown() &&
        FWidget::getActiveWindow() == fv.dialog && App::modalBoxes() == 0)
        applyFocus(fv);
}

void TerminalBackend::Impl::sync()
{
    if (!app)
        return;
    const bool outer = !inSync;
    inSync = true;
    syncAll();
    if (outer)
        inSync = false;
}

void TerminalBackend::Impl::syncAll()
{
    if (forms.screenColours() != appliedColours)
    {
        // The panel is usually set by the main window's load, after the menus exist.
        applyTheme();
        appliedColours = forms.screenColours();
        bar->resetColors();
        for (auto& tv : titles)
            tv.menu->resetColors();
        bar->redraw();
    }
    syncMenus();
    for (auto& fv : views)
        syncForm(fv);
}

// main window.
void TerminalBackend::Impl::repairFocus()
{
    // The focus is kept while it lies in a shown window or on the main window, every widget on
    // the way up shown. A drop-down closed with Escape may leave it on the menu bar, a menu or
    // one of its items, which take every key: no accelerator would get through any more.
    const FWidget* focus = FWidget::getFocusWidget();
    bool keep = false;
    for (const FWidget* w = focus; w; w = w->getParentWidget())
    {
        bool menuWidget = w == bar;
        for (const auto& tv : titles)
            menuWidget = menuWidget || w == tv.menu;
        if (menuWidget || !w->isShown())
        {
            keep = false;
            break;
        }
        if (w == main || w->isDialogWidget())
            keep = true;
        if (w == main)
            break;
    }
    // A control that is no tab stop (a button takes the focus on a click) does not keep it.
    if (focus && !focus->acceptFocus() && !focus->isWindowWidget() && focus != main)
        keep = false;
    // An activated window takes the keys: the focus lies inside it.
    FDialog* active = nullptr;
    for (auto& fv : views)
        if (fv.dialog && fv.dialog == FWidget::getActiveWindow() && fv.dialog->isShown())
            active = fv.dialog;
    if (keep && active)
    {
        const FWidget* w = focus;
        while (w && w != active)
            w = w->getParentWidget();
        keep = w == active;
    }
    if (keep)
        return;
    if (active)
    {
        activate(active);
        return;
    }
    FDialog* top = nullptr;
    if (auto* list = finalcut::FVTerm::getWindowList())
    {
        for (auto it = list->rbegin(); it != list->rend() && !top; ++it)
            for (auto& fv : views)
                if (fv.dialog && static_cast<finalcut::FVTerm*>(fv.dialog) == *it &&
                    fv.dialog->isShown())
                    top = fv.dialog;
    }
    if (top)
        activate(top);
    else
        main->setFocus();
}

void TerminalBackend::Impl::returnFocus(FWidget* activeBefore)
{
    for (auto& fv : views)
        if (fv.dialog && fv.dialog == activeBefore && fv.dialog->isShown())
        {
            activate(fv.dialog);
            return;
        }
    repairFocus();
}

// Makes a shown window the active one with the keyboard focus inside it. The toolkit's
// activateDialog does nothing for a window that is already the active one, which leaves the
// focus wherever it was, e.g. in a window just hidden.
void TerminalBackend::Impl::activate(FDialog* dlg)
{
    activateWindow(dlg);
}

void terminal::activateWindow(FDialog* dlg)
{
    dlg->activateDialog();
    // The control the model gives the focus to, where it has one.
    auto* form = dynamic_cast<FormDialog*>(dlg);
    if (FWidget* target = form && form->focusTarget ? form->focusTarget() : nullptr)
    {
        FWidget* before = FWidget::getFocusWidget();
        if (before != target)
        {
            target->setFocus();
            finalcut::FApplication::setKeyboardWidget(target);
            if (before)
                before->redraw();
        }
        dlg->redraw();
        return;
    }
    const FWidget* focus = FWidget::getFocusWidget();
    const FWidget* w = focus;
    while (w && w != dlg)
        w = w->getParentWidget();
    if (w == dlg && focus != dlg && focus->acceptFocus())
        return; // a control of the window has the focus

    if (!dlg->focusFirstChild())
        dlg->setFocus();
    dlg->redraw();
}

} // namespace ui
