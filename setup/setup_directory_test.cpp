// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace setup
{
namespace
{

namespace fs = std::filesystem;

TEST(SetupDirectory, NamesAreTheSameButForTheCaseOfTheirAsciiLetters)
{
    EXPECT_TRUE(sameNameInAnyCase("Home.DAT", "home.dat"));
    EXPECT_TRUE(sameNameInAnyCase("", ""));
    EXPECT_FALSE(sameNameInAnyCase("Home.dat", "Home.da"));
    EXPECT_FALSE(sameNameInAnyCase("Home.dat", "Hone.dat"));
    // Only ASCII letters fold: the Latin-1 E acute (0xC9) is not e acute (0xE9).
    EXPECT_FALSE(sameNameInAnyCase("\xc9.dat", "\xe9.dat"));
    EXPECT_TRUE(isSetupFileName("x.Dat"));
    EXPECT_FALSE(isSetupFileName("dat"));
}

TEST(SetupDirectory, ANameIsTakenByAnEntryOfTheSameNameInAnyCase)
{
    std::string pattern = (fs::temp_directory_path() / "velorin-dirXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    for (const char* name : {"Home.dat", "home.DAT", "Portable.DAT", "notes.txt"})
        std::ofstream(dir / name) << "x";
    fs::create_directory(dir / "Old.DAT");
    struct Case
    {
        const char* name;
        std::optional<std::string> taken;
    };
    const Case cases[] = {
        {"Home.DAT", "Home.dat"},         // the first of the two in sort order
        {"home.DAT", "home.DAT"},         // the name itself before another case
        {"PORTABLE.dat", "Portable.DAT"}, // any letter, not only the ending
        {"old.dat", "Old.DAT"},           // a directory takes the name too
        {"Station.DAT", std::nullopt},
        {"Home", std::nullopt}, // the whole name, not a part of it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameTakenInAnyCase(c.name, dir.string()), c.taken);
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace setup
