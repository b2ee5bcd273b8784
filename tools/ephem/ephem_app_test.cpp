// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/ephem_app.h"
#include "tools/ephem/precise.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace ephem
{
namespace
{

struct Outcome
{
    int status;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runEphem(args, out, err, {1994, 1, 1, 0, 0, 0});
    return {status, out.str(), err.str()};
}

// The test station's setup file with items replaced ({label, value}), or cut after n lines.
std::string stationFile(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& items,
                        std::size_t keepLines = 1000)
{
    std::ifstream in("testdata/station.dat");
    const std::string path = testing::TempDir() + name;
    std::ofstream out(path);
    std::string line;
    for (std::size_t n = 0; n < keepLines && std::getline(in, line); ++n)
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        for (const auto& [label, value] : items)
        {
            if (line.rfind("\"" + label + "\",", 0) == 0)
            {
                line = "\"" + label + "\"," + value;
            }
        }
        out << line << "\r\n";
    }
    return path;
}

// Every way a command line or a setup file can mislead is refused: one line, status 2.
TEST(EphemApp, RefusalsNameTheProblem)
{
    const std::string pole = stationFile("pole.dat", {{"Latitude degrees", "90"}});
    const std::string beyondLat =
        stationFile("beyond-lat.dat", {{"Latitude degrees", "89"}, {"Latitude minutes", "61"}});
    const std::string beyondLon =
        stationFile("beyond-lon.dat", {{"Longitude degrees", "190"}, {"Longitude E/W", "\"W\""}});
    struct Case
    {
        std::vector<std::string> args;
        std::string error;
    };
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
        {{"--setup", ""}, "--setup: empty value"},
        {{"--locator", ""}, "--locator: empty value"},
        {{"--lat", "48", "--lon", "2", "--dx-prefix", ""}, "--dx-prefix: empty value"},
        {{"--lat", "", "--lon", "2"}, "--lat: empty value"},
        {{"--lat", "48", "--lon", "2", "--utc", ""}, "--utc: empty value"},
        {{"--lat", "48", "--lon", "2", "--source", ""}, "--source: empty value"},
        {{"--lat", "48", "--lon", "2", "--lat", "48"}, "--lat: given more than once"},
        {{"--lat", "48", "--lon", "2", "--json", "--json"}, "--json: given more than once"},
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
        SCOPED_TRACE(c.error);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "velorin-ephem: " + c.error + "\n");
        EXPECT_EQ(o.out, "");
    }
    // What is refused without --precise is computed with it.
    EXPECT_EQ(run({"--setup", pole, "--precise", "--utc", "1994-01-01"}).status, 0);
    EXPECT_EQ(run({"--lat", "-90", "--lon", "0", "--precise", "--utc", "1994-01-01"}).status, 0);
}

TEST(EphemApp, ASetupFileReadOnlyInPartIsAnError)
{
    // The tracking program goes on with what it read; a plan from half a file would mislead.
    const std::string cut = stationFile("cut.dat", {}, 20);
    const Outcome o = run({"--setup", cut});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("Read Error : " + cut + " was not read !\n", 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST(EphemApp, HelpWinsOverEveryOtherOption)
{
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
    const std::string warning = "velorin-ephem: warning: instants before 1993 or after 2099 are "
                                "outside the range the tracking program's series are made for "
                                "(--precise holds there)\n";
    struct Case
    {
        std::vector<std::string> args;
        bool warns;
    };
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
    EXPECT_EQ(o.out.find('*'), std::string::npos);
    EXPECT_EQ(o.out.find("Moon"), std::string::npos);
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 14);
}

TEST(EphemApp, SetupFileGivesTheStation)
{
    const Outcome fromFile = run({"--setup", "testdata/station.dat", "--utc", "1994-01-02T05:00:00",
                                  "--dx-lat", "40", "--dx-lon", "-75", "--json"});
    const Outcome fromOptions =
        run({"--lat", "48", "--lon", "2", "--height", "100", "--freq", "1296", "--utc",
             "1994-01-02T05:00:00", "--dx-lat", "40", "--dx-lon", "-75", "--json"});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromOptions.out);
    EXPECT_NE(fromFile.out.find("\"AffPolarDX\":\"66.8\""), std::string::npos);
}

TEST(EphemApp, InvalidSetupFileIsADataError)
{
    const Outcome invalid = run({"--setup", "testdata/invalid.dat"});
    EXPECT_EQ(invalid.status, 2);
    EXPECT_EQ(invalid.err, "Verify Data !!!\n\nUse Velorin SetUp\n\nfrom Fichier.\n");
    EXPECT_EQ(invalid.out, "");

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
    EXPECT_EQ(bad.err, "velorin-ephem: --lat: latitude beyond +-90 degrees: 95\n");
    EXPECT_EQ(bad.out, "");
}

TEST(EphemApp, DefaultInstantIsNowAndOneJsonLinePerRow)
{
    const Outcome now = run({"--lat", "48", "--lon", "2", "--json"});
    EXPECT_EQ(now.out.rfind("{\"utc\":\"1994-01-01T00:00:00\"", 0), 0u);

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
    EXPECT_EQ(count, 5);
}

TEST(EphemApp, DxStationFromAPrefix)
{
    const std::vector<std::string> home = {
        "--lat", "48",     "--lon", "2",     "--height",
        "100",   "--freq", "1296",  "--utc", "1994-01-02T05:00:00",
        "--json"};
    auto with = [&home](std::vector<std::string> dx)
    {
        dx.insert(dx.begin(), home.begin(), home.end());
        return run(dx);
    };
    const Outcome byPrefix = with({"--dx-prefix", "k", "--dxcc", "testdata/dxccpref.dbr"});
    const Outcome byPosition = with({"--dx-lat", "40", "--dx-lon", "-75"});
    EXPECT_EQ(byPrefix.status, 0) << byPrefix.err;
    EXPECT_EQ(byPrefix.out, byPosition.out);

    const Outcome unknown = with({"--dx-prefix", "ZZ", "--dxcc", "testdata/dxccpref.dbr"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "velorin-ephem: DXCC prefix not found in testdata/dxccpref.dbr: ZZ\n");
    EXPECT_EQ(unknown.out, "");

    // No database in the current directory.
    const Outcome missing = with({"--dx-prefix", "K"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "velorin-ephem: DXCC database was not read: dxccpref.dbr\n");
    EXPECT_EQ(missing.out, "");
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
    EXPECT_EQ(days.out,
              "Date         Rise    Set  Transit  Max El  Dec deg  Range km  Path dB  DX rise  "
              "DX set       Window  h:min\n"
              "1994-01-02  21:55  09:51    03:19   46.51     5.19    373622    270.7    02:11   "
              "15:02  02:11-09:51   7:40\n"
              "1994-01-03  23:10  10:17    04:08   41.19    -0.06    372038    270.6    03:19   "
              "15:34  03:19-10:17   6:58\n"
              "1994-01-04      -  10:44    04:58   35.86    -5.34    370947    270.6    04:28   "
              "16:06  04:28-10:44   6:16\n");
    for (const char* step : {"1", "60", "1440"})
    {
        SCOPED_TRACE(step);
        const Outcome table = runWith(
            {"--from", "1994-01-02T00:00:00", "--to", "1994-01-03T00:00:00", "--step", step});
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
    EXPECT_EQ(json.out.rfind("{\"date\":\"1994-01-04\",\"rise\":null,\"set\":\"10:44\","
                             "\"transit\":\"04:58\",\"maxElevation\":35.8",
                             0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find("\"windowStart\":\"04:28\",\"windowEnd\":\"10:44\","
                            "\"windowMinutes\":376}\n"),
              std::string::npos);
}

// The events and windows after a table are the same whether the rows on the search's grid feed
// it (steps that divide ten minutes) or it runs on its own (a step of 7 minutes), with and
// without the DX station, in both modes; the second table ends off the grid, 4 minutes after
// the home station's set of 09:51.
TEST(EphemPlanner, EventsAreTheSameWhetherTheRowsFeedTheSearch)
{
    auto events = [](const Outcome& o)
    {
        EXPECT_EQ(o.status, 0) << o.err;
        return o.out.substr(o.out.find("\n\nMoon at the home station"));
    };
    const std::vector<std::vector<std::string>> stations = {
        pair, {"--lat", "48", "--lon", "2", "--freq", "1296"}};
    for (const char* to : {"1994-01-04T23:50:00", "1994-01-02T09:55:00"})
    {
        for (const auto& station : stations)
        {
            for (const char* mode : {"", "--precise"})
            {
                std::vector<std::string> args = station;
                args.insert(args.end(), {"--from", "1994-01-02T00:00:00", "--to", to});
                if (*mode != '\0')
                {
                    args.push_back(mode);
                }
                SCOPED_TRACE(testing::Message() << to << " " << station.size() << " " << mode);
                std::vector<std::string> alone = args;
                alone.insert(alone.end(), {"--step", "7"});
                const std::string expected = events(run(alone));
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
    EXPECT_NE(cut.out.find("  1994-01-02 03:00  to  1994-01-02 05:00  2:00 h:min  cut by both "
                           "ends of the table\n"),
              std::string::npos)
        << cut.out;
    const Outcome late =
        runWith({"--from", "1994-01-02T09:00:00", "--to", "1994-01-02T12:00:00", "--step", "30"});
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
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;
    // Rows: a mark exactly where both elevations are at or above 30 degrees.
    std::istringstream rows(high.out.substr(0, high.out.find("\n\n")));
    std::string line;
    std::getline(rows, line);
    int marked = 0;
    while (std::getline(rows, line))
    {
        // Date, time, Az, El, Dec, GHA, Range, Doppler, Loss, Path, Sun, Illum, DX Az, DX El
        std::istringstream cells(line);
        std::vector<std::string> cell(14);
        for (std::string& c : cell)
        {
            cells >> c;
        }
        const double el = std::stod(cell[3]);
        const double dxEl = std::stod(cell[13]);
        const bool mark = line.back() == '*';
        EXPECT_EQ(mark, el >= 30.0 && dxEl >= 30.0) << line;
        marked += mark ? 1 : 0;
    }
    EXPECT_GT(marked, 0);
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

double jsonValue(const std::string& line, const std::string& key)
{
    const std::size_t at = line.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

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
        return jsonValue(o.out, "sourceElevation");
    };
    const double geometric = elevation({"--pressure", "0"});
    ASSERT_GT(geometric, -1.0);
    ASSERT_LT(geometric, 10.0); // low, where the refraction is large
    EXPECT_NEAR(elevation({}) - geometric, precise::refractionDegrees(geometric, 1013.25, 10.0),
                1e-12);
    EXPECT_NEAR(elevation({"--pressure", "900", "--temperature", "-5"}) - geometric,
                precise::refractionDegrees(geometric, 900.0, -5.0), 1e-12);
}

} // namespace
} // namespace ephem
