#include "tools/ephem/ephem_app.h"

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
