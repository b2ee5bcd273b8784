// SPDX-License-Identifier: GPL-3.0-or-later
// velorin-prefixes on files: the database written whole, or the old one left untouched and no
// stray file beside it.
#include "tools/prefixes/atomic_file.h"
#include "tools/prefixes/prefixes_app.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace prefixes
{
namespace
{

// Runs the tool in-process on files in a fresh temporary directory and compares its status, its
// two output streams and the bytes it leaves on disk. The fixture's run() supplies default paths
// inside that directory and keeps the streams of the latest run, while names() lists the
// directory, which is how a leftover temporary file would show up. Expected databases come from
// the test data folder, so both input forms are held to the same bytes.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Truncates an existing file, so a second call replaces the text. Binary mode keeps "\r\n" as the
// two bytes the tests compare later.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// One directory per test, so tests can reuse file names such as dxccpref.dbr without seeing each
// other's files.
class PrefixesAppTest : public ::testing::Test
{
  protected:
    std::string dir;
    std::string out, err;

    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the string must be writable and holds the real
        // path afterwards; `dir` is set only once that has succeeded.
        std::string pattern = ::testing::TempDir() + "velorin-prefixes-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }

    void TearDown() override
    {
        // unlink removes files, links and FIFOs but not directories, so "sub" has its own rmdir.
        // The directory itself goes last because rmdir needs it empty.
        for (const std::string& name : names())
            ::unlink((dir + "/" + name).c_str());
        ::rmdir((dir + "/sub").c_str());
        ::rmdir(dir.c_str());
    }

    // The names without "." and "..", in a set so that the order of readdir does not matter to a
    // comparison. Other names starting with a dot are kept, so a hidden temporary file is caught
    // too.
    std::set<std::string> names() const
    {
        std::set<std::string> all;
        if (DIR* d = ::opendir(dir.c_str()))
        {
            while (const dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    all.insert(e->d_name);
            ::closedir(d);
        }
        return all;
    }

    // The default files of the test: none of the machine's.
    DefaultFiles defaults() const
    {
        // The order follows the members of DefaultFiles: dat input, csv input, output.
        return {dir + "/default.dat", dir + "/default.csv", dir + "/default.dbr"};
    }

    // Fresh streams for each call, so `out` and `err` never hold text of an earlier run.
    int run(std::vector<std::string> args)
    {
        std::ostringstream o, e;
        const int status = runPrefixes(args, o, e, defaults());
        out = o.str();
        err = e.str();
        return status;
    }
};

TEST_F(PrefixesAppTest, WritesTheDatabaseFromEitherForm)
{
    const std::string expected = fileText(PREFIXES_TESTDATA "/fixture.dbr");
    const std::string db = dir + "/dxccpref.dbr";
    // ASSERT rather than EXPECT: with no database written, the comparisons below would only add
    // noise. The streamed `err` shows the reason.
    ASSERT_EQ(run({"--verbose", PREFIXES_TESTDATA "/fixture.dat", db}), 0) << err;
    EXPECT_EQ(fileText(db), expected);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("velorin-prefixes: duplicate JR: kept for Japan"), std::string::npos);
    EXPECT_NE(out.find("velorin-prefixes: " + db +
                       ": 20 prefixes of 8 entities; 5 longer than 5 characters skipped; 3 "
                       "given by two entities written once\n"),
              std::string::npos)
        << out;

    // Over an existing database, whose permission bits stay.
    writeText(db, "old\r\n");
    // 0640 is neither the 0600 of a file made by mkstemp nor the 0644 of a new file under umask
    // 022, so a match below means that the old bits were carried over.
    ASSERT_EQ(::chmod(db.c_str(), 0640), 0);
    ASSERT_EQ(run({"--from-csv", PREFIXES_TESTDATA "/fixture.csv", db}), 0) << err;
    EXPECT_EQ(fileText(db), expected);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), std::set<std::string>{"dxccpref.dbr"}) << "no temporary file left";
}

TEST_F(PrefixesAppTest, DefaultFilesAndHowMuchIsSaid)
{
    const std::string expected = fileText(PREFIXES_TESTDATA "/fixture.dbr");
    const std::string summary = ": 20 prefixes of 8 entities; 5 longer than 5 characters "
                                "skipped; 3 given by two entities written once\n";

    // Nothing named: the default country file into the default database.
    EXPECT_EQ(run({}), 2);
    // Compared in full, which proves both that the default path was taken and that nothing else
    // was written to err.
    EXPECT_EQ(err,
              "velorin-prefixes: cannot open " + dir + "/default.dat: No such file or directory\n");
    writeText(dir + "/default.dat", fileText(PREFIXES_TESTDATA "/fixture.dat"));
    ASSERT_EQ(run({}), 0) << err;
    EXPECT_EQ(fileText(dir + "/default.dbr"), expected);
    // Equality, not a search: a note about a duplicate before the summary would fail here.
    EXPECT_EQ(out, "velorin-prefixes: " + dir + "/default.dbr" + summary)
        << "the summary alone: the duplicates only with --verbose";

    // INPUT alone: the default database; the csv form has a default of its own.
    writeText(dir + "/default.csv", fileText(PREFIXES_TESTDATA "/fixture.csv"));
    ::unlink((dir + "/default.dbr").c_str());
    // The database of the run before was removed first, so the file compared next can only come
    // from this run.
    ASSERT_EQ(run({"--from-csv"}), 0) << err;
    EXPECT_EQ(fileText(dir + "/default.dbr"), expected);
    ::unlink((dir + "/default.dbr").c_str());
    ASSERT_EQ(run({"--quiet", PREFIXES_TESTDATA "/fixture.dat"}), 0) << err;
    EXPECT_EQ(fileText(dir + "/default.dbr"), expected);
    EXPECT_EQ(out, "") << "--quiet says nothing on success";
    EXPECT_EQ(err, "");

    // --quiet keeps the failures.
    EXPECT_EQ(run({"--quiet", dir + "/missing.dat"}), 2);
    // The run must have failed at opening the file, not merely returned 2 for some other reason.
    EXPECT_NE(err.find("cannot open"), std::string::npos);
}

TEST_F(PrefixesAppTest, MalformedInputLeavesTheOldDatabase)
{
    const std::string db = dir + "/dxccpref.dbr";
    writeText(db, "old\r\n");
    // Each case names the file text and the part of the message that carries the line number and
    // the reason.
    struct Case
    {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::string japan = "Japan:  25:  45:  AS:  36.40:  -138.38:  -9.0:  JA:\n";
    // Two of the numbers traced: the text of 10 << 20 letters is 10485760 bytes, ten times the
    // limit of 1048576; and in "    JA," the four spaces, two letters and the comma fill columns 1
    // to 7, which puts byte 0x01 at column 8.
    const Case cases[] = {
        {"a missing ';'", japan + "    JA,\n    JE\n", "bad.dat, line 3: the alias list of Japan"},
        {"a non-numeric latitude", "Japan:  25:  45:  AS:  N36:  -138.38:  -9.0:  JA:\n    JA;\n",
         "bad.dat, line 1: the latitude is not a number"},
        {"an override that does not close", japan + "    JA,JE(25;\n",
         "bad.dat, line 2: the override '(' does not close"},
        {"a line of 10 MB", japan + "    JA,\n    " + std::string(10 << 20, 'J') + ";\n",
         "bad.dat, line 3: the line is longer than 1048576 bytes"},
        {"bytes that are not text", japan + "    JA,\x01\x02\xFE;\n",
         "bad.dat, line 2: byte 0x01 at column 8 is not text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeText(dir + "/bad.dat", c.text);
        // The same old database serves all cases, since none of them may change it.
        EXPECT_EQ(run({dir + "/bad.dat", db}), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find(db + " not written"), std::string::npos) << err;
        EXPECT_EQ(out, "");
        EXPECT_EQ(fileText(db), "old\r\n");
        // bad.dat and the database alone: a refused input must not leave a temporary file either.
        EXPECT_EQ(names(), (std::set<std::string>{"bad.dat", "dxccpref.dbr"}));
    }
}

TEST_F(PrefixesAppTest, CommandLineAndFileFailures)
{
    const std::string input = PREFIXES_TESTDATA "/fixture.dat";
    const std::string hint = "\nTry 'velorin-prefixes --help' for more information.\n";
    // Arguments paired with the refusal they must give. "--from" is there to show that a shortened
    // option name is not accepted for --from-csv.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{input, dir + "/a", dir + "/b"}, "unexpected argument '" + dir + "/b'"},
        {{"--csv", input, dir + "/a"}, "unknown option '--csv'"},
        {{"--from", input}, "unknown option '--from'"},
        {{"--quiet=yes"}, "option '--quiet' takes no value"},
        {{"--quiet", "--quiet"}, "option '--quiet' given more than once"},
    };
    for (const auto& [args, refusal] : refused)
    {
        EXPECT_EQ(run(args), 2) << refusal;
        // The whole of err is compared, so each refusal comes once, with the tool's name before it
        // and the hint after it.
        EXPECT_EQ(err, "velorin-prefixes: " + refusal + hint);
        EXPECT_EQ(out, "");
    }
    for (const char* help : {"--help", "-h"})
    {
        // The unknown --csv stands first on purpose: a request for help wins over a refusal.
        EXPECT_EQ(run({"--csv", help}), 0);
        // rfind with position 0 can match only at the start, so a result of 0 means that the text
        // begins with the usage line.
        EXPECT_EQ(out.rfind("usage: velorin-prefixes [--from-csv] [--quiet | --verbose] [INPUT "
                            "[OUTPUT]]",
                            0),
                  0u);
    }
    EXPECT_EQ(run({"--version"}), 0);
    // Only the start is checked, which leaves the version itself free to change.
    EXPECT_EQ(out.rfind("velorin-prefixes (Velorin Tracking) ", 0), 0u);
    // An operand may stand before the options; "--" ends them.
    EXPECT_EQ(run({input, "--quiet", "--", dir + "/-odd.dbr"}), 0) << err;
    EXPECT_TRUE(std::ifstream(dir + "/-odd.dbr").good());
    ::unlink((dir + "/-odd.dbr").c_str());

    EXPECT_EQ(run({dir + "/missing.dat", dir + "/a"}), 2);
    EXPECT_EQ(err,
              "velorin-prefixes: cannot open " + dir + "/missing.dat: No such file or directory\n");
    // Nobody opens the other end, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    EXPECT_EQ(run({dir + "/fifo", dir + "/a"}), 2) << "refused without waiting for a writer";
    EXPECT_EQ(err, "velorin-prefixes: " + dir + "/fifo is not a regular file\n");
    ::unlink((dir + "/fifo").c_str());

    // The cty.dat reader refuses a csv file rather than write nonsense.
    EXPECT_EQ(run({PREFIXES_TESTDATA "/fixture.csv", dir + "/a"}), 2);

    // The output cannot be created, or cannot be replaced: nothing is left behind.
    EXPECT_EQ(run({input, dir + "/no/such/dir/dxccpref.dbr"}), 1);
    // The parent directory does not exist, so no file can be created beside the output, and the
    // run ends with status 1 rather than 2 because the input was good.
    EXPECT_NE(err.find("not written"), std::string::npos);
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    // A file cannot be renamed onto a directory, so this run fails at the last step, when the new
    // content is already on disk and has to be removed again.
    EXPECT_EQ(run({input, dir + "/sub"}), 1);
    EXPECT_NE(err.find("cannot rename"), std::string::npos) << err;
    // Also shows that none of the refused runs above created "a", the output they were given.
    EXPECT_EQ(names(), std::set<std::string>{"sub"});
}

TEST_F(PrefixesAppTest, AtomicWriteReplacesALinkNotItsTarget)
{
    const std::string target = dir + "/db";
    ASSERT_EQ(writeFileAtomically(target, "one"), "");
    EXPECT_EQ(fileText(target), "one");
    // The link points to a name that does not exist. Writing through it would create "victim",
    // which the list of names below would then show.
    ASSERT_EQ(::symlink((dir + "/victim").c_str(), (dir + "/link").c_str()), 0);
    ASSERT_EQ(writeFileAtomically(dir + "/link", "two"), "");
    EXPECT_EQ(fileText(dir + "/link"), "two");
    EXPECT_EQ(names(), (std::set<std::string>{"db", "link"})) << "the link itself is replaced";
    // A path that ends in a slash has no file name to write to, so a fault text must come back.
    EXPECT_NE(writeFileAtomically(dir + "/", "x"), "");
}

} // namespace
} // namespace prefixes
