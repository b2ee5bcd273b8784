// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/command_line.h"

#include <gtest/gtest.h>

namespace base
{
namespace
{

struct Read
{
    std::string error;
    bool help = false;
    std::string name;
    int flags = 0;
};

Read readWithTable(const std::vector<std::string>& args)
{
    Read r;
    OptionTable table;
    table.valued["--name"] = [&r](const std::string& v)
    {
        r.name = v;
        return v != "refused";
    };
    table.flags["--flag"] = [&r] { ++r.flags; };
    r.error = readOptions(args, table, r.help);
    return r;
}

TEST(CommandLine, ReadsInOrderUntilTheFirstError)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string error;
        bool help;
        std::string name; // the last value taken
        int flags;
    };
    const Case cases[] = {
        {{}, "", false, "", 0},
        {{"--flag", "--name", "a", "--flag", "--name", "b"}, "", false, "b", 2},
        {{"--name", "--flag"}, "", false, "--flag", 0}, // a value may look like an option
        {{"--name", "a", "--help", "--unknown"}, "", true, "a", 0},
        {{"-h"}, "", true, "", 0},
        {{"--flag", "--unknown", "--flag"}, "unknown option --unknown", false, "", 1},
        {{"--flag", "x"}, "unknown option x", false, "", 1},
        {{"--name"}, "--name needs a value", false, "", 0},
        {{"--name", "refused", "--flag"}, "bad value for --name: refused", false, "refused", 0},
    };
    for (const Case& c : cases)
    {
        const Read r = readWithTable(c.args);
        EXPECT_EQ(r.error, c.error) << testing::PrintToString(c.args);
        EXPECT_EQ(r.help, c.help) << testing::PrintToString(c.args);
        EXPECT_EQ(r.name, c.name) << testing::PrintToString(c.args);
        EXPECT_EQ(r.flags, c.flags) << testing::PrintToString(c.args);
    }
}

TEST(CommandLine, ANumberIsTheWholeTextAndFinite)
{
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
        long long value;
    } cases[] = {{"0", true, 0},     {"+12", true, 12}, {"-3", true, -3},
                 {"100", true, 100}, {"101", false, 0}, {"-4", false, 0},
                 {"1.0", false, 0},  {"1e2", false, 0}, {"0x10", false, 0},
                 {" 5", false, 0},   {"", false, 0},    {"99999999999999999999", false, 0}};
    for (const auto& c : cases)
    {
        long long v = -999;
        EXPECT_EQ(optionInteger(c.text, -3, 100, v), c.taken) << c.text;
        EXPECT_EQ(v, c.taken ? c.value : -999) << c.text;
    }
}

} // namespace
} // namespace base
