// SPDX-License-Identifier: GPL-3.0-or-later
// The layout room and the file's text and first places, taken directly.
#include "app/layout_file.h"
#include "app/test_program.h"
#include "app/testdata/scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace app
{
namespace
{

// The text holds the blocks in the file's order whatever the order of the places given;
// a window without a place is written hidden at 0, 0. The reader gives the places back.
TEST(LayoutRoom, TheTextHoldsTheBlocksInFileOrderWhateverTheOrderGiven)
{
    const std::vector<LayoutEntry> given = {
        {6, std::int16_t{0}, std::int16_t{3}, std::int16_t{16}},
        {1, std::int16_t{-1}, std::int16_t{1}, std::int16_t{0}},
        {4, std::int16_t{-1}, std::int16_t{-2}, std::int16_t{70}},
        {3, std::int16_t{-1}, std::int16_t{14}, std::int16_t{45}},
        {2, std::int16_t{0}, std::int16_t{6}, std::int16_t{24}},
    };
    const std::string text = layoutText(given);
    EXPECT_EQ(text, "UTC:Active-Top-Left\r\n-1 \r\n 1 \r\n 0 \r\n"
                    "Source:Active-Top-Left\r\n 0 \r\n 6 \r\n 24 \r\n"
                    "CommonWindow:Active-Top-Left\r\n 0 \r\n 0 \r\n 0 \r\n"
                    "Antenna:Active-Top-Left\r\n-1 \r\n 14 \r\n 45 \r\n"
                    "Signal:Active-Top-Left\r\n 0 \r\n 3 \r\n 16 \r\n"
                    "Traffic:Active-Top-Left\r\n-1 \r\n-2 \r\n 70 \r\n"
                    "Sked:Active-Top-Left\r\n 0 \r\n 0 \r\n 0 \r\n");

    std::istringstream in(text);
    const LayoutRead read = readLayout(in);
    ASSERT_TRUE(read.complete);
    for (const LayoutEntry& g : given)
        for (const LayoutEntry& r : read.entries)
            if (r.window == g.window)
            {
                SCOPED_TRACE(g.window);
                EXPECT_EQ(r.active, g.active);
                EXPECT_EQ(r.top, g.top);
                EXPECT_EQ(r.left, g.left);
            }
}

// The first places are for a directory without a layout file only: a file there, even one
// that cannot be read or a link that leads nowhere, is the operator's layout.
TEST(LayoutRoom, FirstPlacesOnlyWithoutAnyLayoutFile)
{
    {
        test::ScratchDirectory dir;
        const std::vector<LayoutEntry> places = placesWithoutLayoutFile();
        ASSERT_EQ(places.size(), std::size_t{displayWindowCount});
        std::set<int> windows;
        std::set<std::pair<int, int>> spots;
        for (const LayoutEntry& e : places)
        {
            windows.insert(e.window);
            ASSERT_TRUE(e.top && e.left);
            spots.insert({*e.top, *e.left});
        }
        EXPECT_EQ(windows, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(spots.size(), places.size()) << "each window a place of its own";
    }
    {
        test::ScratchDirectory dir;
        dir.write("track.ini", "not a layout");
        EXPECT_TRUE(placesWithoutLayoutFile().empty());
    }
    {
        test::ScratchDirectory dir;
        std::filesystem::create_symlink(dir.path() / "gone" / "layout.ini",
                                        dir.path() / "track.ini");
        EXPECT_TRUE(placesWithoutLayoutFile().empty());
    }
}

// The chooser hides every display window and keeps their check marks: the next start of
// tracking shows the same windows again.
TEST(LayoutRoom, HiddenWindowsComeBackAsTheirCheckMarksSay)
{
    TestProgram p;
    const std::set<int> checked = {1, 4, 5};
    for (int i = 1; i <= displayWindowCount; ++i)
    {
        p.item(MenuFenetre::at(i)).setChecked(checked.count(i) > 0);
        p.forms.form(displayWindow(i)).setVisible(true);
    }
    p.ctx.layout.hideWindows();
    for (int i = 1; i <= displayWindowCount; ++i)
        EXPECT_FALSE(p.forms.form(displayWindow(i)).visible()) << i;
    p.ctx.layout.showCheckedWindows();
    for (int i = 1; i <= displayWindowCount; ++i)
    {
        EXPECT_EQ(p.forms.form(displayWindow(i)).visible(), checked.count(i) > 0) << i;
        EXPECT_EQ(p.item(MenuFenetre::at(i)).checked(), checked.count(i) > 0) << i;
    }
}

} // namespace
} // namespace app
