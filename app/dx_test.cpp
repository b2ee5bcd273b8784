// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/fake_serial_device.h"
#include "app/test_program.h"
#include "box/box_model.h"
#include "dx/prefix_database.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace app
{
namespace
{

// Written out here and not taken from dx::lookupTitle, so that a change of the program's title
// fails the tests.
const char* const lookupTitle = "Common Window : Station <=> DX";
// The computed fields only: AffDXCC is left out because it shows the entry, which is filled even
// when nothing is computed.
constexpr ui::ControlId dxValues[] = {AffAzimDX, AffElevDX, AffDopplerDX, AffPolarDX, AffDistance};

// The program in a directory of its own, where the test puts the database or leaves it out.
// The home station: 48 N 2 E, 100 m, 1296 MHz, tracking the Moon on 1994 January 2, 05:00 UTC,
// with the common window shown.
struct DxLookupTest : ::testing::Test
{
    std::filesystem::path previousDir;
    std::filesystem::path dir;
    TestProgram p;

    // The order matters: the directory and the installed path are set before any lookup, and the
    // menu check, the clock and the station before the program starts and its first pass runs.
    void SetUp() override
    {
        previousDir = std::filesystem::current_path();
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir =
            std::filesystem::temp_directory_path() / ("app_dx_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The lookup searches "." first, so the working directory decides which database counts as
        // the station's own.
        std::filesystem::current_path(dir);
        // An installed database of the test's own, absent unless a test writes it.
        p.ctx.dx.installedDatabase = (dir / "installed" / dx::databaseFileName).string();

        p.item(MenuFenetre::StationDx).setChecked(true);
        p.clock.set(1994, 1, 2, 5, 0, 0);
        setup::StationSetup station = TestProgram::homeStation();
        station.frequency = 1296;
        p.start(station);
        p.ui.runPasses(1);
    }
    void TearDown() override
    {
        // The process leaves the directory before it is removed, so the next test does not start
        // in one that no longer exists.
        std::filesystem::current_path(previousDir);
        std::filesystem::remove_all(dir);
    }

    // Binary mode keeps the line ends exactly as the test gives them, and an existing file is
    // replaced, not appended to.
    void writeDatabase(const std::string& text, const std::string& path = dx::databaseFileName)
    {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A bare file name has an empty parent path, for which there is no directory to create.
        if (!parent.empty())
            std::filesystem::create_directories(parent);
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // The three records cover both signs of each coordinate: 75 W must become longitude -75 and 25
    // S latitude -25, while France stays positive in both.
    void writeSample(const std::string& path = dx::databaseFileName)
    {
        writeDatabase("F\tFrance\t46\t0\tN\t2\t0\tE\r\n"
                      "K\tUnited States\t40\t0\tN\t75\t0\tW\r\n"
                      "VK\tAustralia\t25\t0\tS\t135\t0\tE\r\n",
                      path);
    }
    // False when the button could not be clicked, as when its window is hidden.
    bool clickDxcc() { return p.ui.click(BoutonFenetreCommune); }
    const std::string& windowCaption() { return p.forms.form(FenetreCommune).caption(); }
};

TEST_F(DxLookupTest, FillsTheCommonWindowForTheMoon)
{
    writeSample();
    p.ui.expectInput("k");
    ASSERT_TRUE(clickDxcc());

    // One box means the input box alone: the lookup succeeded without a message.
    ASSERT_EQ(p.ui.boxes().size(), 1u);
    const ui::ShownBox& box = p.ui.boxes()[0];
    EXPECT_TRUE(box.input);
    EXPECT_EQ(box.text, "Enter the DXXC prefix !");
    EXPECT_EQ(box.title, lookupTitle);
    EXPECT_EQ(box.defaultText, "");

    const TrackingState& t = p.ctx.tracking;
    EXPECT_TRUE(t.dxChosen);
    EXPECT_FLOAT_EQ(t.dxLatitude, 40.0f);
    EXPECT_FLOAT_EQ(t.dxLongitude, -75.0f);
    // The entry was typed as "k"; the field shows it in capitals.
    EXPECT_EQ(p.caption(AffDXCC), "K");
    EXPECT_EQ(windowCaption(), "DX: United States");
    // The worked example of this station pair at this instant: the Moon at 212.65 / 41.63
    // at home, 111.62 / 29.76 at the DX station.
    EXPECT_EQ(p.caption(AffAzimDX), "111.62");
    EXPECT_EQ(p.caption(AffElevDX), "29.76");
    // Doppler and polarisation offset are filled because the Moon is above the horizon at both
    // stations, at 41.63 and 29.76 degrees.
    EXPECT_EQ(p.caption(AffDopplerDX), "1040");
    EXPECT_EQ(p.caption(AffPolarDX), "66.8");
    EXPECT_EQ(p.caption(AffDistance), "5961");
}

TEST(WindowTitle, CutToTheTitleBarWithAnEllipsis)
{
    // The common window is 29 columns wide: 23 of them hold the title.
    struct Case
    {
        const char* title;
        const char* shown;
    };
    // The second title has exactly 23 characters and stays whole. Longer ones keep 22 and the
    // ellipsis; the Trindade title ends in a blank at the 22nd, so 21 remain. In the last, the
    // accented letter takes two bytes but counts once, which a cut by bytes would get wrong.
    const Case cases[] = {
        {"DX: USA East", "DX: USA East"},
        {"DX: 23 characters long.", "DX: 23 characters long."},
        {"DX: United States of America", "DX: United States of A\u2026"},
        {"DX: Fed. Rep. of Germany", "DX: Fed. Rep. of Germa\u2026"},
        {"DX: Trindade & Martim Vaz", "DX: Trindade & Martim\u2026"}, // no blank before it
        {"DX: R\u00e9union Island Tromelin", "DX: R\u00e9union Island Tro\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitTitle(c.title, 29), c.shown) << c.title;
}

// The same cut, reached through a real lookup, which shows that the window's own width is the one
// passed to fitTitle.
TEST_F(DxLookupTest, LongEntityNameEndsInAnEllipsis)
{
    writeDatabase("W\tUnited States of America\t40\t0\tN\t75\t0\tW\r\n");
    p.ui.expectInput("w");
    ASSERT_TRUE(clickDxcc());
    EXPECT_EQ(windowCaption(), "DX: United States of A\u2026");
}

TEST_F(DxLookupTest, NothingComputedForTheSun)
{
    writeSample();
    // Changing the source hides the common window, so its button can no longer be reached.
    p.ui.choose(MenuSource::Sun);
    EXPECT_FALSE(clickDxcc()) << "the common window is hidden with the Sun";
    EXPECT_TRUE(p.ui.boxes().empty());

    // The lookup itself still takes the station; the DX values stay empty.
    p.ui.expectInput("VK");
    // Called directly, since the click is refused; the station is stored although no DX value is
    // worked out for it.
    lookUpDxccPrefix(p.ctx);
    EXPECT_TRUE(p.ctx.tracking.dxChosen);
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude, -25.0f);
    EXPECT_EQ(p.caption(AffDXCC), "VK");
    EXPECT_EQ(windowCaption(), "DX: Australia");
    for (const ui::ControlId& id : dxValues)
        EXPECT_EQ(p.caption(id), "") << id.name;
}

TEST_F(DxLookupTest, CancelOrEmptyChangesNothing)
{
    writeSample();
    p.ui.expectInput("");
    clickDxcc();
    // An empty answer ends the lookup at once: a second box would mean that it had asked again or
    // reported an error.
    EXPECT_EQ(p.ui.boxes().size(), 1u);
    EXPECT_FALSE(p.ctx.tracking.dxChosen);
    EXPECT_EQ(windowCaption(), "Station <=> DX");
    EXPECT_EQ(p.caption(AffDXCC), "");
}

TEST_F(DxLookupTest, SixCharactersAskAgainWithoutReadingTheDatabase)
{
    // No database: a read would end in the read error box.
    p.ui.expectInput("ABCDEF");
    p.ui.expectInput("ABCDEFG");
    // The empty answer is what ends the loop; the refused entries alone would have it ask on.
    p.ui.expectInput("");
    clickDxcc();
    ASSERT_EQ(p.ui.boxes().size(), 3u);
    for (const ui::ShownBox& b : p.ui.boxes())
    {
        EXPECT_TRUE(b.input);
        EXPECT_EQ(b.defaultText, "");
    }
    // Each scripted answer was asked for, so neither long entry ended the lookup.
    EXPECT_TRUE(p.ui.scriptUsedUp());
    EXPECT_FALSE(p.ctx.tracking.dxChosen);
}

TEST_F(DxLookupTest, NotFoundAsksAgain)
{
    writeSample();
    p.ui.expectInput("ZZ");
    p.ui.expectMessageBox();
    // The trailing blank is part of the entry: "F " does not match the record F.
    p.ui.expectInput("F ");
    p.ui.expectMessageBox();
    p.ui.expectInput("f");
    clickDxcc();
    const std::vector<ui::ShownBox>& boxes = p.ui.boxes();
    ASSERT_EQ(boxes.size(), 5u);
    // The boxes alternate: input at 0, 2 and 4, the not-found message at 1 and 3 after each failed
    // entry.
    for (int i : {1, 3})
    {
        EXPECT_FALSE(boxes[static_cast<std::size_t>(i)].input);
        EXPECT_EQ(boxes[static_cast<std::size_t>(i)].text, "DXCC prefix not found !!!");
        EXPECT_EQ(boxes[static_cast<std::size_t>(i)].type, ui::box::exclamation);
        EXPECT_EQ(boxes[static_cast<std::size_t>(i)].title, lookupTitle);
    }
    EXPECT_TRUE(boxes[4].input);
    // The box comes back empty, without the refused entry.
    EXPECT_EQ(boxes[4].defaultText, "");
    EXPECT_EQ(p.caption(AffDXCC), "F");
    EXPECT_EQ(windowCaption(), "DX: France");
    EXPECT_FLOAT_EQ(p.ctx.tracking.dxLongitude, 2.0f);
}

TEST_F(DxLookupTest, AStationWithoutADatabaseUsesTheInstalledOneAndItsOwnFirst)
{
    // Only the installed path has a file at first, so the lookup must fall back on it.
    writeSample(p.ctx.dx.installedDatabase);
    p.ui.expectInput("VK");
    ASSERT_TRUE(clickDxcc());
    EXPECT_EQ(windowCaption(), "DX: Australia");
    // Taking the boxes also empties the list.
    EXPECT_EQ(p.ui.takeBoxes().size(), 1u) << "the input box alone, no error";

    // The same prefix under another name, so the title tells which of the two files was read.
    writeDatabase("VK\tAustralia (own)\t30\t0\tS\t140\t0\tE\r\n");
    p.ui.expectInput("VK");
    ASSERT_TRUE(clickDxcc());
    EXPECT_EQ(windowCaption(), "DX: Australia (own)");
}

TEST_F(DxLookupTest, DatabaseErrorsLeaveTheStationAsItWas)
{
    struct Case
    {
        const char* name;
        bool present;
        const char* text;
        std::string shown;
    };
    const std::string notRead = "DXCC DataBase was not read !";
    // In the second case the record for K is sound, but the malformed line before it ends the
    // reading first. In the third the prefix matches and the record itself is short of a TAB,
    // between 0 and W.
    const Case cases[] = {
        {"no database file, here or installed", false, "",
         notRead + "\rNeither ./dxccpref.dbr nor " + p.ctx.dx.installedDatabase + " exists."},
        {"a line without TAB before the match", true,
         "F\tFrance\t46\t0\tN\t2\t0\tE\r\nJunk\r\n"
         "K\tUnited States\t40\t0\tN\t75\t0\tW\r\n",
         notRead},
        {"the matching record has too few TABs", true, "K\tUnited States\t40\t0\tN\t75\t0W\r\n",
         notRead},
    };
    // France is chosen first, so that each failed lookup of K has a known station it could have
    // spoilt.
    writeSample();
    p.ui.expectInput("F");
    clickDxcc();
    ASSERT_EQ(windowCaption(), "DX: France");
    const std::string distance = p.caption(AffDistance);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file of the sample or of the previous case goes first; otherwise the case without a
        // database would still find one.
        std::filesystem::remove(dx::databaseFileName);
        if (c.present)
            writeDatabase(c.text);
        // The boxes of earlier lookups are dropped, so the count of two below is the input box and
        // the error of this case.
        p.ui.takeBoxes();
        p.ui.expectInput("K");
        p.ui.expectMessageBox();
        clickDxcc();
        const std::vector<ui::ShownBox>& boxes = p.ui.boxes();
        ASSERT_EQ(boxes.size(), 2u) << "the lookup ends after the error";
        EXPECT_EQ(boxes[1].text, c.shown);
        EXPECT_EQ(boxes[1].type, ui::box::critical);
        EXPECT_EQ(boxes[1].title, "Velorin : Read Error");
        EXPECT_FLOAT_EQ(p.ctx.tracking.dxLatitude, 46.0f);
        EXPECT_FLOAT_EQ(p.ctx.tracking.dxLongitude, 2.0f);
        EXPECT_EQ(p.caption(AffDXCC), "F");
        EXPECT_EQ(windowCaption(), "DX: France");
        // The distance is compared with the one shown before the errors, so a geometry recomputed
        // for another station would be noticed.
        EXPECT_EQ(p.caption(AffDistance), distance);
    }

    // The file put in place: the next click works.
    writeSample();
    p.ui.expectInput("K");
    clickDxcc();
    EXPECT_EQ(windowCaption(), "DX: United States");
    EXPECT_EQ(p.caption(AffDistance), "5961");
}

TEST_F(DxLookupTest, RunningDrivesArePausedBeforeTheBox)
{
    writeSample();
    // The box and the device are declared before the program, so they outlive it: it holds a
    // pointer to the device.
    box::BoxModel box{box::BoxConfig{}};
    antenna::FakeSerialDevice device(box);
    TestProgram q(&device);
    q.item(MenuFenetre::StationDx).setChecked(true);
    q.clock.set(1994, 1, 2, 5, 0, 0);
    q.start(TestProgram::interfaceStation());
    q.ui.runPasses(1);
    // The drives are marked as running by hand, which gives the pause something to stop.
    q.ctx.antenna.state.azimuthDriveOn = true;
    q.ctx.antenna.state.elevationDriveOn = true;
    // Bytes sent during the start and the first pass are dropped, so what is written from here on
    // comes from the click.
    device.clearWritten();

    std::vector<std::uint8_t> sentBeforeTheBox;
    // The bytes are copied at the moment the box appears, which proves the order: a pause sent
    // only after the answer would leave this copy empty.
    q.ui.onBox = [&](const ui::ShownBox&) { sentBeforeTheBox = device.written(); };
    q.ui.expectInput("F");
    ASSERT_TRUE(q.ui.click(BoutonFenetreCommune));
    EXPECT_EQ(sentBeforeTheBox, (std::vector<std::uint8_t>{16, 0}));
    EXPECT_EQ(device.written(), (std::vector<std::uint8_t>{16, 0})) << "nothing after the box";
    // The request to resume is still set after the lookup, and no further byte was sent:
    // restarting the drives is not done by the lookup itself.
    EXPECT_TRUE(q.ctx.antenna.state.resumeDrives);
    EXPECT_EQ(q.forms.form(FenetreCommune).caption(), "DX: France");
}

} // namespace
} // namespace app
