// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/pty_link.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace box
{
namespace
{

namespace fs = std::filesystem;

// A fresh directory under the test's temporary folder, removed at the end.
struct TempDir
{
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "box_link_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

std::string firstLine(const fs::path& file)
{
    std::string line;
    std::getline(std::ifstream(file), line);
    return line;
}

// The slave path of a pty that existed and has been closed; empty when none could be made.
std::string vanishedPty()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return {};
    const std::string slave = ::ptsname(master);
    ::close(master);
    return fs::exists(slave) ? std::string() : slave;
}

class PtyLinkTest : public ::testing::Test
{
  protected:
    // What the directory holds: the link (or file) and the owner record.
    std::optional<std::string> linkTarget() const
    {
        if (!fs::is_symlink(fs::symlink_status(link)))
            return std::nullopt;
        return fs::read_symlink(link).string();
    }
    bool recordExists() const { return fs::exists(fs::symlink_status(record)); }

    TempDir dir;
    const std::string link = (dir.path / "COM1").string();
    const fs::path record = dir.path / ".COM1.owner";
    std::string error;
};

TEST_F(PtyLinkTest, RecordSitsBesideTheLink)
{
    EXPECT_EQ(ownerRecordPath(link), record.string());
    EXPECT_EQ(ownerRecordPath("COM1"), ".COM1.owner");
    EXPECT_EQ(ownerRecordPath("./COM2"), "./.COM2.owner");
    EXPECT_EQ(ownerRecordPath("dir/"), "");
}

// A free path is linked, recorded while the tool lives, and left empty at its end.
TEST_F(PtyLinkTest, LinksAFreePathAndCleansUpAfterItself)
{
    {
        PtyLink tool("velorin-boxsim");
        ASSERT_TRUE(tool.claim(link, false, error)) << error;
        EXPECT_FALSE(linkTarget()) << "nothing is linked before make";
        ASSERT_TRUE(tool.make("/dev/pts/41", error)) << error;
        EXPECT_EQ(linkTarget(), "/dev/pts/41");
        EXPECT_EQ(firstLine(record),
                  "velorin-boxsim " + std::to_string(::getpid()) + " /dev/pts/41");
    }
    EXPECT_FALSE(linkTarget());
    EXPECT_FALSE(recordExists());
}

// Whatever the user put at the path stays as it was when the tool refuses; only a symbolic
// link gives way to --force-link, never a file.
TEST_F(PtyLinkTest, KeepsWhatTheUserPutThere)
{
    struct Case
    {
        const char* name;
        const char* symlinkTo; // null: a regular file
        bool force;
        std::string error; // empty: claimed
    };
    // A pty someone else has open now, as a terminal would.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    const std::string livePty = ::ptsname(master);
    const std::string prefix = link + " is a link to ";
    const std::string tail = " that no bridge or simulator made: kept (--force-link replaces it)";
    const Case cases[] = {
        {"link to a device", "/dev/ttyUSB0", false, prefix + "/dev/ttyUSB0" + tail},
        {"dangling link", "/nonexistent/stale", false, prefix + "/nonexistent/stale" + tail},
        {"link to a live pty", livePty.c_str(), false, prefix + livePty + tail},
        {"link to /dev/pts itself", "/dev/pts/", false, prefix + "/dev/pts/" + tail},
        {"file", nullptr, false, link + " exists and is not a symbolic link: kept"},
        {"file, forced", nullptr, true, link + " exists and is not a symbolic link: kept"},
        {"link to a device, forced", "/dev/ttyUSB0", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(link);
        if (c.symlinkTo)
            fs::create_symlink(c.symlinkTo, link);
        else
            std::ofstream(link) << "keep\n";
        PtyLink tool("velorin-bridge");
        error.clear();
        const bool claimed = tool.claim(link, c.force, error);
        EXPECT_EQ(claimed, c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(recordExists(), claimed) << "a refused start leaves no record";
        if (c.symlinkTo)
            EXPECT_EQ(linkTarget(), c.symlinkTo);
        else
            EXPECT_EQ(firstLine(link), "keep");
        if (claimed)
        {
            ASSERT_TRUE(tool.make("/dev/pts/42", error)) << error;
            EXPECT_EQ(linkTarget(), "/dev/pts/42");
        }
    }
    ::close(master);
}

// A tool that died without cleaning up (its record unlocked, naming where the link points) left
// a link the next one replaces, even when that pty number now belongs to someone else, as does
// a link to a pty that is gone; once the user relinked the path, the record no longer describes
// it and the link is kept.
TEST_F(PtyLinkTest, ReplacesOnlyTheLinkOfADeadTool)
{
    std::ofstream(record) << "velorin-boxsim 999999 /dev/pts/7\n";
    fs::create_symlink("/dev/pts/7", link);
    {
        PtyLink tool("velorin-bridge");
        ASSERT_TRUE(tool.claim(link, false, error)) << error;
        EXPECT_EQ(linkTarget(), "/dev/pts/7");
        ASSERT_TRUE(tool.make("/dev/pts/8", error)) << error;
        EXPECT_EQ(linkTarget(), "/dev/pts/8");
    }

    // No record at all, but the pty is gone: /dev/pts/N goes with its master.
    const std::string gone = vanishedPty();
    ASSERT_FALSE(gone.empty());
    fs::create_symlink(gone, link);
    {
        PtyLink tool("velorin-boxsim");
        ASSERT_TRUE(tool.claim(link, false, error)) << error;
        ASSERT_TRUE(tool.make("/dev/pts/9", error)) << error;
        EXPECT_EQ(linkTarget(), "/dev/pts/9");
    }

    std::ofstream(record) << "velorin-boxsim 999999 /dev/pts/7\n";
    fs::create_symlink("/dev/ttyUSB0", link);
    PtyLink tool("velorin-boxsim");
    EXPECT_FALSE(tool.claim(link, false, error));
    EXPECT_EQ(error, link + " is a link to /dev/ttyUSB0 that no bridge or simulator made: kept "
                            "(--force-link replaces it)");
    EXPECT_EQ(linkTarget(), "/dev/ttyUSB0");
    EXPECT_FALSE(recordExists()) << "the stale record is dropped";
}

// A second tool on a live tool's path is refused, forced or not, and the first keeps its link.
TEST_F(PtyLinkTest, RefusesThePathOfALiveTool)
{
    PtyLink first("velorin-boxsim");
    ASSERT_TRUE(first.claim(link, false, error)) << error;
    PtyLink early("velorin-bridge");
    EXPECT_FALSE(early.claim(link, true, error)) << "claimed, not linked yet";
    ASSERT_TRUE(first.make("/dev/pts/5", error)) << error;
    for (const bool force : {false, true})
    {
        SCOPED_TRACE(force ? "forced" : "not forced");
        PtyLink second("velorin-bridge");
        EXPECT_FALSE(second.claim(link, force, error));
        EXPECT_EQ(error,
                  link + " is in use by velorin-boxsim (pid " + std::to_string(::getpid()) + ")");
        second.release();
        EXPECT_EQ(linkTarget(), "/dev/pts/5");
        EXPECT_TRUE(recordExists());
    }
    first.release();
    PtyLink next("velorin-bridge");
    EXPECT_TRUE(next.claim(link, false, error)) << error;
}

// At its end a tool removes its link only while it still points at its own pty.
TEST_F(PtyLinkTest, ReleaseKeepsALinkTheUserChangedMeanwhile)
{
    PtyLink tool("velorin-boxsim");
    ASSERT_TRUE(tool.claim(link, false, error)) << error;
    ASSERT_TRUE(tool.make("/dev/pts/5", error)) << error;
    fs::remove(link);
    fs::create_symlink("/dev/ttyUSB0", link);
    tool.release();
    EXPECT_EQ(linkTarget(), "/dev/ttyUSB0");
    EXPECT_FALSE(recordExists());
}

TEST_F(PtyLinkTest, ReportsAPathItCannotUse)
{
    const std::string inMissingDir = (dir.path / "missing" / "COM1").string();
    PtyLink tool("velorin-boxsim");
    EXPECT_FALSE(tool.claim(inMissingDir, false, error));
    EXPECT_EQ(error, "cannot write " + (dir.path / "missing" / ".COM1.owner").string() +
                         ": No such file or directory");
    EXPECT_FALSE(tool.claimed());
    EXPECT_FALSE(tool.claim(dir.path.string() + "/", false, error));
    EXPECT_EQ(error, "the link " + dir.path.string() + "/ has no file name");
}

} // namespace
} // namespace box
