// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"
#include "base/program_info.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace app
{
namespace
{

// Plays the user on a TestProgram, choosing menu items, pressing shortcuts and closing windows,
// then reads the outcome back from the forms and the shared context. SetUp starts the program with
// a home station and runs one pass, so a fixture test begins in a running cycle with the Moon as
// source. The load test and the menu bar test build a program of their own, because they look at
// the state before that start.
struct MainWindowTest : ::testing::Test
{
    TestProgram p;
    void SetUp() override
    {
        // Checked before the start, since the source test needs the Station<=>DX window on screen
        // from the outset.
        p.item(MenuFenetre::StationDx).setChecked(true);
        p.start(TestProgram::homeStation());
        p.ui.runPasses(1);
    }
};

TEST_F(MainWindowTest, ChoosingTheCheckedSourceChangesNothing)
{
    // Both marks are ones selectSource would overwrite: a new source raises the refresh flag and
    // rewrites the caption. Its early return for a checked item leaves them as set here.
    p.ctx.tracking.moonRefresh = false;
    p.forms.form(FenetreSource).setCaption("kept");
    p.ui.choose(MenuSource::Moon);
    EXPECT_FALSE(p.ctx.tracking.moonRefresh);
    EXPECT_EQ(p.forms.form(FenetreSource).caption(), "kept");
}

TEST_F(MainWindowTest, AnotherSourceHidesTheCommonWindowAndTheMoonBringsItBack)
{
    // A precondition: if the window were not up already, hiding it below would prove nothing.
    ASSERT_TRUE(p.shown(FenetreCommune));
    p.ui.choose(MenuSource::Sun);
    // The item's index is stored as the source index, so the Sun, second in the menu, gives 1.
    EXPECT_EQ(p.ctx.tracking.sourceIndex, 1);
    EXPECT_EQ(p.ctx.tracking.sourceName, "Sun");
    EXPECT_EQ(p.forms.form(FenetreSource).caption(), "Sun");
    EXPECT_TRUE(p.ctx.tracking.sunRefresh);
    EXPECT_FALSE(p.shown(FenetreCommune));
    // The item is greyed but keeps its check mark, and with the Moon back the window is shown
    // again without a click on the item.
    EXPECT_FALSE(p.item(MenuFenetre::StationDx).enabled());
    EXPECT_TRUE(p.item(MenuFenetre::StationDx).checked());
    EXPECT_FALSE(p.item(MenuSource::Moon).checked());
    p.ui.pressShortcut(ui::Shortcut::ctrl('C'));
    EXPECT_EQ(p.ctx.tracking.sourceName, "Cassiopeia-A");
    p.ui.pressShortcut(ui::Shortcut::ctrl('M'));
    EXPECT_TRUE(p.shown(FenetreCommune));
    EXPECT_TRUE(p.item(MenuFenetre::StationDx).enabled());
}

TEST_F(MainWindowTest, QuitAsksFirst)
{
    // The answer is lined up before the command, because askQuit opens the box inside the handler
    // and needs the answer there.
    p.ui.expectMessageBox(ui::box::answerNo);
    p.ui.pressShortcut(ui::Shortcut::ctrl('Q'));
    EXPECT_FALSE(p.ctx.endRequested);
    p.ui.expectMessageBox(ui::box::answerYes);
    p.ui.choose(MenuFichier::Quit);
    // Asserted before the indexing below: one box for the No, one for the Yes.
    ASSERT_EQ(p.ui.boxes().size(), 2u);
    EXPECT_EQ(p.ui.boxes()[1].text, "Are you sure you wish to quit ?");
    EXPECT_EQ(p.ui.boxes()[1].title, "Velorin - Track");
    EXPECT_EQ(p.ui.boxes()[1].type, ui::box::criticalYesNo);
    EXPECT_TRUE(p.ctx.endRequested);
    // Two passes are asked for and 1 comes back, as the end was requested by then.
    EXPECT_EQ(p.ui.runPasses(2), 1);
}

TEST_F(MainWindowTest, WindowsItemsFlipTheirWindows)
{
    p.ui.choose(MenuFenetre::Utc);
    EXPECT_TRUE(p.item(MenuFenetre::Utc).checked());
    EXPECT_TRUE(p.shown(FenetreUTC));
    p.ui.choose(MenuFenetre::Utc);
    EXPECT_FALSE(p.shown(FenetreUTC));
}

TEST_F(MainWindowTest, CloseBoxHidesAndUnchecksButKeepsTheWindowLoaded)
{
    // Counted before the close, so that a window unloaded instead of hidden shows as a smaller
    // count.
    const int loaded = p.forms.loadedFormCount();
    p.ui.choose(MenuFenetre::Source);
    // The arguments are top, then left, as the last two checks read them back.
    p.forms.form(FenetreSource).movedTo(10, 40);
    EXPECT_FALSE(p.ui.closeWindow(FenetreSource));
    EXPECT_FALSE(p.shown(FenetreSource));
    EXPECT_FALSE(p.item(MenuFenetre::Source).checked());
    // Still enabled, so the menu can bring the window back.
    EXPECT_TRUE(p.item(MenuFenetre::Source).enabled());
    EXPECT_EQ(p.forms.loadedFormCount(), loaded);
    p.ui.runPasses(2);
    EXPECT_FALSE(p.ui.stopped());
    p.ui.choose(MenuFenetre::Source);
    EXPECT_TRUE(p.shown(FenetreSource));
    // The place survives because the form was hidden and stayed loaded.
    EXPECT_EQ(p.forms.form(FenetreSource).top(), 10);
    EXPECT_EQ(p.forms.form(FenetreSource).left(), 40);
}

TEST_F(MainWindowTest, SwitchMenuTitlesSetsAllSeven)
{
    // The second round finds the titles already switched, so a call that flipped them instead of
    // setting them would fail here.
    for (int twice = 0; twice < 2; ++twice)
    {
        switchMenuTitles(p.ctx, false);
        for (const auto& t : p.forms.titles())
            EXPECT_FALSE(t->enabled()) << t->object();
        // With its title off, the Sun's shortcut must not be taken either.
        EXPECT_FALSE(p.ui.pressShortcut(ui::Shortcut::ctrl('S')));
    }
    for (int twice = 0; twice < 2; ++twice)
    {
        switchMenuTitles(p.ctx, true);
        for (const auto& t : p.forms.titles())
            EXPECT_TRUE(t->enabled()) << t->object();
    }
}

TEST_F(MainWindowTest, FormTwoLoadSetsTheScreenColours)
{
    test::ScratchDirectory dir; // no layout file there: its read error shows first
    // A fresh program, since the fixture's own has already been started.
    TestProgram q;
    q.ui.expectMessageBox();
    loadMainWindow(q.ctx);
    EXPECT_EQ(q.ui.boxes().at(0).text, "Read Error : Track.ini was not read !");
    EXPECT_EQ(q.forms.screenColours().at(16), 5);
    EXPECT_EQ(q.forms.screenColours().at(9), 15);
    EXPECT_EQ(q.forms.screenColours().at(1), 7);
}

TEST(MenuBar, TitlesItemsCaptionsAndShortcutsAsDesigned)
{
    // Not started, so the captions are read as the design built them.
    TestProgram p;
    struct Title
    {
        const char* caption;
        std::vector<std::string> items;
    };
    // A caption is the table's text, then a tab and the shortcut text if there is one. In the
    // second period's caption the hex escape ends at the r, which is no hex digit; a letter from a
    // to f there would be read into it.
    const Title expected[] = {
        {"&File", {"New\tCtrl+N", "Parking\tCtrl+P", "Quit\tCtrl+Q"}},
        {"&Sources",
         {"Moon\tCtrl+M", "Sun\tCtrl+S", "Cassiopeia-A\tCtrl+C", "Sagittarius-A", "Cygnus-A",
          "Omega17", "Taurus-A", "Pictor-A", "Cold Sky"}},
        {"&Traffic", {"1 Period", "2 P\xE9riod", "1 mn", "2 mn", "2,5 mn"}},
        {"&Control",
         {"Az/El Position\tF1", "AutoTrack\tF3", "Normal Level\tF5", "Reset Level\tF8"}},
        {"&Windows",
         {"U.T.C", "Source", "Antenna", "Traffic", "Station<=>DX", "Level Measurment",
          "Save (Track.ini)", "Sked"}},
        {"&Parameters", {"General setup", "Tracking setup"}},
        {"&About ...",
         {"Velorin V4.2 Eng", "     For DOS", "Tracking / VelorinSetup", "",
          std::string("Velorin Tracking ") + base::projectVersion()}},
    };
    // Stops the test on a wrong count, because the loop indexes the titles by position.
    ASSERT_EQ(p.forms.titles().size(), std::size(expected));
    for (std::size_t t = 0; t < std::size(expected); ++t)
    {
        const ui::MenuTitle& title = *p.forms.titles()[t];
        SCOPED_TRACE(title.object());
        EXPECT_EQ(title.caption(), expected[t].caption);
        std::vector<std::string> captions;
        for (const auto& item : title.items())
            captions.push_back(item->caption());
        // Comparing whole lists catches a missing, surplus or misplaced item at once.
        EXPECT_EQ(captions, expected[t].items);
    }
    // The typed names reach the items the design places there.
    EXPECT_EQ(p.item(MenuControl::AutoTrack).text(), "AutoTrack");
    EXPECT_EQ(p.item(MenuFichier::Parking).shortcut(), ui::Shortcut::ctrl('P'));
    EXPECT_EQ(p.item(MenuFenetre::LevelMeasurement).text(), "Level Measurment");
    EXPECT_EQ(p.item(MenuSource::ColdSky).text(), "Cold Sky");
    EXPECT_EQ(p.caption(AntenEtiq::EndStop), " End Stop");
    EXPECT_EQ(p.caption(EtiqCommune::Doppler), "Doppler");
}

TEST_F(MainWindowTest, AnUnknownNameEndsTheProgramNamedNotAsASerialError)
{
    // A window number no design has, reached from a menu handler.
    p.item(MenuFenetre::Utc).onClick = [this] { toggleDisplayWindow(p.ctx, 9); };
    try
    {
        // runGuarded shuts down and rethrows this type, where other standard exceptions become a
        // serial error report.
        p.ui.choose(MenuFenetre::Utc);
        ADD_FAILURE() << "no failure";
    }
    catch (const ui::UnknownName& e)
    {
        // Window 9 would be item 10 (Save is item 7).
        EXPECT_STREQ(e.what(), "no menu item MenuFenetre(10)");
    }
    EXPECT_TRUE(p.ui.boxes().empty()) << "no \"Communication Port Error\" box";
    EXPECT_FALSE(p.ctx.link.failed);
    // The numbers 0 and 8 must throw as well, while 6 names a real window.
    EXPECT_THROW(displayWindow(0), ui::UnknownName);
    EXPECT_THROW(displayWindow(8), ui::UnknownName);
    EXPECT_STREQ(displayWindow(6).name, "FenetreSignal");
}

} // namespace
} // namespace app
