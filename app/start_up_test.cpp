// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"

#include <gtest/gtest.h>

namespace app
{
namespace
{

// The start-up as the terminal program runs it: Form2's load at the first idle step, the
// banner at the next, then the chooser, and tracking once a setup is chosen.
TEST(StartUp, FromFormTwosLoadToTracking)
{
    test::ScratchDirectory dir;
    dir.copyFixture("Home.dat");
    TestProgram p(nullptr, TestProgram::Boot::FromStart);
    EXPECT_FALSE(p.shown(Logo));

    // No track.ini: its read error, with the banner already up behind it.
    p.ui.expectMessageBox();
    ASSERT_EQ(p.ui.runPasses(1), 1);
    ASSERT_EQ(p.ui.boxes().size(), 1u);
    EXPECT_EQ(p.ui.boxes()[0].text, "Read Error : Track.ini was not read !");
    EXPECT_TRUE(p.shown(Logo));
    EXPECT_EQ(p.forms.screenColours().at(16), 5);
    EXPECT_FALSE(p.ctx.tracking.cycleRunning);

    // The banner hands over to the chooser: only the chooser can be used.
    p.ui.runPasses(1);
    EXPECT_FALSE(p.shown(Logo));
    ASSERT_TRUE(p.shown(FeuilleChoixFichier));
    EXPECT_FALSE(p.forms.title(MenuFichierP).enabled());
    EXPECT_TRUE(p.control(BoutonHome).enabled());

    // The handlers are in place: Home starts tracking, and the passes fill the windows.
    ASSERT_TRUE(p.ui.click(BoutonHome));
    EXPECT_TRUE(p.ctx.tracking.cycleRunning);
    EXPECT_TRUE(p.forms.title(MenuFichierP).enabled());
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffUTCTime), "00:00:02") << "the clock went on during the banner";
    EXPECT_EQ(p.ui.boxes().size(), 1u);
    EXPECT_TRUE(p.ui.scriptUsedUp());
}

TEST(StartUp, AfterLoadTheFirstIdleStepIsAPass)
{
    test::ScratchDirectory dir; // no layout file: a load would show its read error
    TestProgram p;
    p.start(TestProgram::homeStation());
    p.ui.runPasses(1);
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_FALSE(p.shown(Logo));
    EXPECT_EQ(p.caption(AffUTCTime), "00:00:00");
}

} // namespace
} // namespace app
