// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/options.h"

#include <gtest/gtest.h>

namespace ephem
{
namespace
{

TEST(Options, DefaultsAndValues)
{
    const ParsedOptions p = parseOptions({"--lat", "48", "--lon", "2"});
    ASSERT_TRUE(p.options.has_value()) << p.error;
    const Options& o = *p.options;
    EXPECT_EQ(*o.latitude, 48.0);
    EXPECT_EQ(*o.longitude, 2.0);
    EXPECT_FALSE(o.heightM.has_value());
    EXPECT_FALSE(o.frequencyMHz.has_value());
    EXPECT_FALSE(o.utc.has_value());
    EXPECT_EQ(o.source, astro::SourceKind::Moon);
    EXPECT_FALSE(o.json);

    const ParsedOptions q = parseOptions({"--locator", "JN18", "--height", "-20", "--freq", "1296",
                                          "--utc", "1994-01-01T00:00:00", "--source", "cold-sky",
                                          "--dx-locator", "FN20", "--json"});
    ASSERT_TRUE(q.options.has_value()) << q.error;
    EXPECT_EQ(*q.options->latitude, 48.5);
    EXPECT_EQ(*q.options->longitude, 3.0);
    EXPECT_EQ(*q.options->heightM, -20);
    EXPECT_EQ(*q.options->frequencyMHz, 1296);
    EXPECT_EQ(q.options->source, astro::SourceKind::ColdSky);
    EXPECT_EQ(*q.options->dxLatitude, 40.5);
    EXPECT_EQ(*q.options->dxLongitude, -75.0);
    EXPECT_TRUE(q.options->json);
}

TEST(Options, SourceNamesRoundTrip)
{
    for (std::int16_t i = 0; i <= 8; ++i)
    {
        const auto kind = static_cast<astro::SourceKind>(i);
        EXPECT_EQ(sourceFromOptionName(sourceOptionName(kind)), kind);
    }
    // Also as the Sources menu writes them, in any case.
    EXPECT_EQ(sourceFromOptionName("Cassiopeia-A"), astro::SourceKind::CassiopeiaA);
    EXPECT_EQ(sourceFromOptionName("COLD SKY"), astro::SourceKind::ColdSky);
    EXPECT_EQ(sourceFromOptionName("Moon"), astro::SourceKind::Moon);
    EXPECT_FALSE(sourceFromOptionName("cold  sky").has_value());
    EXPECT_FALSE(sourceFromOptionName("").has_value());
}

// Each bad command line gives one line naming the problem.
TEST(Options, BadInput)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--lat", "48", "--lon", "2", "--bogus"}, "unknown option: --bogus"},
        {{"--lat", "90.5", "--lon", "2"}, "--lat: latitude beyond +-90 degrees: 90.5"},
        {{"--lat", "48", "--lon", "-180.01"}, "--lon: longitude beyond +-180 degrees: -180.01"},
        {{"--lat", "48", "--lon", "2", "--dx-lat", "-91", "--dx-lon", "0"},
         "--dx-lat: latitude beyond +-90 degrees: -91"},
        {{"--lat", "48", "--lon", "2", "--dx-lat", "40", "--dx-lon", "181"},
         "--dx-lon: longitude beyond +-180 degrees: 181"},
        {{"--lat", "4x", "--lon", "2"}, "--lat: not a number: 4x"},
        {{"--lat", "48", "--lon", "2", "--utc", "1994-01-01 00:00:00"},
         "--utc: malformed time (YYYY-MM-DDThh:mm:ss): 1994-01-01 00:00:00"},
        {{"--locator", "JN1"}, "--locator: malformed locator: JN1"},
        {{"--lat", "48", "--lon", "2", "--dx-locator", "ZZ99"},
         "--dx-locator: malformed locator: ZZ99"},
        {{"--lat", "48"}, "--lat needs --lon"},
        {{"--lat", "48", "--lon", "2", "--dx-lon", "2"}, "--dx-lon needs --dx-lat"},
        {{"--lat", "48", "--lon", "2", "--dx-locator", "FN20", "--dx-prefix", "K"},
         "give the DX station once: --dx-lat/--dx-lon, --dx-locator or --dx-prefix"},
        {{"--lat", "48", "--lon", "2", "--dxcc", "x.dbr"}, "--dxcc needs --dx-prefix"},
        {{"--lat", "48", "--lon"}, "--lon needs a value (DEG)"},
        {{}, "no home station: give --setup FILE, --lat DEG --lon DEG or --locator LOC"},
        {{"--lat", "48", "--lon", "2", "--locator", "JN18"},
         "give the home station once: --setup, --lat/--lon or --locator"},
        {{"--lat", "48", "--lon", "2", "--source", "venus"}, "--source: unknown source: venus"},
        {{"--lat", "48", "--lon", "2", "--height", "1.5"},
         "--height: not a whole number of metres in -32768 ... 32767: 1.5"},
        {{"--lat", "48", "--lon", "2", "--freq", "-1"},
         "--freq: not a whole number of MHz in 0 ... 99999: -1"},
        {{"--lat", "48", "--lon", "2", "--from", "1994-01-01T00:00:00"}, "--from needs --to"},
        {{"--lat", "48", "--lon", "2", "--from", "1994-01-02T00:00:00", "--to",
          "1994-01-01T00:00:00"},
         "--from is after --to"},
        {{"--lat", "48", "--lon", "2", "--step", "10"}, "--step needs --from and --to"},
        {{"--lat", "48", "--lon", "2", "--from", "1994-01-01T00:00:00", "--to",
          "1994-01-01T01:00:00", "--step", "0"},
         "--step: not a whole number of minutes in 1 ... 100000: 0"},
        {{"--lat", "48", "--lon", "2", "--utc", "1994-01-01T00:00:00", "--from",
          "1994-01-01T00:00:00", "--to", "1994-01-01T01:00:00"},
         "--utc and --from/--to exclude each other"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        const ParsedOptions p = parseOptions(c.args);
        EXPECT_FALSE(p.options.has_value());
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(Options, HelpNamesEveryOption)
{
    const std::string help = helpText();
    for (const char* name :
         {"--help", "--setup", "--lat", "--lon", "--height", "--freq", "--locator", "--utc",
          "--source", "--dx-lat", "--dx-lon", "--dx-locator", "--dx-prefix", "--dxcc", "--from",
          "--to", "--step", "--json"})
        EXPECT_NE(help.find(std::string("  ") + name + " "), std::string::npos) << name;
    EXPECT_TRUE(parseOptions({"--help"}).options->help);
}

} // namespace
} // namespace ephem
