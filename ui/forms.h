// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The forms model: every window, control and menu of the program as data.
//
// The program's logic reads and writes only this model. A backend draws it and feeds user
// events back through the event entry points at the bottom of `Forms`: the terminal backend on
// the character-mode toolkit, or the headless one of the tests. Backends decide nothing: which
// events are honoured (a disabled item, a disabled title) is decided here.
//
// Positions and sizes are character cells. Top/Left of a form are screen cells; those of a
// control are relative to the interior of its form or of the frame that holds it.
// Colours are numbers of the standard 16-colour text palette (0 black ... 15 bright white).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ui
{

enum class ControlKind
{
    Label,
    Frame,
    Button,
    FileList,
    TextBox, // one line of text the operator edits; the caption holds the text
};

enum class Align
{
    Left,
    Centre,
    Right,
};

enum class WindowState
{
    Normal,
    Minimised,
    Maximised,
};

// Message box types and answers of the forms toolkit. A type is the sum of its buttons (0 OK,
// 4 Yes and No), its icon (16, 48, 64) and the default button (0 the first, 256 the second).
namespace box
{
constexpr int critical = 16;       // critical icon, OK
constexpr int criticalYesNo = 20;  // critical icon, Yes and No
constexpr int exclamation = 48;    // exclamation icon, OK
constexpr int information = 64;    // information icon, OK
constexpr int defaultSecond = 256; // added to a type: the second button (No) is the default
constexpr int buttonsOf(int type)
{
    return type & 0x0F;
}
constexpr int iconOf(int type)
{
    return type & 0xF0;
}
constexpr bool isYesNo(int type)
{
    return buttonsOf(type) == 4;
}
constexpr bool defaultsToSecond(int type)
{
    return (type & defaultSecond) != 0;
}
constexpr int answerOk = 1;
constexpr int answerYes = 6;
constexpr int answerNo = 7;
} // namespace box

// Key codes of key-down events (the toolkit's virtual key numbers).
namespace key
{
constexpr int left = 37;
constexpr int up = 38;
constexpr int right = 39;
constexpr int down = 40;
constexpr int f1 = 112;
constexpr int f3 = 114;
constexpr int f5 = 116;
constexpr int f8 = 119;
} // namespace key

// The key bound to a menu item: Ctrl with a letter, or a function key.
struct Shortcut
{
    enum class Kind
    {
        None,
        Ctrl,
        Function,
    };
    Kind kind = Kind::None;
    char letter = 0;  // upper case, for Ctrl
    int function = 0; // 1 ... 12, for Function

    static constexpr Shortcut ctrl(char c) { return {Kind::Ctrl, c, 0}; }
    static constexpr Shortcut fn(int n) { return {Kind::Function, 0, n}; }
    constexpr bool operator==(const Shortcut& o) const
    {
        return kind == o.kind && letter == o.letter && function == o.function;
    }
};

// ---- Typed names ----
// The program declares each of its forms, controls, menu titles and menu items once as a
// constant of these types, carrying the design's name, and builds and addresses the model
// through them: a misspelt constant does not compile. What cannot be checked by the compiler
// (an index computed at run time, a constant the design never built) fails at the lookup
// with UnknownName, which names what was asked for.

struct FormId
{
    const char* name;
};

struct ControlId
{
    FormId form;
    const char* name;
    int index = -1; // element of an indexed group, -1 when single
};

struct TitleId
{
    const char* object;
};

struct ItemId
{
    const char* array;
    int index;
};

// A form, control, title or item the model does not hold. A fault of the program, not of the
// station: nothing handles it, and the program ends with its message.
class UnknownName : public std::out_of_range
{
  public:
    using std::out_of_range::out_of_range;
};

class Forms;
class Form;

// Every property setter marks the element changed, so a backend redraws only what changed.
class Element
{
  public:
    bool changed() const { return changed_; }
    void clearChanged() { changed_ = false; }

  protected:
    void touch() { changed_ = true; }
    // Sets a property; a real change marks the element changed.
    template <typename T, typename V> void assign(T& field, const V& value)
    {
        if (!(field == value))
        {
            field = value;
            touch();
        }
    }

  private:
    bool changed_ = true;
};

struct Geometry
{
    int top = 0;
    int left = 0;
    int height = 1;
    int width = 1;
};

class Control : public Element
{
  public:
    Control(Form& form, ControlKind kind, std::string name, int index, Control* container,
            Geometry geometry);

    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; } // element of an indexed group, -1 when single
    Form& form() const { return form_; }
    Control* container() const { return container_; } // frame holding it, or null
    const Geometry& geometry() const { return geometry_; }

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    int backColour() const { return backColour_; }
    void setBackColour(int c);
    int textColour() const { return textColour_; }
    void setTextColour(int c);
    Align align() const { return align_; }
    void setAlign(Align a);
    // A label drawn inside a single-line box of its own.
    bool boxed() const { return boxed_; }
    void setBoxed(bool b);
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool t) { tabStop_ = t; }

    // File list: name pattern, items as listed, selected index (-1 none).
    const std::string& pattern() const { return pattern_; }
    void setPattern(const std::string& p);
    const std::vector<std::string>& items() const { return items_; }
    void setItems(std::vector<std::string> items);
    int listIndex() const { return listIndex_; }
    void setListIndex(int i);

    // Handlers: click (button, list), double click (list), text changed by the operator (text
    // box; the caption holds the new text).
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void()> onChange;

  private:
    Form& form_;
    ControlKind kind_;
    std::string name_;
    int index_;
    Control* container_;
    Geometry geometry_;
    std::string caption_;
    bool visible_ = true;
    bool enabled_ = true;
    int backColour_ = 7;
    int textColour_ = 0;
    Align align_ = Align::Left;
    bool boxed_ = false;
    bool tabStop_ = true;
    std::string pattern_;
    std::vector<std::string> items_;
    int listIndex_ = -1;
};

class Form : public Element
{
  public:
    Form(Forms& forms, std::string name, Geometry geometry);

    const std::string& name() const { return name_; }
    Forms& forms() const { return forms_; }

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& text);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool loaded() const { return loaded_; }
    void setLoaded(bool l);

    int top() const { return geometry_.top; }
    int left() const { return geometry_.left; }
    int height() const { return geometry_.height; }
    int width() const { return geometry_.width; }
    void setTop(int t);
    void setLeft(int l);
    // Moved by the operator (the backend reports where the window now stands).
    void movedTo(int top, int left);

    WindowState windowState() const { return state_; }
    // Minimised, the window's title bar goes to a place of its own on the bottom rows of the
    // screen (Forms::minimisedPlace), where no other minimised title stands; restored, the
    // window goes back to where it stood before.
    void setWindowState(WindowState s);
    // Where the window stands when it is not minimised: top() and left() but while minimised.
    int restoredTop() const { return state_ == WindowState::Minimised ? restoreTop_ : top(); }
    int restoredLeft() const { return state_ == WindowState::Minimised ? restoreLeft_ : left(); }

    int backColour() const { return backColour_; }
    void setBackColour(int c);
    int textColour() const { return textColour_; }
    void setTextColour(int c);

    // Frame decorations, fixed at design time.
    bool framed = true;
    bool closeBox = true;
    bool minimiseButton = true;
    bool maximiseButton = false;

    Control& add(ControlKind kind, const std::string& name, int index, Geometry g,
                 Control* container = nullptr);
    // Adds a control of this form; its id must name this form.
    Control& add(ControlKind kind, const ControlId& id, Geometry g, Control* container = nullptr);
    Control& control(const std::string& name, int index = -1) const;
    Control& control(const ControlId& id) const;
    Control* findControl(const std::string& name, int index = -1) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // ---- Keyboard focus ----
    // The tab stops in the order Tab walks them: every text box and file list in reading order
    // (row by row, left to right, by their places on the form), then the buttons in the same
    // order. A tab stop is a text box, file list or button marked as one that is enabled and
    // shown, in shown frames.
    std::vector<Control*> tabOrder() const;
    // The control that takes the keys while the form is the active window; null for the form
    // itself. The operator's moves come from the backend (Forms::focusMoved, Forms::tab).
    Control* focus() const { return focus_; }
    // The program moves the focus: the backend carries it out while the form is the active
    // window, at once when it already is, else when it becomes it.
    void setFocus(Control& c);
    // The first tab stop takes the focus (none when the form has none).
    void focusFirst();
    // A move by the program that the backend has not carried out yet.
    bool focusRequested() const { return focusRequested_; }
    void clearFocusRequest() { focusRequested_ = false; }

    // Key-down: key code and shift state. Close request: return true to cancel the unload.
    std::function<void(int keyCode, int shift)> onKeyDown;
    std::function<bool()> onCloseRequest;

  private:
    Forms& forms_;
    std::string name_;
    Geometry geometry_;
    std::string caption_;
    bool visible_ = false;
    bool loaded_ = true;
    WindowState state_ = WindowState::Normal;
    int restoreTop_ = 0;
    int restoreLeft_ = 0;
    int backColour_ = 7;
    int textColour_ = 0;
    std::vector<std::unique_ptr<Control>> controls_;
    // The controls by name and index: the program looks them up at every refresh.
    std::map<std::pair<std::string, int>, Control*> byName_;
    Control* focus_ = nullptr;
    bool focusRequested_ = false;
    friend class Forms;
};

class MenuTitle;

class MenuItem : public Element
{
  public:
    MenuItem(MenuTitle& title, std::string arrayName, int index, std::string text,
             std::string shortcutText, Shortcut shortcut);

    MenuTitle& title() const { return title_; }
    const std::string& arrayName() const { return arrayName_; }
    int index() const { return index_; }
    // Caption without the shortcut text, the shortcut text, and the whole caption as the
    // design holds it: text, one tab, shortcut text.
    const std::string& text() const { return text_; }
    const std::string& shortcutText() const { return shortcutText_; }
    std::string caption() const;
    const Shortcut& shortcut() const { return shortcut_; }

    bool checked() const { return checked_; }
    void setChecked(bool c);
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool visible() const { return visible_; }
    ItemId id() const { return {arrayName_.c_str(), index_}; }
    // The item shows a check mark when checked (fixed at design time); the others have no
    // check column.
    bool checkable = false;

    // Handler of this item; an item without one runs its array's handler.
    std::function<void()> onClick;

  private:
    MenuTitle& title_;
    std::string arrayName_;
    int index_;
    std::string text_;
    std::string shortcutText_;
    Shortcut shortcut_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

// An indexed menu item array: items share one handler that receives the item number.
struct MenuArray
{
    std::string name;
    std::function<void(int index)> onClick;
};

class MenuTitle : public Element
{
  public:
    MenuTitle(Forms& forms, std::string object, std::string caption);

    const std::string& object() const { return object_; }   // e.g. "MenuFichierP"
    const std::string& caption() const { return caption_; } // e.g. "&File"
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);

    // Adds an item at the end. An array name and index already used is a logic_error.
    MenuItem& addItem(const std::string& arrayName, int index, const std::string& text,
                      const std::string& shortcutText = "", Shortcut shortcut = {});
    MenuItem& addItem(ItemId id, const std::string& text, const std::string& shortcutText = "",
                      Shortcut shortcut = {});
    // Items in display order (several arrays may share one title).
    const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }

  private:
    Forms& forms_;
    std::string object_;
    std::string caption_;
    bool enabled_ = true;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

// Modal boxes, answered by the backend: the real toolkit, or a test's script.
class Dialogs
{
  public:
    virtual ~Dialogs() = default;
    // Text lines are separated by a carriage return alone. Returns the button pressed.
    virtual int messageBox(const std::string& text, int type, const std::string& title) = 0;
    // Returns the text entered, empty on Cancel.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
};

class Forms
{
  public:
    Forms() = default;
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Lookups of a name the model does not hold throw UnknownName.
    Form& addForm(const std::string& name, Geometry g);
    Form& addForm(FormId id, Geometry g) { return addForm(id.name, g); }
    Form& form(const std::string& name) const;
    Form& form(FormId id) const { return form(id.name); }
    Control& control(const ControlId& id) const { return form(id.form).control(id); }
    const std::vector<std::unique_ptr<Form>>& forms() const { return forms_; }

    MenuTitle& addTitle(const std::string& object, const std::string& caption);
    MenuTitle& addTitle(TitleId id, const std::string& caption)
    {
        return addTitle(id.object, caption);
    }
    MenuTitle& title(const std::string& object) const;
    MenuTitle& title(TitleId id) const { return title(id.object); }
    const std::vector<std::unique_ptr<MenuTitle>>& titles() const { return titles_; }
    // The handler of an item array that has items; an array without any is UnknownName.
    MenuArray& menu(const std::string& arrayName);
    MenuItem& item(const std::string& arrayName, int index) const;
    MenuItem& item(ItemId id) const { return item(id.array, id.index); }
    // Null when there is no such item. Items added at any time are found.
    MenuItem* findItem(const std::string& arrayName, int index) const;
    MenuItem* findItem(ItemId id) const { return findItem(id.array, id.index); }

    // Screen size in cells, and the toolkit's screen colour panel (entry -> colour).
    int screenWidth = 80;
    int screenHeight = 25;
    // The smallest screen every window of the design fits on.
    static constexpr int designWidth = 80;
    static constexpr int designHeight = 25;
    bool screenTooSmall() const { return screenWidth < designWidth || screenHeight < designHeight; }
    // Top and left of the title bar of `f` minimised: on the screen's bottom row, the first
    // stretch from the left as wide as the window where no title of another shown, minimised
    // window stands; the row above when the row has none, and so on up to the row below the
    // menu bar (then the bottom row's left end).
    std::pair<int, int> minimisedPlace(const Form& f) const;
    void setScreenColour(int entry, int colour);
    const std::map<int, int>& screenColours() const { return screenColours_; }

    // Number of loaded forms, as the event pump reports it.
    int loadedFormCount() const;

    // Modal boxes, through the backend.
    void setDialogs(Dialogs* d) { dialogs_ = d; }
    int messageBox(const std::string& text, int type, const std::string& title);
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText);
    bool inModalBox() const { return modalDepth_ > 0; }

    // Called before any menu title drops down.
    std::function<void()> beforeMenuOpen;
    // Called after the screen changed its size (the forms keep their places).
    std::function<void()> onScreenResize;
    // Every handler runs through this guard (the program catches its failures there).
    std::function<void(const std::function<void()>&)> handlerGuard;
    // Called regularly (several times a second) while an open menu, a modal box or a wait
    // of the event pump holds the loop, where the idle step does not run: what must not wait
    // for the operator goes on there. Never called within itself.
    std::function<void()> whileHeld;

    // ---- Event entry points, called by a backend ----
    // While a message box or an input box is open none of them acts: the box is modal.
    // A menu title is opened (clicked, access letter, menu key): the pause hook runs.
    void openTitle(MenuTitle& t);
    // An item is chosen from an open menu; honoured when its title and the item are enabled.
    bool chooseItem(MenuItem& item);
    // A shortcut key; honoured like a chosen item. Returns whether an item took it.
    bool pressShortcut(const Shortcut& s);
    // A command button or file list click; honoured when the control is enabled and visible
    // and its form is shown.
    bool click(Control& c);
    bool doubleClick(Control& c);
    // The operator changed the text of a text box: honoured like a click; the caption takes
    // the text, then onChange runs.
    bool changeText(Control& c, const std::string& text);
    // A key-down in a form (the form is active).
    void keyDown(Form& f, int keyCode, int shift = 0);
    // Tab, or Shift+Tab (backwards), in a form: the focus goes to the next tab stop of its
    // tabOrder, after the last one back to the first; from the form itself (or a control that
    // is no tab stop any more) to the first, backwards to the last. Returns the control that
    // has the focus then, null when the form has no tab stop.
    Control* tab(Form& f, bool backwards = false);
    // The operator put the focus on a control (a click on it, the toolkit's own move), or on
    // the form itself.
    void focusMoved(Control& c);
    void focusMoved(Form& f);
    // The close box or close command of a form. Returns true when the form was unloaded.
    bool requestClose(Form& f);
    // The screen's size in cells, at start and after every change; also behind a box.
    void screenResized(int width, int height);
    // A turn of the loop while a menu is open, a modal box or a wait holds it: runs whileHeld
    // through the handler guard, unless it is running already (a box it opened holds the loop).
    void held();

  private:
    friend class MenuTitle;
    void indexItem(MenuItem& item);
    void run(const std::function<void()>& handler);

    std::vector<std::unique_ptr<Form>> forms_;
    std::vector<std::unique_ptr<MenuTitle>> titles_;
    std::map<std::string, MenuArray> arrays_;
    std::map<std::pair<std::string, int>, MenuItem*> itemIndex_;
    std::map<int, int> screenColours_;
    Dialogs* dialogs_ = nullptr;
    int modalDepth_ = 0;
    bool holding_ = false;
};

} // namespace ui
