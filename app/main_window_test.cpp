#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"

#include <gtest/gtest.h>

namespace app
{
namespace
{

struct MainWindowTest : ::testing::Test
{
    TestProgram p;
    void SetUp() override
    {
        p.item("MenuFenetre", 5).setChecked(true);
        p.start(TestProgram::homeStation());
        p.ui.runPasses(1);
    }
};

TEST_F(MainWindowTest, ChoosingTheCheckedSourceChangesNothing)
{
    p.ctx.tracking.moonRefresh = false;
    p.forms.form("FenetreSource").setCaption("kept");
    p.ui.choose("MenuSource", 0);
    EXPECT_FALSE(p.ctx.tracking.moonRefresh);
    EXPECT_EQ(p.forms.form("FenetreSource").caption(), "kept");
}

TEST_F(MainWindowTest, AnotherSourceHidesTheCommonWindowAndTheMoonBringsItBack)
{
    ASSERT_TRUE(p.shown("FenetreCommune"));
    p.ui.choose("MenuSource", 1);
    EXPECT_EQ(p.ctx.tracking.sourceIndex, 1);
    EXPECT_EQ(p.ctx.tracking.sourceName, "Sun");
    EXPECT_EQ(p.forms.form("FenetreSource").caption(), "Sun");
    EXPECT_TRUE(p.ctx.tracking.sunRefresh);
    EXPECT_FALSE(p.shown("FenetreCommune"));
    EXPECT_FALSE(p.item("MenuFenetre", 5).enabled());
    EXPECT_TRUE(p.item("MenuFenetre", 5).checked());
    EXPECT_FALSE(p.item("MenuSource", 0).checked());
    p.ui.pressShortcut(ui::Shortcut::ctrl('C'));
    EXPECT_EQ(p.ctx.tracking.sourceName, "Cassiopeia-A");
    p.ui.pressShortcut(ui::Shortcut::ctrl('M'));
    EXPECT_TRUE(p.shown("FenetreCommune"));
    EXPECT_TRUE(p.item("MenuFenetre", 5).enabled());
}

TEST_F(MainWindowTest, QuitAsksFirst)
{
    p.ui.expectMessageBox(ui::box::answerNo);
    p.ui.pressShortcut(ui::Shortcut::ctrl('Q'));
    EXPECT_FALSE(p.ctx.endRequested);
    p.ui.expectMessageBox(ui::box::answerYes);
    p.ui.choose("MenuFichier", 3);
    ASSERT_EQ(p.ui.boxes().size(), 2u);
    EXPECT_EQ(p.ui.boxes()[1].text, "Are you sure you wish to quit ?");
    EXPECT_EQ(p.ui.boxes()[1].title, "Velorin - Track");
    EXPECT_EQ(p.ui.boxes()[1].type, ui::box::criticalYesNo);
    EXPECT_TRUE(p.ctx.endRequested);
    EXPECT_EQ(p.ui.runPasses(2), 1);
}

TEST_F(MainWindowTest, WindowsItemsFlipTheirWindows)
{
    p.ui.choose("MenuFenetre", 1);
    EXPECT_TRUE(p.item("MenuFenetre", 1).checked());
    EXPECT_TRUE(p.shown("FenetreUTC"));
    p.ui.choose("MenuFenetre", 1);
    EXPECT_FALSE(p.shown("FenetreUTC"));
}

TEST_F(MainWindowTest, CloseBoxHidesAndUnchecksButKeepsTheWindowLoaded)
{
    const int loaded = p.forms.loadedFormCount();
    p.ui.choose("MenuFenetre", 2);
    p.forms.form("FenetreSource").movedTo(10, 40);
    EXPECT_FALSE(p.ui.closeWindow("FenetreSource"));
    EXPECT_FALSE(p.shown("FenetreSource"));
    EXPECT_FALSE(p.item("MenuFenetre", 2).checked());
    EXPECT_TRUE(p.item("MenuFenetre", 2).enabled());
    EXPECT_EQ(p.forms.loadedFormCount(), loaded);
    p.ui.runPasses(2);
    EXPECT_FALSE(p.ui.stopped());
    p.ui.choose("MenuFenetre", 2);
    EXPECT_TRUE(p.shown("FenetreSource"));
    EXPECT_EQ(p.forms.form("FenetreSource").top(), 10);
    EXPECT_EQ(p.forms.form("FenetreSource").left(), 40);
}

TEST_F(MainWindowTest, SwitchMenuTitlesTogglesAllSeven)
{
    switchMenuTitles(p.ctx);
    for (const auto& t : p.forms.titles())
        EXPECT_FALSE(t->enabled()) << t->object();
    EXPECT_FALSE(p.ui.pressShortcut(ui::Shortcut::ctrl('S')));
    switchMenuTitles(p.ctx);
    for (const auto& t : p.forms.titles())
        EXPECT_TRUE(t->enabled()) << t->object();
}

TEST_F(MainWindowTest, FormTwoLoadSetsTheScreenColours)
{
    test::ScratchDirectory dir; // no layout file there: its read error shows first
    TestProgram q;
    q.ui.expectMessageBox();
    loadMainWindow(q.ctx);
    EXPECT_EQ(q.ui.boxes().at(0).text, "Read Error : Track.ini was not read !");
    EXPECT_EQ(q.forms.screenColours().at(16), 5);
    EXPECT_EQ(q.forms.screenColours().at(9), 15);
    EXPECT_EQ(q.forms.screenColours().at(1), 7);
}

} // namespace
} // namespace app
