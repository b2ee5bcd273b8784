// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/file_save.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using setup::SaveMode;
using setup::SaveStatus;

// Fixture that gives each test its own empty directory, so that names() shows exactly what a save
// left behind. A test prepares files with write(), calls saveFile on a path inside the directory,
// then compares the status, the contents and the list of names. That last comparison is what
// reveals a temporary file left over, after a success as well as after a refusal.
class SaveFile : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velorin-saveXXXXXX").string();
        // mkdtemp overwrites the six X in place with the unique part, so it needs the string's own
        // writable buffer, and dir may be set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // FailuresWriteNothing takes the write permission from the directory and may stop before
        // giving it back; without it the entries could not be removed. The error_code overloads
        // keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // Names in the directory: no temporary file may stay behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir))
            n.push_back(e.path().filename().string());
        // A directory is iterated in no particular order; sorting makes the comparison with a
        // fixed list dependable.
        std::sort(n.begin(), n.end());
        return n;
    }
    fs::path dir;
};

TEST_F(SaveFile, CreatesANewFileButNeverReplacesOne)
{
    auto r = setup::saveFile(path("Home.dat"), "new\r\n", SaveMode::CreateNew);
    ASSERT_EQ(r.status, SaveStatus::Saved);
    EXPECT_EQ(read("Home.dat"), "new\r\n");
    // Both sides are optionals: they are equal only when both hold an identity and its device,
    // inode, size and time agree, so the save must report the file as it stands under its final
    // name.
    EXPECT_EQ(r.saved, setup::fileIdentity(path("Home.dat")));

    r = setup::saveFile(path("Home.dat"), "other", SaveMode::CreateNew);
    EXPECT_EQ(r.status, SaveStatus::Exists);
    EXPECT_EQ(read("Home.dat"), "new\r\n");
    EXPECT_EQ(setup::saveFailureText("Home.dat", r),
              "Home.dat already exists: nothing was written.");
    EXPECT_EQ(names(), std::vector<std::string>{"Home.dat"});
}

TEST_F(SaveFile, ReplacesOnlyTheFileItOpened)
{
    write("Home.dat", "old");
    const auto opened = setup::fileIdentity(path("Home.dat"));
    ASSERT_TRUE(opened);
    auto r = setup::saveFile(path("Home.dat"), "mine", SaveMode::Replace, opened);
    ASSERT_EQ(r.status, SaveStatus::Saved);
    EXPECT_EQ(read("Home.dat"), "mine");

    // Someone else writes it: the identity of the last save no longer matches.
    const auto saved = r.saved;
    // The foreign text goes to a second file that is renamed over the first, so the inode differs,
    // and so does the size (14 bytes against the 4 of "mine"). The test therefore does not hang on
    // how finely the file system keeps times.
    write("Other.tmp", "theirs, longer");
    fs::rename(path("Other.tmp"), path("Home.dat"));
    r = setup::saveFile(path("Home.dat"), "again", SaveMode::Replace, saved);
    EXPECT_EQ(r.status, SaveStatus::Changed);
    EXPECT_EQ(read("Home.dat"), "theirs, longer");

    // It vanished.
    fs::remove(path("Home.dat"));
    r = setup::saveFile(path("Home.dat"), "again", SaveMode::Replace, saved);
    EXPECT_EQ(r.status, SaveStatus::Vanished);
    EXPECT_FALSE(fs::exists(path("Home.dat")));
    EXPECT_EQ(setup::saveFailureText("Home.dat", r),
              "Home.dat is no longer there (removed or renamed since it was opened): nothing was "
              "written.");
    EXPECT_TRUE(names().empty());
}

TEST_F(SaveFile, KeepsThePermissionsOfTheFileItReplaces)
{
    write("Home.dat", "old");
    fs::permissions(path("Home.dat"), fs::perms(0600));
    // Without an expected identity, Replace takes whatever file is there. 0600 differs from the
    // 0644 of a new file, so bits that were not carried over would show.
    ASSERT_EQ(setup::saveFile(path("Home.dat"), "new", SaveMode::Replace).status,
              SaveStatus::Saved);
    EXPECT_EQ(fs::status(path("Home.dat")).permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(SaveFile, ReplacesASymbolicLinkItselfNeverItsTarget)
{
    write("target", "kept");
    fs::create_symlink(path("target"), path("Home.dat"));
    ASSERT_EQ(setup::saveFile(path("Home.dat"), "new", SaveMode::Replace).status,
              SaveStatus::Saved);
    EXPECT_EQ(read("target"), "kept");
    EXPECT_FALSE(fs::is_symlink(path("Home.dat")));
    EXPECT_EQ(read("Home.dat"), "new");
}

TEST_F(SaveFile, FailuresWriteNothing)
{
    // Root may write into a directory without write permission, so the save below would succeed
    // and the test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    write("Home.dat", "old");
    // Read and search permission remain, so Home.dat can still be found and examined; only
    // creating or renaming entries is refused.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    auto r = setup::saveFile(path("Home.dat"), "new", SaveMode::Replace);
    EXPECT_EQ(r.status, SaveStatus::Failed);
    EXPECT_EQ(setup::saveFailureText("Home.dat", r),
              "Home.dat could not be written (Permission denied): nothing was written.");
    r = setup::saveFile(path("New.DAT"), "new", SaveMode::CreateNew);
    EXPECT_EQ(r.status, SaveStatus::Failed);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(read("Home.dat"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"Home.dat"});
}

TEST_F(SaveFile, NoSuchDirectoryOrADirectoryInTheWay)
{
    EXPECT_EQ(setup::saveFile(path("missing/Home.dat"), "x", SaveMode::CreateNew).status,
              SaveStatus::Failed);
    fs::create_directory(path("Home.dat"));
    // A plain file cannot be renamed over a directory. The names checked below show that the
    // temporary file is gone after this failure too.
    EXPECT_EQ(setup::saveFile(path("Home.dat"), "x", SaveMode::Replace).status, SaveStatus::Failed);
    EXPECT_TRUE(fs::is_directory(path("Home.dat")));
    EXPECT_EQ(names(), std::vector<std::string>{"Home.dat"});
}

} // namespace
