// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/item_reader.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/setup_writer.h"
#include "tools/setup/editor_model.h"
#include "tools/setup/status_area.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <type_traits>

namespace setuptool
{
namespace
{

namespace fs = std::filesystem;
using I = setup::SetupItem;

// The operator as a script: the answers to give, in order, and every box that was shown.
class ScriptedOperator : public Operator
{
  public:
    // Takes the scripted answers from the front, one for each question. A question without an
    // answer left throws, which fails the test, so a test that scripts nothing also proves that
    // nothing was asked.
    bool confirm(const Question& q) override
    {
        // Recorded before the answers are looked at, so that even a question that throws is in the
        // list.
        questions.push_back(q);
        if (answers.empty())
            throw std::logic_error("unexpected question: " + q.text);
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void tell(const Notice& n) override { notices.push_back(n); }
    // The text is not used up: each prompt gets the same one until a test sets another.
    std::string input(const std::string&, const std::string&) override { return typed; }

    std::deque<bool> answers;
    std::vector<Question> questions;
    std::vector<Notice> notices;
    std::string typed;
};

// An item's enum value is also its field number in the model. The locator has no item, so tests
// name it by locatorField.
int index(I item)
{
    return static_cast<int>(item);
}

// The model in an empty directory of its own.
class EditorModelTest : public ::testing::Test
{
  protected:
    // mkdtemp replaces the X's in the string itself, hence a writable std::string and not a
    // literal. The members, the model among them, are built before this body runs; only the
    // commands a test gives run in the new directory.
    EditorModelTest() : previous(fs::current_path())
    {
        std::string pattern = (fs::temp_directory_path() / "velorin-modelXXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary directory");
        dir = pattern;
        fs::current_path(dir);
    }
    // The directory is left before it is removed. The error_code overloads keep a failed clean-up
    // from throwing out of the destructor, which would end the whole test program.
    ~EditorModelTest() override
    {
        std::error_code ec;
        fs::current_path(previous, ec);
        fs::remove_all(dir, ec);
    }
    // Binary, so that the \r\n line ends are compared as they stand. A file that cannot be opened
    // reads as an empty string, not as an error.
    static std::string read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A directory is listed in no fixed order, so the names are sorted, by bytes: capitals come
    // before small letters. Everything is listed, so a temporary left by a save would show up in
    // the comparisons.
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    void edit(I item, const std::string& text) { model.editField(index(item), text); }
    const std::vector<std::string>& lines(Page p) const { return model.status(p).lines; }

    fs::path previous, dir;
    // Must stay declared before the model, which keeps a reference to it from its construction on.
    ScriptedOperator op;
    EditorModel model{op};
};

// The whole summary line, file name included: it fits only a setup made as "Station".
const char* const acceptedSummary =
    "The tracker accepts this setup: File > Save (Ctrl+S) writes Station.DAT.";
const char* const refusedSummary =
    "The tracker would refuse this setup: File > Save anyway asks first.";
const char* const uncorrectedSummary = "Correct the marked fields: nothing can be saved before.";

// The edits add up in one setup: each round compares the record with the one just before its own
// edit, so an edit that reaches a second item is caught there and named by its label.
TEST_F(EditorModelTest, TypingIntoAFieldSetsItsOwnItemOnly)
{
    ASSERT_TRUE(model.newSetup("Station"));
    for (const setup::SetupItemRow& row : setup::setupItemRows())
    {
        SCOPED_TRACE(row.label);
        // A copy is needed: record() hands out a reference to the record that the next edit
        // changes.
        const setup::StationSetup before = model.record();
        // A value of the item's type that no item of a new station holds.
        const std::string typed =
            row.type() == setup::ItemType::Text   ? "x" + std::to_string(row.number())
            : row.type() == setup::ItemType::Real ? std::to_string(row.number()) + ".75"
                                                  : std::to_string(1000 + row.number());
        model.editField(index(row.item), typed);
        EXPECT_EQ(model.fieldError(index(row.item)), "");
        EXPECT_EQ(model.fieldText(index(row.item)), typed);
        for (const setup::SetupItemRow& other : setup::setupItemRows())
        {
            const std::string was = setup::itemValueText(before, other.item);
            const std::string now = setup::itemValueText(model.record(), other.item);
            // The values are compared as the file spells them, so a text comes back in quotes and
            // a number as typed. The .75 of the reals is exact in binary, so no rounding alters
            // the text.
            if (other.item == row.item)
                EXPECT_EQ(now, row.type() == setup::ItemType::Text ? "\"" + typed + "\"" : typed);
            else
                EXPECT_EQ(now, was) << other.label;
        }
    }
}

// Goes from the file to the fields, back into the record and out to the file again; the bytes at
// the end must be those at the start. No answer is scripted, so a question on the way would fail
// the test.
TEST_F(EditorModelTest, EveryItemOfTheExamplesShowsAndTakesBackItsFileValue)
{
    for (const char* path : {"examples/station/Home.dat", "examples/station/Interface.DAT",
                             "setup/testdata/Portable.DAT"})
    {
        SCOPED_TRACE(path);
        // The examples are found from the directory the test was started in, since the current one
        // is now the temporary directory.
        const std::string bytes = read((previous / "../.." / path).string());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the model opens it.
        std::ofstream("Example.DAT", std::ios::binary) << bytes;
        model.openSetup("Example.DAT");
        ASSERT_TRUE(model.opened());
        // Walks the file beside the item rows, one \r\n line for each row; this holds only while
        // the rows are in the file's order.
        std::size_t start = 0;
        for (const setup::SetupItemRow& row : setup::setupItemRows())
        {
            const std::size_t end = bytes.find("\r\n", start);
            const std::string line = bytes.substr(start, end - start);
            start = end + 2;
            // The value starts behind the label's closing quote and the comma: "Frequency
            // (MHz)",432 gives 432, and "Callsign","F6XYZ" gives "F6XYZ" with its quotes.
            const std::string value = line.substr(line.find("\",") + 2);
            const int i = index(row.item);
            // What the field shows is what the file holds (a text without its quotes).
            if (row.type() == setup::ItemType::Text)
            {
                EXPECT_EQ("\"" + model.fieldText(i) + "\"", value) << row.label;
            }
            else
            {
                // Compared as numbers, since a field may spell a value in another way than the
                // file, as 0.5 for .5.
                EXPECT_EQ(base::leadingNumber(model.fieldText(i)), base::leadingNumber(value))
                    << row.label;
            }
            // Typing a field's own text again must give back the exact spelling of the file, which
            // is stricter than the comparison of numbers above.
            model.editField(i, model.fieldText(i));
            EXPECT_EQ(model.fieldError(i), "") << row.label;
            EXPECT_EQ(setup::itemValueText(model.record(), row.item), value) << row.label;
        }
        EXPECT_TRUE(model.saveOffered());
        model.save();
        EXPECT_EQ(read("Example.DAT"), bytes);
        fs::remove("Example.DAT");
        op.notices.clear();
    }
}

// The cases run on one model, in order, and a refused text leaves the record as it was. So the
// checks after the loop see the last text taken of each item: Height ends at 12 from " 12 ",
// though "1.5" and "" were typed after it.
TEST_F(EditorModelTest, EachTypeTakesItsTextsWithinItsRowsLimits)
{
    ASSERT_TRUE(model.newSetup("Station"));
    struct Case
    {
        I item;
        const char* typed;
        const char* why; // "" when taken
    };
    const Case cases[] = {
        {I::Height, "32767", ""},
        {I::Height, "-32768", ""},
        {I::Height, "32768", "must lie between -32768 and 32767"},
        {I::Height, " 12 ", ""},
        {I::Height, "1.5", "must be a whole number, digits only"},
        {I::Height, "", "a number is needed"},
        {I::Frequency, "2147483647", ""},
        {I::Frequency, "2147483648", "must lie between -2147483648 and 2147483647"},
        {I::Frequency, "99999999999999999999", "must lie between -2147483648 and 2147483647"},
        {I::AzimuthOffset, "-0.5", ""},
        {I::AzimuthOffset, ".5e1", ""},
        {I::AzimuthOffset, "1e", "must be a number such as 2, -0.5 or 1E+3"},
        {I::AzimuthOffset, "-.", "must be a number such as 2, -0.5 or 1E+3"},
        {I::AzimuthOffset, "4E38", "lies beyond the single range (about 3.4E+38)"},
        {I::Callsign, "F6,XYZ", ""},
        {I::Callsign, "F6\"XYZ", "must not hold a double quote"},
        {I::Location, "Paris\rJN18", "must not hold a double quote"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        edit(c.item, c.typed);
        EXPECT_EQ(model.fieldError(index(c.item)), c.why);
        // A field is marked exactly when there is a reason, so the two are checked against each
        // other in every case.
        EXPECT_EQ(model.marked(index(c.item)), *c.why != '\0');
    }
    EXPECT_EQ(model.record().height, 12);
    EXPECT_EQ(model.record().frequency, 2147483647);
    // From .5e1, the last azimuth offset taken; the three typed after it were refused.
    EXPECT_EQ(model.record().azimuthOffset, 5.0f);
    EXPECT_EQ(model.record().callsign, "F6,XYZ");
}

TEST_F(EditorModelTest, MarksAndStatusFollowEveryEditAndAreRewrittenWhole)
{
    ASSERT_TRUE(model.newSetup("Station"));
    EXPECT_TRUE(lines(Page::Station).empty());
    EXPECT_EQ(model.status(Page::Station).summary, acceptedSummary);

    // A coordinate's four items share one mark, that of its row.
    edit(I::LatitudeSeconds, "x");
    EXPECT_TRUE(model.marked(index(I::LatitudeDegrees)));
    EXPECT_TRUE(model.marked(index(I::LatitudeHemisphere)));
    EXPECT_FALSE(model.marked(index(I::LongitudeDegrees)));
    EXPECT_EQ(lines(Page::Station),
              std::vector<std::string>{"\x11 Latitude: must be a whole number, digits only"});
    EXPECT_EQ(model.status(Page::Station).summary, uncorrectedSummary);
    EXPECT_EQ(lines(Page::Antenna),
              std::vector<std::string>{"1 refused on the Station page (F2)."});
    // A text that was not taken has no value in the record, so not even Save anyway has something
    // to write.
    EXPECT_FALSE(model.saveOffered());
    EXPECT_FALSE(model.saveAnywayOffered());

    // With an interface the antenna values are checked; each page says what is refused on it
    // and counts the others.
    edit(I::LatitudeSeconds, "0");
    edit(I::ComPort, "1");
    edit(I::AzimuthHysteresisStart, "10");
    // This one value brings three of the four refusals below: its own limit, the low end stop that
    // no longer lies below it, and the parking elevation that no longer fits between the two.
    edit(I::ElevationEndStopHigh, "0");
    EXPECT_EQ(lines(Page::Station),
              std::vector<std::string>{"4 refused on the Antenna page (F3)."});
    EXPECT_EQ(lines(Page::Antenna),
              (std::vector<std::string>{"\x11 The azimuth start hysteresis must be below 10\xB0",
                                        "\x11 The high elevation end stop must lie above 0\xB0",
                                        "\x11 The low elevation end stop must lie below the high "
                                        "end stop",
                                        "\x11 The parking elevation must lie between the low and "
                                        "the high end stop"}));
    EXPECT_EQ(model.status(Page::Antenna).summary, refusedSummary);
    EXPECT_TRUE(model.marked(index(I::AzimuthHysteresisStart)));
    EXPECT_FALSE(model.marked(index(I::AzimuthHysteresisStop)));
    EXPECT_FALSE(model.saveOffered());
    EXPECT_TRUE(model.saveAnywayOffered());
    // Three rows for four refusals and the summary: the summary takes one row, two refusals fit
    // above it, and the others are counted at the end of the last one shown.
    EXPECT_EQ(model.statusText(Page::Antenna, 3, 76),
              "\x11 The azimuth start hysteresis must be below 10\xB0\r"
              "\x11 The high elevation end stop must lie above 0\xB0 (and 2 more)\r" +
                  std::string(refusedSummary));

    // Put right, nothing of the refusals stays.
    edit(I::AzimuthHysteresisStart, "9.99");
    edit(I::ElevationEndStopHigh, "90");
    for (const Page p : {Page::Station, Page::Antenna, Page::Corrections})
    {
        EXPECT_TRUE(lines(p).empty());
        EXPECT_EQ(model.status(p).summary, acceptedSummary);
    }
    // Without refusals the summary stands alone, with no empty row above it.
    EXPECT_EQ(model.statusText(Page::Antenna, 3, 76), acceptedSummary);
    EXPECT_FALSE(model.marked(index(I::AzimuthHysteresisStart)));
    EXPECT_TRUE(model.saveOffered());
}

// Frequency 0 is a number the field takes but the tracker refuses, the one state in which Save is
// withheld and Save anyway is offered.
TEST_F(EditorModelTest, SaveOnlyWhatTheTrackerAcceptsAndSaveAnywayAsksFirst)
{
    ASSERT_TRUE(model.newSetup("Station"));
    // The star shows from the start, since a new setup counts as changed before anything is typed.
    EXPECT_EQ(model.pageCaption(Page::Station), " Station - Station.DAT * ");
    edit(I::Frequency, "0");
    model.save(); // not offered: nothing happens
    EXPECT_TRUE(op.questions.empty());
    EXPECT_TRUE(names().empty());

    op.answers = {false};
    model.saveAnyway();
    ASSERT_EQ(op.questions.size(), 1u);
    EXPECT_EQ(op.questions[0].text, "The tracker would refuse this setup:\r"
                                    "The frequency must not be 0 MHz\r\rSave it anyway?");
    EXPECT_EQ(op.questions[0].title, "Save anyway");
    EXPECT_FALSE(op.questions[0].yesByDefault);
    EXPECT_TRUE(names().empty());

    op.answers = {true};
    model.saveAnyway();
    EXPECT_EQ(read("Station.DAT"), setup::setupFileText(model.record()));
    ASSERT_EQ(op.notices.size(), 1u);
    EXPECT_EQ(op.notices[0].text, "Saved: Station.DAT.");
    EXPECT_EQ(op.notices[0].icon, base::Icon::Information);
    EXPECT_FALSE(model.modified());
    EXPECT_EQ(model.pageCaption(Page::Station), " Station - Station.DAT ");
    EXPECT_EQ(model.windowCaption(), "Velorin SetUp - Station.DAT");

    // Accepted again: Save writes without a question.
    edit(I::Frequency, "432");
    EXPECT_TRUE(model.saveOffered());
    model.save();
    // Still the two questions of Save anyway: the file on the disk is the one this model wrote, so
    // replacing it needs no answer.
    EXPECT_EQ(op.questions.size(), 2u);
    EXPECT_NE(read("Station.DAT").find("\"Frequency (MHz)\",432\r\n"), std::string::npos);
    // Neither a temporary nor a correction file is left beside the setup.
    EXPECT_EQ(names(), std::vector<std::string>{"Station.DAT"});
}

TEST_F(EditorModelTest, ANewNameThatAFileHasInAnyCaseIsRefused)
{
    std::ofstream("Home.dat", std::ios::binary) << "theirs";
    struct Case
    {
        const char* typed;
        const char* notice;
    };
    const Case cases[] = {
        {"Home.dat", "Home.dat already exists: open it with File > Open, or choose another name."},
        {"home", "Home.dat already exists: open it with File > Open, or choose another name.\r"
                 "(home.DAT differs from it only in letter case.)"},
        {"HOME.DAT", "Home.dat already exists: open it with File > Open, or choose another "
                     "name.\r(HOME.DAT differs from it only in letter case.)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        op.notices.clear();
        // The ending is added before the comparison: "home" becomes home.DAT, which differs from
        // Home.dat in case only. The notice's second line comes only when the spelling differs, so
        // not for "Home.dat" itself.
        EXPECT_FALSE(model.newSetup(c.typed));
        ASSERT_EQ(op.notices.size(), 1u);
        EXPECT_EQ(op.notices[0].text, c.notice);
    }
    EXPECT_FALSE(model.opened());
    EXPECT_EQ(names(), std::vector<std::string>{"Home.dat"});
    EXPECT_EQ(read("Home.dat"), "theirs");

    // Through File > New: the typed name, refused the same way.
    op.typed = "HOME";
    op.notices.clear();
    // No setup is open, so there are no changes to ask about and the typed name is checked at
    // once.
    model.askNewSetup();
    ASSERT_EQ(op.notices.size(), 1u);
    EXPECT_NE(op.notices[0].text.find("(HOME.DAT differs from it only in letter case.)"),
              std::string::npos);
    EXPECT_FALSE(model.opened());
}

TEST_F(EditorModelTest, QuitAsksWhileChangesAreUnsavedAndNoIsTheDefault)
{
    model.askQuit(); // nothing opened: ends at once
    EXPECT_TRUE(model.endRequested());

    // A second model, since the first has already asked to end. Both use the same scripted
    // operator.
    EditorModel editing(op);
    ASSERT_TRUE(editing.newSetup("Station"));
    op.answers = {false};
    editing.askQuit();
    ASSERT_EQ(op.questions.size(), 1u);
    EXPECT_EQ(op.questions[0].text, "The changes are not saved.\r\rQuit without saving them?");
    EXPECT_EQ(op.questions[0].title, "Velorin SetUp");
    EXPECT_FALSE(op.questions[0].yesByDefault);
    EXPECT_FALSE(editing.endRequested());
    op.answers = {true};
    editing.askQuit();
    EXPECT_TRUE(editing.endRequested());
    EXPECT_TRUE(names().empty());
}

TEST_F(EditorModelTest, TheLocatorAndTheCoordinatesFollowEachOther)
{
    ASSERT_TRUE(model.newSetup("Station"));
    // JN18 begins at 48° N, 2° E. The letter u adds 20 x 2.5' = 50' and e adds 4 x 5' = 20'; half
    // a subsquare more gives the centre, 48° 51' 15" N and 2° 22' 30" E.
    model.editField(locatorField, "jn18EU");
    EXPECT_EQ(model.fieldText(index(I::LatitudeDegrees)), "48");
    EXPECT_EQ(model.fieldText(index(I::LatitudeMinutes)), "51");
    EXPECT_EQ(model.fieldText(index(I::LatitudeSeconds)), "15");
    EXPECT_EQ(model.fieldText(index(I::LongitudeMinutes)), "22");
    EXPECT_EQ(model.fieldText(locatorField), "jn18EU");

    // A malformed locator is marked, and blocks nothing: the file does not hold it.
    model.editField(locatorField, "JN1");
    EXPECT_TRUE(model.marked(locatorField));
    EXPECT_TRUE(model.saveOffered());
    // A coordinate typed again, even its own value, gives the locator of the coordinates.
    edit(I::LatitudeDegrees, "48");
    EXPECT_EQ(model.fieldText(locatorField), "JN18eu");
    EXPECT_FALSE(model.marked(locatorField));
}

TEST_F(EditorModelTest, TheChooserListsTheSetupFilesAndOpensTheChosenOne)
{
    std::ofstream("B.DAT", std::ios::binary) << setup::setupFileText(newStationRecord());
    std::ofstream("a.dat", std::ios::binary) << setup::setupFileText(newStationRecord());
    std::ofstream("notes.txt", std::ios::binary) << "";
    model.start("");
    EXPECT_TRUE(model.chooserShown());
    // Capitals first, as bytes sort; notes.txt is left out.
    EXPECT_EQ(model.chooserFiles(), (std::vector<std::string>{"B.DAT", "a.dat"}));
    model.chooseFile("a.dat");
    EXPECT_FALSE(model.chooserShown());
    EXPECT_TRUE(model.opened());
    EXPECT_EQ(model.page(), Page::Station);
    EXPECT_FALSE(model.modified());
    EXPECT_EQ(model.setupOpenings(), 1);

    // Open with unsaved changes asks first; No keeps the setup.
    edit(I::Height, "61");
    op.answers = {false};
    model.askOpen();
    EXPECT_EQ(op.questions.back().text, "The changes are not saved.\r\rGo on without saving them?");
    EXPECT_FALSE(model.chooserShown());
    op.answers = {true};
    model.askOpen();
    EXPECT_TRUE(model.chooserShown());
    // Yes only let the chooser appear. The changes are lost once another setup is opened, so after
    // Cancel the height is still 61.
    model.cancelChooser();
    EXPECT_FALSE(model.chooserShown());
    EXPECT_EQ(model.record().height, 61);
}

} // namespace
} // namespace setuptool
