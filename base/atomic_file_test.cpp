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
#include <unistd.h>
#include <vector>

namespace base
{
namespace
{

namespace fs = std::filesystem;

// Checks atomic and in-place file writing against a real file system, in a fresh directory per
// test. The fixture fixes the umask, so expected permission bits are constants, and puts it back
// afterwards. Tests plant files, links, directories and a FIFO, run one write, then compare the
// reported step and errno, the contents, and the sorted directory listing, which would show a
// forgotten temporary. Most cases are tables run in a loop, with the case's name in the failure
// message. The in-place tests reuse the fixture by inheritance.
struct AtomicFile : ::testing::Test
{
    fs::path dir;
    mode_t oldMask = 0;
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so it needs a string of its own that
        // may be changed.
        std::string pattern = (fs::temp_directory_path() / "velorinXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        oldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        // With an error code, remove_all reports a failed cleanup here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    void write(const char* name, const std::string& bytes) const
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the test goes on.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Sorted, because directory_iterator gives no fixed order. Dot files are listed too, but the
    // contents of subdirectories are not.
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
        // lstat, so a link left in place would show its own bits instead of its target's. A
        // missing file gives 0, which no case expects.
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

TEST_F(AtomicFile, WritesTheWholeTextWithTheAskedMode)
{
    // The length is given because the text holds a NUL, at which a plain literal would end after 4
    // bytes. The CR LF would show any newline translation.
    const std::string text("a\r\nb\0\xff", 6);
    struct Case
    {
        const char* name;
        mode_t mode;
        ModeBits bits;
        unsigned expected; // under umask 022
    };
    // Under umask 022, 0666 becomes 0644 when the umask applies and stays 0666 when the bits are
    // set exactly.
    const Case cases[] = {{"less the umask", 0666, ModeBits::LessUmask, 0644},
                          {"exact, past the umask", 0666, ModeBits::Exact, 0666},
                          {"exact, narrower", 0600, ModeBits::Exact, 0600},
                          {"exact where possible", 0666, ModeBits::ExactWherePossible, 0666}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Longer than the new text, so a tail of old bytes would show if the file were written
        // over instead of replaced.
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
    // Default options: followLink is false, so rename() replaces the link itself.
    EXPECT_EQ(writeFileAtomically(path("target"), "new", {}).failed, WriteStep::None);
    EXPECT_FALSE(fs::is_symlink(dir / "target"));
    EXPECT_EQ(read(dir / "target"), "new");
    EXPECT_EQ(read(dir / "victim"), "precious");
}

TEST_F(AtomicFile, AFailureLeavesTheTargetAndNoTemporaryFile)
{
    write("kept", "earlier");
    fs::create_directory(dir / "folder");
    // Gives the directory some content, to show that the failed commit leaves it alone.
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
    // The first two fail only at the last step, with a complete temporary already on disk, so they
    // also test its removal. The third fails at open(), before there is a temporary.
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

// A link followed: the link stays, the regular file it leads to is replaced beside itself;
// a link leading nowhere or to anything but a file is left as it was.
TEST_F(AtomicFile, FollowingALinkReplacesTheFileItLeadsTo)
{
    fs::create_directory(dir / "shared");
    write("shared/layout", "older and longer");
    fs::create_symlink(dir / "shared" / "layout", dir / "target");
    AtomicOptions follow;
    follow.followLink = true;
    const AtomicWrite w = writeFileAtomically(path("target"), "new", follow);
    EXPECT_EQ(w.failed, WriteStep::None) << w.error;
    // Compared in canonical form, because the temporary directory may itself be reached through a
    // link, which realpath() resolves.
    EXPECT_EQ(w.target, fs::canonical(dir / "shared" / "layout").string());
    EXPECT_TRUE(fs::is_symlink(dir / "target"));
    EXPECT_EQ(read(dir / "shared" / "layout"), "new");
    // Lists the link's directory only; a temporary made beside the link instead of beside the file
    // would show here.
    EXPECT_EQ(names(), (std::vector<std::string>{"shared", "target"}));

    struct Case
    {
        const char* name;
        fs::path leadsTo;
        int error;
    };
    // The first fails in realpath(). The other two resolve, and are refused because they are not
    // regular files.
    const Case cases[] = {{"nowhere", dir / "missing", ENOENT},
                          {"a directory", dir / "shared", EINVAL},
                          {"a device", "/dev/null", EINVAL}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the previous case's link, not what it leads to; in the first round there is
        // none, which is no error.
        fs::remove(dir / "link");
        fs::create_symlink(c.leadsTo, dir / "link");
        const AtomicWrite refused = writeFileAtomically(path("link"), "new", follow);
        EXPECT_EQ(refused.failed, WriteStep::Create);
        EXPECT_EQ(refused.error, c.error);
        EXPECT_EQ(fs::read_symlink(dir / "link"), c.leadsTo);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"link", "shared", "target"}));
}

// A pid no process can have: one beyond the system's largest.
pid_t pidOfNoProcess()
{
    // If the file cannot be opened, the extraction leaves the preset value, giving 4194305, which
    // still fits the nine digits a name's pid may have.
    std::ifstream in("/proc/sys/kernel/pid_max");
    long largest = 4194304; // the kernel's own limit
    in >> largest;
    return static_cast<pid_t>(largest + 1);
}

TEST_F(AtomicFile, StaleTemporariesOfEndedWritersGoAtTheNextWrite)
{
    const std::string dead = std::to_string(pidOfNoProcess());
    // The parent process serves as a writer that is another process and still running.
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    struct Case
    {
        std::string name;
        bool removed;
    };
    // Each name kept differs from a removable one in one respect: pid, target name, case or number
    // of hex digits, count, or ending. In ".target.." the pid is empty, which the parser rejects.
    const Case cases[] = {
        {".target." + dead + ".0.0123abcd.tmp", true},
        {".target." + dead + ".17.ffffffff.tmp", true},
        {".target." + running + ".0.0123abcd.tmp", false}, // its writer may still be at it
        {".target." + self + ".3.0123abcd.tmp", false},
        {".other." + dead + ".0.0123abcd.tmp", false},  // another file's
        {".target." + dead + ".0.0123ABCD.tmp", false}, // not a name this writer gives
        {".target." + dead + ".0.0123abc.tmp", false},
        {".target." + dead + ".x.0123abcd.tmp", false},
        {".target.." + dead + ".0.0123abcd.tmp", false},
        {"target." + dead + ".0.0123abcd.tmp", false},
        {".target." + dead + ".0.0123abcd.tmp~", false},
    };
    for (const Case& c : cases)
        write(c.name.c_str(), "half");
    // These names match fully and their pid is dead, so only the check for a regular file keeps
    // them.
    const std::string dirNamed = ".target." + dead + ".1.0123abcd.tmp";
    fs::create_directory(dir / dirNamed);
    const std::string linkNamed = ".target." + dead + ".2.0123abcd.tmp";
    // The link dangles, so it has to be checked with is_symlink: exists() would follow it and say
    // false.
    fs::create_symlink(dir / "elsewhere", dir / linkNamed);

    ASSERT_EQ(writeFileAtomically(path("target"), "new", {}).failed, WriteStep::None);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / dirNamed));
    EXPECT_TRUE(fs::is_symlink(dir / linkNamed));
    EXPECT_EQ(read(dir / "target"), "new");
    // The directory and the link still match by name but are not counted, and the write above has
    // taken the rest.
    EXPECT_EQ(removeStaleTemporaries(path("target")), 0) << "nothing left to remove";
}

// Gives the in-place tests the same directory and helpers, plus the page size that limits one
// rewrite.
struct InPlace : AtomicFile
{
    std::size_t page() const { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
};

TEST_F(InPlace, RewritesTheSameFileCutToTheNewText)
{
    struct Case
    {
        const char* name;
        std::string before, after;
    };
    // 3000 to 8 bytes needs the final cut, 3 to 4000 grows without one. The 9000 old bytes show
    // that the one-page limit holds for the new text only.
    const Case cases[] = {{"shorter", std::string(3000, 'x'), "new text"},
                          {"longer", "old", std::string(4000, 'n')},
                          {"empty before", "", "new"},
                          {"longer than a page before", std::string(9000, 'x'), "new"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        write("target", c.before);
        struct stat before
        {
        };
        ASSERT_EQ(::stat(path("target").c_str(), &before), 0);
        const AtomicWrite w = overwriteInPlace(path("target"), c.after);
        EXPECT_EQ(w.failed, WriteStep::None) << w.error;
        EXPECT_EQ(read(dir / "target"), c.after);
        struct stat after
        {
        };
        ASSERT_EQ(::stat(path("target").c_str(), &after), 0);
        // A rename would bring in another inode; an equal one shows the rewrite kept the file.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one";
    }
}

TEST_F(InPlace, RefusesWhatItCannotRewriteInOneStep)
{
    write("victim", "precious");
    fs::create_symlink(dir / "victim", dir / "link");
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    write("target", "earlier");
    struct Case
    {
        const char* name;
        const char* file;
        std::string text;
        int error;
    };
    // Each is stopped at a different point: the length before opening, the link and the missing
    // file by open(), the FIFO by its type once open.
    const Case cases[] = {
        {"a text longer than a page", "target", std::string(page() + 1, 'n'), EFBIG},
        {"a link", "link", "new", ELOOP},
        {"a FIFO", "fifo", "new", EINVAL},
        {"no file", "missing", "new", ENOENT}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AtomicWrite w = overwriteInPlace(path(c.file), c.text);
        EXPECT_EQ(w.failed, WriteStep::Create);
        EXPECT_EQ(w.error, c.error);
    }
    EXPECT_EQ(read(dir / "target"), "earlier");
    EXPECT_EQ(read(dir / "victim"), "precious");
    // The refused write to "missing" must not have created it, as the open has no O_CREAT.
    EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "link", "target", "victim"}));
}

} // namespace
} // namespace base
