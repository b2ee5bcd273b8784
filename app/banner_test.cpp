// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"

#include <gtest/gtest.h>

namespace app
{
namespace
{

// Drives the start-up banner on a test program, from showBanner to the hand-over to the setup
// chooser. showBanner only places the form and sets bannerPending; the wait, the dropping of typed
// input and the opening of the chooser happen in the idle step that runPasses sets off. The length
// of the wait is therefore the difference of clock.monotonic taken before and after a pass.
struct BannerTest : ::testing::Test
{
    test::ScratchDirectory dir;
    TestProgram p;

    const ui::Form& banner() { return p.forms.form(Logo); }
};

TEST_F(BannerTest, CentredOnTheScreen)
{
    struct Case
    {
        int width, height, left, top;
    };
    // Left is half the free columns and top a third of the free rows, in integer division. A
    // banner 42 wide gives (80 - 42) / 2 = 19 and (132 - 42) / 2 = 45.
    const Case cases[] = {{80, 25, 19, 4}, {132, 43, 45, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TestProgram q;
        q.forms.screenWidth = c.width;
        q.forms.screenHeight = c.height;
        showBanner(q.ctx);
        const ui::Form& logo = q.forms.form(Logo);
        EXPECT_TRUE(logo.visible());
        EXPECT_EQ(logo.left(), c.left);
        EXPECT_EQ(logo.top(), c.top);
        EXPECT_TRUE(q.ctx.bannerPending);
    }
}

TEST_F(BannerTest, ANewScreenSizeCentresTheBannerAndThenTheChooserAgain)
{
    showBanner(p.ctx);
    p.forms.screenResized(132, 43);
    EXPECT_EQ(banner().left(), 45);
    EXPECT_EQ(banner().top(), 10);
    p.ui.runPasses(1);
    const ui::Form& chooser = p.forms.form(FeuilleChoixFichier);
    ASSERT_TRUE(chooser.visible());
    // The chooser first opens on the resized screen, so it is centred for 132 columns: 97 / 2 =
    // 48.
    EXPECT_EQ(chooser.left(), (132 - 35) / 2);
    p.forms.screenResized(100, 30);
    EXPECT_EQ(chooser.left(), 32);
    EXPECT_EQ(chooser.top(), 4);
    EXPECT_EQ(banner().left(), 45) << "the banner is gone: it stays where it was";
    EXPECT_FALSE(p.forms.screenTooSmall());
    // One column short of 80 is enough to fail, although the 30 rows suffice.
    p.forms.screenResized(79, 30);
    EXPECT_TRUE(p.forms.screenTooSmall());
}

TEST_F(BannerTest, HandsOverToTheChooserAfterTwoSecondsWithoutHandlingEvents)
{
    showBanner(p.ctx);
    EXPECT_FALSE(p.shown(FeuilleChoixFichier));
    const double start = p.clock.monotonic;
    ASSERT_EQ(p.ui.runPasses(1), 1);

    const double waited = p.clock.monotonic - start;
    EXPECT_GE(waited, 2.0);
    // A sleep lasts at most 20 ms and the last is cut to the time left, rounded up to a whole
    // millisecond, so the overshoot stays small.
    EXPECT_LT(waited, 2.05);
    EXPECT_EQ(p.ui.pumpTurns(), 0);
    // What was typed during the wait is dropped before the chooser can take it.
    EXPECT_EQ(p.ui.discardedInputs(), 1);
    EXPECT_FALSE(banner().visible());
    EXPECT_FALSE(banner().loaded());
    EXPECT_FALSE(p.ctx.bannerPending);
    EXPECT_TRUE(p.shown(FeuilleChoixFichier));
    EXPECT_FALSE(p.forms.title(MenuFichierP).enabled());

    // The banner is gone for good: later passes do not bring it back.
    p.ui.runPasses(2);
    EXPECT_FALSE(banner().visible());
}

// The loop reads input before its first idle step: what comes while the banner stands finds
// nothing to act on, and the chooser that follows leaves the titles off until a setup is read.
TEST_F(BannerTest, NothingActsWhileTheBannerStands)
{
    test::ScratchDirectory files;
    files.copyFixture("Home.dat");
    TestProgram q;
    q.ui.expectMessageBox(); // no layout file here
    loadMainWindow(q.ctx);
    ASSERT_TRUE(q.shown(Logo));
    for (const auto& t : q.forms.titles())
        EXPECT_FALSE(t->enabled()) << t->object();
    EXPECT_FALSE(q.ui.choose(MenuFichier::New));
    EXPECT_FALSE(q.ui.pressShortcut(ui::Shortcut::ctrl('N')));
    EXPECT_FALSE(q.ui.pressShortcut(ui::Shortcut::ctrl('Q')));
    EXPECT_FALSE(q.ui.pressShortcut(ui::Shortcut::ctrl('M')));
    EXPECT_FALSE(q.shown(FeuilleChoixFichier));

    q.ui.runPasses(1);
    ASSERT_TRUE(q.shown(FeuilleChoixFichier));
    for (const auto& t : q.forms.titles())
        EXPECT_FALSE(t->enabled()) << t->object();
    // Choosing a setup is what turns the titles on and starts the cycle.
    ASSERT_TRUE(q.ui.click(BoutonHome));
    EXPECT_FALSE(q.shown(FeuilleChoixFichier));
    for (const auto& t : q.forms.titles())
        EXPECT_TRUE(t->enabled()) << t->object();
    EXPECT_TRUE(q.ctx.tracking.cycleRunning);
}

TEST_F(BannerTest, WaitAcrossMidnightStillEndsAfterTwoSeconds)
{
    // One second before midnight, so that the two-second wait ends on the next day.
    p.clock.set(1994, 1, 1, 23, 59, 59);
    const double start = p.clock.monotonic;
    showBanner(p.ctx);
    p.ui.runPasses(1);
    EXPECT_GE(p.clock.monotonic - start, 2.0);
    EXPECT_LT(p.clock.monotonic - start, 2.05);
    // Shows that the date did change during the wait, without which the test would prove nothing.
    EXPECT_EQ(p.clock.date.day, 2);
    EXPECT_TRUE(p.shown(FeuilleChoixFichier));
}

} // namespace
} // namespace app
