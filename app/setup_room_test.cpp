// SPDX-License-Identifier: GPL-3.0-or-later
// The setup room's own decisions, taken on it directly: when Cancel goes on with the setup in
// memory, and what OK chooses.
#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"

#include <gtest/gtest.h>

namespace app
{
namespace
{

// Cancel goes on only with a setup chosen that passed its checks; otherwise File is all
// that can be used, and Parking is out of reach.
TEST(SetupRoom, CancelGoesOnOnlyWithAChosenSetupThatPassedItsChecks)
{
    struct Case
    {
        const char* name;
        bool valid;
        bool goesOn;
    };
    const Case cases[] = {
        {"Home.dat", true, true},
        {"Home.dat", false, false},
        {"", true, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.valid ? " valid" : " refused"));
        TestProgram p;
        p.forms.title(MenuFichierP).setEnabled(false);
        p.item(MenuFichier::Parking).setEnabled(true);
        p.ctx.tracking.setupFileName = c.name;
        p.ctx.setup.setupValid = c.valid;
        p.forms.form(FeuilleChoixFichier).setVisible(true);

        EXPECT_EQ(p.ctx.setup.cancelChooser(), c.goesOn);
        EXPECT_FALSE(p.shown(FeuilleChoixFichier));
        EXPECT_EQ(p.forms.title(MenuFichierP).enabled(), !c.goesOn);
        EXPECT_EQ(p.item(MenuFichier::Parking).enabled(), c.goesOn);
    }
}

// OK chooses the name selected in the list, and nothing without a selection.
TEST(SetupRoom, OkChoosesTheSelectedNameOnly)
{
    test::ScratchDirectory dir;
    dir.write("Home.dat", "");
    dir.write("Portable.dat", "");
    TestProgram p;
    p.ctx.tracking.setupFileName = "Earlier.dat";
    p.ctx.setup.openChooser();
    ASSERT_EQ(p.control(ListeFichier).items().size(), 2u);

    p.control(ListeFichier).setListIndex(-1);
    EXPECT_FALSE(p.ctx.setup.chooseListed());
    EXPECT_EQ(p.ctx.tracking.setupFileName, "Earlier.dat");

    p.control(ListeFichier).setListIndex(1);
    EXPECT_TRUE(p.ctx.setup.chooseListed());
    EXPECT_EQ(p.ctx.tracking.setupFileName, p.control(ListeFichier).items()[1]);
}

} // namespace
} // namespace app
