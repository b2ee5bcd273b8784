// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/command_line.h"

#include <cstdlib>
#include <getopt.h>
#include <gtest/gtest.h>

namespace base
{
namespace
{

// A small table: a valued option, a flag, and two names that begin alike.
struct Read
{
    // The reader's own result; the fields below are written by the table's takes, so after a
    // refusal they show what had been taken before it.
    CommandLineRead read;
    std::string name;
    bool flag = false;
    std::string level;
    std::string levelMs;
};

// Each call starts from a fresh Read, so nothing taken in one case reaches the next. The default
// limit of one operand is what makes "b" the unexpected argument in "a b".
Read readWithTable(const std::vector<std::string>& args, std::size_t maxOperands = 1)
{
    // Declared before the table because the takes hold references into it; they may run only while
    // r lives.
    Read r;
    // The take of --level-ms relies on the comma operator: it stores the value first and then
    // answers whether it differs from "0". A refused "0" is therefore stored as well.
    const OptionTable table = {
        {"--name", "TEXT",
         [&r](const std::string& v) -> std::string
         {
             // Stored before the verdict, so a refused value still shows in name: the row with
             // "refused" expects it there.
             r.name = v;
             return v == "refused" ? "not this one" : "";
         }},
        {"--flag", nullptr, setFlag(r.flag)},
        {"--level", "N", setText(r.level)},
        {"--level-ms", "MS",
         acceptIf([&r](const std::string& v) { return r.levelMs = v, v != "0"; })},
    };
    r.read = readCommandLine(args, table, maxOperands);
    return r;
}

TEST(CommandLine, EveryArgumentTakenOrTheFirstRefusal)
{
    struct Case
    {
        std::vector<std::string> args;
        // Empty when every argument was taken, or when help won.
        std::string refusal;
        std::string name; // the value --name took
        bool flag;
        // Operands accepted before the reading ended: "a b" keeps "a" although "b" is refused.
        std::vector<std::string> operands;
    };
    // A refusal stops the reading but undoes nothing. In "--flag --bogus --name a" the flag stays
    // true and name stays empty, and in "--name a --name=b" the first value "a" remains.
    const Case cases[] = {
        {{}, "", "", false, {}},
        {{"--name", "a", "--flag"}, "", "a", true, {}},
        {{"--name=a"}, "", "a", false, {}},
        {{"--name=a=b"}, "", "a=b", false, {}},
        {{"--name", "-x"}, "", "-x", false, {}},         // a value may begin with "-"
        {{"--name", "--flag"}, "", "--flag", false, {}}, // or look like an option
        {{"in", "--flag"}, "", "", true, {"in"}},
        {{"--", "--flag"}, "", "", false, {"--flag"}},
        {{"--flag", "--", "-"}, "", "", true, {"-"}},
        {{"--bogus"}, "unknown option '--bogus'", "", false, {}},
        {{"--bogus=1"}, "unknown option '--bogus'", "", false, {}},
        {{"-x"}, "unknown option '-x'", "", false, {}},
        {{"--flag", "-hx"}, "", "", false, {}}, // -h first in the group: the help
        // Names in full only: an abbreviation, unambiguous or not, is unknown.
        {{"--nam", "a"}, "unknown option '--nam'", "", false, {}},
        {{"--fl"}, "unknown option '--fl'", "", false, {}},
        {{"--lev", "1"}, "unknown option '--lev'", "", false, {}},
        {{"--nam=a"}, "unknown option '--nam'", "", false, {}},
        {{"--name"}, "option '--name' needs a value: TEXT", "", false, {}},
        {{"--flag=yes"}, "option '--flag' takes no value", "", false, {}},
        {{"--name", ""}, "option '--name' has an empty value", "", false, {}},
        {{"--name="}, "option '--name' has an empty value", "", false, {}},
        {{"--name", "a", "--name=b"}, "option '--name' given more than once", "a", false, {}},
        {{"--flag", "--flag"}, "option '--flag' given more than once", "", true, {}},
        {{"--name", "refused", "--flag"}, "--name: not this one", "refused", false, {}},
        {{"--level-ms", "0"}, "--level-ms: invalid value '0'", "", false, {}},
        {{"--level", "5", "--level-ms=5"}, "", "", false, {}},
        {{"a", "b"}, "unexpected argument 'b'", "", false, {"a"}},
        {{"--flag", "--bogus", "--name", "a"}, "unknown option '--bogus'", "", true, {}},
    };
    for (const Case& c : cases)
    {
        // All rows share the same check lines, so the trace is what tells which command line
        // failed.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Read r = readWithTable(c.args);
        EXPECT_EQ(r.read.refusal, c.refusal);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.flag, c.flag);
        EXPECT_EQ(r.read.operands, c.operands);
        EXPECT_FALSE(r.read.version);
        // Only the row "--flag -hx" expects help. The size is tested first because args[1] does
        // not exist in the shorter rows. Another row that asks for help needs this condition
        // changed too.
        EXPECT_EQ(r.read.help, c.args.size() == 2 && c.args[1] == "-hx");
    }
}

TEST(CommandLine, HelpAndVersionWinOverEverythingElse)
{
    struct Case
    {
        std::vector<std::string> args;
        bool help;
        bool version;
    };
    // No row expects both: whichever of the two comes first decides, as the pair of rows with
    // --version and --help in either order shows.
    const Case cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"--version"}, false, true},
        {{"--bogus", "--name", "refused", "--help"}, true, false},
        {{"a", "b", "c", "-h"}, true, false},
        {{"--version", "--help"}, false, true},
        {{"--help", "--version"}, true, false},
        // Not as a value, not after "--", not abbreviated, not with a value.
        {{"--name", "--help"}, false, false},
        {{"--", "--help"}, false, false},
        {{"--hel"}, false, false},
        {{"--vers"}, false, false},
        {{"--help=1"}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Three operands are allowed here, so "a b c" stays within the limit.
        const Read r = readWithTable(c.args, 3);
        EXPECT_EQ(r.read.help, c.help);
        EXPECT_EQ(r.read.version, c.version);
        // Rows where neither wins are left out, since they may take or refuse: "--name --help"
        // stores "--help" as the name, and "--hel" is an unknown option.
        if (c.help || c.version)
        {
            EXPECT_EQ(r.read.refusal, "") << "nothing refused";
            EXPECT_EQ(r.name, "") << "nothing taken";
        }
    }
    // The full name is recognised, so the refusal speaks of the value and not of an unknown
    // option.
    EXPECT_EQ(readWithTable({"--help=1"}).read.refusal, "option '--help' takes no value");
}

TEST(CommandLine, TheOrderOfOperandsAndOptionsIsKeptWhateverTheEnvironment)
{
    // POSIXLY_CORRECT would end the options at the first operand under getopt's default.
    ::setenv("POSIXLY_CORRECT", "1", 1);
    // Stopping at "in" would leave all five words as operands, beyond the limit of 2. The variable
    // applies to the whole process, so it is removed right after this reading.
    const Read r = readWithTable({"in", "--flag", "out", "--name", "a"}, 2);
    ::unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(r.read.refusal, "");
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.name, "a");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(r.read.operands, (std::vector<std::string>{"in", "out"}));
}

TEST(CommandLine, AReadingLeavesGetoptToStartOverOnAnotherCommandLine)
{
    // The terminal toolkit reads the real command line with getopt_long after us: it must not
    // go on in our words (here left in the middle of "-hx", whose words are gone).
    EXPECT_TRUE(readWithTable({"-hx"}).read.help);
    // opterr is getopt's global switch for its own messages, 1 by default; a reading has to leave
    // it so for the next user of getopt.
    EXPECT_EQ(opterr, 1);
    // Strings and not literals, because getopt takes an array of writable char pointers; both must
    // outlive argv.
    std::string program = "velorin-track";
    std::string flag = "-a";
    char* argv[] = {program.data(), flag.data(), nullptr};
    // optind is deliberately not reset before this call: getopt must find "-a" from the state the
    // reading left behind.
    const int c = getopt(2, argv, "a");
    EXPECT_EQ(c, 'a');
    // One past "-a", the last word, so the whole command line was consumed.
    EXPECT_EQ(optind, 2);
    // With glibc, 0 makes the next getopt call initialise itself again, so that it does not go on
    // in argv, whose strings end with this test.
    optind = 0;
}

TEST(CommandLine, AUsageErrorEndsWithTheHintToHelp)
{
    // The two literals join into one string, so the comparison covers both newlines and the
    // program's name in both places.
    EXPECT_EQ(usageError("velorin-ephem", "unknown option '--bogus'"),
              "velorin-ephem: unknown option '--bogus'\n"
              "Try 'velorin-ephem --help' for more information.\n");
}

TEST(CommandLine, ANumberIsTheWholeTextAndFinite)
{
    // Compared exactly, without tolerance: "2E-2" must give the same double as the literal 0.02.
    const std::pair<const char*, double> taken[] = {{"2", 2.0},   {"-0.5", -0.5}, {"1e3", 1000.0},
                                                    {"+.5", 0.5}, {"7.", 7.0},    {"2E-2", 0.02}};
    for (const auto& [text, expected] : taken)
    {
        double v = 0;
        EXPECT_TRUE(optionNumber(text, v)) << text;
        EXPECT_EQ(v, expected) << text;
    }
    // Only plain decimal: strtod alone would take blanks before, hexadecimal and "infinity".
    for (const char* text : {"", "12x", " ", "inf", "nan", "1e999", "0x", "0x10", " 5", "5 ",
                             "1.2.3", "1e", "e5", ".", "-", "infinity"})
    {
        // "1e999" has the plain form and is refused only because it is not finite; the other texts
        // fail on their form.
        double v = 0;
        EXPECT_FALSE(optionNumber(text, v)) << text;
    }
}

TEST(CommandLine, AnIntegerIsPlainDigitsWithinItsRange)
{
    const struct
    {
        const char* text;
        bool taken;
        // Compared only in rows that are taken.
        long long value;
    } cases[] = {{"0", true, 0},     {"+12", true, 12}, {"-3", true, -3},
                 {"100", true, 100}, {"101", false, 0}, {"-4", false, 0},
                 {"1.0", false, 0},  {"1e2", false, 0}, {"0x10", false, 0},
                 {" 5", false, 0},   {"", false, 0},    {"99999999999999999999", false, 0}};
    for (const auto& c : cases)
    {
        // Lies outside the range -3 ... 100, so finding it unchanged proves that a refusal leaves
        // the output alone.
        long long v = -999;
        // Both limits belong to the range: -3 and 100 are taken, -4 and 101 refused. The twenty
        // nines exceed long long and must be refused, not wrapped.
        EXPECT_EQ(optionInteger(c.text, -3, 100, v), c.taken) << c.text;
        EXPECT_EQ(v, c.taken ? c.value : -999) << c.text;
    }
}

} // namespace
} // namespace base
