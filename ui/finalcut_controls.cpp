// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/finalcut_parts.h"
#include "ui/finalcut_text.h"

#include <algorithm>
#include <stdexcept>

namespace ui
{

namespace
{

finalcut::Align alignment(Align a)
{
    switch (a)
    {
    case Align::Centre:
        return finalcut::Align::Center;
    case Align::Right:
        return finalcut::Align::Right;
    case Align::Left:
        break;
    }
    return finalcut::Align::Left;
}

} // namespace

void FramedBox::onMouseDown(finalcut::FMouseEvent* ev)
{
    if (ev->getButton() == finalcut::MouseButton::Left)
        activateWindowOf(this);
}

void ModelLabel::onMouseDown(finalcut::FMouseEvent* ev)
{
    FLabel::onMouseDown(ev);
    if (ev->getButton() == finalcut::MouseButton::Left)
        activateWindowOf(this);
}

void ModelLineEdit::resetColors()
{
    FLineEdit::resetColors();
    if (isEnabled() && !hasFocus())
    {
        setForegroundColor(idleForeground);
        setBackgroundColor(idleBackground);
    }
}

void ModelLineEdit::onKeyPress(finalcut::FKeyEvent* ev)
{
    if (ev->key() == FKey::Up || ev->key() == FKey::Down)
    {
        ev->accept();
        return;
    }
    TabStop::onKeyPress(ev);
}

void FramedBox::draw()
{
    setColor(getForegroundColor(), getBackgroundColor());
    const FString blank(getWidth(), L' ');
    for (int y = 1; y <= static_cast<int>(getHeight()); ++y)
        print() << FPoint{1, y} << blank;
    finalcut::drawBorder(this, FRect{FPoint{1, 1}, getSize()});
    if (!caption.isEmpty())
        print() << FPoint{2, 1} << caption;
}

void TerminalBackend::Impl::buildControls(FormView& view, FWidget* parent)
{
    const Form& f = *view.model;
    view.controls.reserve(f.controls().size());
    // Frames first: they are the parents of the controls inside them.
    for (const auto& c : f.controls())
        if (c->kind() == ControlKind::Frame && !c->container())
            buildControl(view, *c, parent);
    for (const auto& c : f.controls())
        if (c->kind() == ControlKind::Frame && c->container())
            buildControl(view, *c, viewOf(view, c->container())->box);
    for (const auto& c : f.controls())
    {
        if (c->kind() == ControlKind::Frame)
            continue;
        ControlView* holder = c->container() ? viewOf(view, c->container()) : nullptr;
        buildControl(view, *c, holder && holder->box ? static_cast<FWidget*>(holder->box) : parent);
    }
}

TerminalBackend::Impl::ControlView* TerminalBackend::Impl::viewOf(FormView& fv, const Control* c)
{
    for (auto& cv : fv.controls)
        if (cv.model == c)
            return &cv;
    throw std::logic_error("frame defined after the controls it holds");
}

TerminalBackend::Impl::FormView* TerminalBackend::Impl::viewOfForm(const Form* f)
{
    for (auto& fv : views)
        if (fv.model == f)
            return &fv;
    return nullptr;
}

FWidget* TerminalBackend::Impl::focusable(FormView& fv, const Control* c)
{
    if (!c)
        return nullptr;
    for (auto& cv : fv.controls)
        if (cv.model == c)
        {
            FWidget* w = cv.outer;
            if (w->isShown() && w->isEnabled() && w->acceptFocus())
                return w;
            return nullptr;
        }
    return nullptr;
}

bool TerminalBackend::Impl::applyFocus(FormView& fv)
{
    FWidget* w = focusable(fv, fv.model->focus());
    if (!w)
        return false;
    fv.model->clearFocusRequest();
    FWidget* before = FWidget::getFocusWidget();
    if (before == w)
        return true;
    w->setFocus();
    // The toolkit picks the widget for all the keys read in one go before it hands out the
    // first: the keys after a Tab typed quickly would go to the field it left.
    finalcut::FApplication::setKeyboardWidget(w);
    if (before)
        before->redraw();
    w->redraw();
    return true;
}

bool TerminalBackend::Impl::tab(Form& f, bool backwards)
{
    bool moved = false;
    guarded(
        [&]
        {
            FormView* fv = viewOfForm(&f);
            if (!fv)
                return;
            // From where the focus really is: the toolkit may have moved it on its own (the
            // first control of a window it activated).
            const FWidget* focus = FWidget::getFocusWidget();
            auto at = std::find_if(fv->controls.begin(), fv->controls.end(),
                                   [focus](const ControlView& cv) { return cv.outer == focus; });
            if (at != fv->controls.end())
                forms.focusMoved(*at->model);
            else
                forms.focusMoved(f);
            moved = forms.tab(f, backwards) && applyFocus(*fv);
        });
    return moved;
}

void TerminalBackend::Impl::connectFocus(FormView& fv, ControlView& cv)
{
    Form* form = fv.model;
    Control* control = cv.model;
    auto onTab = [this, form](bool backwards) { return tab(*form, backwards); };
    // The operator's moves only: while the backend shows and hides windows, the toolkit
    // hands the focus back to what a window had before, which is not the model's choice.
    auto onFocused = [this, control]
    {
        if (!syncing && !inSync)
            guarded([&] { forms.focusMoved(*control); });
    };
    if (cv.edit)
    {
        cv.edit->onTab = onTab;
        cv.edit->onFocused = onFocused;
    }
    else if (cv.button)
    {
        cv.button->onTab = onTab;
        cv.button->onFocused = onFocused;
    }
    else if (cv.list)
    {
        cv.list->onTab = onTab;
        cv.list->onFocused = onFocused;
    }
}

void TerminalBackend::Impl::buildControl(FormView& fv, Control& c, FWidget* parent)
{
    const Geometry& g = c.geometry();
    // Control cells are 0-based in the interior; toolkit children are 1-based in the client area.
    const FPoint at{g.left + 1, g.top + 1};
    const FSize size{cells(g.width), cells(g.height)};
    ControlView cv;
    cv.model = &c;
    Control* control = &c;
    switch (c.kind())
    {
    case ControlKind::Label:
        if (c.boxed())
        {
            cv.box = make<FramedBox>(parent);
            cv.box->setGeometry(at, size);
            cv.box->setTopPadding(1);
            cv.box->setLeftPadding(1);
            cv.box->setBottomPadding(1);
            cv.box->setRightPadding(1);
            cv.label = make<ModelLabel>(cv.box);
            // The text stands on the middle row of the interior.
            const int inner = std::max(g.height - 2, 1);
            cv.label->setGeometry(FPoint{1, (inner + 1) / 2}, FSize{cells(g.width - 2), 1});
            cv.outer = cv.box;
        }
        else
        {
            cv.label = make<ModelLabel>(parent);
            cv.label->setGeometry(at, size);
            cv.outer = cv.label;
        }
        break;
    case ControlKind::Frame:
        cv.box = make<FramedBox>(parent);
        cv.box->setGeometry(at, size);
        // Paddings only once the size is set: on a 1x1 widget they make children loop.
        cv.box->setTopPadding(1);
        cv.box->setLeftPadding(1);
        cv.box->setBottomPadding(1);
        cv.box->setRightPadding(1);
        cv.outer = cv.box;
        break;
    case ControlKind::Button:
    {
        // One row plus its shadow, on the middle row of the cell.
        cv.button = make<ModelButton>(parent);
        cv.button->setGeometry(FPoint{g.left + 1, g.top + 1 + (g.height - 1) / 2},
                               FSize{cells(g.width - 1), 1});
        cv.button->addCallback("clicked",
                               [this, control] { fromInput([&] { forms.click(*control); }); });
        cv.outer = cv.button;
        break;
    }
    case ControlKind::FileList:
    {
        cv.list = make<ModelListBox>(parent);
        // The toolkit's list sets its text one blank in from the frame: one column more keeps
        // the design's text width (a name of the cell's width shows whole, without scrolling).
        cv.list->setGeometry(at, FSize{cells(g.width + 1), cells(g.height)});
        ModelListBox* list = cv.list;
        auto select = [this, control, list]
        { control->setListIndex(static_cast<int>(list->currentItem()) - 1); };
        auto click = [this, control, select]
        {
            if (syncing)
                return;
            guarded(
                [&]
                {
                    select();
                    forms.click(*control);
                });
        };
        cv.list->addCallback("row-changed", click);
        cv.list->addCallback("row-selected", click);
        cv.list->addCallback("clicked",
                             [this, control, select]
                             {
                                 if (syncing)
                                     return;
                                 guarded(
                                     [&]
                                     {
                                         select();
                                         forms.doubleClick(*control);
                                     });
                             });
        cv.outer = cv.list;
        break;
    }
    case ControlKind::TextBox:
    {
        cv.edit = make<ModelLineEdit>(parent);
        cv.edit->setGeometry(at, FSize{cells(g.width), 1});
        cv.edit->unsetShadow(); // the shadow would cover the row below
        ModelLineEdit* edit = cv.edit;
        cv.edit->addCallback(
            "changed",
            [this, control, edit]
            {
                if (syncing)
                    return;
                guarded([&]
                        { forms.changeText(*control, toModelText(edit->getText().toWString())); });
            });
        cv.outer = cv.edit;
        break;
    }
    }
    if (!c.tabStop() || c.kind() == ControlKind::Label)
        cv.outer->unsetFocusable();
    connectFocus(fv, cv);
    fv.controls.push_back(std::move(cv));
}

void TerminalBackend::Impl::applyControl(ControlView& cv, bool first)
{
    Control& c = *cv.model;
    const Geometry& g = c.geometry();
    syncing = true;
    switch (c.kind())
    {
    case ControlKind::Label:
        cv.label->setEnable(c.enabled());
        if (cv.box)
        {
            cv.label->setText(labelText(c.caption(), g.width - 2, 1));
            cv.box->setForegroundColor(colour(c.textColour()));
            cv.box->setBackgroundColor(colour(c.backColour()));
        }
        else
        {
            cv.label->setText(labelText(c.caption(), g.width, g.height));
        }
        cv.label->setAlignment(alignment(c.align()));
        cv.label->setForegroundColor(colour(c.textColour()));
        cv.label->setBackgroundColor(colour(c.backColour()));
        break;
    case ControlKind::Frame:
        cv.box->caption = display(c.caption());
        cv.box->setForegroundColor(colour(c.textColour()));
        cv.box->setBackgroundColor(colour(c.backColour()));
        break;
    case ControlKind::Button:
        // The design's colours; a disabled button keeps the theme's grey, which says so.
        cv.button->setText(display(c.caption().empty() ? " " : c.caption()));
        cv.button->setForegroundColor(colour(c.textColour()));
        cv.button->setBackgroundColor(colour(c.backColour()));
        cv.button->setEnable(c.enabled());
        break;
    case ControlKind::FileList:
        cv.list->setEnable(c.enabled());
        if (cv.listed != c.items())
        {
            cv.list->clear();
            for (const auto& item : c.items())
                cv.list->insert(display(item));
            cv.listed = c.items();
        }
        if (c.listIndex() >= 0 && static_cast<int>(cv.list->currentItem()) != c.listIndex() + 1)
            cv.list->setCurrentItem(static_cast<std::size_t>(c.listIndex() + 1));
        break;
    case ControlKind::TextBox:
        // The model's colours without the focus, the theme's with it. Only a text set by the
        // program is written back; the operator's own edit is already there.
        cv.edit->idleForeground = colour(c.textColour());
        cv.edit->idleBackground = colour(c.backColour());
        cv.edit->setEnable(c.enabled()); // also sets the colours
        if (toModelText(cv.edit->getText().toWString()) != c.caption())
            cv.edit->setText(display(c.caption()));
        break;
    }
    // Before the first show only hiding matters: it keeps the widget out of the recursive
    // show. Later a shown control of a hidden window is drawn into that window's own area.
    if (!c.visible())
        cv.outer->hide();
    else if (!first && !cv.outer->isShown())
        cv.outer->show();
    syncing = false;
    c.clearChanged();
}

} // namespace ui
