// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/forms.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ui
{

// ---- Control ----

Control::Control(Form& form, ControlKind kind, std::string name, int index, Control* container,
                 Geometry geometry)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index), container_(container),
      geometry_(geometry)
{
}

void Control::setCaption(const std::string& text)
{
    assign(caption_, text);
}

void Control::setVisible(bool v)
{
    assign(visible_, v);
}

void Control::setEnabled(bool e)
{
    assign(enabled_, e);
}

void Control::setBackColour(int c)
{
    assign(backColour_, c);
}

void Control::setTextColour(int c)
{
    assign(textColour_, c);
}

void Control::setAlign(Align a)
{
    assign(align_, a);
}

void Control::setBoxed(bool b)
{
    assign(boxed_, b);
}

void Control::setPattern(const std::string& p)
{
    assign(pattern_, p);
}

// A selection past the end of the new list drops to -1, while a lower one keeps its number even if
// another item now stands there. With index 4 selected, a list of three items gives -1; index 1
// would stay 1.
void Control::setItems(std::vector<std::string> items)
{
    items_ = std::move(items);
    if (listIndex_ >= static_cast<int>(items_.size()))
        listIndex_ = -1;
    touch();
}

// Any index outside the list becomes -1, so on an empty list every value does. The list has to be
// filled before an entry is selected. Setting the index it already has does not touch the control.
void Control::setListIndex(int i)
{
    if (i < -1 || i >= static_cast<int>(items_.size()))
        i = -1;
    if (listIndex_ != i)
    {
        listIndex_ = i;
        touch();
    }
}

// ---- Form ----

Form::Form(Forms& forms, std::string name, Geometry geometry)
    : forms_(forms), name_(std::move(name)), geometry_(geometry)
{
}

void Form::setCaption(const std::string& text)
{
    assign(caption_, text);
}

void Form::setVisible(bool v)
{
    assign(visible_, v);
}

void Form::setLoaded(bool l)
{
    assign(loaded_, l);
}

void Form::setTop(int t)
{
    assign(geometry_.top, t);
}

void Form::setLeft(int l)
{
    assign(geometry_.left, l);
}

// The restore position is left alone, so a window dragged while minimised still returns to where
// it stood before it was minimised.
void Form::movedTo(int top, int left)
{
    // The backend already shows the window there: record it without asking for a redraw.
    geometry_.top = top;
    geometry_.left = left;
}

void Form::setWindowState(WindowState s)
{
    // Minimising twice must not get past this line: the second call would save the minimised place
    // as the restore position, and the original one would be lost.
    if (s == state_)
        return;
    if (s == WindowState::Minimised)
    {
        restoreTop_ = geometry_.top;
        restoreLeft_ = geometry_.left;
        // The place is worked out once, when the form is minimised. Forms minimised later look for
        // room around it, and nothing here moves it when another one is restored.
        const std::pair<int, int> place = forms_.minimisedPlace(*this);
        assign(geometry_.top, place.first);
        assign(geometry_.left, place.second);
    }
    else if (state_ == WindowState::Minimised)
    {
        assign(geometry_.top, restoreTop_);
        assign(geometry_.left, restoreLeft_);
    }
    assign(state_, s);
}

void Form::setBackColour(int c)
{
    assign(backColour_, c);
}

void Form::setTextColour(int c)
{
    assign(textColour_, c);
}

namespace
{

// A control inside a hidden frame may still be marked visible itself, so the whole container chain
// is checked. Without that, Tab could put the focus on something that is not on the screen.
bool isTabStop(const Control& c)
{
    if (c.kind() != ControlKind::TextBox && c.kind() != ControlKind::FileList &&
        c.kind() != ControlKind::Button)
        return false;
    if (!c.tabStop() || !c.enabled())
        return false;
    for (const Control* w = &c; w; w = w->container())
        if (!w->visible())
            return false;
    return true;
}

// Row and column of a control on its form: a frame's interior starts one cell in.
std::pair<int, int> placeOnForm(const Control& c)
{
    // Geometry is relative to the container, so each enclosing frame adds its own position plus
    // one cell. A control at row 2, column 3 in a frame at row 5, column 10 stands at row 8,
    // column 14 of the form.
    int top = c.geometry().top;
    int left = c.geometry().left;
    for (const Control* f = c.container(); f; f = f->container())
    {
        top += f->geometry().top + 1;
        left += f->geometry().left + 1;
    }
    return {top, left};
}

} // namespace

// The order is built anew on each call, so it follows controls that were shown, hidden, enabled or
// moved since the last one. The pointers stay owned by the form.
std::vector<Control*> Form::tabOrder() const
{
    std::vector<Control*> order;
    for (const auto& c : controls_)
        if (isTabStop(*c))
            order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b)
                     {
                         const bool aButton = a->kind() == ControlKind::Button;
                         const bool bButton = b->kind() == ControlKind::Button;
                         // Buttons come after all other stops wherever they stand; within each
                         // group the order is by row, then column. Controls at the same place keep
                         // the order they were added in, thanks to the stable sort.
                         if (aButton != bButton)
                             return bButton;
                         return placeOnForm(*a) < placeOnForm(*b);
                     });
    return order;
}

// This records a wish of the program: the backend's syncForm moves the keyboard focus later, once
// the window is active and no box is open. Forms::focusMoved is the opposite direction and raises
// no request.
void Form::setFocus(Control& c)
{
    if (&c.form() != this)
        throw std::logic_error("focus on control " + c.name() + " of another form than " + name_);
    focus_ = &c;
    focusRequested_ = true;
}

void Form::focusFirst()
{
    // With no tab stop on the form, the focus stays as it was and no request is raised.
    const auto order = tabOrder();
    if (!order.empty())
        setFocus(*order.front());
}

// A control is identified by name and index together, so the members of a control array share a
// name. A repeated pair throws before anything is stored.
Control& Form::add(ControlKind kind, const std::string& name, int index, Geometry g,
                   Control* container)
{
    if (findControl(name, index))
        throw std::logic_error("control defined twice: " + name);
    // Each control is allocated on its own, so its address survives growth of the vector. The name
    // index, container pointers and references already handed out depend on that.
    controls_.push_back(std::make_unique<Control>(*this, kind, name, index, container, g));
    byName_.emplace(std::make_pair(name, index), controls_.back().get());
    return *controls_.back();
}

// The id carries the name of its form, which catches a control being added to the wrong one before
// the name is looked up.
Control& Form::add(ControlKind kind, const ControlId& id, Geometry g, Control* container)
{
    if (name_ != id.form.name)
        throw std::logic_error(std::string("control ") + id.name + " of " + id.form.name +
                               " added to " + name_);
    return add(kind, id.name, id.index, g, container);
}

Control* Form::findControl(const std::string& name, int index) const
{
    const auto it = byName_.find(std::make_pair(name, index));
    return it == byName_.end() ? nullptr : it->second;
}

// Use this where the control must exist, and findControl where null is an acceptable answer. The
// message shows the index only when it is 0 or more, so a negative one reads as a plain name.
Control& Form::control(const std::string& name, int index) const
{
    Control* c = findControl(name, index);
    if (!c)
        throw UnknownName("no control " + name +
                          (index >= 0 ? "(" + std::to_string(index) + ")" : "") + " in " + name_);
    return *c;
}

Control& Form::control(const ControlId& id) const
{
    if (name_ != id.form.name)
        throw UnknownName(std::string("no control ") + id.name + " of " + id.form.name + " in " +
                          name_);
    return control(id.name, id.index);
}

// ---- Menus ----

MenuItem::MenuItem(MenuTitle& title, std::string arrayName, int index, std::string text,
                   std::string shortcutText, Shortcut shortcut)
    : title_(title), arrayName_(std::move(arrayName)), index_(index), text_(std::move(text)),
      shortcutText_(std::move(shortcutText)), shortcut_(shortcut)
{
}

// The tab character separates the text from the shortcut; an item without shortcut text gets no
// trailing tab.
std::string MenuItem::caption() const
{
    return shortcutText_.empty() ? text_ : text_ + "\t" + shortcutText_;
}

void MenuItem::setChecked(bool c)
{
    assign(checked_, c);
}

void MenuItem::setEnabled(bool e)
{
    assign(enabled_, e);
}

MenuTitle::MenuTitle(Forms& forms, std::string object, std::string caption)
    : forms_(forms), object_(std::move(object)), caption_(std::move(caption))
{
}

void MenuTitle::setEnabled(bool e)
{
    assign(enabled_, e);
}

MenuItem& MenuTitle::addItem(const std::string& arrayName, int index, const std::string& text,
                             const std::string& shortcutText, Shortcut shortcut)
{
    // The check runs over the items of all titles, not just this one, because handlers and lookups
    // find an item by array name and index alone.
    if (forms_.findItem(arrayName, index))
        throw std::logic_error("menu item defined twice: " + arrayName + "(" +
                               std::to_string(index) + ")");
    items_.push_back(
        std::make_unique<MenuItem>(*this, arrayName, index, text, shortcutText, shortcut));
    // Without this entry, findItem and Forms::menu would not see the item, although it stands in
    // the title's list.
    forms_.indexItem(*items_.back());
    return *items_.back();
}

MenuItem& MenuTitle::addItem(ItemId id, const std::string& text, const std::string& shortcutText,
                             Shortcut shortcut)
{
    return addItem(id.array, id.index, text, shortcutText, shortcut);
}

// ---- Forms ----

Form& Forms::addForm(const std::string& name, Geometry g)
{
    forms_.push_back(std::make_unique<Form>(*this, name, g));
    return *forms_.back();
}

Form& Forms::form(const std::string& name) const
{
    for (const auto& f : forms_)
        if (f->name() == name)
            return *f;
    throw UnknownName("no form " + name);
}

MenuTitle& Forms::addTitle(const std::string& object, const std::string& caption)
{
    titles_.push_back(std::make_unique<MenuTitle>(*this, object, caption));
    return *titles_.back();
}

MenuTitle& Forms::title(const std::string& object) const
{
    for (const auto& t : titles_)
        if (t->object() == object)
            return *t;
    throw UnknownName("no menu title " + object);
}

// Items must be added before their array is asked for. The handler set on the returned entry
// serves all items of that name which have no onClick of their own.
MenuArray& Forms::menu(const std::string& arrayName)
{
    // An array exists through its items: a handler for a name no item has would never run.
    const auto first = itemIndex_.lower_bound({arrayName, std::numeric_limits<int>::min()});
    // Keys sort by name, then index, so the search from the lowest int lands on the first item of
    // the array, negative indexes included. If there is none it lands on the next name or the end,
    // hence the comparison of names.
    if (first == itemIndex_.end() || first->first.first != arrayName)
        throw UnknownName("no menu item array " + arrayName);
    MenuArray& a = arrays_[arrayName];
    a.name = arrayName;
    return a;
}

void Forms::indexItem(MenuItem& item)
{
    itemIndex_[{item.arrayName(), item.index()}] = &item;
}

MenuItem* Forms::findItem(const std::string& arrayName, int index) const
{
    auto it = itemIndex_.find({arrayName, index});
    return it == itemIndex_.end() ? nullptr : it->second;
}

MenuItem& Forms::item(const std::string& arrayName, int index) const
{
    MenuItem* i = findItem(arrayName, index);
    if (!i)
        throw UnknownName("no menu item " + arrayName + "(" + std::to_string(index) + ")");
    return *i;
}

// Finds a free stretch for the title of a minimised window, from the bottom row upwards and from
// the left in each row. Row 0 is never used, as the menu bar is there. The form itself is skipped,
// so its own old place does not block it.
std::pair<int, int> Forms::minimisedPlace(const Form& f) const
{
    const int width = std::max(1, f.width());
    for (int row = screenHeight - 1; row >= 1; --row)
    {
        // The titles standing on this row, as column spans.
        std::vector<std::pair<int, int>> taken;
        for (const auto& other : forms_)
            if (other.get() != &f && other->visible() &&
                other->windowState() == WindowState::Minimised && other->top() == row)
                taken.emplace_back(other->left(), other->left() + other->width());
        std::sort(taken.begin(), taken.end());
        int left = 0;
        for (const auto& span : taken)
        {
            // The spans are sorted by left edge, so the first gap wide enough ends the search. For
            // width 20 with columns 0 to 20 and 30 to 50 taken, the gap at 20 is too narrow and
            // left ends at 50, which fits a screen of 80.
            if (span.first >= left + width)
                break;
            // Taking the larger value keeps left from moving back when a short span lies inside a
            // longer one.
            left = std::max(left, span.second);
        }
        if (left + width <= screenWidth)
            return {row, left};
    }
    // No row has room, or the form is wider than the screen: it goes to the bottom left corner and
    // may cover other titles.
    return {screenHeight - 1, 0};
}

void Forms::setScreenColour(int entry, int colour)
{
    screenColours_[entry] = colour;
}

int Forms::loadedFormCount() const
{
    int n = 0;
    for (const auto& f : forms_)
        if (f->loaded())
            ++n;
    return n;
}

int Forms::messageBox(const std::string& text, int type, const std::string& title)
{
    if (!dialogs_)
        throw std::logic_error("no dialog backend for message box: " + text);
    // A depth rather than a flag, so that a box opened while another is up does not end the outer
    // one's count when it closes. Leave lowers it on every way out, also when the backend throws.
    ++modalDepth_;
    struct Leave
    {
        int& d;
        ~Leave() { --d; }
    } leave{modalDepth_};
    return dialogs_->messageBox(text, type, title);
}

std::string Forms::inputBox(const std::string& prompt, const std::string& title,
                            const std::string& defaultText)
{
    if (!dialogs_)
        throw std::logic_error("no dialog backend for input box: " + prompt);
    ++modalDepth_;
    struct Leave
    {
        int& d;
        ~Leave() { --d; }
    } leave{modalDepth_};
    return dialogs_->inputBox(prompt, title, defaultText);
}

// All handlers of the forms, controls and menus start here, so a handlerGuard sees each of them.
// An unset handler is ignored, which lets callers pass one without checking it.
void Forms::run(const std::function<void()>& handler)
{
    if (!handler)
        return;
    if (handlerGuard)
        handlerGuard(handler);
    else
        handler();
}

void Forms::screenResized(int width, int height)
{
    if (width == screenWidth && height == screenHeight)
        return;
    // The size is stored before the handler runs, so that a handler which minimises a form gets a
    // place computed for the new screen.
    screenWidth = width;
    screenHeight = height;
    run(onScreenResize);
}

void Forms::held()
{
    // A step may lead back into this method, for instance by waiting itself; holding_ stops it
    // from starting a second step inside the first. Leave clears the flag even if the step throws,
    // or no further step would ever run.
    if (!whileHeld || holding_)
        return;
    holding_ = true;
    struct Leave
    {
        bool& h;
        ~Leave() { h = false; }
    } leave{holding_};
    auto step = whileHeld; // the step may replace itself
    run(step);
}

void Forms::openTitle(MenuTitle& t)
{
    if (!t.enabled() || inModalBox())
        return;
    run(beforeMenuOpen);
}

// The item's own onClick wins over the one of its array. True means that the choice was accepted,
// even if neither handler is set; false means that the title or item was not available or a box
// was open.
bool Forms::chooseItem(MenuItem& item)
{
    if (!item.title().enabled() || !item.enabled() || !item.visible() || inModalBox())
        return false;
    if (item.onClick)
    {
        auto handler = item.onClick; // the handler may replace itself
        run(handler);
        return true;
    }
    // A plain find, since operator[] would create an empty entry for every array that has no
    // handler.
    const auto a = arrays_.find(item.arrayName());
    if (a != arrays_.end() && a->second.onClick)
    {
        const int index = item.index();
        auto handler = a->second.onClick;
        run([handler, index] { handler(index); });
    }
    return true;
}

bool Forms::pressShortcut(const Shortcut& s)
{
    if (s.kind == Shortcut::Kind::None || inModalBox())
        return false;
    // The first item with the shortcut decides. If it is disabled or hidden the result is false,
    // and later items with the same shortcut are not tried.
    for (const auto& t : titles_)
        for (const auto& i : t->items())
            if (i->shortcut() == s)
                return chooseItem(*i);
    return false;
}

bool Forms::click(Control& c)
{
    if (!c.enabled() || !c.visible() || !c.form().visible() || !c.onClick || inModalBox())
        return false;
    run(c.onClick);
    return true;
}

bool Forms::doubleClick(Control& c)
{
    if (!c.enabled() || !c.visible() || !c.form().visible() || !c.onDoubleClick || inModalBox())
        return false;
    run(c.onDoubleClick);
    return true;
}

bool Forms::changeText(Control& c, const std::string& text)
{
    if (c.kind() != ControlKind::TextBox || !c.enabled() || !c.visible() || !c.form().visible() ||
        inModalBox())
        return false;
    // The text is stored first, so onChange reads the new caption. The result is true even without
    // an onChange, because the model did take the text.
    c.setCaption(text);
    if (c.onChange)
        run(c.onChange);
    return true;
}

// Moves the model's focus to the next or previous tab stop and returns it, wrapping round at both
// ends. While a box is open the focus stays put; a form with no tab stop gives null.
Control* Forms::tab(Form& f, bool backwards)
{
    if (inModalBox())
        return f.focus_;
    const auto order = f.tabOrder();
    if (order.empty())
        return nullptr;
    const auto at = std::find(order.begin(), order.end(), f.focus_);
    const std::size_t n = order.size();
    std::size_t next = 0;
    // The focus may be unset or on a control that is no longer a stop, such as one just disabled.
    // Tab then enters at the first stop, and backwards at the last.
    if (at == order.end())
        next = backwards ? n - 1 : 0;
    else
    {
        const auto i = static_cast<std::size_t>(at - order.begin());
        // Adding n before subtracting 1 keeps the unsigned index from going below zero: from stop
        // 0 of 3 backwards, (0 + 3 - 1) % 3 gives 2.
        next = backwards ? (i + n - 1) % n : (i + 1) % n;
    }
    f.setFocus(*order[next]);
    return order[next];
}

// Records where the focus already is. Going through setFocus would raise a request, and the next
// sync would act on a move that has been made.
void Forms::focusMoved(Control& c)
{
    c.form().focus_ = &c;
}

void Forms::focusMoved(Form& f)
{
    f.focus_ = nullptr;
}

void Forms::keyDown(Form& f, int keyCode, int shift)
{
    if (!f.visible() || !f.onKeyDown || inModalBox())
        return;
    // A copy is run, so the handler may replace or clear onKeyDown while it is executing.
    auto handler = f.onKeyDown;
    run([handler, keyCode, shift] { handler(keyCode, shift); });
}

// The handler returns true to keep the form open; a form without one closes. Closing only hides
// the form and marks it as not loaded: the object stays in the list, and references to it remain
// valid.
bool Forms::requestClose(Form& f)
{
    if (inModalBox())
        return false;
    bool cancel = false;
    if (f.onCloseRequest)
    {
        auto handler = f.onCloseRequest;
        // cancel is captured by reference and read right after, so a handlerGuard has to finish
        // the call before it returns.
        run([&cancel, handler] { cancel = handler(); });
    }
    if (!cancel)
    {
        f.setVisible(false);
        f.setLoaded(false);
    }
    return !cancel;
}

} // namespace ui
