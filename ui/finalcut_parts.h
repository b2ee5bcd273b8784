// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inside the terminal backend: the widget classes and the backend's state, shared by its
// parts. Each part holds one kind of widget: menus (finalcut_menus.cpp), windows
// (finalcut_windows.cpp), labels, frames, buttons and the file list (finalcut_controls.cpp),
// the message and input boxes (finalcut_boxes.cpp), the loop and the signals
// (finalcut_loop.cpp); finalcut_backend.cpp starts and ends it. Included by those files only.
#include "ui/finalcut_backend.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <final/final.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui
{

namespace terminal
{

using finalcut::FButton;
using finalcut::FCheckMenuItem;
using finalcut::FColor;
using finalcut::FDialog;
using finalcut::FKey;
using finalcut::FLabel;
using finalcut::FListBox;
using finalcut::FMenu;
using finalcut::FMenuBar;
using finalcut::FPoint;
using finalcut::FRect;
using finalcut::FSize;
using finalcut::FString;
using finalcut::FWidget;

// ---- Texts, colours, sizes (finalcut_backend.cpp) ----

FString display(const std::string& modelText);
// Colour numbers of the model are the 16-colour text palette, which is FColor 0 ... 15.
FColor colour(int n);
// A size in cells, at least 1.
std::size_t cells(int n);

// ---- Signals (finalcut_loop.cpp) ----

// The first termination signal that arrived (0: none), read at every loop turn.
extern std::atomic<int> terminationSignal;
// installSignalHandlers was called: the handlers are installed again once the toolkit has
// put its own in place while it takes the terminal.
extern std::atomic<bool> signalHandlersWanted;
void setTerminationHandlers();
// The program-fault handlers of installFaultHandlers, installed again for the same reason.
void setFaultHandlers();

// ---- Widgets ----

// The application: one loop turn calls `onTurn`.
class App : public finalcut::FApplication
{
  public:
    App(const int& argc, char* argv[]) : FApplication(argc, argv) {}
    std::function<void()> onTurn;
    static unsigned modalBoxes() { return getModalDialogCounter(); }
    void flushNow() { forceTerminalUpdate(); }

  protected:
    void processExternalUserEvent() override
    {
        if (onTurn)
            onTurn();
    }
};

// The maximised main form (finalcut_windows.cpp): a plain widget that paints its background
// colour over the whole screen below the menu bar, with the form's caption centred on its
// first row.
class MainWindow : public FWidget
{
  public:
    explicit MainWindow(FWidget* parent) : FWidget(parent) {}
    FString caption;

  private:
    void draw() override;
};

// A form other than the main one (finalcut_windows.cpp). The toolkit's close (close box,
// control menu, Escape) is always refused here and reported instead: an accepted close would
// delete the dialog.
class FormDialog : public FDialog
{
  public:
    explicit FormDialog(FWidget* parent) : FDialog(parent) {}
    std::function<void()> onCloseRequest;
    std::function<void(int code, int shift)> onKey;
    // Tab or Shift+Tab with the focus on the window itself; true when the focus moved.
    std::function<bool(bool backwards)> onTab;
    // The widget of the model's focus of this form, null when it has none that can take it.
    std::function<FWidget*()> focusTarget;

    void onKeyDown(finalcut::FKeyEvent* ev) override;
    // Escape does not close a display window: it is for menus and boxes.
    void onKeyPress(finalcut::FKeyEvent* ev) override;

  private:
    void onClose(finalcut::FCloseEvent* ev) override;
};

// The notice that the screen is smaller than every window of the design needs
// (finalcut_windows.cpp): a small window of its own, not modal, so the passes go on; its close
// box or Escape hides it.
class ScreenNotice : public FDialog
{
  public:
    explicit ScreenNotice(FWidget* parent);
    void say(std::size_t width, std::size_t height, int neededWidth, int neededHeight);

  private:
    void onClose(finalcut::FCloseEvent* ev) override;
    FLabel text_{this};
};

// A click anywhere in a window raises it and makes it the active one, with the keys
// (finalcut_windows.cpp). The toolkit does so only for its title bar and frame.
void activateWindowOf(FWidget* w);
// Makes a shown window the active one with the keyboard focus inside it.
void activateWindow(FDialog* dlg);

// A control that takes the focus: Tab and Shift+Tab go to the model, which knows the form's
// order across its frames (the toolkit walks only the children of one parent, so it would
// keep the focus inside one frame), and the focus the operator moves is reported to it.
template <typename W> class TabStop : public W
{
  public:
    using W::W;
    std::function<bool(bool backwards)> onTab; // true when the focus moved
    std::function<void()> onFocused;

    void onKeyPress(finalcut::FKeyEvent* ev) override
    {
        const FKey k = ev->key();
        if ((k == FKey::Tab || k == FKey::Back_tab) && onTab && onTab(k == FKey::Back_tab))
        {
            ev->accept();
            return;
        }
        W::onKeyPress(ev);
    }
    // Every focus move ends here: a click, the toolkit's own walk, the backend's.
    bool setFocus(bool enable = true) override
    {
        const bool had = W::hasFocus();
        const bool r = W::setFocus(enable);
        if (enable && !had && W::hasFocus() && onFocused)
            onFocused();
        return r;
    }
    bool unsetFocus() override { return setFocus(false); }
};

// The toolkit takes a press at the cell of the previous one, within its double-click time, for
// the second half of a double click, wherever the first press went: a click on a control of a
// window that came up under the pointer meanwhile (the chooser over the cell of the button or
// item that brought it, or of its own button before it was hidden and shown again) would reach
// the control as a double click, which a button ignores and a list takes for its O.K. A double
// click counts only when its first press was on this control since it was last shown;
// otherwise it is a press, as it is to the operator.
template <typename W> class FirstPressHere : public W
{
  public:
    using W::W;
    // The toolkit's double-click time.
    static constexpr std::chrono::milliseconds doubleClickTime{500};

    void show() override
    {
        pressed_ = false;
        W::show();
    }
    void onMouseDown(finalcut::FMouseEvent* ev) override
    {
        pressed_ = true;
        pressedAt_ = std::chrono::steady_clock::now();
        W::onMouseDown(ev);
    }
    void onMouseDoubleClick(finalcut::FMouseEvent* ev) override
    {
        const bool pairedHere =
            pressed_ && std::chrono::steady_clock::now() - pressedAt_ <= doubleClickTime;
        pressed_ = false;
        if (pairedHere)
            W::onMouseDoubleClick(ev);
        else
            onMouseDown(ev);
    }

  private:
    bool pressed_ = false;
    std::chrono::steady_clock::time_point pressedAt_{};
};

using ModelButton = FirstPressHere<TabStop<FButton>>;
using ModelListBox = FirstPressHere<TabStop<FListBox>>;

// A text box (finalcut_controls.cpp). Without the focus it has the model's colours, so that
// an empty box stands out from its window (the theme's colours are the window's grey); with
// it, the theme's focus colours. The arrows stay in it: Left and Right move the cursor, Up
// and Down do nothing (the toolkit would move the focus to a neighbour).
class ModelLineEdit : public TabStop<finalcut::FLineEdit>
{
  public:
    using TabStop::TabStop;
    FColor idleForeground = FColor::Black;
    FColor idleBackground = FColor::White;

    void resetColors() override;
    void onKeyPress(finalcut::FKeyEvent* ev) override;
};

// A label that passes a click on to its window (finalcut_controls.cpp).
class ModelLabel : public FLabel
{
  public:
    explicit ModelLabel(FWidget* parent) : FLabel(parent) {}

    void onMouseDown(finalcut::FMouseEvent* ev) override;
};

// A framed box with its caption in the top border, holding controls in its interior
// (finalcut_controls.cpp).
class FramedBox : public FWidget
{
  public:
    explicit FramedBox(FWidget* parent) : FWidget(parent) { unsetFocusable(); }
    FString caption;

    void onMouseDown(finalcut::FMouseEvent* ev) override;

  private:
    void draw() override;
};

// The menu bar (finalcut_menus.cpp). Its menu key (F10) with no title to select would crash
// the toolkit's bar: it does nothing then (all titles off while the chooser is open, or behind
// a modal box).
class ModelMenuBar : public FMenuBar
{
  public:
    explicit ModelMenuBar(FWidget* parent) : FMenuBar(parent) {}

    void onAccel(finalcut::FAccelEvent* ev) override;
};

// A menu item with a check column (finalcut_menus.cpp). It never toggles itself (the
// commands read the state before they change it), and its accelerator goes to the model,
// which knows whether the item and its title are enabled.
class ModelMenuItem : public FCheckMenuItem
{
  public:
    ModelMenuItem(FString&& caption, FWidget* parent) : FCheckMenuItem(std::move(caption), parent)
    {
    }
    std::function<void()> onAccelerator;

    void onAccel(finalcut::FAccelEvent* ev) override;

  private:
    void processClicked() override { emitCallback("clicked"); }
};

} // namespace terminal

// ---- The backend's state ----

using namespace terminal;

struct TerminalBackend::Impl
{
    struct ControlView
    {
        Control* model = nullptr;
        FWidget* outer = nullptr; // the widget shown and hidden
        FLabel* label = nullptr;
        FramedBox* box = nullptr; // a frame, or the box around a boxed label
        ModelButton* button = nullptr;
        ModelListBox* list = nullptr;
        ModelLineEdit* edit = nullptr;
        std::vector<std::string> listed; // list items as last applied
    };
    struct FormView
    {
        Form* model = nullptr;
        FormDialog* dialog = nullptr; // null for the main form
        std::vector<ControlView> controls;
        // Last state applied to, or read from, the window.
        int top = 0;
        int left = 0;
        bool minimised = false;
    };
    struct TitleView
    {
        MenuTitle* model = nullptr;
        FMenu* menu = nullptr;
        std::vector<std::pair<MenuItem*, ModelMenuItem*>> items;
        bool enabled = true; // as last applied to the bar
    };

    TerminalBackend& owner;
    Forms& forms;
    std::unique_ptr<App> app;
    MainWindow* main = nullptr;
    // Every widget made here, in the order made: deleted from the last one, children before
    // their parents, as the toolkit's own member-object order would destroy them.
    std::vector<finalcut::FObject*> made;
    template <typename W, typename... Args> W* make(Args&&... args)
    {
        W* w = new W(std::forward<Args>(args)...);
        made.push_back(w);
        return w;
    }
    ModelMenuBar* bar = nullptr;
    Form* mainForm = nullptr;
    std::vector<FormView> views;
    std::vector<TitleView> titles;

    std::function<IdleResult()> idle;
    bool inIdle = false;
    std::vector<std::function<bool()>> pumps; // conditions of the nested pumpUntil loops
    bool closing = false;                     // quitting: no more boxes, no more loops
    bool terminated = false;
    std::exception_ptr failure;
    bool syncing = false;              // the backend itself is changing widgets
    bool inSync = false;               // sync() is applying the model
    std::map<int, int> appliedColours; // the screen colour panel as last applied

    Impl(TerminalBackend& o, Forms& f) : owner(o), forms(f) {}

    // Runs model code from a toolkit callback: no exception may cross the toolkit.
    template <typename F> void guarded(F&& f)
    {
        try
        {
            f();
        }
        catch (...)
        {
            if (!failure)
                failure = std::current_exception();
            quit();
        }
    }

    // Runs the model code of an operator's input (a key, a click, a menu item) and shows what
    // it changed at once, before the toolkit hands on the next input: a key or click that came
    // in the same read as the one that opened a window reaches that window.
    template <typename F> void fromInput(F&& f)
    {
        guarded(std::forward<F>(f));
        if (app && !inSync && !closing)
            sync();
    }

    void quit()
    {
        closing = true;
        if (app)
            app->quit();
    }

    void start();
    void applyTheme();
    void buildMenus();
    void buildForm(Form& f);
    void buildControls(FormView& view, FWidget* parent);
    void buildControl(FormView& fv, Control& c, FWidget* parent);
    ControlView* viewOf(FormView& fv, const Control* c);
    FormView* viewOfForm(const Form* f);
    // The keyboard focus.
    void connectFocus(FormView& fv, ControlView& cv);
    // The widget of a control that can take the focus now, or null.
    FWidget* focusable(FormView& fv, const Control* c);
    // Tab or Shift+Tab in a form: the model's next tab stop takes the focus.
    bool tab(Form& f, bool backwards);
    // Gives the focus to the model's focus of a form.
    bool applyFocus(FormView& fv);

    void turn();
    // Follows the terminal's size: the main window fills it, everything is drawn again, and
    // below the design's size the notice says so once.
    void checkScreenSize();
    ScreenNotice* notice = nullptr;
    std::size_t screenWidth = 0;
    std::size_t screenHeight = 0;
    bool saidTooSmall = false;
    bool menuActive() const;
    void fixStaleSelection();
    void repairFocus();
    // After a box: the window that was active gets the keys again.
    void returnFocus(FWidget* activeBefore);
    static void activate(FDialog* dlg);
    void sync();
    void syncAll();
    void syncMenus();
    void syncForm(FormView& fv);
    void applyForm(FormView& fv, bool first);
    void applyControl(ControlView& cv, bool first);
    void placeDialog(FormView& fv);
    void readDialogPosition(const FormView& fv, int& top, int& left) const;
    void teardown();
};

} // namespace ui
