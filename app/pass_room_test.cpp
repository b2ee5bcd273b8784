// SPDX-License-Identifier: GPL-3.0-or-later
// The pass room's own decisions, taken on it directly: the computer's date it refuses, and
// what a change of source asks of the next pass.
#include "app/test_program.h"

#include <gtest/gtest.h>

namespace app
{
namespace
{

// A date before 1993 disarms the cycle, tells the operator and hides the main window; the
// room leaves ending the program to its caller.
TEST(PassRoom, RefusesAComputerDateBefore1993AndLeavesTheEndToItsCaller)
{
    struct Case
    {
        int year;
        bool taken;
    };
    for (const Case c : {Case{1980, false}, Case{1992, false}, Case{1993, true}, Case{2027, true}})
    {
        SCOPED_TRACE(c.year);
        TestProgram p;
        p.clock.set(c.year, 6, 1, 10, 0, 0);
        p.ctx.pass.startTracking();
        p.forms.form(Form2).setVisible(true);
        if (!c.taken)
            p.ui.expectMessageBox();
        EXPECT_EQ(p.ctx.pass.takeComputerDate(), c.taken);
        EXPECT_EQ(p.ctx.tracking.cycleRunning, c.taken);
        EXPECT_EQ(p.shown(Form2), c.taken);
        EXPECT_EQ(p.ui.boxes().size(), c.taken ? 0u : 1u);
        EXPECT_EQ(p.clock.beeps, c.taken ? 0 : 1);
        EXPECT_FALSE(p.ctx.endRequested);
        EXPECT_EQ(p.ctx.tracking.utcYear, c.year);
    }
}

// A new source is computed in full at the next pass and names its window; the common window
// goes with the Moon. The source already selected asks for nothing.
TEST(PassRoom, ANewSourceIsComputedInFullAtTheNextPass)
{
    TestProgram p;
    p.item(MenuFenetre::StationDx).setChecked(true);
    p.clock.set(1994, 1, 1, 4, 0, 0);
    p.start(TestProgram::homeStation());
    p.ui.runPasses(1);
    ASSERT_FALSE(p.ctx.tracking.moonRefresh) << "the Moon computed in full";

    p.ctx.pass.selectSource(MenuSource::Moon.index);
    EXPECT_FALSE(p.ctx.tracking.moonRefresh) << "the source already selected";

    p.ctx.pass.selectSource(MenuSource::Sun.index);
    EXPECT_TRUE(p.ctx.tracking.moonRefresh && p.ctx.tracking.sunRefresh);
    EXPECT_EQ(p.ctx.tracking.sourceIndex, MenuSource::Sun.index);
    EXPECT_EQ(p.forms.form(FenetreSource).caption(), "Sun");
    EXPECT_FALSE(p.shown(FenetreCommune));
    EXPECT_TRUE(p.item(MenuSource::Sun).checked());
    EXPECT_FALSE(p.item(MenuSource::Moon).checked());

    p.ui.runPasses(1);
    ASSERT_FALSE(p.ctx.tracking.sunRefresh) << "the Sun computed in full";
    p.ctx.pass.selectSource(MenuSource::Sun.index);
    EXPECT_FALSE(p.ctx.tracking.sunRefresh) << "the source already selected";
    p.ctx.pass.selectSource(MenuSource::Moon.index);
    EXPECT_TRUE(p.shown(FenetreCommune));
}

} // namespace
} // namespace app
