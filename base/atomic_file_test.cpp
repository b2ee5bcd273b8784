// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace base
{
namespace
{

namespace fs = std::filesystem;

struct AtomicFile : ::testing::Test
{
    fs::path dir;
    mode_t oldMask = 0;
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velorinXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        oldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    void write(const char* name, const std::string& bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir))
            n.push_back(e.path().filename());
        std::sort(n.begin(), n.end());
        return n;
    }
    static unsigned modeOf(const std::string& p)
    {
        struct stat st
        {
        };
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

TEST_F(AtomicFile, WritesTheWholeTextWithTheAskedMode)
{
    const std::string text("a\r\nb\0\xff", 6);
    struct Case
    {
        const char* name;
        mode_t mode;
        ModeBits bits;
        unsigned expected; // under umask 022
    };
    const Case cases[] = {{"less the umask", 0666, ModeBits::LessUmask, 0644},
                          {"exact, past the umask", 0666, ModeBits::Exact, 0666},
                          {"exact, narrower", 0600, ModeBits::Exact, 0600},
                          {"exact where possible", 0666, ModeBits::ExactWherePossible, 0666}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        write("target", "an older, longer content");
        AtomicOptions options;
        options.mode = c.mode;
        options.bits = c.bits;
        const AtomicWrite w = writeFileAtomically(path("target"), text, options);
        EXPECT_EQ(w.failed, WriteStep::None) << w.error;
        EXPECT_EQ(read(dir / "target"), text);
        EXPECT_EQ(modeOf(path("target")), c.expected);
        EXPECT_EQ(names(), std::vector<std::string>{"target"}) << "no temporary file left";
    }
}

// A link under the target's name is replaced, never written through.
TEST_F(AtomicFile, ReplacesALinkInsteadOfFollowingIt)
{
    write("victim", "precious");
    fs::create_symlink(dir / "victim", dir / "target");
    EXPECT_EQ(writeFileAtomically(path("target"), "new", {}).failed, WriteStep::None);
    EXPECT_FALSE(fs::is_symlink(dir / "target"));
    EXPECT_EQ(read(dir / "target"), "new");
    EXPECT_EQ(read(dir / "victim"), "precious");
}

TEST_F(AtomicFile, AFailureLeavesTheTargetAndNoTemporaryFile)
{
    write("kept", "earlier");
    fs::create_directory(dir / "folder");
    write("folder/inside", "x");
    AtomicOptions never;
    never.neverReplace = true;
    struct Case
    {
        const char* name;
        const char* target;
        AtomicOptions options;
        WriteStep step;
        int error;
    };
    const Case cases[] = {
        {"never replacing an existing file", "kept", never, WriteStep::Commit, EEXIST},
        {"a directory under the name", "folder", {}, WriteStep::Commit, EISDIR},
        {"no such directory", "missing/target", {}, WriteStep::Create, ENOENT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AtomicWrite w = writeFileAtomically(path(c.target), "new", c.options);
        EXPECT_EQ(w.failed, c.step);
        EXPECT_EQ(w.error, c.error);
        EXPECT_EQ(names(), (std::vector<std::string>{"folder", "kept"}));
        EXPECT_EQ(read(dir / "kept"), "earlier");
        EXPECT_EQ(read(dir / "folder" / "inside"), "x");
    }

    // Never replacing, a free name is taken, and only by the new file.
    EXPECT_EQ(writeFileAtomically(path("fresh"), "new", never).failed, WriteStep::None);
    EXPECT_EQ(read(dir / "fresh"), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"folder", "fresh", "kept"}));
}

} // namespace
} // namespace base
