#include "ui/finalcut_backend.h"

#include "ui/finalcut_text.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <final/final.h>
#include <langinfo.h>
#include <map>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace ui
{

namespace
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

// Set by the termination signals, read at every loop turn.
std::atomic<bool> terminationSignalled{false};
// installSignalHandlers was called: the handlers are installed again once the toolkit has
// put its own in place while it takes the terminal.
std::atomic<bool> signalHandlersWanted{false};

void onTerminationSignal(int)
{
    terminationSignalled.store(true);
}

void setTerminationHandlers()
{
    struct sigaction sa
    {
    };
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &sa, nullptr);
}

FString display(const std::string& modelText)
{
    return FString{toDisplayText(modelText)};
}

// Colour numbers of the model are the 16-colour text palette, which is FColor 0 ... 15.
FColor colour(int n)
{
    return static_cast<FColor>(std::clamp(n, 0, 15));
}

std::size_t cells(int n)
{
    return static_cast<std::size_t>(std::max(n, 1));
}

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

// The maximised main form: a plain widget that paints its background colour over the whole
// screen below the menu bar, with the form's caption centred on its first row.
class MainWindow : public FWidget
{
  public:
    explicit MainWindow(FWidget* parent) : FWidget(parent) {}
    FString caption;

  private:
    void draw() override
    {
        setColor(getForegroundColor(), getBackgroundColor());
        const FString blank(getWidth(), L' ');
        for (int y = 1; y <= static_cast<int>(getHeight()); ++y)
            print() << FPoint{1, y} << blank;
        const std::size_t len = caption.getLength();
        if (len > 0 && len <= getWidth())
            print() << FPoint{static_cast<int>((getWidth() - len) / 2) + 1, 1} << caption;
    }
};

// A framed box with its caption in the top border, holding controls in its interior.
class FramedBox : public FWidget
{
  public:
    explicit FramedBox(FWidget* parent) : FWidget(parent) { unsetFocusable(); }
    FString caption;

  private:
    void draw() override
    {
        setColor(getForegroundColor(), getBackgroundColor());
        const FString blank(getWidth(), L' ');
        for (int y = 1; y <= static_cast<int>(getHeight()); ++y)
            print() << FPoint{1, y} << blank;
        finalcut::drawBorder(this, FRect{FPoint{1, 1}, getSize()});
        if (!caption.isEmpty())
            print() << FPoint{2, 1} << caption;
    }
};

// A menu item with a check column. It never toggles itself (the commands read the state
// before they change it), and its accelerator goes to the model, which knows whether the
// item and its title are enabled.
class ModelMenuItem : public FCheckMenuItem
{
  public:
    ModelMenuItem(FString&& caption, FWidget* parent) : FCheckMenuItem(std::move(caption), parent)
    {
    }
    std::function<void()> onAccelerator;

    void onAccel(finalcut::FAccelEvent* ev) override
    {
        ev->accept();
        if (onAccelerator)
            onAccelerator();
    }

  private:
    void processClicked() override { emitCallback("clicked"); }
};

// A form other than the main one. The toolkit's close (close box, control menu, Escape) is
// always refused here and reported instead: an accepted close would delete the dialog.
class FormDialog : public FDialog
{
  public:
    explicit FormDialog(FWidget* parent) : FDialog(parent) {}
    std::function<void()> onCloseRequest;
    std::function<void(int code, int shift)> onKey;

    void onKeyDown(finalcut::FKeyEvent* ev) override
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

  private:
    void onClose(finalcut::FCloseEvent* ev) override
    {
        ev->ignore();
        if (onCloseRequest)
            onCloseRequest();
    }
};

// The input box: prompt, one line of text, OK and Cancel.
class InputDialog : public FDialog
{
  public:
    InputDialog(FWidget* parent, const FString& title, const std::wstring& prompt,
                const FString& initial, int promptRows, int width)
        : FDialog(parent)
    {
        setText(title);
        setModal();
        unsetShadow();
        setResizeable(false);
        setMinimizable(false);
        const int height = promptRows + 8; // title, frame, prompt, blank, edit, blank, buttons
        const int screenW = static_cast<int>(getDesktopWidth());
        const int screenH = static_cast<int>(getDesktopHeight());
        setGeometry(
            FPoint{std::max(1, (screenW - width) / 2 + 1), std::max(1, (screenH - height) / 3 + 1)},
            FSize{cells(width), cells(height)});
        label_.setText(FString{prompt});
        label_.setGeometry(FPoint{2, 1}, FSize{cells(width - 4), cells(promptRows)});
        edit_.setText(initial);
        edit_.setGeometry(FPoint{2, promptRows + 2}, FSize{cells(width - 4), 1});
        edit_.addCallback("activate", [this] { done(ResultCode::Accept); });
        ok_.setGeometry(FPoint{width / 2 - 12, promptRows + 4}, FSize{10, 1});
        ok_.addCallback("clicked", [this] { done(ResultCode::Accept); });
        cancel_.setGeometry(FPoint{width / 2 + 1, promptRows + 4}, FSize{10, 1});
        cancel_.addCallback("clicked", [this] { done(ResultCode::Reject); });
        edit_.setFocus();
    }
    FString text() const { return edit_.getText(); }

  private:
    void onClose(finalcut::FCloseEvent* ev) override
    {
        ev->ignore();
        done(ResultCode::Reject);
    }

    FLabel label_{this};
    finalcut::FLineEdit edit_{this};
    FButton ok_{"&OK", this};
    FButton cancel_{"&Cancel", this};
};

// Toolkit arguments: the program's own command line is never handed over.
char programName[] = "velorin";
char* toolkitArgv[] = {programName, nullptr};
const int toolkitArgc = 1;

// Forces a UTF-8 codeset before the toolkit reads the locale from the environment.
void forceUtf8Locale()
{
    const char* loc = std::setlocale(LC_ALL, "");
    const char* codeset = loc ? nl_langinfo(CODESET) : nullptr;
    if (!codeset || std::strcmp(codeset, "UTF-8") != 0)
        setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C");
}

} // namespace

// ---- The backend ----

struct TerminalBackend::Impl
{
    struct ControlView
    {
        Control* model = nullptr;
        FWidget* outer = nullptr; // the widget shown and hidden
        FLabel* label = nullptr;
        FramedBox* box = nullptr; // a frame, or the box around a boxed label
        FButton* button = nullptr;
        FListBox* list = nullptr;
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
    FMenuBar* bar = nullptr;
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

    void turn();
    bool menuActive() const;
    void fixStaleSelection();
    void repairFocus();
    static void activate(FDialog* dlg);
    void sync();
    void syncMenus();
    void syncForm(FormView& fv);
    void applyForm(FormView& fv, bool first);
    void applyControl(ControlView& cv, bool first);
    void placeDialog(FormView& fv);
    void readDialogPosition(const FormView& fv, int& top, int& left) const;
    void teardown();
};

void TerminalBackend::Impl::start()
{
    if (!isatty(STDIN_FILENO))
        throw std::runtime_error("the terminal program needs a terminal on standard input");
    forceUtf8Locale();
    app = std::make_unique<App>(toolkitArgc, toolkitArgv);
    // Before any widget: otherwise the first show() applies the theme over our colours.
    app->initTerminal();
    std::setlocale(LC_NUMERIC, "C");
    if (signalHandlersWanted.load())
        setTerminationHandlers();
    applyTheme();
    appliedColours = forms.screenColours();

    for (const auto& f : forms.forms())
        if (f->windowState() == WindowState::Maximised && !mainForm)
            mainForm = f.get();
    if (!mainForm)
        throw std::logic_error("no maximised main form in the design");

    main = make<MainWindow>(app.get());
    main->setGeometry(FPoint{1, 1}, FSize{app->getDesktopWidth(),
                                          std::max<std::size_t>(1, app->getDesktopHeight() - 1)});
    FWidget::setMainWidget(main);
    bar = make<FMenuBar>(main);
    buildMenus();

    views.reserve(forms.forms().size());
    views.push_back(FormView{mainForm, nullptr, {}, 0, 0, false});
    buildControls(views.back(), main);
    for (const auto& f : forms.forms())
        if (f.get() != mainForm)
            buildForm(*f);

    for (auto& fv : views)
        applyForm(fv, true);
    syncMenus();
    main->show();
    app->onTurn = [this] { turn(); };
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
            const FKey k = acceleratorKey(item->shortcut());
            if (k != FKey::None)
                w->addAccelerator(k);
            w->addCallback("clicked", [this, item] { guarded([&] { forms.chooseItem(*item); }); });
            w->onAccelerator = [this, item]
            { guarded([&] { forms.pressShortcut(item->shortcut()); }); };
            tv.items.emplace_back(item, w);
        }
        titles.push_back(std::move(tv));
    }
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
    // The title bar takes a row of its own above the frame: one row more keeps the interior.
    dlg->setGeometry(FPoint{f.left() + 1, f.top() + 1},
                     FSize{cells(f.width()), cells(f.height() + 1)});
    Form* form = &f;
    if (f.closeBox)
        dlg->onCloseRequest = [this, form] { guarded([&] { forms.requestClose(*form); }); };
    dlg->onKey = [this, form](int code, int shift)
    { guarded([&] { forms.keyDown(*form, code, shift); }); };
    views.push_back(std::move(fv));
    buildControls(views.back(), dlg);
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
            cv.label = make<FLabel>(cv.box);
            // The text stands on the middle row of the interior.
            const int inner = std::max(g.height - 2, 1);
            cv.label->setGeometry(FPoint{1, (inner + 1) / 2}, FSize{cells(g.width - 2), 1});
            cv.outer = cv.box;
        }
        else
        {
            cv.label = make<FLabel>(parent);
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
        cv.button = make<FButton>(parent);
        cv.button->setGeometry(FPoint{g.left + 1, g.top + 1 + (g.height - 1) / 2},
                               FSize{cells(g.width - 1), 1});
        cv.button->addCallback("clicked",
                               [this, control] { guarded([&] { forms.click(*control); }); });
        cv.outer = cv.button;
        break;
    }
    case ControlKind::FileList:
    {
        cv.list = make<FListBox>(parent);
        cv.list->setGeometry(at, size);
        FListBox* list = cv.list;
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
    }
    if (!c.tabStop() || c.kind() == ControlKind::Label)
        cv.outer->unsetFocusable();
    fv.controls.push_back(std::move(cv));
}

// ---- Model -> widgets ----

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
        // The theme's button colours are kept: they show enabled and focused states.
        cv.button->setText(display(c.caption().empty() ? " " : c.caption()));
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

void TerminalBackend::Impl::syncMenus()
{
    bool barChanged = false;
    for (auto& tv : titles)
    {
        MenuTitle& t = *tv.model;
        if (t.changed())
        {
            tv.menu->getItem()->setEnable(t.enabled());
            t.clearChanged();
            barChanged = true;
        }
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
}

void TerminalBackend::Impl::sync()
{
    if (!app)
        return;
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

// ---- The loop ----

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
// main window.
void TerminalBackend::Impl::repairFocus()
{
    // The focus is kept while it lies in a shown window or on the main window, every widget on
    // the way up shown. A drop-down closed with Escape may leave it on the menu bar, a menu or
    // one of its items, which take every key: no accelerator would get through any more.
    bool keep = false;
    for (const FWidget* w = FWidget::getFocusWidget(); w; w = w->getParentWidget())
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
    if (keep)
        return;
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

// Makes a shown window the active one with the keyboard focus inside it. The toolkit's
// activateDialog does nothing for a window that is already the active one, which leaves the
// focus wherever it was, e.g. in a window just hidden.
void TerminalBackend::Impl::activate(FDialog* dlg)
{
    dlg->activateDialog();
    const FWidget* focus = FWidget::getFocusWidget();
    const FWidget* w = focus;
    while (w && w != dlg)
        w = w->getParentWidget();
    if (w == dlg && focus != dlg)
        return; // a control of the window has the focus

    if (!dlg->focusFirstChild())
        dlg->setFocus();
    dlg->redraw();
}

void TerminalBackend::Impl::turn()
{
    if (terminationSignalled.load() && !terminated)
    {
        terminated = true;
        closing = true;
        if (owner.onTerminate)
            guarded(owner.onTerminate);
        quit();
        return;
    }
    if (closing)
    {
        app->quit();
        return;
    }
    if (!pumps.empty())
    {
        bool done = true;
        guarded([&] { done = pumps.back()(); });
        sync();
        if (done)
            app->exitLoop();
        return;
    }
    const bool menu = menuActive();
    const bool modal = App::modalBoxes() > 0;
    if (!menu && !modal && !FWidget::getOpenMenu())
    {
        fixStaleSelection();
        repairFocus();
    }
    sync();
    if (inIdle || modal || menu || !idle)
    {
        finalcut::FKeyboard::setReadBlockingTime(100000); // nothing to do: wait for input
        return;
    }
    IdleResult r;
    inIdle = true;
    guarded([&] { r = idle(); });
    inIdle = false;
    sync();
    if (r.stop)
    {
        quit();
        return;
    }
    // Below 5 ms the toolkit's loop spins: a wait is at least that; 0 polls.
    const int waitMs = r.waitMs <= 0 ? 0 : std::max(r.waitMs, 5);
    finalcut::FKeyboard::setReadBlockingTime(static_cast<std::uint64_t>(waitMs) * 1000U);
}

void TerminalBackend::Impl::teardown()
{
    if (!app)
        return;
    app->onTurn = nullptr;
    forms.setDialogs(nullptr);
    // Widgets go before the application object, which gives the terminal back.
    while (!made.empty())
    {
        delete made.back();
        made.pop_back();
    }
    main = nullptr;
    bar = nullptr;
    views.clear();
    titles.clear();
    app.reset();
}

// ---- Public ----

TerminalBackend::TerminalBackend(Forms& forms) : impl_(std::make_unique<Impl>(*this, forms))
{
    impl_->start();
    forms.setDialogs(this);
}

TerminalBackend::~TerminalBackend()
{
    impl_->teardown();
}

void TerminalBackend::run(const std::function<IdleResult()>& idle)
{
    Impl& m = *impl_;
    if (!m.app)
        return;
    m.idle = idle;
    if (!m.closing)
        m.app->exec();
    m.idle = nullptr;
    m.teardown();
    if (m.failure)
        std::rethrow_exception(std::exchange(m.failure, nullptr));
}

void TerminalBackend::pumpUntil(const std::function<bool()>& done)
{
    Impl& m = *impl_;
    if (!m.app || m.closing || done())
        return;
    m.pumps.push_back(done);
    finalcut::FKeyboard::setReadBlockingTime(10000);
    m.app->enterLoop();
    m.pumps.pop_back();
    if (m.closing)
        m.app->quit(); // enterLoop cleared the quit request: pass it on to the outer loops
}

void TerminalBackend::refresh()
{
    Impl& m = *impl_;
    if (!m.app)
        return;
    m.sync();
    m.app->flushNow();
}

int TerminalBackend::messageBox(const std::string& text, int type, const std::string& title)
{
    Impl& m = *impl_;
    const bool yesNo = type == box::criticalYesNo;
    if (!m.app || m.closing)
        return yesNo ? box::answerNo : box::answerOk;
    using Button = finalcut::FMessageBox::ButtonType;
    std::string lines = text;
    std::replace(lines.begin(), lines.end(), '\r', '\n');
    m.sync();
    finalcut::FMessageBox mb{display(title),
                             display(lines),
                             yesNo ? Button::Yes : Button::Ok,
                             yesNo ? Button::No : Button::Reject,
                             Button::Reject,
                             m.main};
    // No icons on a terminal: the type is shown as a headline.
    const auto& theme = FWidget::getColorTheme();
    switch (type)
    {
    case box::critical:
    case box::criticalYesNo:
        mb.setHeadline("(X) Critical");
        mb.setForegroundColor(theme->error_box_fg);
        mb.setBackgroundColor(theme->error_box_bg);
        break;
    case box::exclamation:
        mb.setHeadline("/!\\ Warning");
        break;
    case box::information:
        mb.setHeadline("(i) Information");
        break;
    default:
        break;
    }
    Button answer = Button::Reject;
    answer = mb.exec();
    switch (answer)
    {
    case Button::Yes:
        return box::answerYes;
    case Button::No:
        return box::answerNo;
    case Button::Ok:
        return box::answerOk;
    default:
        return yesNo ? box::answerNo : box::answerOk; // Escape
    }
}

std::string TerminalBackend::inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText)
{
    Impl& m = *impl_;
    if (!m.app || m.closing)
        return {};
    m.sync();
    std::wstring shown;
    int rows = 0;
    std::size_t widest = 20;
    for (const auto& line : splitLines(prompt))
    {
        if (rows++ > 0)
            shown += L'\n';
        const std::wstring w = toDisplayText(line);
        widest = std::max(widest, w.size());
        shown += w.empty() ? L" " : w;
    }
    const int width = static_cast<int>(std::min<std::size_t>(widest + 6, 76));
    InputDialog dlg{m.main, display(title), shown, display(defaultText), rows, width};
    const auto result = dlg.exec();
    std::wstring text;
    if (result == FDialog::ResultCode::Accept)
        text = dlg.text().toWString();
    // No hide() here: hiding a modal dialog once more would end the loop around this call.
    // The model holds Latin-1 bytes: characters outside it become '?'.
    std::string bytes;
    for (const wchar_t c : text)
        bytes += c >= 0 && c < 0x100 ? static_cast<char>(c) : '?';
    return bytes;
}

void TerminalBackend::beep()
{
    if (impl_->app)
        finalcut::FVTerm::getFOutput()->beep();
}

void TerminalBackend::installSignalHandlers()
{
    signalHandlersWanted.store(true);
    setTerminationHandlers();
}

bool TerminalBackend::terminated() const
{
    return impl_->terminated;
}

} // namespace ui
