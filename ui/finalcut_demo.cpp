// SPDX-License-Identifier: GPL-3.0-or-later
// A small hand-built model on the terminal backend, to try the backend by hand:
//
//   finalcut_demo            two menus, a display window and a file list window
//
// It builds its own model and no window of the program: velorin-track shows those.
// File > Quit (Ctrl+Q) asks Yes/No; Control > Position (F1) asks for a text; the button shows
// an information box; arrows in the display window turn the direction glyph. The bottom
// label of the display window reports the last event and the window's stored Top/Left.
#include "ui/finalcut_backend.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <thread>

namespace
{

using ui::ControlKind;
using ui::Shortcut;

// Geometry is given as top, left, height, width. The antenna window {3, 16, 8, 34} has an interior
// of 6 rows by 32 columns inside its border, which the status label {4, 0, 2, 32} fills down to
// the last row.
void defineDemo(ui::Forms& forms)
{
    ui::Form& main = forms.addForm("Form2", {4, 25, 25, 78});
    // The backend picks the first maximised form as its main window, and its constructor throws
    // when there is none.
    main.setWindowState(ui::WindowState::Maximised);
    main.setCaption("Velorin - Tracking  << >>  DEMO / Nowhere");
    main.setBackColour(11);
    main.setVisible(true);

    ui::MenuTitle& file = forms.addTitle("MenuFichierP", "&File");
    // The number is the item's index within its named group, and is what the group's onClick
    // receives. Here Quit is 3; the sources below count from 0.
    file.addItem("MenuFichier", 1, "New", "Ctrl+N", Shortcut::ctrl('N'));
    file.addItem("MenuFichier", 2, "Parking", "Ctrl+P", Shortcut::ctrl('P'));
    file.addItem("MenuFichier", 3, "Quit", "Ctrl+Q", Shortcut::ctrl('Q'));
    ui::MenuTitle& src = forms.addTitle("MenuSourceP", "&Sources");
    src.addItem("MenuSource", 0, "Moon", "Ctrl+M", Shortcut::ctrl('M'));
    src.addItem("MenuSource", 1, "Sun", "Ctrl+S", Shortcut::ctrl('S'));
    src.addItem("MenuSource", 2, "Cassiopeia-A", "Ctrl+C", Shortcut::ctrl('C'));
    // A hex escape takes in as many hex digits as follow, so this one ends only because 'r' isn't
    // one. A letter from a to f there would be swallowed.
    src.addItem("MenuPeriode", 1, "2 P\xE9riod");
    src.addItem("MenuAbout", 4, "");
    ui::MenuTitle& ctl = forms.addTitle("MenuControlP", "&Control");
    ctl.addItem("MenuControl", 1, "Az/El Position", "F1", Shortcut::fn(1));
    ctl.addItem("MenuControl", 2, "AutoTrack", "F3", Shortcut::fn(3));
    ctl.addItem("MenuControl", 3, "Normal Level", "F5", Shortcut::fn(5));
    ctl.addItem("MenuControl", 4, "Reset Level", "F8", Shortcut::fn(8));
    ui::MenuTitle& off = forms.addTitle("MenuParametreP", "&Parameters");
    off.addItem("MenuParametre", 1, "General setup");
    off.setEnabled(false);

    ui::Form& win = forms.addForm("FenetreAntenne", {3, 16, 8, 34});
    win.setCaption(" Antenna ");
    win.setVisible(true);
    // Added before the label that names it as container. Cells of that label count from the
    // frame's interior: 11 columns here, of which it takes 2 to 7.
    ui::Control& z = win.add(ControlKind::Frame, "Z1", 0, {0, 0, 3, 13});
    z.setCaption("Azimuth");
    z.setBackColour(11);
    ui::Control& az = win.add(ControlKind::Label, "AffAntenneAzimut", -1, {0, 2, 1, 6}, &z);
    az.setBackColour(15);
    az.setAlign(ui::Align::Right);
    ui::Control& dir = win.add(ControlKind::Label, "DirAzim", -1, {3, 3, 1, 1});
    dir.setCaption("");
    ui::Control& clock = win.add(ControlKind::Label, "AffUTCTime", -1, {0, 15, 1, 14});
    clock.setBackColour(11);
    clock.setAlign(ui::Align::Centre);
    // Three rows of cell give one row of button: the backend places it at client row 1 + 1 + (3 -
    // 1) / 2 = 3, with 10 - 1 = 9 columns. Without a tab stop it can't take the focus.
    ui::Control& btn = win.add(ControlKind::Button, "BoutonFenetreCommune", -1, {1, 15, 3, 10});
    btn.setCaption("DXCC ");
    btn.setTabStop(false);
    ui::Control& status = win.add(ControlKind::Label, "Status", -1, {4, 0, 2, 32});
    status.setBackColour(7);

    ui::Form& chooser = forms.addForm("FeuilleChoixFichier", {6, 40, 12, 30});
    chooser.setCaption(" Setup Filename ");
    chooser.closeBox = false;
    chooser.setVisible(true);
    // The backend widens a list by one column, so these 16 cells become 17, client columns 2 to
    // 18. The button beside it starts at column 19, just clear of it.
    ui::Control& list = chooser.add(ControlKind::FileList, "ListeFichier", -1, {0, 1, 7, 16});
    list.setItems({"HOME.DAT", "DX1.DAT", "TEST.DAT"});
    ui::Control& ok = chooser.add(ControlKind::Button, "BoutonOK", -1, {0, 18, 3, 10});
    ok.setCaption("O.K  ");
    // Stays disabled until a click in the list enables it.
    ok.setEnabled(false);
    ui::Control& chosen = chooser.add(ControlKind::Label, "Chosen", -1, {8, 1, 1, 26});
    chosen.setBackColour(15);
    ui::Control& info = chooser.add(ControlKind::Label, "Info", -1, {9, 1, 1, 26});
    info.setBackColour(14);
}

// Wires the demo's handlers: every event shows up in the status label.
// Asked of the next idle step by F5 and F8.
bool pumpRequested = false;
// The menu handlers only raise these flags. The idle step in main() clears each one before acting
// on it, so one request is carried out once.
bool waitRequested = false;

// The handlers keep references to `forms` and `quit`, so both must outlive the loop that fires
// them. `report` is local, hence copied into each handler.
void wireDemo(ui::Forms& forms, bool& quit)
{
    ui::Form& win = forms.form("FenetreAntenne");
    auto report = [&forms](const std::string& what)
    {
        ui::Form& w = forms.form("FenetreAntenne");
        // The carriage return splits the caption over the label's two rows, such as "File 1" above
        // "Top 3 Left 16".
        w.control("Status").setCaption(what + "\rTop " + std::to_string(w.top()) + " Left " +
                                       std::to_string(w.left()));
    };
    forms.beforeMenuOpen = [report] { report("menu opened"); };
    forms.menu("MenuFichier").onClick = [&forms, &quit, report](int i)
    {
        // Only Yes sets the flag; No and Escape both come back as answerNo and leave it false. The
        // loop sees it when the idle step next returns.
        if (i == 3)
            quit = forms.messageBox("Are you sure you wish to quit ?", ui::box::criticalYesNo,
                                    "Velorin - Track") == ui::box::answerYes;
        report("File " + std::to_string(i));
    };
    forms.menu("MenuSource").onClick = [&forms, report](int i)
    {
        // Checks exactly one of the three: picking 1 checks Sun and clears items 0 and 2.
        for (int k = 0; k < 3; ++k)
            forms.item("MenuSource", k).setChecked(k == i);
        report("Source " + std::to_string(i));
    };
    forms.menu("MenuPeriode").onClick = [&forms, report](int i)
    {
        ui::MenuItem& it = forms.item("MenuPeriode", i);
        it.setChecked(!it.checked());
        report("Period " + std::to_string(i));
    };
    forms.menu("MenuControl").onClick = [&forms, report](int i)
    {
        if (i == 1)
        {
            // Cancel returns an empty string, the same as accepting an empty field, so both are
            // reported as input "". The early return keeps the general report below from replacing
            // that text.
            const std::string a =
                forms.inputBox("Azimuth ?\rdegrees 0 ... 360", "Position", "245.5");
            report("input \"" + a + "\"");
            return;
        }
        if (i == 3)
            pumpRequested = true;
        if (i == 4)
            waitRequested = true;
        if (i == 2)
        {
            // Checking AutoTrack disables the Sources title and unchecking it enables the title
            // again, so the two states stay opposite after each pick.
            ui::MenuItem& it = forms.item("MenuControl", 2);
            it.setChecked(!it.checked());
            forms.title("MenuSourceP").setEnabled(!it.checked());
        }
        report("Control " + std::to_string(i));
    };
    win.control("BoutonFenetreCommune").onClick = [&forms, report]
    {
        forms.messageBox("Line one\rLine two", ui::box::information, "Velorin");
        report("button");
    };
    win.onKeyDown = [&forms, report](int code, int)
    {
        // Indexed by the distance from key::left, so the order here must follow the key codes, and
        // left to down must span no more than these four entries.
        static const char glyphs[] = {'\x11', '\x18', '\x10', '\x19'};
        if (code >= ui::key::left && code <= ui::key::down)
            forms.form("FenetreAntenne")
                .control("DirAzim")
                .setCaption(std::string(1, glyphs[code - ui::key::left]));
        report("key " + std::to_string(code));
    };
    // The report goes to a label of the window just hidden, so it is seen once the O.K button
    // shows the window again.
    win.onCloseRequest = [&forms, report]
    {
        forms.form("FenetreAntenne").setVisible(false);
        report("closed");
        return true;
    };
    ui::Form& chooser = forms.form("FeuilleChoixFichier");
    ui::Control& list = chooser.control("ListeFichier");
    // The backend stores the new row in the model before it calls this, so listIndex() is already
    // current. It counts from 0: the first row reports "click 0".
    list.onClick = [&chooser, &list]
    {
        chooser.control("BoutonOK").setEnabled(true);
        chooser.control("Chosen").setCaption("click " + std::to_string(list.listIndex()));
    };
    // The index set from the clicked row picks the name directly: the third row gives index 2 and
    // "double TEST.DAT".
    list.onDoubleClick = [&chooser, &list]
    {
        chooser.control("Chosen").setCaption(
            "double " + list.items()[static_cast<std::size_t>(list.listIndex())]);
    };
    chooser.control("BoutonOK").onClick = [&forms, report]
    {
        forms.form("FenetreAntenne").setVisible(true);
        report("OK");
    };
}

} // namespace

int main()
{
    // Declared outside the try block so that it outlives the backend, whose teardown still calls
    // into the model.
    ui::Forms forms;
    defineDemo(forms);
    bool quit = false;
    wireDemo(forms, quit);
    // Runs after wireDemo(), so the antenna window keeps its own handler and only forms without
    // one get this plain hide. The lambda copies the form's pointer, since the loop variable is
    // gone when it fires.
    for (const auto& f : forms.forms())
        if (!f->onCloseRequest)
        {
            ui::Form* form = f.get();
            f->onCloseRequest = [form]
            {
                form->setVisible(false);
                return true;
            };
        }
    ui::TerminalBackend::installSignalHandlers();
    try
    {
        ui::TerminalBackend terminal(forms);
        terminal.onTerminate = [] { std::fputs("terminating\n", stderr); };
        // No real clock reading equals -1, so the first pass fills in the time labels at once.
        long last = -1;
        int passes = 0;
        terminal.run(
            [&]
            {
                if (++passes == 1)
                {
                    // As the program's main window load does, once the screen is up.
                    forms.setScreenColour(16, 5);
                    forms.setScreenColour(9, 15);
                    forms.setScreenColour(1, 7);
                }
                const long now = static_cast<long>(std::time(nullptr));
                // Passes come more often than the seconds change; the captions are set only when a
                // new second begins.
                if (now != last)
                {
                    last = now;
                    char text[16];
                    const std::tm* t = std::gmtime(&now);
                    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t->tm_hour, t->tm_min,
                                  t->tm_sec);
                    forms.form("FenetreAntenne").control("AffUTCTime").setCaption(text);
                    const ui::Form& w = forms.form("FenetreAntenne");
                    // Indexed by the numeric value of WindowState, so the order must match that
                    // enumeration. An unmoved window reads "normal 3,16 shown".
                    static const char* const states[] = {"normal", "minimised", "maximised"};
                    forms.form("FeuilleChoixFichier")
                        .control("Info")
                        .setCaption(std::string(states[static_cast<int>(w.windowState())]) + " " +
                                    std::to_string(w.top()) + "," + std::to_string(w.left()) +
                                    (w.visible() ? " shown" : " hidden"));
                }
                using Clock = std::chrono::steady_clock;
                if (pumpRequested)
                {
                    // Two seconds with events handled and no idle step.
                    pumpRequested = false;
                    // A steady clock keeps the two seconds true even if the system time is
                    // changed. The UTC label stands still meanwhile, because only the idle step
                    // updates it.
                    const auto end = Clock::now() + std::chrono::seconds(2);
                    forms.form("FenetreAntenne").control("Status").setCaption("pumping 2 s");
                    terminal.pumpUntil([end] { return Clock::now() >= end; });
                    forms.form("FenetreAntenne").control("Status").setCaption("pumped");
                }
                if (waitRequested)
                {
                    // Two seconds without events, the screen brought up to date first.
                    waitRequested = false;
                    forms.form("FenetreAntenne").control("Status").setCaption("waiting 2 s");
                    // No loop turn happens during the sleep. Without this call the first caption
                    // would be replaced by "waited" before it ever reached the screen.
                    terminal.refresh();
                    std::this_thread::sleep_for(std::chrono::seconds(2));
                    forms.form("FenetreAntenne").control("Status").setCaption("waited");
                }
                return ui::IdleResult{quit, 5};
            });
        // run() has given the terminal back by now, so plain output is readable. The positions
        // printed are the model's, including any moves made by the operator.
        std::printf("%d passes%s\n", passes, terminal.terminated() ? ", terminated" : "");
        for (const auto& f : forms.forms())
            std::printf("%s top %d left %d\n", f->name().c_str(), f->top(), f->left());
    }
    catch (const std::exception& e)
    {
        // Standard input not being a terminal ends up here, as does an exception that run() passes
        // on from a handler or the idle step.
        std::fprintf(stderr, "finalcut_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
