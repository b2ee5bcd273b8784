// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/layout_file.h"
#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace app
{
namespace
{

namespace fs = std::filesystem;

// Tests the layout file from both ends: what a save writes and what a load makes of it. Most tests
// put a "track.ini" into a scratch directory, save or load through a TestProgram, and then compare
// the file's bytes, the windows' places, the check marks and the message boxes; the last one calls
// the reader on its own. A ScratchDirectory becomes the working directory when it is constructed,
// so the one made last decides which "track.ini" the program meets. A second TestProgram gives a
// test fresh windows, marks and boxes.
struct Place
{
    int top, left;
};

// Design places of the display windows 1 ... 7.
const Place designPlaces[] = {{0, 0},  {3, 16}, {6, 24}, {3, 16},
                              {3, 16}, {3, 21}, {3, 16}, {17, 32}};

// One block of the layout file.
std::string block(const char* label, const char* active, int top, int left)
{
    // The flag brings its own sign column while the two numbers get a leading space here:
    // block("UTC", " 0", 3, 16) gives "UTC", " 0 ", " 3 ", " 16 ", each ended by CR LF. A saved
    // file writes a negative number without that space, so a byte comparison through this helper
    // needs places of 0 or more.
    return std::string(label) + "\r\n" + active + " \r\n " + std::to_string(top) + " \r\n " +
           std::to_string(left) + " \r\n";
}

struct LayoutTest : ::testing::Test
{
    // Declared before the program, so that the scratch directory is already the working directory
    // when the program is built, and outlives it.
    test::ScratchDirectory dir;
    TestProgram p;

    std::vector<int> checkedItems()
    {
        // The numbers come out in ascending order, so the expected lists must be written sorted.
        std::vector<int> checked;
        for (int i = 1; i <= displayWindowCount; ++i)
            if (p.item(MenuFenetre::at(i)).checked())
                checked.push_back(i);
        return checked;
    }
    ui::Form& window(int number) { return p.forms.form(displayWindow(number)); }
    void expectPlace(int number, Place place)
    {
        SCOPED_TRACE(displayWindow(number).name);
        EXPECT_EQ(window(number).top(), place.top);
        EXPECT_EQ(window(number).left(), place.left);
    }
    void expectOneBox(const char* text)
    {
        // An ASSERT leaves just this helper, not the calling test; here it keeps boxes()[0] from
        // being read when there is no box.
        ASSERT_EQ(p.ui.boxes().size(), 1u);
        EXPECT_EQ(p.ui.boxes()[0].text, text);
        EXPECT_EQ(p.ui.boxes()[0].title, "Velorin");
        EXPECT_EQ(p.ui.boxes()[0].type, ui::box::critical);
    }
};

// The six blocks of the first layouts, as an earlier save wrote them.
const char* const earlierSixBlocks = "UTC:Active-Top-Left\r\n-1 \r\n 1 \r\n 0 \r\n"
                                     "Source:Active-Top-Left\r\n 0 \r\n 6 \r\n 24 \r\n"
                                     "CommonWindow:Active-Top-Left\r\n 0 \r\n 3 \r\n 21 \r\n"
                                     "Antenna:Active-Top-Left\r\n-1 \r\n 14 \r\n 45 \r\n"
                                     "Signal:Active-Top-Left\r\n 0 \r\n 3 \r\n 16 \r\n"
                                     "Traffic:Active-Top-Left\r\n 0 \r\n-2 \r\n 70 \r\n";
const std::string savedUtcAndAntenna =
    std::string(earlierSixBlocks) + "Sked:Active-Top-Left\r\n 0 \r\n 17 \r\n 32 \r\n";

TEST_F(LayoutTest, SaveWritesTheBlocksInFileOrder)
{
    // The windows are shown directly, without their menu items, so the -1 flags expected in the
    // file can come from visibility alone. The windows not moved below are written at their design
    // places, such as 6, 24 for the source window.
    window(1).setVisible(true);
    window(3).setVisible(true);
    p.ui.moveWindow(FenetreUTC, 1, 0);
    p.ui.moveWindow(FenetreAntenne, 14, 45);
    p.ui.moveWindow(FenetreTrafic, -2, 70);
    ASSERT_TRUE(p.ui.choose(MenuFenetre::Save));
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_EQ(dir.read("track.ini"), savedUtcAndAntenna);
    EXPECT_FALSE(fs::exists(dir.path() / "track.ini.tmp"));
    // Save stands in the same menu as the items with check marks, but choosing it must not leave a
    // mark on it.
    EXPECT_FALSE(p.item(MenuFenetre::Save).checked());
}

TEST_F(LayoutTest, AMinimisedWindowIsSavedAtItsOwnPlaceNotItsTitles)
{
    window(3).setVisible(true);
    p.ui.moveWindow(FenetreAntenne, 14, 45);
    window(3).setWindowState(ui::WindowState::Minimised);
    // Guards the test itself: if a minimised window still reported 14 as its top, the file could
    // not tell the restored place from the current one.
    ASSERT_NE(window(3).top(), 14);
    saveLayout(p.ctx);
    EXPECT_NE(dir.read("track.ini").find("Antenna:Active-Top-Left\r\n-1 \r\n 14 \r\n 45 \r\n"),
              std::string::npos);
}

TEST_F(LayoutTest, RestartRestoresTheSavedCheckMarksAndPlaces)
{
    dir.write("track.ini", savedUtcAndAntenna);
    // A disabled item shows that loading a shown window also enables its item; otherwise the
    // operator could not switch the window off again from the menu.
    p.item(MenuFenetre::Antenna).setEnabled(false);
    loadLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_EQ(checkedItems(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(p.item(MenuFenetre::Antenna).enabled());
    expectPlace(1, {1, 0});
    expectPlace(3, {14, 45});
    // The traffic window is stored as hidden, yet its place is applied, negative top included: the
    // flag and the place are independent.
    expectPlace(4, {-2, 70});
    for (int i = 1; i <= displayWindowCount; ++i)
        EXPECT_FALSE(window(i).visible()) << "the layout shows no window: " << i;

    // Starting is what turns the marks into visible windows: the UTC window is marked and appears,
    // the source window is not and stays hidden.
    p.start(TestProgram::homeStation());
    EXPECT_TRUE(window(1).visible());
    EXPECT_FALSE(window(2).visible());
}

TEST_F(LayoutTest, SkedWindowRestoredAndAnEarlierFileWithoutItLeavesItOff)
{
    dir.write("track.ini", std::string(earlierSixBlocks) + block("Sked", "-1", 12, 40));
    loadLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_EQ(checkedItems(), (std::vector<int>{1, 3, 7}));
    expectPlace(7, {12, 40});

    // An earlier save's file: read without a box, the Sked window stays off at its place.
    TestProgram q;
    // The same directory now holds six blocks. The second program is needed because the first one
    // already carries the Sked mark, which a load would not clear.
    dir.write("track.ini", earlierSixBlocks);
    loadLayout(q.ctx);
    EXPECT_TRUE(q.ui.boxes().empty());
    EXPECT_FALSE(q.item(MenuFenetre::Sked).checked());
    EXPECT_EQ(q.forms.form(FenetreSked).top(), 17);
    EXPECT_EQ(q.forms.form(FenetreSked).left(), 32);
    q.start(TestProgram::homeStation());
    EXPECT_TRUE(q.forms.form(FenetreUTC).visible());
    EXPECT_FALSE(q.forms.form(FenetreSked).visible());
}

TEST_F(LayoutTest, HiddenBlockLeavesACheckMarkSet)
{
    dir.write("track.ini", savedUtcAndAntenna);
    // The file stores the source window as 0. The mark set here beforehand survives, which gives
    // 1, 2, 3 instead of the file's own 1, 3.
    p.item(MenuFenetre::Source).setChecked(true);
    loadLayout(p.ctx);
    EXPECT_EQ(checkedItems(), (std::vector<int>{1, 2, 3}));
}

TEST_F(LayoutTest, LabelsAreNotCompared)
{
    // A block's position decides its window, in the order 1, 2, 5, 3, 6, 4. So the first block
    // sets window 1 although it is labelled "Traffic", and the sixth sets window 4 although it is
    // labelled "Source". The places 2, 4, 5, 6, 7, 8 differ so that a block applied to the wrong
    // window shows.
    dir.write("track.ini", block("Traffic", "-1", 2, 2) + block("", " 0", 4, 4) +
                               block("anything at all", " 0", 5, 5) + block("UTC", " 0", 6, 6) +
                               block("x", " 0", 7, 7) + block("Source", "-1", 8, 8));
    loadLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_EQ(checkedItems(), (std::vector<int>{1, 4}));
    expectPlace(1, {2, 2});
    expectPlace(2, {4, 4});
    expectPlace(5, {5, 5});
    expectPlace(3, {6, 6});
    expectPlace(6, {7, 7});
    expectPlace(4, {8, 8});
}

TEST_F(LayoutTest, FileCutAfterTheThirdBlockAppliesThreeBlocks)
{
    dir.write("track.ini", block("UTC:Active-Top-Left", "-1", 1, 1) +
                               block("Source:Active-Top-Left", "-1", 2, 2) +
                               block("CommonWindow:Active-Top-Left", "-1", 9, 9));
    // This window's block lies beyond the cut. Its mark must outlast the failed read, hence the 6
    // in the expected list beside the file's 1, 2 and 5.
    p.item(MenuFenetre::LevelMeasurement).setChecked(true);
    p.ui.expectMessageBox();
    loadLayout(p.ctx);
    expectOneBox("Read Error : Track.ini was not read !");
    EXPECT_EQ(checkedItems(), (std::vector<int>{1, 2, 5, 6}));
    expectPlace(1, {1, 1});
    expectPlace(2, {2, 2});
    expectPlace(5, {9, 9});
    // designPlaces is indexed by window number; its entry 0 is a filler.
    for (int i : {3, 4, 6})
        expectPlace(i, designPlaces[i]);
}

TEST_F(LayoutTest, MinimisedWindowIsRestoredEvenWhenItsBlockFails)
{
    // The source window's block ends after its active flag.
    dir.write("track.ini",
              block("UTC:Active-Top-Left", " 0", 1, 1) + "Source:Active-Top-Left\r\n-1 \r\n");
    // Three cases in one read: window 1 has a whole block, window 2 a block that fails at its Top,
    // and window 5 comes third in the file, after the failure. The first two are restored, the
    // last is not reached and stays minimised.
    for (int i : {1, 2, 5})
        window(i).setWindowState(ui::WindowState::Minimised);
    p.ui.expectMessageBox();
    loadLayout(p.ctx);
    EXPECT_EQ(p.ui.boxes().size(), 1u);
    EXPECT_EQ(window(1).windowState(), ui::WindowState::Normal);
    EXPECT_EQ(window(2).windowState(), ui::WindowState::Normal);
    EXPECT_EQ(window(5).windowState(), ui::WindowState::Minimised);
    EXPECT_TRUE(p.item(MenuFenetre::Source).checked());
    // The flag was read before the failure and sets the mark, but with no Top or Left the window
    // keeps its design place.
    expectPlace(2, designPlaces[2]);
}

TEST_F(LayoutTest, NoFileAtStartShowsTheBoxBeforeTheBanner)
{
    p.ui.expectMessageBox();
    // This runs while the box is up, so it checks the order: the banner must not be there yet at
    // that moment, and is there once loadMainWindow returns.
    p.ui.onBox = [this](const ui::ShownBox&) { EXPECT_FALSE(p.shown(Logo)); };
    loadMainWindow(p.ctx);
    expectOneBox("Read Error : Track.ini was not read !");
    EXPECT_TRUE(p.shown(Logo));
    EXPECT_TRUE(checkedItems().empty());
    p.ui.runPasses(1);
    EXPECT_TRUE(p.shown(FeuilleChoixFichier));
}

// With no layout file at the first start each window has a place of its own on the 80 x 25
// screen, so that those the operator switches on do not pile up; a later File > New without
// the file leaves them where they stand.
TEST_F(LayoutTest, NoFileAtStartPutsEachWindowApart)
{
    p.ui.expectMessageBox();
    loadMainWindow(p.ctx);
    // Indexed by window number, with entry 0 as a filler. These differ from the design places,
    // where windows 1, 3, 4 and 6 all stand at 3, 16.
    const Place firstStart[] = {{0, 0},  {2, 1},  {2, 20},  {10, 1},
                                {2, 50}, {17, 1}, {10, 31}, {17, 32}};
    for (int i = 1; i <= displayWindowCount; ++i)
        expectPlace(i, firstStart[i]);
    // The frame's title row comes on top of the design's height.
    for (int i = 1; i <= displayWindowCount; ++i)
    {
        const ui::Form& a = window(i);
        EXPECT_LE(a.top() + a.height() + 1, 25) << i;
        EXPECT_LE(a.left() + a.width(), 80) << i;
        for (int j = i + 1; j <= displayWindowCount; ++j)
        {
            const ui::Form& b = window(j);
            // Two frames are apart when one ends at or before the row or column where the other
            // begins, so touching edges are allowed. Window 1 begins at row 2 and window 3 at row
            // 10 in the same column: a height of up to 7 fits, since 2 + 7 + 1 is 10.
            const bool apart = a.top() + a.height() + 1 <= b.top() ||
                               b.top() + b.height() + 1 <= a.top() ||
                               a.left() + a.width() <= b.left() || b.left() + b.width() <= a.left();
            EXPECT_TRUE(apart) << "windows " << i << " and " << j << " overlap";
        }
    }

    // Moved off its first place, so that a load which handed out the first places again would be
    // noticed.
    p.ui.moveWindow(FenetreUTC, 5, 5);
    p.ui.expectMessageBox();
    loadLayout(p.ctx);
    expectPlace(1, {5, 5});
}

TEST_F(LayoutTest, FileAtStartPlacesTheWindowsItDoesNotReachAtTheDesignPlaces)
{
    // One block is enough to count as a layout file. The first places are then not used, and the
    // windows after the first stay at their design places even though the read ends in the error
    // box.
    dir.write("track.ini", block("UTC:Active-Top-Left", "-1", 1, 1));
    p.ui.expectMessageBox();
    loadMainWindow(p.ctx);
    expectPlace(1, {1, 1});
    for (int i = 2; i <= displayWindowCount; ++i)
        expectPlace(i, designPlaces[i]);
}

TEST_F(LayoutTest, FailedSaveKeepsTheEarlierFile)
{
    // A directory with something in it can be neither replaced by a rename nor opened for writing,
    // whatever the user's rights, so the save fails for root too.
    fs::create_directory(dir.path() / "track.ini");
    dir.write("track.ini/kept", "x");
    p.forms.form(FenetreSource).setVisible(true);
    p.ui.expectMessageBox();
    ASSERT_TRUE(p.ui.choose(MenuFenetre::Save));
    expectOneBox("Write Error : Track.ini was not saved !");
    EXPECT_TRUE(fs::exists(dir.path() / "track.ini" / "kept"));
    // The one entry expected is "track.ini" itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

// Everything in the directory but the files named, as name -> symlink target or content.
std::vector<std::string> otherEntries(const fs::path& d, const std::vector<std::string>& known)
{
    // Holds file names alone. Their order is whatever the directory yields, which does not matter
    // to the callers: they compare with an empty list.
    std::vector<std::string> others;
    for (const auto& e : fs::directory_iterator(d))
        if (std::find(known.begin(), known.end(), e.path().filename()) == known.end())
            others.push_back(e.path().filename());
    return others;
}

TEST_F(LayoutTest, SaveNeverWritesThroughAPlantedTemporaryName)
{
    test::ScratchDirectory elsewhere;
    elsewhere.write("victim", "precious");
    // Made after `elsewhere`, so this is the working directory when q saves.
    test::ScratchDirectory own;
    fs::create_symlink(elsewhere.path() / "victim", own.path() / "track.ini.tmp");
    TestProgram q;
    saveLayout(q.ctx);
    EXPECT_TRUE(q.ui.boxes().empty());
    EXPECT_EQ(elsewhere.read("victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(own.path() / "track.ini"));
    // The label has 19 characters and CR LF adds two, hence 21.
    EXPECT_EQ(own.read("track.ini").substr(0, 21), "UTC:Active-Top-Left\r\n");
    // The mask keeps the nine read, write and execute bits, so the comparison is exact on those.
    EXPECT_EQ(fs::status(own.path() / "track.ini").permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(otherEntries(own.path(), {"track.ini"}), std::vector<std::string>{})
        << "the planted link and the temporary file are gone";
}

TEST_F(LayoutTest, SaveKeepsALinkAndReplacesTheFileItLeadsTo)
{
    window(3).setVisible(true);
    p.ui.moveWindow(FenetreAntenne, 14, 45);
    const fs::path own = dir.path();
    test::ScratchDirectory shared; // entered on construction: the program's is `own`
    // Constructing `shared` changed the working directory; without this step the save would go
    // beside the target instead of through the link.
    fs::current_path(own);
    // Longer than any layout text and made of a letter that no label contains, so a remainder of
    // the old file would be found by the search for 'x' below.
    shared.write("layout.ini", std::string(5000, 'x'));
    fs::create_symlink(shared.path() / "layout.ini", own / "track.ini");
    saveLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
    ASSERT_TRUE(fs::is_symlink(own / "track.ini"));
    EXPECT_EQ(fs::read_symlink(own / "track.ini"), shared.path() / "layout.ini");
    const std::string text = shared.read("layout.ini");
    EXPECT_EQ(text.find('x'), std::string::npos);
    EXPECT_NE(text.find("Antenna:Active-Top-Left\r\n-1 \r\n 14 \r\n 45 \r\n"), std::string::npos);
    EXPECT_EQ(otherEntries(own, {"track.ini"}), std::vector<std::string>{});
    EXPECT_EQ(otherEntries(shared.path(), {"layout.ini"}), std::vector<std::string>{})
        << "no temporary file beside the target";
    // Shows that the reader, too, follows the link and finds a whole layout in the target.
    loadLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
}

TEST_F(LayoutTest, SaveThroughADanglingLinkIsTheWriteError)
{
    // The directory "gone" does not exist, so the link's target cannot be created either. The link
    // itself must survive the failed save.
    fs::create_symlink(dir.path() / "gone" / "layout.ini", dir.path() / "track.ini");
    p.ui.expectMessageBox();
    saveLayout(p.ctx);
    expectOneBox("Write Error : Track.ini was not saved !");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "track.ini"));
    EXPECT_EQ(otherEntries(dir.path(), {"track.ini"}), std::vector<std::string>{});
}

// Makes a directory refuse new entries while its files stay writable: by its mode for an
// ordinary user, by the immutable attribute for root (whom the mode does not stop).
class ReadOnlyDirectory
{
  public:
    explicit ReadOnlyDirectory(const fs::path& d) : dir_(d)
    {
        // The effective user decides the method. In this branch no descriptor is opened, and fd_
        // staying at -1 later tells the destructor which method to undo.
        if (::geteuid() != 0)
        {
            fs::permissions(d, fs::perms(0555));
            done_ = true;
            return;
        }
        // The descriptor stays open until the destructor, which clears the attribute through it.
        // If the open or either ioctl fails, done_ stays false and the test is skipped.
        fd_ = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags |= FS_IMMUTABLE_FL;
            done_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Must run before the scratch directory is removed, since a directory that refuses changes
    // cannot be emptied. The tests therefore keep the object in an inner block.
    ~ReadOnlyDirectory()
    {
        if (fd_ >= 0)
        {
            int flags = 0;
            if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0)
            {
                // The flags are read afresh and one bit is cleared, so other attributes of the
                // directory are kept.
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd_);
        }
        else if (done_)
            fs::permissions(dir_, fs::perms(0755));
    }
    // A copy would close the same descriptor and undo the same change a second time.
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;
    bool done() const { return done_; }

  private:
    fs::path dir_;
    int fd_ = -1;
    bool done_ = false;
};

TEST_F(LayoutTest, ReadOnlyDirectoryWritesARegularFileInPlace)
{
    // The new text stays below 300 bytes, so writing over these 500 without truncating would leave
    // a tail of 'x'.
    dir.write("track.ini", std::string(500, 'x'));
    window(3).setVisible(true);
    p.ui.moveWindow(FenetreAntenne, 14, 45);
    {
        ReadOnlyDirectory readOnly(dir.path());
        if (!readOnly.done())
            GTEST_SKIP() << "this file system cannot make a directory read-only";
        saveLayout(p.ctx);
    }
    EXPECT_TRUE(p.ui.boxes().empty());
    const std::string text = dir.read("track.ini");
    EXPECT_EQ(text.find('x'), std::string::npos) << "truncated, not written over the old text";
    EXPECT_NE(text.find("Antenna:Active-Top-Left\r\n-1 \r\n 14 \r\n 45 \r\n"), std::string::npos);
    loadLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
}

TEST_F(LayoutTest, ReadOnlyDirectoryRefusesWhatItCannotReplace)
{
    test::ScratchDirectory elsewhere;
    elsewhere.write("victim", "precious");
    struct Case
    {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*prepare)(const test::ScratchDirectory& d, const fs::path& victim);
    };
    // With no new entries allowed, the save can write just into a file that is already there. Each
    // case lacks a regular one: a device behind a link, nothing at all, and a FIFO, where a plain
    // open for writing would wait for a reader.
    const Case cases[] = {
        {"a link to a device", [](const test::ScratchDirectory& d, const fs::path&)
         { fs::create_symlink("/dev/null", d.path() / "track.ini"); }},
        {"no track.ini", [](const test::ScratchDirectory&, const fs::path&) {}},
        {"a FIFO as track.ini", [](const test::ScratchDirectory& d, const fs::path&)
         { ASSERT_EQ(::mkfifo((d.path() / "track.ini").c_str(), 0644), 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ScratchDirectory own;
        // The entry has to be made before the directory is closed to new ones.
        c.prepare(own, elsewhere.path() / "victim");
        TestProgram q;
        q.ui.expectMessageBox();
        {
            ReadOnlyDirectory readOnly(own.path());
            if (!readOnly.done())
                GTEST_SKIP() << "this file system cannot make a directory read-only";
            saveLayout(q.ctx);
        }
        ASSERT_EQ(q.ui.boxes().size(), 1u);
        EXPECT_EQ(q.ui.boxes()[0].text, "Write Error : Track.ini was not saved !");
        EXPECT_EQ(elsewhere.read("victim"), "precious");
    }
}

TEST_F(LayoutTest, UnreadableFileIsTheReadError)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<int> checked; // check marks set before the failing item
    };
    // The marks expected tell how far each read came. In the first case the source flag of -1 is
    // read before "abc" fails, so window 2 is marked as well. "2x" fails because the whole line
    // must be a number, and 1E999 because it exceeds the range of a double. The binary case gives
    // its length, 13, since a string built from the literal alone would end at the leading zero
    // byte.
    const Case cases[] = {
        {"a Top that is no number",
         block("UTC:Active-Top-Left", "-1", 1, 1) +
             "Source:Active-Top-Left\r\n-1 \r\nabc\r\n 2 \r\n",
         {1, 2}},
        {"an active flag that is no number", "UTC:Active-Top-Left\r\nyes\r\n 1 \r\n 1 \r\n", {}},
        {"a Left with letters after it",
         block("UTC", "-1", 1, 1) + "S\r\n 0 \r\n 2 \r\n 2x \r\n",
         {1}},
        {"an empty Left", "UTC\r\n-1 \r\n 1 \r\n\r\n", {1}},
        {"a Top beyond any number", "UTC\r\n 0 \r\n 1E999 \r\n 1 \r\n", {}},
        {"binary bytes", std::string("\0\xff\x1b[2J\r\n\x01\x02,,\x7f", 13), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ScratchDirectory own;
        own.write("track.ini", c.bytes);
        TestProgram q;
        q.ui.expectMessageBox();
        loadLayout(q.ctx);
        ASSERT_EQ(q.ui.boxes().size(), 1u);
        EXPECT_EQ(q.ui.boxes()[0].text, "Read Error : Track.ini was not read !");
        std::vector<int> checked;
        for (int i = 1; i <= 6; ++i)
            if (q.item(MenuFenetre::at(i)).checked())
                checked.push_back(i);
        EXPECT_EQ(checked, c.checked);
    }
}

TEST_F(LayoutTest, FileThatIsNoRegularFileIsTheReadErrorWithoutWaiting)
{
    struct Case
    {
        const char* name;
        void (*prepare)(const fs::path& name);
    };
    // An ordinary open of the FIFO waits for a writer and reading /dev/zero has no end, so a
    // reader that did not turn these away would hang here instead of failing.
    const Case cases[] = {
        {"a FIFO nobody writes to",
         [](const fs::path& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); }},
        {"a link to an endless device",
         [](const fs::path& name) { fs::create_symlink("/dev/zero", name); }},
        {"a directory", [](const fs::path& name) { fs::create_directory(name); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ScratchDirectory own;
        c.prepare(own.path() / "track.ini");
        TestProgram q;
        q.ui.expectMessageBox();
        loadLayout(q.ctx);
        ASSERT_EQ(q.ui.boxes().size(), 1u);
        EXPECT_EQ(q.ui.boxes()[0].text, "Read Error : Track.ini was not read !");
    }
}

TEST_F(LayoutTest, SaveReplacesTheEarlierFile)
{
    dir.write("track.ini", std::string(500, 'x'));
    // Nothing was shown or moved, so the file must hold seven flags of 0 with the design places.
    // Comparing the whole content also proves that nothing of the longer old file remains.
    saveLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_EQ(dir.read("track.ini"), block("UTC:Active-Top-Left", " 0", 3, 16) +
                                         block("Source:Active-Top-Left", " 0", 6, 24) +
                                         block("CommonWindow:Active-Top-Left", " 0", 3, 21) +
                                         block("Antenna:Active-Top-Left", " 0", 3, 16) +
                                         block("Signal:Active-Top-Left", " 0", 3, 16) +
                                         block("Traffic:Active-Top-Left", " 0", 3, 16) +
                                         block("Sked:Active-Top-Left", " 0", 17, 32));
}

TEST(LayoutReader, ReturnsTheBlocksAsFarAsReadWithTheReadErrorBox)
{
    const base::Message readError{"Read Error : Track.ini was not read !", "Velorin",
                                  base::Icon::Critical};
    // Two whole blocks, then the third (the common window) stops after its active flag.
    std::istringstream cut(block("UTC:Active-Top-Left", "-1", 1, 2) +
                           block("Source:Active-Top-Left", "0", 3, 4) +
                           "CommonWindow:Active-Top-Left\r\n-1 \r\nabc\r\n");
    const LayoutRead read = readLayout(cut);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.message, readError);
    // The block that failed is counted too: two whole ones and the part of the third that was
    // read.
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].window, 1);
    EXPECT_EQ(read.entries[0].active, -1);
    EXPECT_EQ(read.entries[0].top, 1);
    EXPECT_EQ(read.entries[0].left, 2);
    EXPECT_EQ(read.entries[1].window, 2);
    EXPECT_EQ(read.entries[1].active, 0);
    // The third block belongs to window 5, the common window, not to window 3.
    EXPECT_EQ(read.entries[2].window, 5);
    EXPECT_EQ(read.entries[2].active, -1);
    // A place not read must differ from a stored 0; otherwise loading would move the window to the
    // screen's corner.
    EXPECT_EQ(read.entries[2].top, std::nullopt);
    EXPECT_EQ(read.entries[2].left, std::nullopt);

    std::string whole;
    for (const char* label : {"UTC", "Source", "CommonWindow", "Antenna", "Signal", "Traffic"})
        whole += block(label, "0", 3, 16);
    std::istringstream in(whole);
    const LayoutRead all = readLayout(in);
    EXPECT_TRUE(all.complete);
    EXPECT_EQ(all.message, std::nullopt);
    ASSERT_EQ(all.entries.size(), 6u);
    EXPECT_EQ(all.entries[3].window, 3); // the file's order is not the menu's

    // The seventh block read when whole; one cut short (what an earlier layout knows nothing
    // of) is left out without a read error.
    struct Case
    {
        const char* what;
        std::string after;
        std::size_t entries;
    };
    // The optional block is kept whole or not at all. Cut after its flag it adds no entry, whereas
    // the required third block above, cut at the same item, stays in the list with its flag.
    const Case sevenths[] = {
        {"whole", block("Sked", "-1", 9, 8), 7},
        {"cut after its flag", "Sked\r\n-1 \r\n", 6},
        {"no number", "Sked\r\nabc\r\n 9 \r\n 8 \r\n", 6},
    };
    for (const Case& c : sevenths)
    {
        SCOPED_TRACE(c.what);
        std::istringstream seven(whole + c.after);
        const LayoutRead r = readLayout(seven);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.message, std::nullopt);
        ASSERT_EQ(r.entries.size(), c.entries);
        // Entry 6 exists just in the first case; the ASSERT above makes the index valid.
        if (c.entries == 7)
        {
            EXPECT_EQ(r.entries[6].window, 7);
            EXPECT_EQ(r.entries[6].active, -1);
            EXPECT_EQ(r.entries[6].top, 9);
            EXPECT_EQ(r.entries[6].left, 8);
        }
    }
}

} // namespace
} // namespace app
