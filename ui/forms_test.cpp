// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/forms.h"
#include "ui/headless.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

struct FormsTest : ::testing::Test
{
    ui::Forms forms;
    // Declared after forms so that it is destroyed first: its destructor still calls into the
    // model to unregister itself.
    ui::HeadlessBackend backend{forms};
    std::vector<std::string> log;

    void SetUp() override
    {
        auto& file = forms.addTitle("MenuFichierP", "&File");
        file.addItem("MenuFichier", 1, "New", "Ctrl+N", ui::Shortcut::ctrl('N'));
        file.addItem("MenuFichier", 2, "Parking", "Ctrl+P", ui::Shortcut::ctrl('P'));
        // The items must be added before this, since menu() throws UnknownName for an array that
        // has none.
        forms.menu("MenuFichier").onClick = [this](int i)
        { log.push_back("file " + std::to_string(i)); };
        forms.beforeMenuOpen = [this] { log.push_back("pause"); };
        // Top 3, left 16, 4 high, 18 wide. A new form is loaded but hidden, so a test that wants
        // clicks or keys to arrive must show it first.
        auto& w = forms.addForm("FenetreUTC", {3, 16, 4, 18});
        auto& b = w.add(ui::ControlKind::Button, "Bouton", -1, {0, 0, 1, 5});
        b.onClick = [this] { log.push_back("button"); };
        w.onKeyDown = [this](int k, int) { log.push_back("key " + std::to_string(k)); };
        w.onCloseRequest = [this]
        {
            log.push_back("close");
            return true;
        };
    }
};

TEST_F(FormsTest, ChoosingAnItemOpensItsTitleFirst)
{
    // choose() opens the title, which logs the pause, then picks the item; item 2 has no handler
    // of its own, so the array's handler receives the 2.
    EXPECT_TRUE(backend.choose("MenuFichier", 2));
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "file 2"}));
    EXPECT_EQ(forms.item("MenuFichier", 1).caption(), "New\tCtrl+N");
}

TEST_F(FormsTest, DisabledItemsAndTitlesRefuseMenuAndShortcut)
{
    forms.item("MenuFichier", 2).setEnabled(false);
    // The title is still enabled, so it opens and logs the pause before the item is refused.
    EXPECT_FALSE(backend.choose("MenuFichier", 2));
    EXPECT_FALSE(backend.pressShortcut(ui::Shortcut::ctrl('P')));
    forms.title("MenuFichierP").setEnabled(false);
    EXPECT_FALSE(backend.pressShortcut(ui::Shortcut::ctrl('N')));
    // A disabled title isn't opened at all: choose() returns before the pause hook, which is why
    // the log below holds a single pause. Shortcuts open no title and add none either.
    EXPECT_FALSE(backend.choose("MenuFichier", 1));
    forms.title("MenuFichierP").setEnabled(true);
    EXPECT_TRUE(backend.pressShortcut(ui::Shortcut::ctrl('N')));
    EXPECT_EQ(log,
              (std::vector<std::string>{"pause", "file 1"})); // the menu opened, the item refused
}

TEST_F(FormsTest, EventsReachOnlyShownForms)
{
    backend.click("FenetreUTC", "Bouton");
    backend.pressKey("FenetreUTC", ui::key::left);
    // The form is still hidden here, so both events are dropped without an error.
    EXPECT_TRUE(log.empty());
    forms.form("FenetreUTC").setVisible(true);
    backend.click("FenetreUTC", "Bouton");
    backend.pressKey("FenetreUTC", ui::key::left);
    EXPECT_EQ(log, (std::vector<std::string>{"button", "key 37"}));
}

TEST_F(FormsTest, CancelledCloseKeepsTheFormLoaded)
{
    forms.form("FenetreUTC").setVisible(true);
    EXPECT_FALSE(backend.closeWindow("FenetreUTC"));
    EXPECT_TRUE(forms.form("FenetreUTC").loaded());
    EXPECT_EQ(forms.loadedFormCount(), 1);
}

TEST_F(FormsTest, ScriptedBoxesAnswerInOrder)
{
    // Answers are taken in the order they were queued, and each must match the kind of box that
    // asks; an input box coming first would fail the test.
    backend.expectMessageBox(ui::box::answerYes);
    backend.expectInput("PA");
    EXPECT_EQ(forms.messageBox("Sure ?", ui::box::criticalYesNo, "T"), ui::box::answerYes);
    EXPECT_EQ(forms.inputBox("Prefix", "T", ""), "PA");
    ASSERT_EQ(backend.boxes().size(), 2u);
    EXPECT_EQ(backend.boxes()[0].text, "Sure ?");
    EXPECT_TRUE(backend.scriptUsedUp());
}

TEST_F(FormsTest, NothingActsBehindAnOpenBox)
{
    auto& w = forms.form("FenetreUTC");
    w.setVisible(true);
    // Every entry point is tried while each kind of box is open.
    auto tryEverything = [&]
    {
        forms.openTitle(forms.title("MenuFichierP"));
        EXPECT_FALSE(backend.choose("MenuFichier", 1));
        EXPECT_FALSE(backend.pressShortcut(ui::Shortcut::ctrl('N')));
        EXPECT_FALSE(backend.click("FenetreUTC", "Bouton"));
        backend.pressKey("FenetreUTC", ui::key::left);
        EXPECT_FALSE(backend.closeWindow("FenetreUTC"));
    };
    // onBox runs inside the backend's messageBox and inputBox, before the calls on forms have
    // returned, so the model still counts the box as open.
    backend.onBox = [&](const ui::ShownBox&) { tryEverything(); };
    backend.expectMessageBox(ui::box::answerYes);
    backend.expectInput("12");
    forms.messageBox("Sure ?", ui::box::criticalYesNo, "T");
    forms.inputBox("AZIMUTH", "T", "");
    // Covers openTitle and pressKey, which return nothing: had one been honoured, a pause or a key
    // would be logged.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(w.visible());
    EXPECT_FALSE(forms.inModalBox());

    // Once the box is closed everything acts again.
    backend.onBox = nullptr;
    EXPECT_TRUE(backend.pressShortcut(ui::Shortcut::ctrl('N')));
    EXPECT_TRUE(backend.click("FenetreUTC", "Bouton"));
    backend.pressKey("FenetreUTC", ui::key::left);
    EXPECT_EQ(log, (std::vector<std::string>{"file 1", "button", "key 37"}));
}

TEST_F(FormsTest, TheHoldHookRunsThroughTheGuardAndNeverWithinItself)
{
    backend.hold(); // no hook: nothing
    int guarded = 0;
    forms.handlerGuard = [&](const std::function<void()>& h)
    {
        ++guarded;
        h();
    };
    int turns = 0;
    forms.whileHeld = [&]
    {
        ++turns;
        // A box the hook itself opens holds the loop too: its turns do not run the hook again.
        backend.expectMessageBox();
        backend.onBox = [&](const ui::ShownBox&) { backend.hold(2); };
        forms.messageBox("Port", ui::box::exclamation, "T");
    };
    backend.hold(2);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(guarded, 2);
    // A hook that throws leaves the hold hook usable.
    forms.handlerGuard = nullptr;
    forms.whileHeld = [&]
    {
        ++turns;
        throw std::runtime_error("port");
    };
    EXPECT_THROW(backend.hold(), std::runtime_error);
    EXPECT_THROW(backend.hold(), std::runtime_error);
    EXPECT_EQ(turns, 4);
}

TEST_F(FormsTest, SettersMarkOnlyRealChanges)
{
    auto& f = forms.form("FenetreUTC");
    // A new element starts out marked changed; without this the first check would fail whatever
    // the setter does.
    f.clearChanged();
    f.setCaption("");
    EXPECT_FALSE(f.changed());
    f.setCaption(" UTC ");
    EXPECT_TRUE(f.changed());
}

// Typed names, declared once as the program declares its own.
constexpr ui::FormId fenetreUtc{"FenetreUTC"};
constexpr ui::ControlId bouton{fenetreUtc, "Bouton"};
// The fixture doesn't build this list; a test that clicks it has to add it first.
constexpr ui::ControlId liste{fenetreUtc, "Liste"};
constexpr ui::TitleId menuFichierP{"MenuFichierP"};
constexpr ui::ItemId parking{"MenuFichier", 2};
// The fixture stops at item 2, so this one is absent until a test adds it.
constexpr ui::ItemId quit{"MenuFichier", 3};

TEST_F(FormsTest, TypedNamesReachWhatTheStringsReach)
{
    // Addresses are compared, so both lookups must give the very same object, not an equal one.
    EXPECT_EQ(&forms.form(fenetreUtc), &forms.form("FenetreUTC"));
    EXPECT_EQ(&forms.control(bouton), &forms.form("FenetreUTC").control("Bouton"));
    EXPECT_EQ(&forms.title(menuFichierP), &forms.title("MenuFichierP"));
    EXPECT_EQ(&forms.item(parking), &forms.item("MenuFichier", 2));
    EXPECT_EQ(forms.item(parking).id().index, 2);
    // Compared as text, because the id points into the item's own array name and not at this
    // literal.
    EXPECT_STREQ(forms.item(parking).id().array, "MenuFichier");

    auto& other = forms.addForm(ui::FormId{"Logo"}, {0, 0, 5, 5});
    // The id names FenetreUTC while the form is Logo, so the add is refused.
    EXPECT_THROW(other.add(ui::ControlKind::Label, liste, {0, 0, 1, 1}), std::logic_error);
    EXPECT_THROW(other.control(bouton), ui::UnknownName); // a control of another form
}

TEST_F(FormsTest, UnknownNamesFailWithTheName)
{
    struct Case
    {
        const char* name;
        std::function<void()> lookUp;
        const char* message;
    };
    // Each row asks for something absent, often by a near miss. The title row uses the item
    // array's name where the title's object is MenuFichierP; the index row asks for element 2 of a
    // button added as single (-1), so its message carries the index in brackets.
    const Case cases[] = {
        {"form", [&] { forms.form(ui::FormId{"FenetreUTX"}); }, "no form FenetreUTX"},
        {"control",
         [&] {
             forms.control({fenetreUtc, "Boutn"});
         },
         "no control Boutn in FenetreUTC"},
        {"control index",
         [&] {
             forms.control({fenetreUtc, "Bouton", 2});
         },
         "no control Bouton(2) in FenetreUTC"},
        {"title", [&] { forms.title(ui::TitleId{"MenuFichier"}); }, "no menu title MenuFichier"},
        {"item", [&] { forms.item(quit); }, "no menu item MenuFichier(3)"},
        {"array", [&] { forms.menu("MenuFichie"); }, "no menu item array MenuFichie"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            c.lookUp();
            // Reached only when the lookup threw nothing; an exception of another type isn't
            // caught here and fails the test through googletest.
            ADD_FAILURE() << "no failure";
        }
        catch (const ui::UnknownName& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(FormsTest, ItemsAddedAfterALookupAreFound)
{
    // A miss gives null here, not an exception, and must not be remembered once the item is added.
    EXPECT_EQ(forms.findItem(quit), nullptr); // the first lookup
    auto& added =
        forms.title(menuFichierP).addItem(quit, "Quit", "Ctrl+Q", ui::Shortcut::ctrl('Q'));
    EXPECT_EQ(forms.findItem(quit), &added);
    auto& later = forms.addTitle(ui::TitleId{"MenuAboutP"}, "&About ...");
    auto& about = later.addItem(ui::ItemId{"MenuAbout", 1}, "Velorin");
    EXPECT_EQ(&forms.item("MenuAbout", 1), &about);
    // The array handler reaches the new item, and its shortcut works.
    EXPECT_TRUE(backend.pressShortcut(ui::Shortcut::ctrl('Q')));
    // The array handler was set when only items 1 and 2 existed, yet it receives 3. No pause is
    // logged, because a shortcut opens no title.
    EXPECT_EQ(log, (std::vector<std::string>{"file 3"}));
    EXPECT_THROW(forms.title(menuFichierP).addItem(quit, "Quit again"), std::logic_error);
}

TEST_F(FormsTest, AnItemHandlerComesBeforeItsArrayHandler)
{
    forms.item(parking).onClick = [this] { log.push_back("parking"); };
    EXPECT_TRUE(backend.choose(parking));
    EXPECT_TRUE(backend.choose("MenuFichier", 1));
    // Item 2 logs no "file 2": its own handler replaces the array's instead of running before it.
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "parking", "pause", "file 1"}));
}

TEST_F(FormsTest, ClicksReachOnlyEnabledShownControls)
{
    auto& list = forms.form(fenetreUtc).add(ui::ControlKind::FileList, liste, {1, 0, 3, 10});
    list.onClick = [this] { log.push_back("list click"); };
    list.onDoubleClick = [this] { log.push_back("list double"); };
    forms.form(fenetreUtc).setVisible(true);
    struct Case
    {
        const char* name;
        bool enabled, visible;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"enabled and shown", true, true, {"button", "list click", "list double"}},
        {"disabled", false, true, {}},
        {"hidden", true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so what the previous row logged has to go.
        log.clear();
        for (auto* ctl : {&forms.control(bouton), &list})
        {
            ctl->setEnabled(c.enabled);
            ctl->setVisible(c.visible);
        }
        const bool expected = !c.log.empty();
        EXPECT_EQ(backend.click(bouton), expected);
        EXPECT_EQ(backend.click(liste), expected);
        EXPECT_EQ(backend.doubleClick(liste), expected);
        EXPECT_EQ(log, c.log);
    }
}

} // namespace

namespace
{

TEST_F(FormsTest, TextBoxTakesTheOperatorsTextWhenItCanBeUsed)
{
    ui::Form& w = forms.form("FenetreUTC");
    ui::Control& box = w.add(ui::ControlKind::TextBox, "Texte", -1, {2, 0, 1, 10});
    // Logging the caption from inside the handler shows that the new text is stored before
    // onChange runs.
    box.onChange = [this, &box] { log.push_back("changed " + box.caption()); };
    w.setVisible(true);
    EXPECT_TRUE(forms.changeText(box, "144"));
    EXPECT_EQ(box.caption(), "144");

    // Disabled, hidden, or behind a modal box: the text stays and no handler runs.
    box.setEnabled(false);
    EXPECT_FALSE(forms.changeText(box, "1"));
    box.setEnabled(true);
    box.setVisible(false);
    EXPECT_FALSE(forms.changeText(box, "2"));
    box.setVisible(true);
    // The text box is enabled and visible again by now, so the open message box is the only reason
    // left to refuse.
    backend.onBox = [&](const ui::ShownBox&) { EXPECT_FALSE(forms.changeText(box, "3")); };
    backend.expectMessageBox();
    forms.messageBox("modal", ui::box::information, "t");
    // Only a text box takes a text.
    EXPECT_FALSE(forms.changeText(w.control("Bouton"), "x"));
    // Checked after the refusals: had 1, 2 or 3 got through, it would have replaced 144 and logged
    // a second line.
    EXPECT_EQ(box.caption(), "144");
    EXPECT_EQ(log, (std::vector<std::string>{"changed 144"}));
}

} // namespace

namespace
{

// A form of two frames side by side, the right one higher up, with a button above all: Tab
// walks the fields by their places on the form, not frame by frame, then the buttons.
TEST_F(FormsTest, TabWalksTheFieldsInReadingOrderAcrossFramesThenTheButtons)
{
    ui::Form& w = forms.addForm("Page", {1, 0, 12, 60});
    ui::Control& ok = w.add(ui::ControlKind::Button, "OK", -1, {0, 40, 1, 6});
    ui::Control& left = w.add(ui::ControlKind::Frame, "Left", -1, {2, 0, 6, 30});
    ui::Control& right = w.add(ui::ControlKind::Frame, "Right", -1, {1, 30, 6, 30});
    ui::Control& a = w.add(ui::ControlKind::TextBox, "A", -1, {0, 5, 1, 8}, &left);  // row 3
    ui::Control& b = w.add(ui::ControlKind::TextBox, "B", -1, {2, 5, 1, 8}, &left);  // row 5
    ui::Control& c = w.add(ui::ControlKind::TextBox, "C", -1, {0, 5, 1, 8}, &right); // row 2
    ui::Control& d = w.add(ui::ControlKind::TextBox, "D", -1, {1, 5, 1, 8}, &right); // row 3
    w.add(ui::ControlKind::Label, "Caption", -1, {0, 0, 1, 5}, &left);
    ui::Control& cancel = w.add(ui::ControlKind::Button, "Cancel", -1, {10, 0, 1, 8});
    ui::Control& list = w.add(ui::ControlKind::FileList, "List", -1, {8, 0, 2, 20});
    w.setVisible(true);
    EXPECT_EQ(w.tabOrder(), (std::vector<ui::Control*>{&c, &a, &d, &b, &list, &ok, &cancel}));

    // From the form itself to the first (backwards to the last), then around.
    EXPECT_EQ(w.focus(), nullptr);
    EXPECT_EQ(forms.tab(w), &c);
    std::vector<std::string> walked;
    for (int i = 0; i < 7; ++i)
        walked.push_back(forms.tab(w)->name());
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "D", "B", "List", "OK", "Cancel", "C"}));
    EXPECT_EQ(forms.tab(w, true), &cancel);
    EXPECT_EQ(forms.tab(w, true), &ok);

    // What cannot take the keys is passed over: disabled, hidden, in a hidden frame, or no
    // tab stop; a focus left on one of them goes on from the start.
    d.setEnabled(false);
    b.setVisible(false);
    right.setVisible(false);
    list.setTabStop(false);
    EXPECT_EQ(w.tabOrder(), (std::vector<ui::Control*>{&a, &ok, &cancel}));
    forms.focusMoved(c);
    EXPECT_EQ(forms.tab(w), &a);
    forms.focusMoved(c);
    EXPECT_EQ(forms.tab(w, true), &cancel);

    // Behind a modal box the focus stays.
    backend.onBox = [&](const ui::ShownBox&) { EXPECT_EQ(forms.tab(w), &cancel); };
    backend.expectMessageBox();
    forms.messageBox("modal", ui::box::information, "t");
    EXPECT_EQ(w.focus(), &cancel);

    // The program's move waits for the backend; the operator's is already done.
    w.clearFocusRequest();
    forms.focusMoved(a);
    EXPECT_FALSE(w.focusRequested());
    w.focusFirst();
    EXPECT_EQ(w.focus(), &a);
    EXPECT_TRUE(w.focusRequested());
    EXPECT_THROW(w.setFocus(forms.form("FenetreUTC").control("Bouton")), std::logic_error);
}

} // namespace

namespace
{

bool titlesOverlap(const ui::Form& a, const ui::Form& b)
{
    return a.top() == b.top() && a.left() < b.left() + b.width() && b.left() < a.left() + a.width();
}

TEST(MinimisedTitles, EachHasAPlaceOfItsOwnAndRestoringGoesBack)
{
    ui::Forms forms;
    // Three windows piled on one place, a fourth too wide for what is left of the row.
    ui::Form& a = forms.addForm("A", {3, 16, 4, 18});
    ui::Form& b = forms.addForm("B", {3, 16, 6, 29});
    ui::Form& c = forms.addForm("C", {3, 16, 6, 21});
    ui::Form& wide = forms.addForm("Wide", {10, 5, 7, 47});
    for (ui::Form* f : {&a, &b, &c, &wide})
        f->setVisible(true);

    a.setWindowState(ui::WindowState::Minimised);
    b.setWindowState(ui::WindowState::Minimised);
    c.setWindowState(ui::WindowState::Minimised);
    wide.setWindowState(ui::WindowState::Minimised);
    EXPECT_EQ(a.top(), 24);
    EXPECT_EQ(a.left(), 0);
    EXPECT_EQ(b.top(), 24);
    EXPECT_EQ(b.left(), 18);
    EXPECT_EQ(c.top(), 24);
    EXPECT_EQ(c.left(), 47);
    EXPECT_EQ(wide.top(), 23) << "18 + 29 + 21 columns taken: the row above";
    EXPECT_EQ(wide.left(), 0);
    const ui::Form* all[] = {&a, &b, &c, &wide};
    for (const ui::Form* x : all)
        for (const ui::Form* y : all)
            if (x != y)
            {
                // The assertion is an if of its own: the braces keep the else its.
                EXPECT_FALSE(titlesOverlap(*x, *y)) << x->name() << " over " << y->name();
            }
    // Where each stands when not minimised, for a layout to keep.
    EXPECT_EQ(b.restoredTop(), 3);
    EXPECT_EQ(b.restoredLeft(), 16);

    // Restored: back where it stood; its place is free for the next one.
    b.setWindowState(ui::WindowState::Normal);
    EXPECT_EQ(b.top(), 3);
    EXPECT_EQ(b.left(), 16);
    EXPECT_EQ(b.restoredTop(), 3);
    ui::Form& d = forms.addForm("D", {1, 1, 4, 18});
    d.setVisible(true);
    d.setWindowState(ui::WindowState::Minimised);
    EXPECT_EQ(d.top(), 24);
    EXPECT_EQ(d.left(), 18);

    // A hidden minimised window holds no place.
    a.setVisible(false);
    ui::Form& e = forms.addForm("E", {5, 5, 4, 18});
    e.setVisible(true);
    e.setWindowState(ui::WindowState::Minimised);
    EXPECT_EQ(e.top(), 24);
    EXPECT_EQ(e.left(), 0) << "A's 18 columns";
    // Too wide for any gap of the bottom row: after the wide one on the row above.
    b.setWindowState(ui::WindowState::Minimised);
    EXPECT_EQ(b.top(), 23);
    EXPECT_EQ(b.left(), 47);
}

} // namespace
