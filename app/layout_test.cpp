#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace app
{
namespace
{

namespace fs = std::filesystem;

struct Place
{
    int top, left;
};

// Design places of the display windows 1 ... 6.
const Place designPlaces[] = {{0, 0}, {3, 16}, {6, 24}, {3, 16}, {3, 16}, {3, 21}, {3, 16}};

// One block of the layout file.
std::string block(const char* label, const char* active, int top, int left)
{
    return std::string(label) + "\r\n" + active + " \r\n " + std::to_string(top) + " \r\n " +
           std::to_string(left) + " \r\n";
}

struct LayoutTest : ::testing::Test
{
    test::ScratchDirectory dir;
    TestProgram p;

    std::vector<int> checkedItems()
    {
        std::vector<int> checked;
        for (int i = 1; i <= 6; ++i)
            if (p.item("MenuFenetre", i).checked())
                checked.push_back(i);
        return checked;
    }
    ui::Form& window(int number) { return p.forms.form(displayWindowName(number)); }
    void expectPlace(int number, Place place)
    {
        SCOPED_TRACE(displayWindowName(number));
        EXPECT_EQ(window(number).top(), place.top);
        EXPECT_EQ(window(number).left(), place.left);
    }
    void expectOneBox(const char* text)
    {
        ASSERT_EQ(p.ui.boxes().size(), 1u);
        EXPECT_EQ(p.ui.boxes()[0].text, text);
        EXPECT_EQ(p.ui.boxes()[0].title, "Velorin");
        EXPECT_EQ(p.ui.boxes()[0].type, ui::box::critical);
    }
};

const char* const savedUtcAndAntenna = "UTC:Active-Top-Left\r\n-1 \r\n 1 \r\n 0 \r\n"
                                       "Source:Active-Top-Left\r\n 0 \r\n 6 \r\n 24 \r\n"
                                       "CommonWindow:Active-Top-Left\r\n 0 \r\n 3 \r\n 21 \r\n"
                                       "Antenna:Active-Top-Left\r\n-1 \r\n 14 \r\n 45 \r\n"
                                       "Signal:Active-Top-Left\r\n 0 \r\n 3 \r\n 16 \r\n"
                                       "Traffic:Active-Top-Left\r\n 0 \r\n-2 \r\n 70 \r\n";

TEST_F(LayoutTest, SaveWritesSixBlocksInFileOrder)
{
    window(1).setVisible(true);
    window(3).setVisible(true);
    p.ui.moveWindow("FenetreUTC", 1, 0);
    p.ui.moveWindow("FenetreAntenne", 14, 45);
    p.ui.moveWindow("FenetreTrafic", -2, 70);
    ASSERT_TRUE(p.ui.choose("MenuFenetre", 7));
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_EQ(dir.read("track.ini"), savedUtcAndAntenna);
    EXPECT_FALSE(fs::exists(dir.path() / "track.ini.tmp"));
    EXPECT_FALSE(p.item("MenuFenetre", 7).checked());
}

TEST_F(LayoutTest, RestartRestoresTheSavedCheckMarksAndPlaces)
{
    dir.write("track.ini", savedUtcAndAntenna);
    p.item("MenuFenetre", 3).setEnabled(false);
    loadLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_EQ(checkedItems(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(p.item("MenuFenetre", 3).enabled());
    expectPlace(1, {1, 0});
    expectPlace(3, {14, 45});
    expectPlace(4, {-2, 70});
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(window(i).visible()) << "the layout shows no window: " << i;

    p.start(TestProgram::homeStation());
    EXPECT_TRUE(window(1).visible());
    EXPECT_FALSE(window(2).visible());
}

TEST_F(LayoutTest, HiddenBlockLeavesACheckMarkSet)
{
    dir.write("track.ini", savedUtcAndAntenna);
    p.item("MenuFenetre", 2).setChecked(true);
    loadLayout(p.ctx);
    EXPECT_EQ(checkedItems(), (std::vector<int>{1, 2, 3}));
}

TEST_F(LayoutTest, LabelsAreNotCompared)
{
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
    p.item("MenuFenetre", 6).setChecked(true);
    p.ui.expectMessageBox();
    loadLayout(p.ctx);
    expectOneBox("Read Error : Track.ini was not read !");
    EXPECT_EQ(checkedItems(), (std::vector<int>{1, 2, 5, 6}));
    expectPlace(1, {1, 1});
    expectPlace(2, {2, 2});
    expectPlace(5, {9, 9});
    for (int i : {3, 4, 6})
        expectPlace(i, designPlaces[i]);
}

TEST_F(LayoutTest, MinimisedWindowIsRestoredEvenWhenItsBlockFails)
{
    // The source window's block ends after its active flag.
    dir.write("track.ini",
              block("UTC:Active-Top-Left", " 0", 1, 1) + "Source:Active-Top-Left\r\n-1 \r\n");
    for (int i : {1, 2, 5})
        window(i).setWindowState(ui::WindowState::Minimised);
    p.ui.expectMessageBox();
    loadLayout(p.ctx);
    EXPECT_EQ(p.ui.boxes().size(), 1u);
    EXPECT_EQ(window(1).windowState(), ui::WindowState::Normal);
    EXPECT_EQ(window(2).windowState(), ui::WindowState::Normal);
    EXPECT_EQ(window(5).windowState(), ui::WindowState::Minimised);
    EXPECT_TRUE(p.item("MenuFenetre", 2).checked());
    expectPlace(2, designPlaces[2]);
}

TEST_F(LayoutTest, NoFileAtStartShowsTheBoxBeforeTheBanner)
{
    p.ui.expectMessageBox();
    p.ui.onBox = [this](const ui::ShownBox&) { EXPECT_FALSE(p.shown("Logo")); };
    loadMainWindow(p.ctx);
    expectOneBox("Read Error : Track.ini was not read !");
    EXPECT_TRUE(p.shown("Logo"));
    EXPECT_TRUE(checkedItems().empty());
    for (int i = 1; i <= 6; ++i)
        expectPlace(i, designPlaces[i]);
    p.ui.runPasses(1);
    EXPECT_TRUE(p.shown("FeuilleChoixFichier"));
}

TEST_F(LayoutTest, FailedSaveKeepsTheEarlierFile)
{
    struct Case
    {
        const char* name;
        void (*prepare)(const test::ScratchDirectory& dir);
        const char* left; // content of track.ini afterwards, or null when it is a directory
    };
    const Case cases[] = {
        {"the disk is full",
         [](const test::ScratchDirectory& d)
         {
             d.write("track.ini", savedUtcAndAntenna);
             fs::create_symlink("/dev/full", d.path() / "track.ini.tmp");
         },
         savedUtcAndAntenna},
        {"track.ini is a directory",
         [](const test::ScratchDirectory& d)
         {
             fs::create_directory(d.path() / "track.ini");
             d.write("track.ini/kept", "x");
         },
         nullptr},
    };
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ScratchDirectory own;
        c.prepare(own);
        TestProgram q;
        q.forms.form("FenetreSource").setVisible(true);
        q.ui.expectMessageBox();
        ASSERT_TRUE(q.ui.choose("MenuFenetre", 7));
        ASSERT_EQ(q.ui.boxes().size(), 1u);
        EXPECT_EQ(q.ui.boxes()[0].text, "Write Error : Track.ini was not saved !");
        EXPECT_EQ(q.ui.boxes()[0].title, "Velorin");
        EXPECT_EQ(q.ui.boxes()[0].type, ui::box::critical);
        EXPECT_FALSE(fs::exists(fs::symlink_status(own.path() / "track.ini.tmp")));
        if (c.left)
            EXPECT_EQ(own.read("track.ini"), c.left);
        else
            EXPECT_TRUE(fs::exists(own.path() / "track.ini" / "kept"));
    }
}

TEST_F(LayoutTest, SaveReplacesTheEarlierFile)
{
    dir.write("track.ini", std::string(500, 'x'));
    saveLayout(p.ctx);
    EXPECT_TRUE(p.ui.boxes().empty());
    EXPECT_EQ(dir.read("track.ini"), block("UTC:Active-Top-Left", " 0", 3, 16) +
                                         block("Source:Active-Top-Left", " 0", 6, 24) +
                                         block("CommonWindow:Active-Top-Left", " 0", 3, 21) +
                                         block("Antenna:Active-Top-Left", " 0", 3, 16) +
                                         block("Signal:Active-Top-Left", " 0", 3, 16) +
                                         block("Traffic:Active-Top-Left", " 0", 3, 16));
}

} // namespace
} // namespace app
