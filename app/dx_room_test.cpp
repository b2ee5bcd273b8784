// SPDX-License-Identifier: GPL-3.0-or-later
// The DX room's own decisions, taken on it directly: which station the weak-signal program's
// grid names, what the prefix box says it chose, and when the common window is offered.
#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"
#include "astro/locator.h"
#include "dx/prefix_database.h"

#include <gtest/gtest.h>
#include <string>

namespace app
{
namespace
{

// A grid of 4 or 6 characters that is a locator names the station at its square's centre;
// anything else leaves the DX station and the common window as they were.
TEST(DxRoom, AHeardStationIsChosenOnlyByAFourOrSixCharacterLocator)
{
    struct Case
    {
        const char* grid;
        bool chosen;
    };
    const Case cases[] = {
        {"PM95", true}, {"JN18du", true}, {"", false},         {"PM", false},
        {"PM9", false}, {"PM95d", false}, {"PM95du12", false}, {"ZZ99", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.grid);
        TestProgram p;
        p.start(TestProgram::homeStation());
        const bool chosen = p.ctx.dx.chooseHeard({"JA1ABC", c.grid});
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(p.ctx.tracking.dxChosen, c.chosen);
        EXPECT_EQ(p.caption(AffDXCC), c.chosen ? "JA1ABC" : "");
        if (!c.chosen)
            continue;
        const std::optional<astro::GeoPosition> centre = astro::locatorCentre(c.grid);
        ASSERT_TRUE(centre);
        EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude, static_cast<float>(centre->latitude));
        EXPECT_FLOAT_EQ(p.ctx.tracking.dxLongitude, static_cast<float>(centre->longitude));
        EXPECT_EQ(p.forms.form(FenetreCommune).caption(), std::string("DX: JA1ABC ") + c.grid);
    }
}

// The prefix box says whether it chose a station: Cancel, a database error and an entry
// found each answer as they leave the DX station.
TEST(DxRoom, ThePrefixBoxSaysWhetherItChoseAStation)
{
    test::ScratchDirectory dir;
    TestProgram p;
    p.ctx.dx.installedDatabase = (dir.path() / "none" / dx::databaseFileName).string();
    p.start(TestProgram::homeStation());

    p.ui.expectInput("");
    EXPECT_FALSE(p.ctx.dx.askPrefix()) << "Cancel";
    p.ui.expectInput("F");
    p.ui.expectMessageBox();
    EXPECT_FALSE(p.ctx.dx.askPrefix()) << "no database";
    EXPECT_FALSE(p.ctx.tracking.dxChosen);

    dir.write(dx::databaseFileName, "F\tFrance\t46\t0\tN\t2\t0\tE\r\n");
    p.ui.expectInput("f");
    EXPECT_TRUE(p.ctx.dx.askPrefix());
    EXPECT_TRUE(p.ctx.tracking.dxChosen);
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude, 46.0f);
    EXPECT_EQ(p.caption(AffDXCC), "F");
    EXPECT_TRUE(p.ui.scriptUsedUp());
}

// The common window goes with the Moon: offered (and shown again when its item is checked)
// for it, hidden and out of reach for any other source, its check mark kept.
TEST(DxRoom, TheCommonWindowIsOfferedForTheMoonOnly)
{
    for (const bool checked : {true, false})
    {
        SCOPED_TRACE(checked);
        TestProgram p;
        p.item(MenuFenetre::StationDx).setChecked(checked);
        p.start(TestProgram::homeStation());
        p.ctx.dx.offerWindow(false);
        EXPECT_FALSE(p.shown(FenetreCommune));
        EXPECT_FALSE(p.item(MenuFenetre::StationDx).enabled());
        EXPECT_EQ(p.item(MenuFenetre::StationDx).checked(), checked);
        p.ctx.dx.offerWindow(true);
        EXPECT_EQ(p.shown(FenetreCommune), checked);
        EXPECT_TRUE(p.item(MenuFenetre::StationDx).enabled());
    }
}

} // namespace
} // namespace app
