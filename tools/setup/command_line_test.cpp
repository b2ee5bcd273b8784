// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/command_line.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace setuptool
{
namespace
{

// Runs the command line of the setup tool in-process and pins its exact words and exit statuses.
// Each test passes arguments to run(), which captures both output streams, the status and the file
// meant for the editor in one Outcome. An empty status means the command line asks for the editor
// rather than a finished command. The tests read example and testdata files by relative path, so
// they depend on the working directory; two of them write a setup of their own into the temporary
// directory and remove it afterwards.
struct Outcome
{
    std::optional<int> code;
    std::string out, err, editorFile;
};

Outcome run(const std::vector<std::string>& args)
{
    Outcome r;
    std::ostringstream out, err;
    // The status stays empty when the editor is to open; editorFile is filled through the
    // reference, so it must be a member of the result and not a temporary.
    r.code = runCommandLine(args, out, err, r.editorFile);
    r.out = out.str();
    r.err = err.str();
    return r;
}

const std::string home = "../../examples/station/Home.dat";
const std::string interface = "../../examples/station/Interface.DAT";
const std::string refused = "../../tools/ephem/testdata/invalid.dat"; // frequency 0

TEST(CheckCommand, OkOrEachProblemAndTheExitStatus)
{
    Outcome r = run({"--check", home, interface});
    EXPECT_EQ(r.code, exitOk);
    EXPECT_EQ(r.out, home + ": ok\n" + interface + ": ok\n");

    // One refused file decides the status of the whole run, yet the good file before it still gets
    // its ok line.
    r = run({"--check", home, refused});
    EXPECT_EQ(r.code, exitRefused);
    EXPECT_EQ(r.out, home + ": ok\n" + refused + ": the frequency must not be 0 MHz\n");

    // A file that cannot be opened: the tracker's read error alone.
    r = run({"--check", "testdata/Missing.DAT"});
    EXPECT_EQ(r.code, exitRefused);
    EXPECT_EQ(r.out, "testdata/Missing.DAT: Read Error : testdata/Missing.DAT was not read !\n");

    // A file that ends early: the read error, then the checks of what was read (the call sign
    // and the location only: the frequency is still 0).
    const std::string truncated = ::testing::TempDir() + "Truncated.DAT";
    {
        // Binary mode keeps the CR LF pairs as written on every platform. The enclosing block
        // closes the stream, so the text is on disk before the command reads it.
        std::ofstream f(truncated, std::ios::binary);
        f << "\"Callsign\",\"F6XYZ\"\r\n\"Location\",\"Paris JN18\"\r\n";
    }
    r = run({"--check", truncated});
    EXPECT_EQ(r.code, exitRefused);
    // rfind with position 0 can only match at the start, so this asks that the read error comes
    // first; the next check accepts its message anywhere after it.
    EXPECT_EQ(r.out.rfind(truncated + ": Read Error : " + truncated + " was not read !\n", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find(truncated + ": the frequency must not be 0 MHz\n"), std::string::npos)
        << r.out;
    std::remove(truncated.c_str());
}

TEST(CheckCommand, AStopTheSensorNeverReadsIsAWarningOfAValidSetup)
{
    // 0 ... 450 on a sensor of 450, elevation 0 ... 90 on a sensor of 90: both highest counts
    // read a step short of the stop.
    std::ifstream in(interface, std::ios::binary);
    // Read in binary so that the CRs survive: the lambda below uses them to find where a value
    // ends.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto set = [&text](const std::string& label, const std::string& value)
    {
        const std::size_t at = text.find("\"" + label + "\",");
        ASSERT_NE(at, std::string::npos) << label;
        // Skips the label, its two quotes and the comma: for "Azimuth range", 13 characters, the
        // value starts 16 after the opening quote. The replacement stops before the CR, so the
        // line ending is kept.
        const std::size_t start = at + label.size() + 3;
        text.replace(start, text.find('\r', start) - start, value);
    };
    set("Azimuth end stop CW", "450");
    set("Azimuth range", "450");
    set("Elevation range", "90");
    const std::string wide = ::testing::TempDir() + "Wide.DAT";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command opens it.
    std::ofstream(wide, std::ios::binary) << text;
    const Outcome r = run({"--check", wide});
    EXPECT_EQ(r.code, exitOk);
    // A 16-bit sensor reads at most 65535/65536 of its range: 450 gives 449.9931 and 90 gives
    // 89.9986. The warnings come before the ok line and leave the status at exitOk.
    EXPECT_EQ(r.out, wide +
                         ": warning: the azimuth CW end stop 450 lies beyond every reading of its "
                         "sensor (449.9931 at most): the program never sees it by itself\n" +
                         wide +
                         ": warning: the elevation high end stop 90 lies beyond every reading of "
                         "its sensor (89.9986 at most): the program never sees it by itself\n" +
                         wide + ": ok\n");
    std::remove(wide.c_str());
}

TEST(CheckCommand, CorrectionFilesInTheReadersWords)
{
    Outcome r = run({"--check", "testdata/Good.tcv"});
    EXPECT_EQ(r.code, exitOk);
    EXPECT_EQ(r.out, "testdata/Good.tcv: ok\n");
    // A file with several faults gets one line for each, every line led by the file name, and the
    // run goes on to the next file.
    r = run({"--check", "testdata/Bad.tcv", "testdata/Missing.tcv"});
    EXPECT_EQ(r.code, exitRefused);
    EXPECT_EQ(r.out, "testdata/Bad.tcv: The azimut correction value must be >-5° and <5°\n"
                     "testdata/Bad.tcv: The azimut value must be [0],[10],[20],...[350].\n"
                     "testdata/Missing.tcv: Read Error : testdata/Missing.tcv was not read !\n");
}

TEST(PrintCommand, TheTwoSummaryBoxes)
{
    Outcome r = run({"--print", interface});
    EXPECT_EQ(r.code, exitOk);
    const std::string general = interface + " : General setup\n"
                                            "- Callsign  : F6XYZ\n"
                                            "- Location  : Paris JN18\n"
                                            "- Latitude  : 48.85\n";
    EXPECT_EQ(r.out.substr(0, general.size()), general);
    EXPECT_NE(r.out.find("\n\n" + interface +
                         " : Tracking setup\n"
                         "- Drive Hysteresis Elevation :  Start = 2  Stop = .5\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("- Format  :  Elevation = BIN  Azimuth = BIN\n"), std::string::npos);
    // The lines of a setup file end in CR LF; a CR left on a value would show up here.
    EXPECT_EQ(r.out.find('\r'), std::string::npos);

    r = run({"--print", "testdata/Missing.DAT"});
    EXPECT_EQ(r.code, exitRefused);
    // Unlike --check, which reports a read error on the output after the file name, --print leaves
    // the output empty and puts the bare message on the error stream.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Read Error : testdata/Missing.DAT was not read !\n");
}

TEST(PrintCommand, EveryItemOfTheFileAfterTheBoxes)
{
    const Outcome r = run({"--print", interface});
    EXPECT_EQ(r.code, exitOk);
    const std::string title = "\n\n" + interface + " : Setup items\n";
    const std::size_t at = r.out.find(title);
    ASSERT_NE(at, std::string::npos) << r.out;
    std::istringstream printed(r.out.substr(at + title.size()));
    // Each line of the file, "label",value, printed as its number, the label and the value.
    std::ifstream file(interface, std::ios::binary);
    int number = 0;
    for (std::string line; std::getline(file, line);)
    {
        ++number;
        // getline splits at LF only, so the CR is still the last character; this relies on every
        // line of the example ending in CR LF.
        line.pop_back(); // CR
        // The index of the comma itself. For "Callsign","F6XYZ" the closing quote is at 9 and the
        // comma at 10, so the label is the 8 characters from index 1.
        const std::size_t comma = line.find("\",") + 1;
        const std::string label = line.substr(1, comma - 2);
        std::string shown;
        ASSERT_TRUE(std::getline(printed, shown)) << number;
        // Numbers are right-aligned to two places, so item 1 starts with a space and item 10 does
        // not.
        const std::string start = (number < 10 ? " " : "") + std::to_string(number) + "  " + label;
        EXPECT_EQ(shown.substr(0, start.size()), start);
        // Skips the padding after the label, whatever its width, and compares the value as it
        // stands in the file, quotes included.
        EXPECT_EQ(shown.substr(shown.find_first_not_of(' ', start.size())), line.substr(comma + 1));
    }
    // Without this count, an example file that could not be opened would skip the loop and its
    // checks.
    EXPECT_EQ(number, 30);
    std::string rest;
    EXPECT_FALSE(std::getline(printed, rest)) << rest;
}

TEST(CommandLine, EditorArgumentsAndMistakes)
{
    Outcome r = run({});
    EXPECT_FALSE(r.code.has_value());
    EXPECT_EQ(r.editorFile, "");
    r = run({"Home.dat"});
    EXPECT_FALSE(r.code.has_value());
    EXPECT_EQ(r.editorFile, "Home.dat");

    r = run({"--help"});
    EXPECT_EQ(r.code, exitOk);
    EXPECT_NE(r.out.find("--check FILE..."), std::string::npos);
}

// Every option in both spellings, every refusal with its message and status 2, and the
// answers that win over the rest.
TEST(CommandLine, OneReaderForTheOptionsAndTheFiles)
{
    Outcome r = run({"--print=" + interface});
    EXPECT_EQ(r.code, exitOk);
    EXPECT_EQ(r.out, run({"--print", interface}).out);
    r = run({home, "--check"});
    EXPECT_EQ(r.code, exitOk);
    EXPECT_EQ(r.out, home + ": ok\n");
    // After "--" an argument that starts with a dash is a file name, not an option.
    r = run({"--", "-odd.DAT"});
    EXPECT_FALSE(r.code.has_value());
    EXPECT_EQ(r.editorFile, "-odd.DAT");

    // Help wins even over a command line that would be refused, such as --check without a file.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--check", "--help"}, {"--check", home, "-h"}, {"--print", interface, "--help"}})
    {
        r = run(args);
        EXPECT_EQ(r.code, exitOk) << args[1];
        EXPECT_EQ(r.out.rfind("usage: velorin-setup", 0), 0u) << args[1];
    }
    r = run({"--check", "--version"});
    EXPECT_EQ(r.code, exitOk);
    EXPECT_EQ(r.out.rfind("velorin-setup (Velorin Tracking) ", 0), 0u);

    // Each refusal must be the only text on the error stream apart from the program name and the
    // hint, with nothing on the output.
    const std::pair<std::vector<std::string>, std::string> wrong[] = {
        {{"--check"}, "--check needs at least one FILE"},
        {{"--print"}, "option '--print' needs a value: FILE"},
        {{"--print", "a", "b"}, "unexpected argument 'b'"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--che", "a"}, "unknown option '--che'"},
        {{"a.DAT", "b.DAT"}, "unexpected argument 'b.DAT'"},
        {{"--check", "a", "--print", "b"}, "--check and --print exclude each other"},
        {{"--check=a"}, "option '--check' takes no value"},
    };
    for (const auto& [args, refusal] : wrong)
    {
        r = run(args);
        EXPECT_EQ(r.code, exitUsage) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "velorin-setup: " + refusal +
                             "\nTry 'velorin-setup --help' for more information.\n");
    }
    // A file refused is told apart from a refused command line.
    EXPECT_NE(exitRefused, exitUsage);
    // Compares with the number itself, so a change to the constant's value is noticed here.
    EXPECT_EQ(run({"--check", refused}).code, 3);
}

} // namespace
} // namespace setuptool
