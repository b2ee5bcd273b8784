// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/precise.h"
#include "dx/prefix_database.h"
#include "tools/ephem/ephem_app.h"
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/output.h"
#include "tools/ephem/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace ephem
{
namespace
{

// The tests run the whole program in process: a vector of arguments goes through run into
// runEphem, and exit status, standard output and standard error come back as one Outcome to
// compare. Expected results are either literal text or the output of a second run that reaches the
// same numbers another way, such as a setup file against options, a day summary against a table,
// or JSON against CSV. Input files are opened by paths relative to the working directory, so the
// tests must start where testdata lies. Files the tests write go into one scratch directory that
// lasts as long as the process, so their names must differ from test to test.
const std::string hint = "Try 'velorin-ephem --help' for more information.\n";

struct Outcome
{
    // Tests that expect success compare or assert this first and print err with it, so a refused
    // command line shows its reason and not just a failed search in an empty out.
    int status;
    std::string out, err;
};

// The clock is fixed at 1994-01-01 0h UTC, so a command line without an instant gives the same
// output on each run. DefaultInstantIsNowAndOneJsonLinePerRow relies on exactly this value.
Outcome run(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runEphem(args, out, err, {1994, 1, 1, 0, 0, 0});
    return {status, out.str(), err.str()};
}

// A scratch file's path in a directory of this test process's own, removed when the process
// ends: two test runs side by side never share a file.
std::string scratchPath(const std::string& name)
{
    // The constructor makes the directory and the destructor removes it with all it holds, so
    // tests need no clean-up of their own, even when an assertion ends them early.
    struct Directory
    {
        // mkdtemp needs the six X characters at the very end and writes the chosen name over them,
        // which is why it gets the string's own buffer.
        std::string path = testing::TempDir() + "velorin-ephem-test-XXXXXX";
        Directory()
        {
            // On failure the shared temporary directory itself serves as the scratch place. The
            // path is assigned anew because the template does not name a directory that exists.
            if (!::mkdtemp(path.data()))
                path = testing::TempDir();
        }
        ~Directory()
        {
            // After the fallback, path is the shared temporary directory. Without this test the
            // clean-up would delete everything other programs keep there.
            if (path != testing::TempDir())
            {
                // With an error code argument, remove_all reports a file system failure there and
                // does not throw it. An exception leaving this destructor at process exit would
                // end the run abnormally.
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        }
    };
    // The directory is made on the first call and shared by all later ones, so the same name gives
    // the same path each time. Being static, it is destroyed only when the process ends normally.
    static const Directory directory;
    // Only the path is built; no file is created. EventsInMachineForm depends on that, because its
    // output file must not exist beforehand.
    return (std::filesystem::path(directory.path) / name).string();
}

// The test station's setup file with items replaced ({label, value}), or cut after n lines.
std::string stationFile(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& items,
                        std::size_t keepLines = 1000)
{
    std::ifstream in("testdata/station.dat");
    const std::string path = scratchPath(name);
    std::ofstream out(path);
    std::string line;
    for (std::size_t n = 0; n < keepLines && std::getline(in, line); ++n)
    {
        // getline splits at the line feed only and leaves the carriage return on the line. It is
        // taken off here because the output below adds one again; otherwise lines would end in
        // two.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A label matches only at the start of the line and with its closing quote and comma, so
        // part of a label does not match. The value goes in as it stands: a number is plain, while
        // text must bring its own quotes, as "W" does for the longitude. A label that is not in
        // the file changes nothing.
        for (const auto& [label, value] : items)
            if (line.rfind("\"" + label + "\",", 0) == 0)
                line = "\"" + label + "\"," + value;
        out << line << "\r\n";
    }
    // The output stream is flushed and closed on the way out, so the file is complete before the
    // caller passes its path to the program.
    return path;
}

// Every way a command line or a setup file can mislead is refused: one line, status 2.
TEST(EphemApp, RefusalsNameTheProblem)
{
    // Only the degrees are replaced. The station lies at 48 degrees north and 2 degrees east, as
    // SetupFileGivesTheStation shows, so the result is the pole itself and not a point beyond it.
    const std::string pole = stationFile("pole.dat", {{"Latitude degrees", "90"}});
    // Each item looks harmless alone; the sum is what goes too far: 89 + 61/60 = 90.0167 degrees,
    // the value the message has to show.
    const std::string beyondLat =
        stationFile("beyond-lat.dat", {{"Latitude degrees", "89"}, {"Latitude minutes", "61"}});
    // The file keeps the size and the side of the longitude apart, so 190 with W has to be
    // reported as -190, after the sign has been applied.
    const std::string beyondLon =
        stationFile("beyond-lon.dat", {{"Longitude degrees", "190"}, {"Longitude E/W", "\"W\""}});
    struct Case
    {
        // The loop below reads the first element, and the second when the first is --setup, to
        // decide whether the hint is due. A case for a setup file must therefore begin with that
        // option.
        std::vector<std::string> args;
        std::string error;
    };
    // Several values here are ones the C library's number parsers would accept: 0x30 as
    // hexadecimal, infinity as a number, and " 10" with its leading blank. The messages quote the
    // value unchanged, hence two blanks before that 10. Repeating an option is refused even when
    // both values agree, as with --lat 48 twice.
    const std::vector<Case> cases = {
        {{"--lat", "91", "--lon", "2"}, "--lat: latitude beyond +-90 degrees: 91"},
        {{"--setup", beyondLat}, beyondLat + ": latitude beyond +-90 degrees: 90.0167"},
        {{"--setup", beyondLon}, beyondLon + ": longitude beyond +-180 degrees: -190"},
        {{"--lat", "90", "--lon", "2"},
         "--lat: a latitude of exactly 90 degrees is computed only with --precise (the "
         "tracking program's formula puts the observer at the other pole)"},
        {{"--lat", "48", "--lon", "2", "--dx-lat", "-90", "--dx-lon", "0"},
         "--dx-lat: a latitude of exactly -90 degrees is computed only with --precise (the "
         "tracking program's formula puts the observer at the other pole)"},
        {{"--setup", pole},
         pole + ": a latitude of exactly 90 degrees is computed only with --precise (the "
                "tracking program's formula puts the observer at the other pole)"},
        {{"--setup", ""}, "option '--setup' has an empty value"},
        {{"--locator", ""}, "option '--locator' has an empty value"},
        {{"--lat", "48", "--lon", "2", "--dx-prefix", ""},
         "option '--dx-prefix' has an empty value"},
        {{"--lat", "", "--lon", "2"}, "option '--lat' has an empty value"},
        {{"--lat", "48", "--lon", "2", "--utc", ""}, "option '--utc' has an empty value"},
        {{"--lat", "48", "--lon", "2", "--source", ""}, "option '--source' has an empty value"},
        {{"--lat", "48", "--lon", "2", "--lat", "48"}, "option '--lat' given more than once"},
        {{"--lat", "48", "--lon", "2", "--json", "--json"}, "option '--json' given more than once"},
        {{"--lat", "0x30", "--lon", "2"}, "--lat: not a number: 0x30"},
        {{"--lat", "48", "--lon", "2", "--freq", "0x510"},
         "--freq: not a whole number of MHz in 0 ... 99999: 0x510"},
        {{"--lat", "48", "--lon", "2", "--height", " 10"},
         "--height: not a whole number of metres in -32768 ... 32767:  10"},
        {{"--lat", "48", "--lon", "infinity"}, "--lon: not a number: infinity"},
        {{"--lat", "48", "--lon", "2", "--utc", "2024-02-30"},
         "--utc: the date does not exist: 2024-02-30"},
        {{"--lat", "48", "--lon", "2", "--from", "2023-02-29T00:00:00", "--to", "2023-03-01"},
         "--from: the date does not exist: 2023-02-29T00:00:00"},
        {{"--lat", "48", "--lon", "2", "--utc", "2024-02-28T24:00:00"},
         "--utc: the time of day does not exist: 2024-02-28T24:00:00"},
        {{"--lat", "48", "--lon", "2", "--source", "Cassiopeia"},
         "--source: unknown source: Cassiopeia"},
        {{"--lat", "48", "--lon", "2", "--delta-t", "69"}, "--delta-t needs --precise"},
        {{"--lat", "48", "--lon", "2", "--pressure", "900"}, "--pressure needs --precise"},
        {{"--lat", "48", "--lon", "2", "--temperature", "-5"}, "--temperature needs --precise"},
        {{"--lat", "48", "--lon", "2", "--precise", "--pressure", "0x3f0"},
         "--pressure: not a number: 0x3f0"},
        {{"--lat", "48", "--lon", "2", "--json", "--csv"}, "--json and --csv exclude each other"},
        {{"--lat", "48", "--lon", "2", "--days", "3", "--to", "2027-01-01"},
         "--days and --to exclude each other"},
        {{"--lat", "48", "--lon", "2", "--min-el", "91"}, "--min-el: not in -5 ... 90 degrees: 91"},
        {{"--lat", "48", "--lon", "2", "--days", "2", "--source", "sun"},
         "--days summarises the Moon: leave out --source"},
    };
    for (const Case& c : cases)
    {
        // The expected message names the case in a failure report, since all cases share the same
        // assertions.
        SCOPED_TRACE(c.error);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2);
        // A refused command line ends with the hint to --help; a setup file's fault does not.
        const bool commandLine = c.args[0] != "--setup" || c.args[1].empty();
        // The three cases with a setup file of their own expect no hint. An empty value after
        // --setup does expect it, because there the option is at fault and no file has been read.
        // The comparison is exact, so a second message would fail it.
        EXPECT_EQ(o.err,
                  "velorin-ephem: " + c.error + "\n" +
                      (commandLine ? "Try 'velorin-ephem --help' for more information.\n" : ""));
        EXPECT_EQ(o.out, "");
    }
    // What is refused without --precise is computed with it.
    EXPECT_EQ(run({"--setup", pole, "--precise", "--utc", "1994-01-01"}).status, 0);
    // The south pole comes from options here and the north pole from a setup file above, so both
    // signs and both sources are seen to pass with --precise.
    EXPECT_EQ(run({"--lat", "-90", "--lon", "0", "--precise", "--utc", "1994-01-01"}).status, 0);
}

TEST(EphemApp, ASetupFileReadOnlyInPartIsAnError)
{
    // The tracking program goes on with what it read; a plan from half a file would mislead.
    const std::string cut = stationFile("cut.dat", {}, 20);
    // The first 20 lines are correct and come from a valid file, so nothing but the missing rest
    // can cause the refusal.
    const Outcome o = run({"--setup", cut});
    EXPECT_EQ(o.status, 2);
    // Only the start of the error text is compared: the read error must come first, and whatever
    // follows it is left open.
    EXPECT_EQ(o.err.rfind("Read Error : " + cut + " was not read !\n", 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST(EphemApp, HelpWinsOverEveryOtherOption)
{
    // These command lines hold faults of different kinds: a latitude out of range, an unknown
    // option with a repeated one, and an empty value. The help option stands after the fault in
    // the first, between faults in the second and before the fault in the third, so its place must
    // not matter.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--lat", "95", "--help"},
          std::vector<std::string>{"--bogus", "--help", "--json", "--json"},
          std::vector<std::string>{"--help", "--setup", ""}})
    {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out.rfind("Usage: velorin-ephem", 0), 0u);
        EXPECT_EQ(o.err, "");
    }
}

TEST(EphemApp, InstantsOutsideTheSeriesRangeWarn)
{
    // The warning goes to standard error and leaves the status at 0, so JSON on standard output
    // stays readable by a program.
    const std::string warning = "velorin-ephem: warning: instants before 1993 or after 2099 are "
                                "outside the range the tracking program's series are made for "
                                "(--precise holds there)\n";
    struct Case
    {
        std::vector<std::string> args;
        bool warns;
    };
    // The limits belong to the range: the last second of 1992 warns and the next second does not.
    // For a table or a run of days the far end counts too. Two days from 2099-12-31 reach into
    // 2100 and warn, although they start inside the range.
    const Case cases[] = {
        {{"--utc", "1992-12-31T23:59:59"}, true},
        {{"--utc", "1993-01-01T00:00:00"}, false},
        {{"--utc", "2099-12-31T23:59:59"}, false},
        {{"--from", "2099-12-31T23:00:00", "--to", "2100-01-01T00:00:00", "--step", "60"}, true},
        {{"--days", "2", "--utc", "2099-12-31T12:00:00"}, true},
        {{"--utc", "1990-06-01T00:00:00", "--precise"}, false},
    };
    for (const Case& c : cases)
    {
        // The fixed part holds five arguments, at 0 to 4, so element 5 is the case's first option
        // and element 6 is its value. The trace below uses that value as a label; adding a fixed
        // argument would shift it.
        std::vector<std::string> args = {"--lat", "48", "--lon", "2", "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args[6]);
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, c.warns ? warning : "");
        EXPECT_NE(o.out, "");
    }
}

TEST(EphemApp, AnotherSourceWithADxStationShowsNoDxColumnsOrWindows)
{
    const Outcome o =
        run({"--lat", "48", "--lon", "2", "--dx-lat", "40", "--dx-lon", "-75", "--source", "Sun",
             "--from", "1994-01-02T00:00:00", "--to", "1994-01-02T12:00:00", "--step", "60"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.find("DX"), std::string::npos) << o.out;
    // The asterisk marks a row in which the Moon is up at both stations, so it has no meaning when
    // the Sun is tracked.
    EXPECT_EQ(o.out.find('*'), std::string::npos);
    EXPECT_EQ(o.out.find("Moon"), std::string::npos);
    // Twelve hours in steps of 60 minutes give 13 rows, both ends included, and the header makes
    // 14 lines. One more line would mean that a list of events or windows was added.
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 14);
}

TEST(EphemApp, SetupFileGivesTheStation)
{
    const Outcome fromFile = run({"--setup", "testdata/station.dat", "--utc", "1994-01-02T05:00:00",
                                  "--dx-lat", "40", "--dx-lon", "-75", "--json"});
    // Height and frequency are spelled out to match what the setup file holds. The two outputs are
    // compared whole, so a station item that was read wrongly shows up in any figure that depends
    // on it.
    const Outcome fromOptions =
        run({"--lat", "48", "--lon", "2", "--height", "100", "--freq", "1296", "--utc",
             "1994-01-02T05:00:00", "--dx-lat", "40", "--dx-lon", "-75", "--json"});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromOptions.out);
    // The equality above would also hold if both runs were wrong in the same way or both left out
    // the DX values. One known figure rules that out.
    EXPECT_NE(fromFile.out.find("\"AffPolarDX\":\"66.8\""), std::string::npos);
}

TEST(EphemApp, InvalidSetupFileIsADataError)
{
    const Outcome invalid = run({"--setup", "testdata/invalid.dat"});
    EXPECT_EQ(invalid.status, 2);
    EXPECT_EQ(invalid.err, "Verify Data !!!\n\nUse Velorin SetUp\n\nfrom Fichier.\n");
    EXPECT_EQ(invalid.out, "");

    // A missing file gives the read error first and then the same text as an invalid one. Neither
    // message carries the program's name in front, unlike the refusals of options.
    const Outcome missing = run({"--setup", "testdata/none.dat"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "Read Error : testdata/none.dat was not read !\n"
                           "Verify Data !!!\n\nUse Velorin SetUp\n\nfrom Fichier.\n");
}

TEST(EphemApp, SetupThatIsNoRegularFileIsAReadErrorWithoutWaiting)
{
    // Endless and blocking inputs: read without a limit they grow memory or wait for ever.
    for (const char* name : {"/dev/zero", "/dev/full"})
    {
        SCOPED_TRACE(name);
        // On Linux both devices hand out zero bytes without end when read. That the call returns
        // at all is part of the check; a reader without a limit would hang the test here and not
        // fail it.
        const Outcome o = run({"--setup", name});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, std::string("Read Error : ") + name +
                             " was not read !\nVerify Data !!!\n\nUse Velorin SetUp\n\nfrom "
                             "Fichier.\n");
    }
}

TEST(EphemApp, BadInputIsOneLineAndStatus2)
{
    const Outcome bad = run({"--lat", "95", "--lon", "2"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err,
              std::string("velorin-ephem: --lat: latitude beyond +-90 degrees: 95\n") + hint);
    EXPECT_EQ(bad.out, "");
}

TEST(EphemApp, DefaultInstantIsNowAndOneJsonLinePerRow)
{
    const Outcome now = run({"--lat", "48", "--lon", "2", "--json"});
    // No instant was given, so the row carries the fixed instant that run passes as the present
    // one.
    EXPECT_EQ(now.out.rfind("{\"utc\":\"1994-01-01T00:00:00Z\"", 0), 0u);

    const Outcome range =
        run({"--lat", "48", "--lon", "2", "--json", "--from", "1994-01-01T00:00:00", "--to",
             "1994-01-01T01:00:00", "--step", "15"});
    EXPECT_EQ(range.status, 0);
    std::istringstream lines(range.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        ++count;
        EXPECT_EQ(line.front(), '{');
    }
    // Both ends of the table are rows: minutes 0, 15, 30, 45 and 60 make five. An end treated as
    // exclusive would give four.
    EXPECT_EQ(count, 5);
}

TEST(EphemApp, DxStationFromAPrefix)
{
    const std::vector<std::string> home = {
        "--lat", "48",     "--lon", "2",     "--height",
        "100",   "--freq", "1296",  "--utc", "1994-01-02T05:00:00",
        "--json"};
    // The station's options go in front of the DX options, whose vector is taken by value so that
    // it can be extended. Both ways of naming the DX station thus share all other arguments.
    auto with = [&home](std::vector<std::string> dx)
    {
        dx.insert(dx.begin(), home.begin(), home.end());
        return run(dx);
    };
    // The prefix is given in lower case and must still be found. The test database puts it at 40
    // degrees north and 75 degrees west, so the output has to equal that of the run by position,
    // character for character.
    const Outcome byPrefix = with({"--dx-prefix", "k", "--dxcc", "testdata/dxccpref.dbr"});
    const Outcome byPosition = with({"--dx-lat", "40", "--dx-lon", "-75"});
    EXPECT_EQ(byPrefix.status, 0) << byPrefix.err;
    EXPECT_EQ(byPrefix.out, byPosition.out);

    const Outcome unknown = with({"--dx-prefix", "ZZ", "--dxcc", "testdata/dxccpref.dbr"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "velorin-ephem: DXCC prefix not found in testdata/dxccpref.dbr: ZZ\n");
    EXPECT_EQ(unknown.out, "");

    // No database in the current directory (nor, on a machine without the programs
    // installed, the installed one).
    if (!std::filesystem::exists(dx::installedDatabasePath()))
    {
        const Outcome missing = with({"--dx-prefix", "K"});
        EXPECT_EQ(missing.status, 2);
        EXPECT_EQ(missing.err, "velorin-ephem: no DXCC database: neither ./dxccpref.dbr nor " +
                                   dx::installedDatabasePath() + " exists\n");
        EXPECT_EQ(missing.out, "");
    }
}

TEST(EphemApp, ThePrefixDatabaseBesideTheSetupFileNamesTheEntity)
{
    // EXAMPLES_DIR has to expand to a string literal, since it is joined to the file name by the
    // compiler. No --dxcc is given, so the database must be found through the directory of the
    // setup file.
    const Outcome r = run(
        {"--setup", EXAMPLES_DIR "/Home.dat", "--dx-prefix", "JA", "--utc", "2027-01-16T14:00:00"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("deg N, deg E, Japan\n"), std::string::npos) << r.out;
    // Here the database is named outright with --dxcc, and the run is only required to succeed.
    const Outcome byPosition =
        run({"--setup", EXAMPLES_DIR "/Home.dat", "--dx-prefix", "JA", "--dxcc",
             EXAMPLES_DIR "/dxccpref.dbr", "--utc", "2027-01-16T14:00:00", "--json"});
    ASSERT_EQ(byPosition.status, 0) << byPosition.err;
}

TEST(EphemApp, HelpGoesToStandardOutput)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--dx-locator LOC"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// runWith puts these options in front of a test's own. A test must not give any of them again,
// because an option given twice is refused.
const std::vector<std::string> pair = {"--lat", "48",       "--lon", "2",      "--dx-lat",
                                       "40",    "--dx-lon", "-75",   "--freq", "1296"};

Outcome runWith(std::vector<std::string> args)
{
    args.insert(args.begin(), pair.begin(), pair.end());
    return run(args);
}

// The day summary agrees with the planning table's own rise, set, transit and window of the
// same day, whatever the table's step.
TEST(EphemPlanner, DaySummaryAgreesWithTheTablesEvents)
{
    const Outcome days = runWith({"--from", "1994-01-02", "--days", "3"});
    ASSERT_EQ(days.status, 0) << days.err;
    // The window runs from the later rise to the earlier set: on 1994-01-02 from the DX rise at
    // 02:11 to the home set at 09:51, which is 7:40. The home rise comes over an hour later each
    // day, 21:55 and then 23:10, so the next one falls after midnight and 1994-01-04 shows a dash.
    EXPECT_EQ(days.out,
              "Date         Rise    Set  Transit  Max El  Dec deg  Range km  Path dB  DX rise  "
              "DX set         Window  h:min  Moon\n"
              "1994-01-02  21:55  09:51    03:19   46.51     5.19    373622    270.7    02:11   "
              "15:02    02:11-09:51   7:40\n"
              "1994-01-03  23:10  10:17    04:08   41.19    -0.06    372038    270.6    03:19   "
              "15:34    03:19-10:17   6:58\n"
              "1994-01-04      -  10:44    04:58   35.86    -5.34    370947    270.6    04:28   "
              "16:06    04:28-10:44   6:16\n");
    // With a step of 1440 minutes the table has just two rows, one at each midnight, so the event
    // times cannot be read off the rows and have to come from a search of their own.
    for (const char* step : {"1", "60", "1440"})
    {
        SCOPED_TRACE(step);
        const Outcome table = runWith(
            {"--from", "1994-01-02T00:00:00", "--to", "1994-01-03T00:00:00", "--step", step});
        // The three lines are looked for as one piece, which also checks that they are in order of
        // time with nothing between them.
        EXPECT_NE(table.out.find("  1994-01-02 03:19  transit, El 46.51 deg\n"
                                 "  1994-01-02 09:51  set\n"
                                 "  1994-01-02 21:55  rise\n"),
                  std::string::npos)
            << table.out;
        EXPECT_NE(table.out.find("  1994-01-02 02:11  rise\n"), std::string::npos);
        EXPECT_NE(table.out.find("  1994-01-02 02:11  to  1994-01-02 09:51  7:40 h:min\n"),
                  std::string::npos);
    }
    const Outcome json = runWith({"--from", "1994-01-04", "--days", "1", "--json"});
    // A missing rise is null in JSON where the text shows a dash. The comparison stops after 35.8
    // because JSON carries more digits than the 35.86 of the text.
    EXPECT_EQ(json.out.rfind("{\"date\":\"1994-01-04\",\"rise\":null,"
                             "\"set\":\"1994-01-04T10:44:00Z\","
                             "\"transit\":\"1994-01-04T04:58:00Z\",\"maxElevation\":35.8",
                             0),
              0u)
        << json.out;
    // The same window as in the text summary, in minutes: 04:28 to 10:44 is 6:16, or 376.
    EXPECT_NE(json.out.find("\"windowStart\":\"1994-01-04T04:28:00Z\","
                            "\"windowEnd\":\"1994-01-04T10:44:00Z\",\"windowMinutes\":376,"),
              std::string::npos)
        << json.out;
}

// The events and windows after a table are the same whether the rows on the search's grid feed
// it (steps that divide ten minutes) or it runs on its own (a step of 7 minutes), with and
// without the DX station, in both modes; the second table ends off the grid, 4 minutes after
// the home station's set of 09:51.
TEST(EphemPlanner, EventsAreTheSameWhetherTheRowsFeedTheSearch)
{
    // The rows differ with the step, so they are cut off and only the lists after them are
    // compared. If the heading is missing, find returns npos and substr throws, which fails the
    // test.
    auto events = [](const Outcome& o)
    {
        EXPECT_EQ(o.status, 0) << o.err;
        return o.out.substr(o.out.find("\n\nMoon at the home station"));
    };
    const std::vector<std::vector<std::string>> stations = {
        pair, {"--lat", "48", "--lon", "2", "--freq", "1296"}};
    // The second end, 09:55, leaves a last stretch of five minutes after the grid point 09:50. The
    // set at 09:51 lies in that stretch and is lost if the search stops at the last full ten
    // minutes.
    for (const char* to : {"1994-01-04T23:50:00", "1994-01-02T09:55:00"})
    {
        for (const auto& station : stations)
        {
            for (const char* mode : {"", "--precise"})
            {
                std::vector<std::string> args = station;
                args.insert(args.end(), {"--from", "1994-01-02T00:00:00", "--to", to});
                // An empty mode means the default one. It must be left out altogether, since an
                // empty string would reach the program as an argument of its own.
                if (*mode != '\0')
                    args.push_back(mode);
                SCOPED_TRACE(testing::Message() << to << " " << station.size() << " " << mode);
                std::vector<std::string> alone = args;
                alone.insert(alone.end(), {"--step", "7"});
                const std::string expected = events(run(alone));
                // Two empty lists would be equal as well, so the reference must be seen to hold an
                // event before the others are compared with it.
                EXPECT_NE(expected.find("set\n"), std::string::npos) << expected;
                for (const char* step : {"1", "5"})
                {
                    std::vector<std::string> fed = args;
                    fed.insert(fed.end(), {"--step", step});
                    EXPECT_EQ(events(run(fed)), expected) << step;
                }
            }
        }
    }
}

TEST(EphemPlanner, WindowsCutByTheTableAndShapedByTheLocalHorizon)
{
    const Outcome cut =
        runWith({"--from", "1994-01-02T03:00:00", "--to", "1994-01-02T05:00:00", "--step", "30"});
    // The table's two hours lie wholly inside the window of 02:11 to 09:51, so both its ends are
    // those of the table and the length is 2:00.
    EXPECT_NE(cut.out.find("  1994-01-02 03:00  to  1994-01-02 05:00  2:00 h:min  cut by both "
                           "ends of the table\n"),
              std::string::npos)
        << cut.out;
    const Outcome late =
        runWith({"--from", "1994-01-02T09:00:00", "--to", "1994-01-02T12:00:00", "--step", "30"});
    // Only the start is cut here: the end at 09:51 is the real set, which leaves 51 minutes of the
    // window.
    EXPECT_NE(late.out.find("  1994-01-02 09:00  to  1994-01-02 09:51  0:51 h:min  cut by the "
                            "start of the table\n"),
              std::string::npos)
        << late.out;

    // Above 30 degrees at both: the window shrinks to where both elevations pass 30.
    const Outcome high = runWith({"--from", "1994-01-02T00:00:00", "--to", "1994-01-02T12:00:00",
                                  "--step", "60", "--min-el", "30"});
    EXPECT_NE(high.out.find("(up at or above 30.0 deg)"), std::string::npos);
    const std::size_t windows = high.out.find("Moon up at both stations");
    ASSERT_NE(windows, std::string::npos);
    const std::string list = high.out.substr(windows);
    // Two line ends mean the heading and exactly one window, with no other list after it.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;
    // Rows: a mark exactly where both elevations are at or above 30 degrees.
    std::istringstream rows(high.out.substr(0, high.out.find("\n\n")));
    std::string line;
    // The header is read and dropped, since its words would not convert to numbers below.
    std::getline(rows, line);
    int marked = 0;
    while (std::getline(rows, line))
    {
        // Date, time, Az, El, Dec, GHA, Range, Doppler, Loss, Path, Sun, Illum, DX Az, DX El
        std::istringstream cells(line);
        // Cells are split at blanks, and date and time take one each. That is why the elevation is
        // cell 3 and the DX elevation cell 13. The mark is not among the 14 cells and is read from
        // the end of the line.
        std::vector<std::string> cell(14);
        for (std::string& c : cell)
            cells >> c;
        const double el = std::stod(cell[3]);
        const double dxEl = std::stod(cell[13]);
        const bool mark = line.back() == '*';
        // The mark is checked in both directions: it must be there when both elevations reach 30
        // and absent when either does not.
        EXPECT_EQ(mark, el >= 30.0 && dxEl >= 30.0) << line;
        marked += mark ? 1 : 0;
    }
    // If no row were marked, the check above would also pass for a table that has lost its marks
    // altogether.
    EXPECT_GT(marked, 0);
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// --pressure and --temperature reach the refraction of --precise; 0 hPa turns it off.
TEST(EphemPlanner, PreciseRefractionFollowsTheAtmosphere)
{
    const std::vector<std::string> at = {
        "--lat", "48", "--lon", "2", "--utc", "1994-01-02T09:30:00", "--precise", "--json"};
    auto elevation = [&at](std::vector<std::string> extra)
    {
        extra.insert(extra.begin(), at.begin(), at.end());
        const Outcome o = run(extra);
        EXPECT_EQ(o.status, 0) << o.err;
        return jsonNumber(o.out, "sourceElevation");
    };
    // The elevation without refraction is the base for the differences below, and also the
    // argument from which the expected refraction is computed.
    const double geometric = elevation({"--pressure", "0"});
    ASSERT_GT(geometric, -1.0);
    ASSERT_LT(geometric, 10.0); // low, where the refraction is large
    // Without options the result must match 1013.25 hPa and 10 degrees, so this line fixes the
    // defaults. The tolerance of 1e-12 also requires that JSON carries the elevation with nearly
    // all the digits of a double.
    EXPECT_NEAR(elevation({}) - geometric,
                astro::precise::refractionDegrees(geometric, 1013.25, 10.0), 1e-12);
    EXPECT_NEAR(elevation({"--pressure", "900", "--temperature", "-5"}) - geometric,
                astro::precise::refractionDegrees(geometric, 900.0, -5.0), 1e-12);

    // A Moon 1.5 ... 3 degrees below the horizon gets no refraction.
    for (const char* utc : {"1994-01-02T09:56:00", "1994-01-02T10:00:00", "1994-01-02T10:04:00"})
    {
        SCOPED_TRACE(utc);
        auto below = [utc](const char* pressure)
        {
            const Outcome o = run({"--lat", "48", "--lon", "2", "--utc", utc, "--precise", "--json",
                                   "--pressure", pressure});
            return jsonNumber(o.out, "sourceElevation");
        };
        const double geometricBelow = below("0");
        EXPECT_LT(geometricBelow, -1.5);
        EXPECT_GT(geometricBelow, -3.0);
        // The comparison is exact on purpose: this far down no correction may be added, not even a
        // tiny one.
        EXPECT_EQ(below("1013.25"), geometricBelow);
    }
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// A cell or caption whose digits are all zero carries no sign: the extra loss of a station
// 2225 m up at 432 MHz, and the polarisation offset of a DX station at the home station.
TEST(EphemOutput, NoNegativeZero)
{
    const Outcome loss = run({"--lat", "-10.303633", "--lon", "-95.442567", "--height", "2225",
                              "--freq", "432", "--utc", "2014-01-01T12:00:00", "--json"});
    ASSERT_EQ(loss.status, 0) << loss.err;
    // A tiny negative loss such as -0.004 would print as -0.00 with two decimals; the sign has to
    // go once the digits are rounded to zero.
    EXPECT_NE(loss.out.find("\"AffExtraLoss\":\"0.00\""), std::string::npos) << loss.out;

    for (const char* mode : {"", "--precise"})
    {
        SCOPED_TRACE(mode);
        // Both stations are in the same locator square, so their polarisation offset is zero apart
        // from rounding, which can fall on either side. A month in steps of 10 minutes gives 31 x
        // 144 + 1 = 4465 rows in which a stray sign could appear.
        std::vector<std::string> args = {"--locator", "JN18eu",     "--dx-locator", "JN18eu",
                                         "--from",    "2027-01-01", "--to",         "2027-02-01",
                                         "--step",    "10",         "--csv"};
        if (*mode != '\0')
            args.push_back(mode);
        const Outcome table = run(args);
        ASSERT_EQ(table.status, 0) << table.err;
        std::istringstream lines(table.out);
        std::string line;
        int zeroOffsets = 0;
        while (std::getline(lines, line))
        {
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, ','))
            {
                // A cell fails if it begins with -0 and holds nothing but minus signs, zeros and
                // points. So -0.00 fails, while -0.05 passes because of its 5.
                ASSERT_TRUE(cell.rfind("-0", 0) != 0 ||
                            cell.find_first_not_of("-0.") != std::string::npos)
                    << line;
                zeroOffsets += cell == "0.0" ? 1 : 0;
            }
        }
        // This shows that the offsets were really printed as 0.0. Blank cells would pass the check
        // for signs without testing anything.
        EXPECT_GT(zeroOffsets, 1000);
        // Only the two locators stay. The table's range, its step and what follows them are
        // dropped, so the next run prints the text for a single instant.
        args.resize(4);
        args.insert(args.end(), {"--utc", "2027-01-19T22:00:00"});
        const Outcome instant = run(args);
        EXPECT_NE(instant.out.find("Polarisation"), std::string::npos);
        // The blank after the zero limits the search to a whole number; a value such as -0.05 does
        // not match.
        EXPECT_EQ(instant.out.find("-0.0 "), std::string::npos) << instant.out;
    }
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// A leap second is an instant of its own, shown as such, between the seconds around it; it
// starts or ends no table.
TEST(EphemApp, LeapSecondIsAnInstant)
{
    auto at = [](const char* utc)
    {
        const Outcome o = run({"--lat", "48", "--lon", "2", "--utc", utc, "--precise", "--json"});
        EXPECT_EQ(o.status, 0) << o.err;
        return o.out;
    };
    const std::string leap = at("2016-12-31T23:59:60");
    EXPECT_NE(leap.find("2016-12-31T23:59:60"), std::string::npos) << leap;
    const double before = jsonNumber(at("2016-12-31T23:59:59"), "sourceAzimuth");
    const double after = jsonNumber(at("2017-01-01T00:00:00"), "sourceAzimuth");
    const double azimuth = jsonNumber(leap, "sourceAzimuth");
    // Strictly between the neighbours on both sides: a leap second folded into the second before
    // or after it would equal one of them and fail.
    EXPECT_LT(std::min(before, after), azimuth);
    EXPECT_GT(std::max(before, after), azimuth);
    // The leap second is one second from each neighbour, and over two seconds the azimuth changes
    // almost evenly, so it must lie at their middle.
    EXPECT_NEAR(azimuth, (before + after) / 2.0, 1e-5);

    const Outcome design = run({"--lat", "48", "--lon", "2", "--utc", "2016-12-31T23:59:60"});
    EXPECT_EQ(design.status, 0) << design.err;
    EXPECT_NE(design.out.find("2016-12-31 23:59:60"), std::string::npos) << design.out;

    // The end of 2017 had no leap second. The instant is refused and not moved on to the following
    // midnight, which would show a time nobody asked for.
    const Outcome none = run({"--lat", "48", "--lon", "2", "--utc", "2017-12-31T23:59:60"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(
        none.err,
        std::string("velorin-ephem: --utc: the time of day does not exist: 2017-12-31T23:59:60\n") +
            hint);
    // The same second that is accepted as a single instant is refused as the start of a table, and
    // the message gives the reason.
    const Outcome table = run({"--lat", "48", "--lon", "2", "--from", "2016-12-31T23:59:60", "--to",
                               "2017-01-01T01:00:00"});
    EXPECT_EQ(table.status, 2);
    EXPECT_EQ(table.err, "velorin-ephem: --from: a leap second starts or ends no table (rows "
                         "step over whole seconds of the day): 2016-12-31T23:59:60\n" +
                             hint);
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// Returns the text value of a key in one JSON line, or the word null for a null. A missing key is
// recorded as a test failure and gives an empty string, so the caller goes on and can report more.
std::string jsonText(const std::string& line, const std::string& key)
{
    const std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos)
    {
        ADD_FAILURE() << key << " in " << line;
        return "";
    }
    // The 3 stands for the two quotes around the key and the colon: for utc the value starts six
    // characters after the opening quote.
    const std::size_t value = at + key.size() + 3;
    if (line.compare(value, 4, "null") == 0)
        return "null";
    // The value is taken to begin with a quote and to end at the next one. For a number the result
    // is not that number, so tests ask this function only whether such a field is null and read
    // the figure with jsonNumber.
    return line.substr(value + 1, line.find('"', value + 1) - value - 1);
}

// A window that goes on past 0h UTC is listed whole on the day it starts, with its end's date:
// the day summary's window of each day of a month is the longest of the table's windows that
// start that day, European-Japanese and European-American pairs, both modes.
TEST(EphemPlanner, DaysListTheWindowThatStartsThatDayWhole)
{
    const Outcome two =
        run({"--locator", "JN18eu", "--dx-locator", "FN20", "--from", "2027-01-19", "--days", "2"});
    ASSERT_EQ(two.status, 0) << two.err;
    // From 18:38 to midnight is 5:22, and 6:09 more on the next day make 11:31. The +1 tells how
    // many days later the window ends.
    EXPECT_NE(two.out.find("  18:38-06:09+1  11:31\n"), std::string::npos) << two.out;
    // A window split at midnight would show 00:00 as the end of one part or the start of the next.
    EXPECT_EQ(two.out.find("00:00"), std::string::npos) << two.out;

    for (const char* dxLocator : {"PM95", "FN20"})
    {
        for (const char* mode : {"", "--precise"})
        {
            SCOPED_TRACE(testing::Message() << dxLocator << " " << mode);
            std::vector<std::string> station = {"--locator", "JN18eu", "--dx-locator", dxLocator};
            if (*mode != '\0')
                station.push_back(mode);
            // The table goes on into February although only January's days are compared, so that a
            // window starting on 31 January is seen to its end and not cut by the table.
            std::vector<std::string> tableArgs = station;
            tableArgs.insert(tableArgs.end(), {"--from", "2027-01-01T00:00:00", "--to",
                                               "2027-02-03T00:00:00", "--step", "60"});
            const Outcome table = run(tableArgs);
            ASSERT_EQ(table.status, 0) << table.err;
            // "  2027-01-19 18:38  to  2027-01-20 06:09  11:31 h:min"
            struct Window
            {
                std::string start, end;
                int minutes;
            };
            std::vector<Window> windows;
            std::istringstream lines(table.out.substr(table.out.find("Moon up at both")));
            std::string line;
            while (std::getline(lines, line))
            {
                // The columns are fixed: two blanks, the start in 16 characters, the joining word
                // at 18, the end at 24 and the length from 42. A window cut by the start of the
                // table began earlier than its line says, so it belongs to no day compared here.
                if (line.size() > 40 && line.compare(18, 6, "  to  ") == 0 &&
                    line.find("cut by the start") == std::string::npos)
                {
                    // The conversion stops at the colon, so 11:31 gives 11 x 60 + 31 = 691
                    // minutes, the unit of windowMinutes.
                    const std::string length = line.substr(42, line.find(" h:min") - 42);
                    windows.push_back(
                        {line.substr(2, 16), line.substr(24, 16),
                         std::stoi(length) * 60 + std::stoi(length.substr(length.find(':') + 1))});
                }
            }
            // If the layout of the lines changed, hardly any would be recognised, and days without
            // a match would then be expected to show no window. The count catches that first.
            ASSERT_GT(windows.size(), 25u);

            std::vector<std::string> dayArgs = station;
            dayArgs.insert(dayArgs.end(), {"--from", "2027-01-01", "--days", "31", "--json"});
            const Outcome days = run(dayArgs);
            ASSERT_EQ(days.status, 0) << days.err;
            std::istringstream dayLines(days.out);
            int pastMidnight = 0;
            while (std::getline(dayLines, line))
            {
                const std::string date = jsonText(line, "date");
                // A value of -1 means that no window starts on this day; any window found raises
                // it to 0 or more.
                int longest = -1;
                for (const Window& w : windows)
                {
                    longest =
                        w.start.compare(0, 10, date) == 0 ? std::max(longest, w.minutes) : longest;
                }
                const std::string start = jsonText(line, "windowStart");
                if (longest < 0)
                {
                    EXPECT_EQ(start, "null") << line;
                    continue;
                }
                // Brings 2027-01-19T18:38:00Z to the table's form 2027-01-19 18:38: the T at
                // position 10 becomes a blank, and the seconds are cut off.
                auto asTable = [](std::string t)
                {
                    t[10] = ' ';
                    return t.substr(0, 16);
                };
                bool found = false;
                // Two windows of one day may be equally long, and the summary may show either. It
                // is enough that one of them agrees in start, end and length together.
                for (const Window& w : windows)
                {
                    found = found || (w.minutes == longest && w.start == asTable(start) &&
                                      w.end == asTable(jsonText(line, "windowEnd")) &&
                                      jsonNumber(line, "windowMinutes") == longest);
                }
                EXPECT_TRUE(found) << line;
                pastMidnight += jsonText(line, "windowEnd").compare(0, 10, date) != 0 ? 1 : 0;
            }
            // Without a window that ends on a later date, the month would not have tested the case
            // this is about.
            EXPECT_GT(pastMidnight, 0);
        }
    }
}

// No window of no length: not in the table's list, nor as a day's "0:00" without a window.
TEST(EphemPlanner, NoWindowOfNoLength)
{
    // The Moon gets no higher than 68.46 degrees at the home station on the first day, so with a
    // limit of 89.9 there can be no rise, set or window, while the transit still exists.
    const std::vector<std::string> zenith = {"--locator", "JN18eu",     "--dx-locator", "FN20",
                                             "--from",    "2027-01-19", "--days",       "2",
                                             "--min-el",  "89.9"};
    const Outcome text = run(zenith);
    ASSERT_EQ(text.status, 0) << text.err;
    // This also excludes 00:00, which contains the same characters, so a window without length
    // cannot hide as a pair of equal times.
    EXPECT_EQ(text.out.find("0:00"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("      -      -\n"), std::string::npos) << text.out;
    std::vector<std::string> json = zenith;
    json.push_back("--json");
    const Outcome lines = run(json);
    EXPECT_NE(lines.out.find("\"windowStart\":null,\"windowEnd\":null,\"windowMinutes\":null"),
              std::string::npos)
        << lines.out;
    std::vector<std::string> csv = zenith;
    csv.push_back("--csv");
    const Outcome cells = run(csv);
    // In CSV the missing rise and set are empty fields between commas, while the transit and its
    // elevation keep their columns.
    EXPECT_NE(cells.out.find("\n2027-01-19,,,2027-01-19T21:21:00Z,68.46,"), std::string::npos)
        << cells.out;
    // The dash of the text table must not get into CSV. The search would also find a negative
    // number, so it depends on dates whose values are all positive.
    EXPECT_EQ(cells.out.find(",-"), std::string::npos) << cells.out;
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// The perigee and apogee marks fall on the days of the least and greatest distance in an
// hourly table of two months; --rank lists the same days, the longest window first and, for
// windows as long, the lower path loss.
TEST(EphemPlanner, PerigeeApogeeAndRankedDays)
{
    const std::vector<std::string> station = {"--locator", "JN18eu", "--dx-locator", "PM95"};
    auto withStation = [&station](std::vector<std::string> args)
    {
        args.insert(args.begin(), station.begin(), station.end());
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 0) << o.err;
        return o.out;
    };
    std::istringstream rows(withStation({"--from", "2027-01-01T00:00:00", "--to",
                                         "2027-03-03T23:00:00", "--step", "60", "--json"}));
    std::vector<std::pair<std::string, double>> distance;
    std::string line;
    // Events may follow the rows as lines that begin with another key. Reading stops at the first
    // of them, because they have no distance.
    while (std::getline(rows, line) && line.rfind("{\"utc\":", 0) == 0)
        distance.emplace_back(jsonText(line, "utc").substr(0, 10), jsonNumber(line, "distanceKm"));
    std::vector<std::string> perigees, apogees;
    // The first and last rows have a neighbour on one side only, so they cannot be told to be an
    // extreme and are skipped.
    for (std::size_t i = 1; i + 1 < distance.size(); ++i)
    {
        const double d = distance[i].second;
        // One comparison is strict and the other is not, so two equal lowest values count once: in
        // 5, 3, 3, 5 the first 3 qualifies and the second does not, being no less than the one
        // before it.
        if (d < distance[i - 1].second && d <= distance[i + 1].second)
            perigees.push_back(distance[i].first);
        if (d > distance[i - 1].second && d >= distance[i + 1].second)
            apogees.push_back(distance[i].first);
    }
    ASSERT_GE(perigees.size(), 2u);
    ASSERT_GE(apogees.size(), 2u);

    // The 62 days are January, February and the first three days of March, the same span as the
    // hourly table, so no perigee or apogee is in one list only because of its range.
    std::istringstream days(withStation({"--from", "2027-01-01", "--days", "62", "--json"}));
    std::vector<std::string> markedPerigees, markedApogees, plain;
    while (std::getline(days, line))
    {
        plain.push_back(line);
        if (line.find("\"perigee\":true") != std::string::npos)
            markedPerigees.push_back(jsonText(line, "date"));
        if (line.find("\"apogee\":true") != std::string::npos)
            markedApogees.push_back(jsonText(line, "date"));
    }
    // The lists are compared whole, so a mark on the wrong day, a missing one and an extra one all
    // fail.
    EXPECT_EQ(markedPerigees, perigees);
    EXPECT_EQ(markedApogees, apogees);
    const std::string text = withStation({"--from", "2027-01-01", "--days", "62"});
    EXPECT_NE(text.find(perigees[0] + "  "), std::string::npos);
    EXPECT_NE(text.find("  perigee\n"), std::string::npos) << text;

    std::istringstream rankedLines(
        withStation({"--from", "2027-01-01", "--days", "62", "--json", "--rank"}));
    std::vector<std::string> ranked;
    while (std::getline(rankedLines, line))
        ranked.push_back(line);
    ASSERT_EQ(ranked.size(), plain.size());
    for (std::size_t i = 1; i < ranked.size(); ++i)
    {
        const double minutes = jsonNumber(ranked[i], "windowMinutes");
        const double before = jsonNumber(ranked[i - 1], "windowMinutes");
        // Each day is compared with the one before it, which is enough to prove the order of the
        // whole list.
        EXPECT_LE(minutes, before) << ranked[i];
        if (minutes == before)
        {
            // Equal windows: the smaller path loss first.
            EXPECT_LE(jsonNumber(ranked[i - 1], "pathLossDb"), jsonNumber(ranked[i], "pathLossDb"));
        }
    }
    // After sorting both as text, the lists must be identical: ranking may change the order of the
    // days but not drop, repeat or alter one.
    std::sort(ranked.begin(), ranked.end());
    std::sort(plain.begin(), plain.end());
    EXPECT_EQ(ranked, plain);
    EXPECT_EQ(run({"--lat", "48", "--lon", "2", "--rank"}).err,
              std::string("velorin-ephem: --rank needs --days\n") + hint);
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// A file that cannot be opened gives an empty string, which then differs from the expected text
// and fails the comparison.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A table's events in machine form: JSON lines after the JSON rows and CSV in --events-csv,
// the same records as the text table's lists (to the minute there, to the second here), in
// order of time; the CSV rows' header without blanks and times with a final Z.
TEST(EphemPlanner, EventsInMachineForm)
{
    const std::vector<std::string> args = {
        "--locator",           "JN18eu", "--dx-locator",        "FN20",   "--from",
        "2027-01-19T12:00:00", "--to",   "2027-01-22T12:00:00", "--step", "30"};
    const Outcome text = run(args);
    ASSERT_EQ(text.status, 0) << text.err;
    // The text lists as "station kind YYYY-MM-DD hh:mm" lines.
    std::multiset<std::string> listed;
    {
        std::istringstream lines(text.out.substr(text.out.find("\n\nMoon at the home")));
        std::string line;
        std::string station;
        while (std::getline(lines, line))
        {
            if (line.rfind("Moon at the home", 0) == 0 || line.rfind("Moon at the DX", 0) == 0)
            {
                // Position 12 is the first letter after "Moon at the ", which tells home from DX.
                // The station then holds for the lines below until the next heading.
                station = line[12] == 'h' ? "home" : "dx";
            }
            else if (line.rfind("Moon up at both", 0) == 0)
            {
                station = "both";
            }
            else if (line.size() > 20 && station == "both")
            {
                // The text gives a window on one line, while JSON gives its start and end as two
                // events, so each line makes two entries.
                listed.insert("both windowStart " + line.substr(2, 16));
                listed.insert("both windowEnd " + line.substr(24, 16));
            }
            else if (line.size() > 20)
            {
                // The kind starts at column 20, after the time. For a transit it ends at the comma
                // before the elevation; without a comma, find_first_of gives npos and the rest of
                // the line is taken.
                const std::string kind = line.substr(20, line.find_first_of(",\n", 20) - 20);
                listed.insert(station + " " + kind + " " + line.substr(2, 16));
            }
        }
    }
    ASSERT_GT(listed.size(), 15u);

    const std::string csvFile = scratchPath("events-machine.csv");
    // An output file that exists is refused, so a file left under this name would fail the first
    // run.
    std::remove(csvFile.c_str());
    std::vector<std::string> jsonArgs = args;
    jsonArgs.insert(jsonArgs.end(), {"--json", "--events-csv", csvFile});
    const Outcome json = run(jsonArgs);
    ASSERT_EQ(json.status, 0) << json.err;
    std::multiset<std::string> fromJson;
    // The expected file is built from the JSON events as they are read, which ties the two forms
    // together in content and in order.
    std::string csvExpected = "event,station,utc,elevation_deg,window_min,cut\n";
    std::istringstream lines(json.out);
    std::string line;
    std::string previous;
    while (std::getline(lines, line))
    {
        if (line.rfind("{\"event\":", 0) != 0)
        {
            // Rows must all come before the events. As soon as one event has been stored, a line
            // of another kind is out of place.
            EXPECT_TRUE(fromJson.empty()) << "a row after the events: " << line;
            continue;
        }
        const std::string utc = jsonText(line, "utc");
        // Twenty characters are a full time with seconds and the final Z. With equal lengths, the
        // comparison of times as text below is also their order in time.
        ASSERT_EQ(utc.size(), 20u) << line;
        EXPECT_EQ(utc.back(), 'Z');
        EXPECT_LE(previous, utc) << "in order of time";
        previous = utc;
        // The text lists give minutes and JSON gives seconds, so the time is converted with
        // minuteTime before the two are compared.
        const std::int64_t seconds = astro::secondsSince1900(*astro::parseUtc(utc));
        const std::string event = jsonText(line, "event");
        std::string minute = minuteTime(seconds);
        fromJson.insert(jsonText(line, "station") + " " + (event == "transit" ? "transit" : event) +
                        " " + minute);
        const bool window = event.rfind("window", 0) == 0;
        // Each event has one of the two values: a rise, set or transit has an elevation, and the
        // start or end of a window has a length. The other field must be present as null.
        EXPECT_EQ(jsonText(line, "elevation") == "null", window) << line;
        EXPECT_EQ(jsonText(line, "minutes") == "null", !window) << line;
        // The closing brace is part of the search text, so cut has to be the last member of the
        // line.
        EXPECT_NE(line.find(line.find("\"cut\":true") != std::string::npos ? "\"cut\":true}"
                                                                           : "\"cut\":false}"),
                  std::string::npos);
        csvExpected += event + "," + jsonText(line, "station") + "," + utc + ",";
        // A field without a value stays empty, but its comma is still written, so that each line
        // keeps six columns. The elevation is rounded to three decimals here, as the file has it.
        if (!window)
            csvExpected += caption(jsonNumber(line, "elevation"), "##0.000");
        csvExpected += ",";
        if (window)
            csvExpected += std::to_string(static_cast<int>(jsonNumber(line, "minutes")));
        csvExpected += line.find("\"cut\":true") != std::string::npos ? ",1\n" : ",0\n";
    }
    // The text names a transit "transit, El 68.46 deg": compare the kind only.
    std::multiset<std::string> listedKinds;
    for (std::string entry : listed)
    {
        const std::size_t transit = entry.find("transit");
        if (transit != std::string::npos)
            entry = entry.substr(0, transit) + "transit " + entry.substr(entry.size() - 16);
        listedKinds.insert(entry);
    }
    EXPECT_EQ(fromJson, listedKinds);
    // The whole file is compared, so the order of the lines and the line ends count as well.
    EXPECT_EQ(readWhole(csvFile), csvExpected);

    // The rows' CSV: names without blanks, times with a final Z; no events among the rows.
    std::vector<std::string> csvArgs = args;
    csvArgs.push_back("--csv");
    const Outcome csv = run(csvArgs);
    EXPECT_EQ(csv.out.rfind("utc,az_deg,el_deg,dec_deg,gha_deg,range_km,doppler_hz,loss_db,"
                            "path_db,sun_deg,illum,dx_az_deg,dx_el_deg,dx_dop_hz,pol_deg,"
                            "dist_km,both\n2027-01-19T12:00:00Z,",
                            0),
              0u)
        << csv.out.substr(0, 300);
    EXPECT_EQ(csv.out.find("rise"), std::string::npos);

    // An existing file is never written over: refused before anything is computed.
    std::vector<std::string> again = jsonArgs;
    // The same arguments succeeded a moment ago; only the file they left behind makes the
    // difference.
    const Outcome refused = run(again);
    EXPECT_EQ(refused.status, 2);
    // No row was printed, so the check comes before the table and not when the events are due to
    // be written.
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "velorin-ephem: --events-csv: " + csvFile +
                               " exists (an output file is always a new one)\n");
    EXPECT_EQ(readWhole(csvFile), csvExpected);
    // The file exists in this run too, yet the missing range is what gets reported: the options
    // are checked against each other first.
    EXPECT_EQ(run({"--lat", "48", "--lon", "2", "--events-csv", csvFile}).err,
              std::string("velorin-ephem: --events-csv needs --from and --to\n") + hint);
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// Where the Moon sets at neither station for days, each day shows the window going on all day,
// begun before ("<") and going on past the search (">"), cut in CSV and JSON; the day it
// rises at the DX station shows it from there, and the day it ends from 0h.
TEST(EphemPlanner, DaysShowAWindowThatGoesOnAllDay)
{
    // Both stations are far enough north for the Moon to stay above the horizon for days at a
    // time, so neither has a set that could end the window.
    const std::vector<std::string> polar = {
        "--lat", "75",     "--lon",      "20",     "--dx-lat", "72",       "--dx-lon",
        "40",    "--from", "2027-01-16", "--days", "7",        "--precise"};
    const Outcome text = run(polar);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\n2027-01-16 "), std::string::npos);
    // The search for a day ends 48 hours after its 0h, which is written 00:00+2. From 05:22 on the
    // first day to that point is 18:38 + 24:00 = 42:38.
    EXPECT_NE(text.out.find("05:22-00:00+2>  42:38\n"), std::string::npos) << text.out;
    // Open at both ends, the window fills the whole search of 48 hours. The date that follows ties
    // this line to 2027-01-18.
    EXPECT_NE(text.out.find("<00:00-00:00+2>  48:00\n2027-01-19"), std::string::npos) << text.out;
    // Here the window has a real end, at 08:39 on the next day: 24:00 + 8:39 = 32:39. It is still
    // cut at its start, so only the sign in front remains.
    EXPECT_NE(text.out.find("<00:00-08:39+1  32:39\n"), std::string::npos) << text.out;
    std::vector<std::string> json = polar;
    json.push_back("--json");
    std::istringstream lines(run(json).out);
    std::string line;
    int cut = 0;
    while (std::getline(lines, line))
    {
        EXPECT_NE(jsonText(line, "windowStart"), "null") << line;
        cut += line.find("\"windowCut\":true") != std::string::npos ? 1 : 0;
    }
    // Each of the seven days asked for touches at least one end of its search, including the
    // first, which has a real rise, so all of them must carry the cut mark.
    EXPECT_EQ(cut, 7);
}

} // namespace
} // namespace ephem
