// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_checks.h"
#include "setup/setup_file.h"
#include "setup/setup_writer.h"
#include "setup/test_records.h"
#include "tools/setup/editor.h"
#include "tools/setup/editor_design.h"
#include "tools/setup/editor_ids.h"
#include "ui/headless.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace setuptool
{
namespace
{

namespace fs = std::filesystem;
using I = setup::SetupItem;

// The editor on the headless backend, in an empty directory of its own.
class EditorTest : public ::testing::Test
{
  protected:
    // previous is absolute, so source still points to the source tree after the change of
    // directory. The forms, the backend and the editor are already built here, but the forms are
    // empty until defineForms, and the handlers are connected last.
    EditorTest() : previous(fs::current_path())
    {
        std::string pattern = (fs::temp_directory_path() / "velorin-setupXXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary directory");
        dir = pattern;
        source = previous / "../..";
        fs::current_path(dir);
        defineForms(forms);
        connectHandlers(editor);
    }
    // Goes back first, then removes the directory; errors are dropped because a destructor must
    // not throw.
    ~EditorTest() override
    {
        std::error_code ec;
        fs::current_path(previous, ec);
        fs::remove_all(dir, ec);
    }

    // The items are spread over two pages, so the page is looked up for each one; within it, the
    // control's index is the item's own number.
    static ui::ControlId box(I item)
    {
        const int i = static_cast<int>(item);
        return field(fieldInfo(i).page, i);
    }
    static ui::ControlId locator() { return field(FeuilleStation, locatorField); }
    std::string text(I item) const { return forms.control(box(item)).caption(); }
    // The mark is found by the row's markIndex and not by the item, because items that share a
    // row, such as the four of a coordinate, share one mark.
    bool marked(I item) const
    {
        const int i = static_cast<int>(item);
        return forms.control(mark(fieldInfo(i).page, fieldInfo(i).markIndex)).visible();
    }
    bool type(I item, const std::string& t) { return ui.type(box(item), t); }
    std::string status(ui::ControlId id = StationStatus) const
    {
        return forms.control(id).caption();
    }
    // Read from the menu item itself, so the tests see what the operator could choose and not only
    // what the model says.
    bool saveOffered() const { return forms.item(MenuFichier::Save).enabled(); }
    bool saveAnywayOffered() const { return forms.item(MenuFichier::SaveAnyway).enabled(); }
    // Goes through the menu as the operator does, so that a disabled item has no effect.
    void save() { ui.choose(MenuFichier::Save.array, MenuFichier::Save.index); }
    void saveAnyway() { ui.choose(MenuFichier::SaveAnyway.array, MenuFichier::SaveAnyway.index); }
    static std::string read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream closes the file at the end of the statement, so the editor sees the
    // whole text at once.
    static void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    // Every box shown has the text it held, typed again by the operator.
    void retypeEveryField()
    {
        // The ASSERT below leaves only this helper and not the test that called it; a caller has
        // to look at HasFailure() itself.
        for (int i = 0; i < setupFieldCount; ++i)
        {
            const ui::ControlId id = field(fieldInfo(i).page, i);
            // Copied before typing, since typing changes the caption it is taken from.
            const std::string t = forms.control(id).caption();
            forms.form(id.form).setVisible(true);
            ASSERT_TRUE(ui.type(id, t)) << i;
        }
    }

    fs::path previous, dir, source;
    // The forms come first because the backend and the editor are both built on a reference to
    // them.
    ui::Forms forms;
    ui::HeadlessBackend ui{forms};
    Editor editor{forms};
};

TEST_F(EditorTest, ANewStationShowsItsFieldsAndCanBeSaved)
{
    ASSERT_TRUE(newSetup(editor, "Station"));
    EXPECT_EQ(text(I::LatitudeHemisphere), "N");
    EXPECT_EQ(text(I::Frequency), "144");
    EXPECT_EQ(text(I::AzimuthHysteresisStop), "0.5");
    // The locator is not stored but worked out from the coordinates: JJ00aa is the subsquare that
    // begins at 0° N, 0° E.
    EXPECT_EQ(forms.control(locator()).caption(), "JJ00aa");
    EXPECT_EQ(forms.form(FeuilleStation).caption(), " Station - Station.DAT * ");
    EXPECT_TRUE(forms.form(FeuilleStation).visible());
    EXPECT_FALSE(forms.form(FeuilleAntenne).visible());
    EXPECT_TRUE(saveOffered());
    EXPECT_FALSE(saveAnywayOffered());
    EXPECT_EQ(status(), "The tracker accepts this setup: File > Save (Ctrl+S) writes Station.DAT.");
    EXPECT_TRUE(names().empty()); // nothing written before Save
}

TEST_F(EditorTest, LocatorFillsTheCoordinatesAndTheCoordinatesGiveTheLocator)
{
    ASSERT_TRUE(newSetup(editor, "Station"));
    ASSERT_TRUE(ui.type(locator(), "jn18EU"));
    // Centre of JN18eu: 48 51' 15" N, 2 22' 30" E.
    const std::pair<I, const char*> filled[] = {
        {I::LatitudeDegrees, "48"},   {I::LatitudeMinutes, "51"},   {I::LatitudeSeconds, "15"},
        {I::LatitudeHemisphere, "N"}, {I::LongitudeDegrees, "2"},   {I::LongitudeMinutes, "22"},
        {I::LongitudeSeconds, "30"},  {I::LongitudeHemisphere, "E"}};
    for (const auto& [item, t] : filled)
        EXPECT_EQ(text(item), t) << static_cast<int>(item);
    // The record holds the position in degrees, worked out from the separate items: 48 + 51/60 +
    // 15/3600 = 48.8541667.
    EXPECT_NEAR(editor.record.latitude, 48.0 + 51 / 60.0 + 15 / 3600.0, 1e-12);
    EXPECT_EQ(forms.control(locator()).caption(), "jn18EU"); // what was typed stays

    // A southern, western position typed in degrees shows its locator.
    type(I::LatitudeDegrees, "33");
    type(I::LatitudeMinutes, "52");
    type(I::LatitudeHemisphere, "S");
    type(I::LongitudeDegrees, "151");
    type(I::LongitudeMinutes, "12");
    type(I::LongitudeHemisphere, "E");
    // The seconds are still those the locator filled in. 151° 12' 30" E is 331.208° from 180° W:
    // 16 x 20 (Q), 5 x 2, and the 72.5' left hold 14 x 5' (o). 33° 52' 15" S is 56.129° from the
    // south pole: 5 x 10 (F), 6, and the 7.75' left hold 3 x 2.5' (d).
    EXPECT_EQ(forms.control(locator()).caption(), "QF56od");
    type(I::LongitudeHemisphere, "W");
    // Only the longitude's part changes: 180 - 151.208 = 28.792° gives B, 4 and, with 47.5' left,
    // j. The latitude keeps F, 6 and d.
    EXPECT_EQ(forms.control(locator()).caption(), "BF46jd");

    // A malformed locator is marked and changes nothing; the setup can still be saved.
    ASSERT_TRUE(ui.type(locator(), "JN1"));
    EXPECT_TRUE(forms.control(mark(FeuilleStation, locatorField)).visible());
    // The refusal and the accepting summary stand together, because the locator is not in the file
    // and its error does not count against saving.
    EXPECT_EQ(status(), "\x11 Locator: a locator is 4, 6 or 8 characters: AA00, AA00aa or "
                        "AA00aa00\rThe tracker accepts this setup: File > Save (Ctrl+S) writes "
                        "Station.DAT.");
    EXPECT_EQ(text(I::LongitudeHemisphere), "W");
    EXPECT_TRUE(saveOffered());
    // An empty locator is not a malformed one: the mark goes.
    ASSERT_TRUE(ui.type(locator(), ""));
    EXPECT_FALSE(forms.control(mark(FeuilleStation, locatorField)).visible());
}

// The last two columns tell two kinds of refusal apart. A text that gives no value for the record
// blocks both ways of saving; a value the record takes but the tracker refuses leaves Save anyway
// open.
TEST_F(EditorTest, FieldsAreMarkedAtOnceWithTheReasonAndSaveFollows)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<I, const char*>> typed;
        I marked;
        const char* line; // first line of the page's status
        bool save, saveAnyway;
    };
    const Case cases[] = {
        {"letters in a number",
         {{I::Height, "12a"}},
         I::Height,
         "\x11 Height: must be a whole number, digits only",
         false,
         false},
        {"past the 16-bit range",
         {{I::Height, "40000"}},
         I::Height,
         "\x11 Height: must lie between -32768 and 32767",
         false,
         false},
        {"past the 32-bit range",
         {{I::Frequency, "3000000000"}},
         I::Frequency,
         "\x11 Frequency: must lie between -2147483648 and 2147483647",
         false,
         false},
        {"a real that is not a number",
         {{I::ComPort, "1"}, {I::AzimuthRange, "1,5"}},
         I::AzimuthRange,
         "\x11 Azimuth range: must be a number such as 2, -0.5 or 1E+3",
         false,
         false},
        {"beyond the single range",
         {{I::ComPort, "1"}, {I::AzimuthRange, "1E39"}},
         I::AzimuthRange,
         "\x11 Azimuth range: lies beyond the single range (about 3.4E+38)",
         false,
         false},
        {"a quote in a text",
         {{I::Callsign, "F6\"X"}},
         I::Callsign,
         "\x11 Call sign: must not hold a double quote",
         false,
         false},
        {"frequency 0",
         {{I::Frequency, "0"}},
         I::Frequency,
         "\x11 The frequency must not be 0 MHz",
         false,
         true},
        {"COM 3",
         {{I::ComPort, "3"}},
         I::ComPort,
         "\x11 The COM port must be 0 (no interface), 1 or 2",
         false,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh setup for each case, so that no refusal of the case before remains. The name can
        // be used again because nothing is ever saved here.
        ASSERT_TRUE(newSetup(editor, "Station"));
        for (const auto& [item, t] : c.typed)
        {
            // The field's page is shown first, as typing goes to a page the operator can see.
            forms.form(fieldInfo(static_cast<int>(item)).page).setVisible(true);
            ASSERT_TRUE(type(item, t));
        }
        EXPECT_TRUE(marked(c.marked));
        // Each page has its own status area, and a page spells out only its own refusals, so the
        // line is looked for on the page of the marked field. The names are compared as strings,
        // by their characters and not by address.
        const ui::ControlId where =
            fieldInfo(static_cast<int>(c.marked)).page.name == std::string(FeuilleStation.name)
                ? StationStatus
                : AntennaStatus;
        // The first line only; where there is no \r, substr takes the whole text.
        EXPECT_EQ(status(where).substr(0, status(where).find('\r')), c.line);
        EXPECT_EQ(saveOffered(), c.save);
        EXPECT_EQ(saveAnywayOffered(), c.saveAnyway);
        // The next round starts on the Station page again.
        showPage(editor, FeuilleStation);
    }
}

TEST_F(EditorTest, TheAntennaChecksCountOnlyWithAnInterface)
{
    ASSERT_TRUE(newSetup(editor, "Station"));
    showPage(editor, FeuilleAntenne);
    // 10 is the first value refused, since the start hysteresis must be below it; 9.99 passes
    // further down.
    ASSERT_TRUE(type(I::AzimuthHysteresisStart, "10"));
    ASSERT_TRUE(type(I::ElevationEndStopHigh, "0"));
    // COM port 0: the tracker does not look at them.
    EXPECT_FALSE(marked(I::AzimuthHysteresisStart));
    EXPECT_TRUE(saveOffered());

    showPage(editor, FeuilleStation);
    // An edit on the Station page alone sets the marks of the Antenna page: the refusals of all
    // pages are worked out anew after every change.
    ASSERT_TRUE(type(I::ComPort, "1"));
    EXPECT_TRUE(marked(I::AzimuthHysteresisStart));
    EXPECT_TRUE(marked(I::ElevationEndStopHigh));
    // COM port 1 is accepted itself; it only makes the antenna values count.
    EXPECT_FALSE(marked(I::ComPort));
    EXPECT_EQ(status(), "4 refused on the Antenna page (F3).\rThe tracker would refuse this "
                        "setup: File > Save anyway asks first.");
    // Three rows: what does not fit above the summary is counted.
    EXPECT_EQ(status(AntennaStatus),
              "\x11 The azimuth start hysteresis must be below 10\xB0\r"
              "\x11 The high elevation end stop must lie above 0\xB0 (and 2 more)\r"
              "The tracker would refuse this setup: File > Save anyway asks first.");
    EXPECT_FALSE(saveOffered());
    EXPECT_TRUE(saveAnywayOffered());

    // Put right, the marks go.
    showPage(editor, FeuilleAntenne);
    type(I::AzimuthHysteresisStart, "9.99");
    type(I::ElevationEndStopHigh, "90");
    EXPECT_FALSE(marked(I::AzimuthHysteresisStart));
    EXPECT_FALSE(marked(I::ElevationEndStopHigh));
    EXPECT_TRUE(saveOffered());
}

TEST_F(EditorTest, SaveWritesTheTrackersFormatOnlyWhenAskedAndSaveAnywayAsksFirst)
{
    ASSERT_TRUE(newSetup(editor, "Station"));
    type(I::Callsign, "F6XYZ");
    type(I::Frequency, "0");
    // The answer is queued before the command, because the box opens and is answered while the
    // command runs.
    ui.expectMessageBox(ui::box::answerNo);
    saveAnyway();
    EXPECT_EQ(ui.takeBoxes().back().text, "The tracker would refuse this setup:\r"
                                          "The frequency must not be 0 MHz\r\rSave it anyway?");
    EXPECT_TRUE(names().empty());

    // Two boxes in this order: Yes to the question, then the notice that the file was saved.
    ui.expectMessageBox(ui::box::answerYes);
    ui.expectMessageBox();
    saveAnyway();
    EXPECT_EQ(ui.takeBoxes().back().text, "Saved: Station.DAT.");
    EXPECT_EQ(read("Station.DAT"), setup::setupFileText(editor.record));
    // The file is read back with the tracker's own loader, which shows that what was written is in
    // the format the tracker reads.
    setup::StationSetup back;
    ASSERT_EQ(setup::loadSetupFromFile("Station.DAT", back), setup::ReadStatus::Ok);
    setup::test::expectSameRecord(editor.record, back);
    // Loading and checking are separate: the file reads as Ok, and the 0 MHz in it is refused only
    // by the check.
    EXPECT_FALSE(setup::checkSetup(back));
    EXPECT_EQ(names(), std::vector<std::string>{"Station.DAT"}); // no .tcv, no temporary

    // Save itself is refused while the setup would be refused.
    type(I::Callsign, "F6ABC");
    // Frequency is still 0, so the menu item is disabled. No box is expected either: nothing is
    // said and the file keeps the old call sign.
    save();
    EXPECT_EQ(read("Station.DAT").find("F6ABC"), std::string::npos);
    type(I::Frequency, "432");
    ui.expectMessageBox();
    save();
    EXPECT_NE(read("Station.DAT").find("\"Frequency (MHz)\",432\r\n"), std::string::npos);
    EXPECT_EQ(forms.form(FeuilleStation).caption(), " Station - Station.DAT ");
}

// Covers the three moments at which a name can be refused: when the setup is made, when it is
// saved, and when the program starts with a file.
TEST_F(EditorTest, BadNamesAndFilesWriteNothing)
{
    write("Home.dat", "theirs");
    struct Case
    {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"sub/Home", "A setup file name must not hold '/': the setup is made in this directory. "
                     "Nothing was made."},
        {"../Home", "A setup file name must not hold '/': the setup is made in this directory. "
                    "Nothing was made."},
        {".Home", "A setup file name must not begin with a dot: the chooser would not list it. "
                  "Nothing was made."},
        {"Home.dat", "Home.dat already exists: open it with File > Open, or choose another name."},
        // The same name in another case would stand beside it and share Home.tcv.
        {"Home", "Home.dat already exists: open it with File > Open, or choose another name.\r"
                 "(Home.DAT differs from it only in letter case.)"},
        {"HOME.DAT", "Home.dat already exists: open it with File > Open, or choose another "
                     "name.\r(HOME.DAT differs from it only in letter case.)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ui.expectMessageBox();
        // The refusal comes before anything is opened, so the editor still has no setup after the
        // last case.
        EXPECT_FALSE(newSetup(editor, c.typed));
        EXPECT_EQ(ui.takeBoxes().back().text, c.message);
    }
    EXPECT_FALSE(editor.opened);
    EXPECT_EQ(names(), std::vector<std::string>{"Home.dat"});
    EXPECT_EQ(read("Home.dat"), "theirs");

    // A name taken by another file between New and Save: asked, and kept on No.
    ASSERT_TRUE(newSetup(editor, "Late"));
    // The name was free when the setup was made, so the check at New does not cover this; the save
    // has to look at the directory again.
    write("Late.DAT", "theirs");
    ui.expectMessageBox(ui::box::answerNo);
    save();
    EXPECT_EQ(ui.takeBoxes().back().text, "Late.DAT already exists.\r\rReplace it?");
    EXPECT_EQ(read("Late.DAT"), "theirs");
    // ... and one in another case: refused, since it cannot be replaced by this name.
    ASSERT_TRUE(newSetup(editor, "Later"));
    // A replacement by rename would not touch this file, whose name differs in case, but put a
    // second one beside it. So there is no question to answer, only a notice.
    write("later.dat", "theirs");
    ui.expectMessageBox();
    save();
    EXPECT_EQ(ui.takeBoxes().back().text,
              "later.dat already exists: open it with File > Open, or choose another name.\r"
              "(Later.DAT differs from it only in letter case.)\r\rNothing was written.");
    EXPECT_EQ(names(), (std::vector<std::string>{"Home.dat", "Late.DAT", "later.dat"}));

    // A start with a name in another case than the file's: refused too, with the chooser.
    ui.expectMessageBox();
    // A start with a name that has no file would make a new setup, so the same rule on letter case
    // holds here; after the notice the operator is left with the chooser.
    start(editor, "home.dat");
    EXPECT_EQ(ui.takeBoxes().back().text,
              "Home.dat already exists: open it with File > Open, or choose another name.\r"
              "(home.dat differs from it only in letter case.)");
    EXPECT_TRUE(forms.form(FeuilleChoixFichier).visible());

    // A directory that cannot take the file.
    start(editor, "missing/Station.DAT");
    // A path into another directory is taken at the start, and the missing directory is noticed
    // only when the file is written. The reason in brackets is the system's own error text.
    ui.expectMessageBox();
    save();
    EXPECT_EQ(ui.takeBoxes().back().text,
              "missing/Station.DAT could not be written (No such file or directory): nothing "
              "was written.");
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(EditorTest, AnOpenedFileIsReplacedOnlyWhileItIsTheSameFile)
{
    fs::copy_file(source / "examples/station/Interface.DAT", "Interface.DAT");
    // Content that is no correction file, to show at the end that the editor did not write over
    // it.
    write("Interface.tcv", "not mine");
    openSetup(editor, "Interface.DAT");
    ASSERT_TRUE(editor.opened);
    EXPECT_EQ(text(I::Callsign), "F6XYZ");
    type(I::Callsign, "F6ABC");

    // Changed by another program: asked, kept on No.
    write("Interface.DAT", read("Interface.DAT") + "\r\n");
    // The file no longer matches the identity taken at the opening, so the save asks. After No the
    // edit stays in the editor, and the next save asks again.
    ui.expectMessageBox(ui::box::answerNo);
    save();
    EXPECT_EQ(ui.takeBoxes().back().text,
              "Interface.DAT was changed by another program since it was opened.\r\rReplace it?");
    EXPECT_EQ(read("Interface.DAT").find("F6ABC"), std::string::npos);
    // Yes replaces the file; the second box is the notice that it was saved.
    ui.expectMessageBox(ui::box::answerYes);
    ui.expectMessageBox();
    save();
    EXPECT_NE(read("Interface.DAT").find("\"Callsign\",\"F6ABC\""), std::string::npos);

    // Removed since: said so, nothing written; a second Save makes it anew.
    fs::remove("Interface.DAT");
    // The first save only tells that the file is gone. From then on the setup counts as one
    // without a file, so the second save makes it without a question.
    ui.expectMessageBox();
    save();
    EXPECT_EQ(ui.takeBoxes().back().text,
              "Interface.DAT is no longer there (removed or renamed since it was opened): "
              "nothing was written.");
    EXPECT_FALSE(fs::exists("Interface.DAT"));
    ui.expectMessageBox();
    save();
    EXPECT_TRUE(fs::exists("Interface.DAT"));
    // The correction file was never changed, so never written.
    EXPECT_EQ(read("Interface.tcv"), "not mine");
}

// Correction index n stands for the angle n x 10: index 2 is the line [20], and index 35 is [350].
// Each index has an azimuth and an elevation value and one mark for both.
TEST_F(EditorTest, CorrectionsWithTheReadersRules)
{
    ASSERT_TRUE(newSetup(editor, "Station"));
    showPage(editor, FeuilleCorrection);
    EXPECT_EQ(forms.control(CorrectionFileLine).caption(),
              "File: Station.tcv (none yet: written once a value is changed)");
    // Just past the limit and refused, while 5 and -5 themselves are taken, as the values typed
    // further down and at index 35 show.
    ASSERT_TRUE(ui.type(azimuthCorrection(2), "5.01"));
    ASSERT_TRUE(ui.type(elevationCorrection(35), "-5"));
    EXPECT_TRUE(forms.control(correctionMark(2)).visible());
    EXPECT_FALSE(forms.control(correctionMark(35)).visible());
    EXPECT_EQ(status(CorrectionStatus),
              "\x11 [20] The azimut correction value must be >-5\xB0 and <5\xB0\r"
              "The tracker would refuse these corrections and track without them: File >\r"
              "Save anyway asks first.");
    EXPECT_FALSE(saveOffered());
    ui.expectMessageBox(ui::box::answerNo);
    saveAnyway();
    EXPECT_EQ(ui.takeBoxes().back().text,
              "The tracker would refuse these corrections:\r[20] The azimut correction value "
              "must be >-5\xB0 and <5\xB0\r\rSave them anyway?");
    EXPECT_TRUE(names().empty());
    // As with the setup's fields, a text that is no number leaves nothing to write, so Save anyway
    // goes too, though it was offered for 5.01.
    ASSERT_TRUE(ui.type(elevationCorrection(3), "x"));
    EXPECT_FALSE(saveAnywayOffered());
    ui.type(elevationCorrection(3), "-0.25");
    ui.type(azimuthCorrection(2), "5");
    EXPECT_TRUE(saveOffered());
    ui.expectMessageBox();
    save();
    // One save writes both files and gives one notice. The correction file is written because its
    // values were changed.
    EXPECT_EQ(ui.takeBoxes().back().text, "Saved: Station.DAT and Station.tcv.");
    setup::CorrectionTable back;
    const setup::CorrectionLoad load = setup::loadCorrectionFromFile("Station.tcv", back);
    EXPECT_FALSE(load.failed);
    EXPECT_EQ(back.azimuthCorrection[2], 5.0f);
    EXPECT_EQ(back.elevationCorrection[3], -0.25f);
    EXPECT_EQ(back.elevationCorrection[35], -5.0f);
    // Position 0 means that the file begins with this text: a heading with the setup's name, then
    // a line for each angle with azimuth and elevation. -0.25 is written as -.25, without the
    // zero.
    EXPECT_EQ(read("Station.tcv")
                  .find("\"Correction values\",\"\",\"Station.DAT\"\r\n\"[0]\",0,0\r\n"
                        "\"[10]\",0,0\r\n\"[20]\",5,0\r\n\"[30]\",0,-.25\r\n"),
              0u);
}

TEST_F(EditorTest, ChooserListsTheSetupFilesAndOpensTheChosenOne)
{
    fs::copy_file(source / "examples/station/Home.dat", "Home.dat");
    fs::copy_file(source / "examples/station/Interface.DAT", "Interface.DAT");
    write("notes.txt", "");
    start(editor, "");
    const ui::Form& chooser = forms.form(FeuilleChoixFichier);
    EXPECT_TRUE(chooser.visible());
    EXPECT_EQ(chooser.left(), 22); // centred as the tracker's: (80 - 35) / 2
    ui::Control& list = forms.control(ListeFichier);
    EXPECT_EQ(list.items(), (std::vector<std::string>{"Home.dat", "Interface.DAT"}));
    // Nothing is chosen in the list yet, so there is nothing for O.K. to open; without a setup,
    // saving and the pages are not offered either.
    EXPECT_FALSE(forms.control(BoutonOK).enabled());
    EXPECT_FALSE(saveOffered());
    EXPECT_FALSE(forms.item(MenuVue::Antenna).enabled());
    list.setListIndex(1);
    ASSERT_TRUE(ui.click(ListeFichier));
    ASSERT_TRUE(ui.click(BoutonOK));
    EXPECT_FALSE(chooser.visible());
    EXPECT_TRUE(forms.form(FeuilleStation).visible());
    EXPECT_EQ(text(I::ComPort), "1");
    EXPECT_EQ(forms.form(FeuilleStation).caption(), " Station - Interface.DAT ");
    EXPECT_TRUE(saveOffered());

    // File, Open with unsaved changes asks first; a page key takes the chooser away.
    type(I::Height, "61");
    ui.expectMessageBox(ui::box::answerYes);
    ui.choose(MenuFichier::Open.array, MenuFichier::Open.index);
    EXPECT_EQ(ui.takeBoxes().back().text,
              "The changes are not saved.\r\rGo on without saving them?");
    EXPECT_TRUE(chooser.visible());
    // Yes to the question did not drop the setup: the page key goes back to it with the changed
    // height, which is why Quit asks again below.
    ui.choose(MenuVue::Antenna.array, MenuVue::Antenna.index);
    EXPECT_FALSE(chooser.visible());
    EXPECT_TRUE(forms.form(FeuilleAntenne).visible());
    EXPECT_TRUE(forms.item(MenuVue::Antenna).checked());

    // Quit asks while changes are not saved; No keeps the program running.
    ui.expectMessageBox(ui::box::answerNo);
    ui.choose(MenuFichier::Quit.array, MenuFichier::Quit.index);
    EXPECT_FALSE(editor.endRequested);
    // A question that can lose the changes has No as its default button (Enter keeps editing).
    const auto quit = ui.takeBoxes();
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0].text, "The changes are not saved.\r\rQuit without saving them?");
    EXPECT_TRUE(ui::box::isYesNo(quit[0].type));
    EXPECT_TRUE(ui::box::defaultsToSecond(quit[0].type));
    ui.expectMessageBox(ui::box::answerYes);
    ui.choose(MenuFichier::Quit.array, MenuFichier::Quit.index);
    EXPECT_TRUE(editor.endRequested);
    // Open, page change and Quit wrote nothing: the file is still the copied example, byte for
    // byte.
    EXPECT_EQ(read("Interface.DAT"), read((source / "examples/station/Interface.DAT").string()));
}

TEST_F(EditorTest, EveryPageHasItsFirstFieldFocusedAndTabWalksItsRows)
{
    // Names each control by its name and index, as in Field0 or CorrAz12, in the order Tab visits
    // them. Inside this test it hides the fixture's names().
    auto names = [this](ui::FormId page)
    {
        std::vector<std::string> n;
        for (const ui::Control* c : forms.form(page).tabOrder())
            n.push_back(c->name() + std::to_string(c->index()));
        return n;
    };
    // Row by row as the page shows them: the locator after the location, the four items of a
    // coordinate left to right, frequency and COM port at the end.
    const std::vector<int> station = {0, 1, locatorField, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    std::vector<std::string> expected;
    for (const int i : station)
        expected.push_back("Field" + std::to_string(i));
    EXPECT_EQ(names(FeuilleStation), expected);
    expected.clear();
    // The order of the page's rows, azimuth before elevation, written out by item so that it does
    // not depend on the numbers of the enum.
    for (const I item : {I::AzimuthHysteresisStart, I::AzimuthHysteresisStop, I::AzimuthEndStopCcw,
                         I::AzimuthEndStopCw, I::ParkingAzimuth, I::AzimuthOffset, I::AzimuthRange,
                         I::AzimuthFormat, I::ElevationHysteresisStart, I::ElevationHysteresisStop,
                         I::ElevationEndStopLow, I::ElevationEndStopHigh, I::ParkingElevation,
                         I::ElevationOffset, I::ElevationRange, I::ElevationFormat})
        expected.push_back("Field" + std::to_string(static_cast<int>(item)));
    EXPECT_EQ(names(FeuilleAntenne), expected);
    const auto corrections = names(FeuilleCorrection);
    // 36 angles with an azimuth and an elevation box each. They stand in three columns of twelve,
    // so a row holds the indices n, n + 12 and n + 24, and after CorrEl24 Tab goes on to CorrAz1.
    ASSERT_EQ(corrections.size(), 72u);
    EXPECT_EQ(std::vector<std::string>(corrections.begin(), corrections.begin() + 7),
              (std::vector<std::string>{"CorrAz0", "CorrEl0", "CorrAz12", "CorrEl12", "CorrAz24",
                                        "CorrEl24", "CorrAz1"}));

    // After New, Open and a start with a file, whichever page is shown has its first field.
    auto expectFirstFields = [this](const char* when)
    {
        SCOPED_TRACE(when);
        // All pages are checked and not just the one shown, because the operator may turn to
        // another page at any time after the opening.
        for (const ui::FormId page : pages)
        {
            ASSERT_NE(forms.form(page).focus(), nullptr);
            EXPECT_EQ(forms.form(page).focus(), forms.form(page).tabOrder().front());
            EXPECT_TRUE(forms.form(page).focusRequested());
        }
        EXPECT_EQ(forms.form(FeuilleStation).focus(), &forms.control(box(I::Callsign)));
    };
    ASSERT_TRUE(newSetup(editor, "Station"));
    expectFirstFields("new");
    // The operator moves on; the next setup starts at the top again.
    forms.focusMoved(forms.control(box(I::ComPort)));
    // Without this, the request left from New would still be set, and the check after Open would
    // pass even if Open asked for no focus.
    forms.form(FeuilleAntenne).clearFocusRequest();
    ui.expectMessageBox();
    save();
    openSetup(editor, "Station.DAT");
    expectFirstFields("open");
    // Moved away again, so that the start with a file has to bring the focus back itself.
    forms.focusMoved(forms.control(box(I::Frequency)));
    start(editor, "Station.DAT");
    expectFirstFields("start with a file");
}

// Retyping each field with the text it shows must leave the record as it was, for valid and
// refused setups alike; then the saved file must give the same record again.
TEST_F(EditorTest, EveryExampleAndGeneratedRecordRoundTripsThroughTheFields)
{
    std::vector<setup::StationSetup> records;
    for (const char* path :
         {"examples/station/Home.dat", "examples/station/Interface.DAT",
          "setup/testdata/Portable.DAT", "setup/testdata/Short.DAT", "app/testdata/Home.dat",
          "tools/ephem/testdata/station.dat", "tools/ephem/testdata/invalid.dat"})
    {
        setup::StationSetup s;
        // The status is not looked at: whatever record the load leaves is a sample, and refused
        // ones are wanted too.
        setup::loadSetupFromFile((source / path).string(), s);
        records.push_back(s);
    }
    setup::test::RecordGenerator generator(11);
    for (int i = 0; i < 2000; ++i)
        records.push_back(generator.next());
    int n = 0;
    for (const setup::StationSetup& s : records)
    {
        // A failure prints the whole setup file, enough to make the failing record again by hand.
        SCOPED_TRACE(setup::setupFileText(s));
        const std::string name = "R" + std::to_string(n++) + ".DAT";
        write(name, setup::setupFileText(s));
        openSetup(editor, name);
        retypeEveryField();
        ASSERT_TRUE(allFieldsTaken(editor));
        setup::test::expectSameRecord(editor.record, s);
        // The editor's verdict on its own record must be that of the tracker's check on the
        // original, and the Save item must follow it.
        const bool verdict = trackerAccepts(editor);
        EXPECT_EQ(verdict, setup::checkSetup(s));
        EXPECT_EQ(saveOffered(), verdict);
        if (verdict)
        {
            ui.expectMessageBox(); // "Saved"
            save();
        }
        else
        {
            // A refused record can only be written by Save anyway, which shows the question first
            // and the notice after it; an accepted one shows the notice alone.
            ui.expectMessageBox(ui::box::answerYes); // "Save it anyway?"
            ui.expectMessageBox();
            saveAnyway();
        }
        // Empties the list of boxes, which would otherwise grow over the 2007 records.
        ui.takeBoxes();
        setup::StationSetup back;
        ASSERT_EQ(setup::loadSetupFromFile(name, back), setup::ReadStatus::Ok);
        setup::test::expectSameRecord(back, s);
        EXPECT_EQ(setup::checkSetup(back), verdict);
        fs::remove(name);
        // Stops at the first bad record, since one fault would probably be reported for hundreds
        // more. It also ends the test when retypeEveryField failed, whose ASSERT returns only from
        // the helper.
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace setuptool
