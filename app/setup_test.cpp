// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"
#include "setup/setup_file.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace app
{
namespace
{

// Drives the program through its setup chooser, from listing the files of a scratch directory to
// tracking started or a setup refused. A test writes its files first, because the list is read
// once, at the chooser's first opening; it then opens the chooser, selects a name and presses a
// button. Message boxes are announced with expectMessageBox before the click that raises them, and
// read back afterwards in the order shown. The outcome is read from the tracking state, the
// station's fields, the menu titles and the visible windows. Variants of a valid setup or
// correction file are made by editing the text of a fixture.
constexpr ui::TitleId titleObjects[] = {MenuFichierP, MenuSourceP,    MenuTraficP, MenuControlP,
                                        MenuFenetreP, MenuParametreP, MenuAboutP};

// Home.dat with one value item replaced: the line of the label given.
std::string homeWith(const std::string& label, const std::string& value)
{
    // For example, homeWith("COM Port", "2") turns the line "COM Port",0 into "COM Port",2 and
    // leaves every other line as the fixture has it.
    std::string text = test::ScratchDirectory::fixture("Home.dat");
    // The quotes and the comma belong to the key, so a label that is merely part of a longer one
    // does not match.
    const std::string key = "\"" + label + "\",";
    const std::size_t at = text.find(key);
    // EXPECT and not ASSERT: a fatal assertion needs a function returning void, and this one
    // returns the text.
    EXPECT_NE(at, std::string::npos) << label;
    const std::size_t end = text.find("\r\n", at);
    // The count is the length of the old value: in "COM Port",0 the key takes 11 of the line's 12
    // characters, so one is replaced. The line end stays.
    return text.replace(at + key.size(), end - at - key.size(), value);
}

// Home.tcv with the line of one azimuth label replaced.
std::string correctionsWith(const std::string& label, const std::string& line)
{
    // Unlike homeWith, the whole line goes, label included, so that a test can also put a wrong
    // label in its place.
    std::string text = test::ScratchDirectory::fixture("Home.tcv");
    const std::size_t at = text.find("\"" + label + "\",");
    EXPECT_NE(at, std::string::npos) << label;
    return text.replace(at, text.find("\r\n", at) - at, line);
}

// GoogleTest builds a new fixture for each test, so no chosen file, list or correction table
// carries over from one test to the next.
struct SetupTest : ::testing::Test
{
    // Members are built in the order declared and destroyed in reverse, so the directory object
    // outlives the program that works in it.
    test::ScratchDirectory dir; // entered before the program is made
    TestProgram program;

    // File, New reads the layout file: one with every window hidden, so that it shows no box.
    SetupTest()
    {
        // Each of the six windows gets its heading and then three values in the heading's order:
        // active 0, top 3, left 16.
        std::string layout;
        for (const char* label : {"UTC", "Source", "CommonWindow", "Antenna", "Signal", "Traffic"})
            layout += std::string(label) + ":Active-Top-Left\r\n 0 \r\n 3 \r\n 16 \r\n";
        dir.write("track.ini", layout);
    }

    TestProgram& p() { return program; }
    ui::Form& chooser() { return p().forms.form(FeuilleChoixFichier); }
    const std::vector<std::string>& listed() { return p().control(ListeFichier).items(); }

    // Goes through the function behind the menu and not straight to SetupRoom, so the menu titles
    // are disabled and the display windows hidden as well.
    void openChooser() { openSetupChooser(p().ctx); }

    // Selects a listed name as a click in the list does.
    bool clickListed(const std::string& name)
    {
        // False when the name is not listed, and also when the click itself is not taken; tests
        // that depend on the selection therefore wrap the call in ASSERT_TRUE.
        const std::vector<std::string>& items = listed();
        const auto it = std::find(items.begin(), items.end(), name);
        if (it == items.end())
            return false;
        // The index has to be set before the click: the click's handler reads it to decide whether
        // OK may be enabled.
        p().control(ListeFichier).setListIndex(static_cast<int>(it - items.begin()));
        return p().ui.click(ListeFichier);
    }

    // Texts alone, in the order shown, so that one comparison checks the number of boxes, their
    // order and their wording.
    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const ui::ShownBox& b : p().ui.boxes())
            texts.push_back(b.text);
        return texts;
    }

    bool allTitlesEnabled()
    {
        for (const ui::TitleId& t : titleObjects)
            if (!p().forms.title(t).enabled())
                return false;
        return true;
    }
};

// The horizontal margin is halved, but the vertical one is divided by three, which puts the
// chooser above the middle.
TEST_F(SetupTest, ChooserStandsOverTheMaximisedMainWindow)
{
    struct Case
    {
        int screenWidth, screenHeight, left, top;
    };
    // The rows fit, for example, a chooser 36 wide and 16 high: (80 - 36) / 2 = 22 and (25 - 16) /
    // 3 = 3, then 64 / 2 = 32 and 24 / 3 = 8. On the last screen (35 - 36) / 2 is truncated to 0,
    // not rounded down to -1.
    const Case cases[] = {{80, 25, 22, 3}, {100, 40, 32, 8}, {35, 16, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight));
        TestProgram q;
        // The size must be set before the chooser opens, as the position is computed at that
        // moment.
        q.forms.screenWidth = c.screenWidth;
        q.forms.screenHeight = c.screenHeight;
        openSetupChooser(q.ctx);
        const ui::Form& f = q.forms.form(FeuilleChoixFichier);
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(f.left(), c.left);
        EXPECT_EQ(f.top(), c.top);
    }
}

// The extension counts in any letter case. Left out are another extension, a name starting with a
// dot, a .dat followed by something more, and a directory.
TEST_F(SetupTest, ListHoldsTheSetupFilesOfTheDirectorySortedByName)
{
    for (const char* name : {"Zulu.DAT", "Home.dat", "ALPHA.DAT", "notes.txt", ".Hidden.DAT",
                             "Portable.dat.bak", "mixed.Dat"})
        dir.write(name, "x");
    std::filesystem::create_directory(dir.path() / "Folder.DAT");
    dir.write("ReadOnly.DAT", "x");
    // A file without write permission is still a setup file that can be chosen.
    std::filesystem::permissions(dir.path() / "ReadOnly.DAT", std::filesystem::perms::owner_read);
    openChooser();
    // The order is by character code, where capitals come before small letters: "mixed.Dat"
    // follows "Zulu.DAT".
    EXPECT_EQ(listed(), (std::vector<std::string>{"ALPHA.DAT", "Home.dat", "ReadOnly.DAT",
                                                  "Zulu.DAT", "mixed.Dat"}));
}

TEST_F(SetupTest, ListIsReadOnceWhenTheChooserFirstOpens)
{
    dir.write("First.DAT", "x");
    openChooser();
    // With no setup chosen yet, Cancel enables the File title again, which makes New available
    // below.
    chooserCancel(p().ctx);
    dir.write("Later.DAT", "x");
    p().ui.choose(MenuFichier::New);
    EXPECT_TRUE(chooser().visible());
    EXPECT_EQ(listed(), std::vector<std::string>{"First.DAT"});
}

// The search stops at the first home file, so names listed after it cannot disable the button
// again.
TEST_F(SetupTest, HomeButtonFollowsTheListedNames)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> files;
        bool enabled;
    };
    // "Homes.dat" shows that the whole name is compared, not its beginning. With the empty list
    // the loop has nothing to go through, and false is simply the button's initial state.
    const Case cases[] = {
        {"as the setup program writes it", {"Home.dat", "Portable.DAT"}, true},
        {"upper case", {"HOME.DAT"}, true},
        {"lower case, after other names", {"Alpha.DAT", "Beta.DAT", "home.dat"}, true},
        {"no home file", {"Alpha.DAT", "Homes.dat"}, false},
        {"empty list: as designed", {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A directory for each case keeps the files of one out of the list of the next; the new
        // program is needed too, since a chooser already loaded would not read its list again.
        test::ScratchDirectory own;
        for (const char* f : c.files)
            own.write(f, "x");
        TestProgram q;
        openSetupChooser(q.ctx);
        EXPECT_EQ(q.forms.control(BoutonHome).enabled(), c.enabled);
    }
}

TEST_F(SetupTest, HomeButtonKeepsItsStateWithAnEmptyList)
{
    openChooser();
    // Set by hand, because the button starts disabled: a reopening that wrongly disabled it could
    // not otherwise be told from one that left it alone.
    p().control(BoutonHome).setEnabled(true);
    chooserCancel(p().ctx);
    openChooser();
    EXPECT_TRUE(p().control(BoutonHome).enabled());
}

TEST_F(SetupTest, OkWaitsForAListClickAndStaysEnabled)
{
    dir.write("Other.DAT", "x");
    openChooser();
    ui::Control& ok = p().control(BoutonOK);
    EXPECT_FALSE(ok.enabled());
    // The test interface reports a click on a disabled button as not taken.
    EXPECT_FALSE(p().ui.click(BoutonOK));
    p().ui.click(ListeFichier); // no item selected
    EXPECT_FALSE(ok.enabled());
    ASSERT_TRUE(clickListed("Other.DAT"));
    EXPECT_TRUE(ok.enabled());

    // Reopening neither reads the list again nor resets OK, so the button is enabled here before a
    // new click in the list.
    chooserCancel(p().ctx);
    p().ui.choose(MenuFichier::New);
    EXPECT_TRUE(ok.enabled());
}

TEST_F(SetupTest, OkWithoutSelectionDoesNothing)
{
    dir.copyFixture("Home.dat");
    openChooser();
    // Called directly, since OK is still disabled and a click on it would not get this far.
    // chooseListed finds a negative index and returns false, so no file is read and the chooser
    // stays open.
    chooserOk(p().ctx);
    EXPECT_TRUE(chooser().visible());
    EXPECT_EQ(p().ctx.tracking.setupFileName, "");
    EXPECT_TRUE(p().ui.boxes().empty());
}

TEST_F(SetupTest, ValidSetupStartsTracking)
{
    // Stored under another name, so that the file is reached by its selection in the list and not
    // by the Home button's search.
    dir.copyFixture("Home.dat", "Station.DAT");
    openChooser();
    ASSERT_TRUE(clickListed("Station.DAT"));
    ASSERT_TRUE(p().ui.click(BoutonOK));

    // A valid setup without a correction file passes through reading, checking and loading without
    // a message.
    EXPECT_TRUE(p().ui.boxes().empty());
    EXPECT_EQ(p().ctx.tracking.setupFileName, "Station.DAT");
    EXPECT_TRUE(p().ctx.setup.setupValid);
    EXPECT_TRUE(p().ctx.tracking.cycleRunning);
    EXPECT_FALSE(chooser().visible());
    EXPECT_TRUE(allTitlesEnabled());
    EXPECT_EQ(p().forms.form(Form2).caption(), "Velorin - Tracking  << >>  F6XYZ / Paris JN18");
    EXPECT_DOUBLE_EQ(p().ctx.station.latitude, 48.85);
    // The station holds its longitude in hours, 15 degrees to the hour: 2.35 degrees gives about
    // 0.157.
    EXPECT_DOUBLE_EQ(p().ctx.station.longitudeHours, 2.35 / 15.0);
    EXPECT_EQ(p().ui.runPasses(2), 2);
}

TEST_F(SetupTest, DoubleClickLoadsTheListedFile)
{
    dir.copyFixture("Home.dat", "Station.DAT");
    // Sorts before "Station.DAT", so the file wanted is at index 1 and a load that ignored the
    // selection and took the first name would fail.
    dir.write("Alpha.DAT", "x");
    openChooser();
    p().control(ListeFichier).setListIndex(1);
    ASSERT_TRUE(p().ui.doubleClick(ListeFichier));
    EXPECT_EQ(p().ctx.tracking.setupFileName, "Station.DAT");
    EXPECT_TRUE(p().ctx.tracking.cycleRunning);
    EXPECT_FALSE(chooser().visible());
}

TEST_F(SetupTest, HomeLoadsTheHomeFileInWhateverCaseItIsListed)
{
    dir.copyFixture("Home.dat");
    openChooser();
    ASSERT_TRUE(p().ui.click(BoutonHome));
    // The chosen name stays "home.dat" although the file opened is "Home.dat": setupFilePath finds
    // the listed spelling for the reading and does not store it.
    EXPECT_EQ(p().ctx.tracking.setupFileName, "home.dat");
    EXPECT_TRUE(p().ctx.tracking.cycleRunning);
    EXPECT_EQ(p().ctx.station.callsign, "F6XYZ");

    p().ui.expectMessageBox();
    p().ui.choose(MenuParametre::GeneralSetup);
    ASSERT_EQ(p().ui.boxes().size(), 1u);
    const ui::ShownBox& box = p().ui.boxes()[0];
    // The title carries the name as chosen, not as listed.
    EXPECT_EQ(box.title, "home.dat : General setup");
    EXPECT_EQ(box.type, ui::box::information);
    // The longitude appears in degrees again, although the station holds it in hours. Lines are
    // separated by a lone carriage return.
    EXPECT_EQ(box.text, "- Callsign  : F6XYZ\r"
                        "- Location  : Paris JN18\r"
                        "- Latitude  : 48.85\r"
                        "- Longitude : 2.35\r"
                        "- Height ...: 60\r"
                        "- Time/UTC  : 0\r"
                        "- Frequency : 144\r"
                        "- COM Port  : 0\r"
                        "\r"
                        "Use VelorinSetup to modify these values !");
}

TEST_F(SetupTest, TrackingSetupBoxShowsTheRotatorValues)
{
    dir.write("Rotator.DAT", homeWith("COM Port", "2"));
    TestProgram& q = p();
    // The box takes its title from this name, which has to be set by hand as the chooser is not
    // used here.
    q.ctx.tracking.setupFileName = "Rotator.DAT";
    // Reading straight into the station fills the values without starting the tracking, which a
    // setup chosen with OK would do.
    ASSERT_EQ(setup::loadSetupFromFile("Rotator.DAT", q.ctx.station), setup::ReadStatus::Ok);
    q.ui.expectMessageBox();
    ASSERT_TRUE(q.ui.choose(MenuParametre::TrackingSetup));
    ASSERT_EQ(q.ui.boxes().size(), 1u);
    const ui::ShownBox& box = q.ui.boxes()[0];
    EXPECT_EQ(box.title, "Rotator.DAT : Tracking setup");
    EXPECT_EQ(box.type, ui::box::information);
    EXPECT_EQ(box.text, "- Drive Hysteresis Elevation :  Start = 2  Stop = .5\r"
                        "- Drive Hysteresis Azimuth ..:  Start = 2  Stop = .5\r"
                        "\r"
                        "- Parking :  Elevation = 10  Azimuth = 180\r"
                        "\r"
                        "- End Stop Elevation :  Low = 0  High = 90\r"
                        "- End Stop Azimuth ..:  CCW = 0    CW = 360\r"
                        "\r"
                        "- Format  :  Elevation = BIN  Azimuth = BIN\r"
                        "\r"
                        "- Range ..:  Elevation = 360  Azimuth = 360\r"
                        "\r"
                        "- Offset  :  Elevation = 0  Azimuth = 0\r"
                        "\r"
                        "Use VelorinSetup to modify these values !");
}

TEST_F(SetupTest, InvalidSetupShowsDataErrorAndLeavesTheMenusOnButControl)
{
    // The file reads without error; it is the check on the values that refuses this frequency, so
    // a single box is expected.
    dir.write("Bad.DAT", homeWith("Frequency (MHz)", "100000"));
    openChooser();
    ASSERT_TRUE(clickListed("Bad.DAT"));
    p().ui.expectMessageBox();
    // Every title is back but Control: no port is open for its commands.
    auto titlesButControl = [this]
    {
        for (const ui::TitleId& t : titleObjects)
            EXPECT_EQ(p().forms.title(t).enabled(), std::string(t.object) != MenuControlP.object)
                << t.object;
    };
    // Runs while the box is up, which is what proves the order: loadSetupFile hides the chooser,
    // enables the titles and then takes the antenna's commands away, all before it shows the
    // refusal. Looking after the click could not tell.
    p().ui.onBox = [this, titlesButControl](const ui::ShownBox&)
    {
        // The box comes once the chooser is gone and the menus are back.
        EXPECT_FALSE(chooser().visible());
        titlesButControl();
    };
    ASSERT_TRUE(p().ui.click(BoutonOK));
    ASSERT_EQ(p().ui.boxes().size(), 1u);
    const ui::ShownBox& box = p().ui.boxes()[0];
    EXPECT_EQ(box.text, "Verify Data !!!\r\rUse Velorin SetUp\r\rfrom Fichier.");
    EXPECT_EQ(box.title, "Data Error");
    EXPECT_EQ(box.type, ui::box::critical);
    EXPECT_FALSE(p().ctx.setup.setupValid);
    EXPECT_FALSE(p().ctx.tracking.cycleRunning);
    // Closing the box must not change the menus, so the same check is made again.
    titlesButControl();
}

TEST_F(SetupTest, RefusedSetupWithAnInterfaceOffersNoAntennaCommand)
{
    // COM 1, and a frequency the checks refuse: no port is opened, no cycle runs.
    std::string refused = homeWith("Frequency (MHz)", "100000");
    // homeWith changed only the frequency, so the port's line still has the fixture's 0 and can be
    // found here.
    const std::string port = "\"COM Port\",0";
    refused.replace(refused.find(port), port.size(), "\"COM Port\",1");
    dir.write("Bad.DAT", refused);
    dir.copyFixture("Home.dat");
    openChooser();
    ASSERT_TRUE(clickListed("Bad.DAT"));
    p().ui.expectMessageBox();
    ASSERT_TRUE(p().ui.click(BoutonOK));
    // Takes the boxes out of the record, so that the check for an empty record further down sees
    // only what comes after the refusal.
    ASSERT_EQ(p().ui.takeBoxes().size(), 1u);
    // The port number was stored although the setup was refused: reading fills the station before
    // the checks run. The commands must therefore be blocked by the refusal, not by a missing port
    // number.
    ASSERT_EQ(p().ctx.station.comPort, 1);
    EXPECT_FALSE(p().ctx.antenna.link.portOpen);

    // Each antenna command, by its key and by its menu, reaches nothing.
    for (const ui::Shortcut& key : {ui::Shortcut::fn(1), ui::Shortcut::fn(3), ui::Shortcut::fn(5),
                                    ui::Shortcut::fn(8), ui::Shortcut::ctrl('P')})
        EXPECT_FALSE(p().ui.pressShortcut(key));
    EXPECT_FALSE(p().ui.choose(MenuControl::AzElPosition));
    EXPECT_FALSE(p().ui.choose(MenuFichier::Parking));
    EXPECT_FALSE(p().ui.choose(MenuFenetre::Antenna));
    EXPECT_FALSE(p().ui.choose(MenuFenetre::LevelMeasurement));
    EXPECT_FALSE(p().shown(FenetreAntenne));
    // Gives a serial error the chance to appear in a later pass, if anything still tried to use
    // the port.
    p().ui.runPasses(3);
    EXPECT_TRUE(p().ui.boxes().empty()); // no serial error
    EXPECT_FALSE(p().ctx.endRequested);

    // File, New is still there, and a good setup brings the commands back.
    ASSERT_TRUE(p().ui.choose(MenuFichier::New));
    ASSERT_TRUE(clickListed("Home.dat"));
    ASSERT_TRUE(p().ui.click(BoutonOK));
    EXPECT_TRUE(p().ctx.tracking.cycleRunning);
    EXPECT_TRUE(allTitlesEnabled());
}

TEST_F(SetupTest, ShortFileShowsTheReadErrorThenTheDataError)
{
    dir.copyFixture("Short.DAT");
    openChooser();
    ASSERT_TRUE(clickListed("Short.DAT"));
    // Two boxes from one click: readFile shows its own message and returns normally, then the
    // checks refuse what was read and loadSetupFile shows theirs.
    p().ui.expectMessageBox();
    p().ui.expectMessageBox();
    ASSERT_TRUE(p().ui.click(BoutonOK));
    ASSERT_EQ(p().ui.boxes().size(), 2u);
    EXPECT_EQ(p().ui.boxes()[0].text, "Read Error : Short.DAT was not read !");
    EXPECT_EQ(p().ui.boxes()[0].title, "Velorin");
    EXPECT_EQ(p().ui.boxes()[0].type, ui::box::critical);
    EXPECT_EQ(p().ui.boxes()[1].title, "Data Error");
    // What was read counts: the coordinates are computed from it.
    EXPECT_DOUBLE_EQ(p().ctx.station.latitude, 48.85);
    EXPECT_EQ(p().ctx.station.comPort, 1);
}

TEST_F(SetupTest, MissingFileShowsTheReadErrorWithTheChosenName)
{
    dir.write("Gone.DAT", "x");
    openChooser();
    ASSERT_TRUE(clickListed("Gone.DAT"));
    // Removed after the list was read: the chooser still offers the name, and the failure comes at
    // the reading.
    std::filesystem::remove(dir.path() / "Gone.DAT");
    p().ui.expectMessageBox();
    p().ui.expectMessageBox();
    ASSERT_TRUE(p().ui.click(BoutonOK));
    // The second box follows because this new program had no earlier values that could pass the
    // checks.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Read Error : Gone.DAT was not read !",
                                                    setup::dataErrorText()}));
}

TEST_F(SetupTest, ShortFileKeepsTheFieldsItDoesNotReach)
{
    dir.copyFixture("Home.dat");
    // Two fields only; everything after them, the frequency included, must come from the setup
    // loaded before.
    dir.write("Cut.DAT", "\"Callsign\",\"F1ABC\"\r\n\"Location\",\"Lyon\"\r\n");
    openChooser();
    ASSERT_TRUE(p().ui.click(BoutonHome));
    p().ui.choose(MenuFichier::New);
    ASSERT_TRUE(clickListed("Cut.DAT"));
    // One box, not two as for a short file at the start: the values left from Home.dat satisfy the
    // checks, so only the reading complains.
    p().ui.expectMessageBox();
    ASSERT_TRUE(p().ui.click(BoutonOK));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Read Error : Cut.DAT was not read !"});
    // Home.dat's values are still there and pass the checks.
    EXPECT_TRUE(p().ctx.tracking.cycleRunning);
    // Callsign and location come from the cut file, the frequency below from Home.dat.
    EXPECT_EQ(p().forms.form(Form2).caption(), "Velorin - Tracking  << >>  F1ABC / Lyon");
    EXPECT_EQ(p().ctx.station.frequency, 144);
}

TEST_F(SetupTest, CancelAtStartLeavesOnlyFileNewAndQuit)
{
    dir.copyFixture("Home.dat");
    // A window ticked in the menu must stay hidden as well, since Cancel without a setup does not
    // start the tracking.
    p().item(MenuFenetre::Utc).setChecked(true);
    openChooser();
    ASSERT_TRUE(p().ui.click(BoutonAnnuler));
    EXPECT_FALSE(chooser().visible());
    EXPECT_FALSE(p().ctx.tracking.cycleRunning);
    for (const ui::TitleId& t : titleObjects)
        EXPECT_EQ(p().forms.title(t).enabled(), std::string(t.object) == MenuFichierP.object)
            << t.object;
    // Parking sits under the File title, which is enabled here, so it has to be disabled on its
    // own.
    EXPECT_FALSE(p().item(MenuFichier::Parking).enabled());
    EXPECT_TRUE(p().item(MenuFichier::New).enabled());
    EXPECT_TRUE(p().item(MenuFichier::Quit).enabled());
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(p().shown(displayWindow(i))) << i;

    // New opens the chooser again: the File title goes off with the others.
    ASSERT_TRUE(p().ui.pressShortcut(ui::Shortcut::ctrl('N')));
    EXPECT_TRUE(chooser().visible());
    for (const ui::TitleId& t : titleObjects)
        EXPECT_FALSE(p().forms.title(t).enabled()) << t.object;
}

TEST_F(SetupTest, CancelAfterADataErrorDoesNotTrackOnTheRefusedValues)
{
    dir.copyFixture("Home.dat");
    std::string refused = dir.read("Home.dat");
    const std::string frequency = "\"Frequency (MHz)\",144";
    refused.replace(refused.find(frequency), frequency.size(), "\"Frequency (MHz)\",0");
    dir.write("Zero.DAT", refused);
    openChooser();
    // A good setup first, so that a file name and usable values are in memory before the refused
    // file replaces them.
    ASSERT_TRUE(p().ui.click(BoutonHome));
    ASSERT_TRUE(p().ui.choose(MenuFichier::New));
    ASSERT_TRUE(clickListed("Zero.DAT"));
    p().ui.expectMessageBox();
    ASSERT_TRUE(p().ui.click(BoutonOK));
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0].substr(0, 15), "Verify Data !!!");

    ASSERT_TRUE(p().ui.choose(MenuFichier::New));
    // A file name is set by now, so setupValid alone makes cancelChooser return false.
    ASSERT_TRUE(p().ui.click(BoutonAnnuler));
    EXPECT_FALSE(p().ctx.tracking.cycleRunning);
    for (const ui::TitleId& t : titleObjects)
        EXPECT_EQ(p().forms.title(t).enabled(), std::string(t.object) == MenuFichierP.object)
            << t.object;
    EXPECT_FALSE(p().item(MenuFichier::Parking).enabled());
}

TEST_F(SetupTest, CancelAfterFileNewGoesOnWithTheSetupInMemory)
{
    dir.copyFixture("Home.dat");
    // Three of the six windows, so that the end of the test can tell restoring the ticked ones
    // from showing them all.
    for (int i : {1, 2, 4})
        p().item(MenuFenetre::at(i)).setChecked(true);
    openChooser();
    ASSERT_TRUE(p().ui.click(BoutonHome));
    p().ui.runPasses(1);
    ASSERT_TRUE(p().shown(FenetreSource));
    p().ctx.tracking.sourceIndex = 3; // reset again by the new start

    ASSERT_TRUE(p().ui.choose(MenuFichier::New));
    // Tracking stands still while the chooser is open, until Cancel starts it again.
    EXPECT_FALSE(p().ctx.tracking.cycleRunning);
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(p().shown(displayWindow(i))) << i;
    for (const ui::ControlId& id :
         {AffFreqDoppler, AffExtraLoss, EtiqDoppler, EtiqLoss, AffPeriode})
        EXPECT_FALSE(p().control(id).visible()) << id.name;
    // Hiding a window leaves its tick in the menu alone.
    EXPECT_TRUE(p().item(MenuFenetre::Source).checked());

    ASSERT_TRUE(p().ui.click(BoutonAnnuler));
    EXPECT_FALSE(chooser().visible());
    EXPECT_TRUE(p().ctx.tracking.cycleRunning);
    // Going on is a new start with the setup kept: the source index set to 3 above is back at 0,
    // while the file name stays.
    EXPECT_EQ(p().ctx.tracking.sourceIndex, 0);
    EXPECT_EQ(p().ctx.tracking.setupFileName, "home.dat");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(p().shown(displayWindow(i)), i == 1 || i == 2 || i == 4) << i;
    EXPECT_TRUE(p().forms.title(MenuFichierP).enabled());
    EXPECT_TRUE(p().forms.title(MenuParametreP).enabled());
    EXPECT_EQ(p().ui.runPasses(2), 2);
}

TEST_F(SetupTest, CorrectionFileBesideTheHomeFileIsTakenIntoUse)
{
    dir.copyFixture("Home.dat");
    dir.copyFixture("Home.tcv");
    openChooser();
    ASSERT_TRUE(p().ui.click(BoutonHome));
    EXPECT_TRUE(p().ui.boxes().empty());
    EXPECT_EQ(p().forms.form(FenetreAntenne).caption(), "Antenna (+tcv)");
    const setup::CorrectionTable& table = p().ctx.antenna.corrections;
    EXPECT_TRUE(table.enabled);
    // Entries are indexed by azimuth in steps of ten degrees, so 35 belongs to the label [350].
    EXPECT_FLOAT_EQ(table.azimuthCorrection[35], 2.5f);
    EXPECT_FLOAT_EQ(table.elevationCorrection[1], 0.95f);
    // Index 36 lies past the last label, [350], so the table has one entry more than there are
    // labels.
    EXPECT_FLOAT_EQ(table.azimuthCorrection[36], -1.0f);
}

TEST_F(SetupTest, EachRefusedCorrectionHasItsOwnBox)
{
    dir.copyFixture("Home.dat");
    // A wrong label in group 1, both values of group 2 out of range.
    std::string tcv = correctionsWith("[10]", "\"[15]\",-0.9,0.95");
    // The search runs on the text already changed for group 1, so that both groups are wrong in
    // the same file.
    const std::size_t at = tcv.find("\"[20]\",");
    // Just outside the limits on either side: 5.01 is above 5 and -5.2 is below -5. Each value is
    // refused separately, which with the wrong label makes three boxes.
    dir.write("Home.tcv", tcv.replace(at, tcv.find("\r\n", at) - at, "\"[20]\",5.01,-5.2"));
    openChooser();
    p().ui.expectMessageBox();
    p().ui.expectMessageBox();
    p().ui.expectMessageBox();
    ASSERT_TRUE(p().ui.click(BoutonHome));
    ASSERT_EQ(p().ui.boxes().size(), 3u);
    // The messages name "home.tcv", derived from the chosen "home.dat", while the file opened is
    // "Home.tcv" beside the listed one.
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{
                  "Correction file : home.tcv\rThe azimut value must be [0],[10],[20],...[350].",
                  "Correction file : home.tcv\rThe azimut correction value must be >-5° and <5°",
                  "Correction file : home.tcv\rThe elevation correction value must be >-5° and "
                  "<5°"}));
    for (const ui::ShownBox& b : p().ui.boxes())
    {
        EXPECT_EQ(b.title, "Velorin : Correction values");
        EXPECT_EQ(b.type, ui::box::critical);
    }
    EXPECT_EQ(p().forms.form(FenetreAntenne).caption(), "Antenna");
    // Refused values keep the whole table out of use, and the window's title loses its "(+tcv)"
    // accordingly.
    EXPECT_FALSE(p().ctx.antenna.corrections.enabled);
    EXPECT_FLOAT_EQ(p().ctx.antenna.corrections.azimuthCorrection[2], 0.0f);
    // Corrections are optional: loadCorrections reports its messages and returns nothing, so the
    // tracking starts all the same.
    EXPECT_TRUE(p().ctx.tracking.cycleRunning);
}

TEST_F(SetupTest, NoCorrectionFileNoBox)
{
    dir.copyFixture("Home.dat");
    openChooser();
    // Without this the test would prove little: a load that finds no file must switch an enabled
    // table off, or the corrections of one station would be applied to another.
    p().ctx.antenna.corrections.enabled = true; // left over from an earlier load
    ASSERT_TRUE(p().ui.click(BoutonHome));
    EXPECT_TRUE(p().ui.boxes().empty());
    EXPECT_FALSE(p().ctx.antenna.corrections.enabled);
    EXPECT_EQ(p().forms.form(FenetreAntenne).caption(), "Antenna");
}

} // namespace
} // namespace app
