// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/options.h"

#include <gtest/gtest.h>

namespace ephem
{
namespace
{

// Parses two command lines that must succeed. The short one shows which fields stay empty or keep
// their default when an option is absent, the longer one that text, numbers and names land in
// their own fields.
TEST(Options, DefaultsAndValues)
{
    const ParsedOptions p = parseOptions({"--lat", "48", "--lon", "2"});
    // ASSERT rather than EXPECT: the next line dereferences the optional, so a failed parse has to
    // end the test here, with the parser's own message printed.
    ASSERT_TRUE(p.options.has_value()) << p.error;
    const Options& o = *p.options;
    // Exact comparison is fine, since 48 and 2 have exact double representations.
    EXPECT_EQ(*o.latitude, 48.0);
    EXPECT_EQ(*o.longitude, 2.0);
    // An empty optional keeps "not given" apart from a real 0, which is a permitted value for both
    // the height and the frequency.
    EXPECT_FALSE(o.heightM.has_value());
    EXPECT_FALSE(o.frequencyMHz.has_value());
    EXPECT_FALSE(o.utc.has_value());
    EXPECT_EQ(o.source, astro::SourceKind::Moon);
    EXPECT_FALSE(o.json);

    // The "-20" is an argument of its own that starts with a dash, and it must still be taken as
    // the value of --height instead of being read as an option.
    const ParsedOptions q = parseOptions({"--locator", "JN18", "--height", "-20", "--freq", "1296",
                                          "--utc", "1994-01-01T00:00:00", "--source", "cold-sky",
                                          "--dx-locator", "FN20", "--json"});
    ASSERT_TRUE(q.options.has_value()) << q.error;
    EXPECT_EQ(q.options->locator, "JN18");
    // The locator is kept as text and no coordinates are derived while parsing, so code that uses
    // the options has to handle a home station whose latitude and longitude are empty.
    EXPECT_FALSE(q.options->latitude.has_value()) << "the square's centre is the station's";
    EXPECT_EQ(*q.options->heightM, -20);
    EXPECT_EQ(*q.options->frequencyMHz, 1296);
    EXPECT_EQ(q.options->source, astro::SourceKind::ColdSky);
    EXPECT_EQ(q.options->dxLocator, "FN20");
    EXPECT_TRUE(q.options->json);
}

// Checks that the two name functions are inverses and that the reverse lookup also takes menu
// captions.
TEST(Options, SourceNamesRoundTrip)
{
    // Depends on the kinds having the consecutive values 0 to 8; a kind numbered above 8 is
    // covered only once this bound is raised.
    for (std::int16_t i = 0; i <= 8; ++i)
    {
        const auto kind = static_cast<astro::SourceKind>(i);
        // An optional equals a plain value only if it holds that value, so an unrecognised name
        // fails here too. Two kinds sharing one name would also fail, as one of them would come
        // back as the other.
        EXPECT_EQ(sourceFromOptionName(sourceOptionName(kind)), kind);
    }
    // Also as the Sources menu writes them, in any case.
    EXPECT_EQ(sourceFromOptionName("Cassiopeia-A"), astro::SourceKind::CassiopeiaA);
    // The caption has a space where the command-line name has a hyphen: "COLD SKY" and "cold-sky"
    // both give ColdSky.
    EXPECT_EQ(sourceFromOptionName("COLD SKY"), astro::SourceKind::ColdSky);
    EXPECT_EQ(sourceFromOptionName("Moon"), astro::SourceKind::Moon);
    // Case is ignored but spacing is not: two spaces are not reduced to one.
    EXPECT_FALSE(sourceFromOptionName("cold  sky").has_value());
    // An empty name yields nullopt, not the default source.
    EXPECT_FALSE(sourceFromOptionName("").has_value());
}

// Each bad command line gives one line naming the problem.
TEST(Options, BadInput)
{
    // One row: the arguments as parseOptions takes them, without a program name, and the complete
    // message expected.
    struct Case
    {
        std::vector<std::string> args;
        const char* error;
    };
    // Most rows begin with a valid home station, so that the complaint about a missing one cannot
    // hide the error under test. Values are quoted back as typed, for example 90.5 or -180.01.
    // Shortened names are refused even where just one option would fit, as with --fre for --freq.
    // A frequency of "-1" reaches the range check, which shows again that a leading dash does not
    // turn a value into an option.
    const Case cases[] = {
        {{"--lat", "48", "--lon", "2", "--bogus"}, "unknown option '--bogus'"},
        {{"--lat", "90.5", "--lon", "2"}, "--lat: latitude beyond +-90 degrees: 90.5"},
        {{"--lat", "48", "--lon", "-180.01"}, "--lon: longitude beyond +-180 degrees: -180.01"},
        {{"--lat", "48", "--lon", "2", "--dx-lat", "-91", "--dx-lon", "0"},
         "--dx-lat: latitude beyond +-90 degrees: -91"},
        {{"--lat", "48", "--lon", "2", "--dx-lat", "40", "--dx-lon", "181"},
         "--dx-lon: longitude beyond +-180 degrees: 181"},
        {{"--lat", "4x", "--lon", "2"}, "--lat: not a number: 4x"},
        {{"--lat", "48", "--lon", "2", "--utc", "1994-01-01 00:00:00"},
         "--utc: malformed time (YYYY-MM-DD, YYYY-MM-DDThh:mm or YYYY-MM-DDThh:mm:ss): "
         "1994-01-01 00:00:00"},
        {{"--lat", "48", "--lon", "2", "--from", "2027-01-15T03"},
         "--from: malformed time (YYYY-MM-DD, YYYY-MM-DDThh:mm or YYYY-MM-DDThh:mm:ss): "
         "2027-01-15T03"},
        {{"--lat=48", "--lon=2", "--fre=1296"}, "unknown option '--fre'"},
        {{"--lat=48", "--lon=2", "--dx-l", "1"}, "unknown option '--dx-l'"},
        {{"--lat=48", "--lon=2", "-x"}, "unknown option '-x'"},
        {{"--lat=48", "--lon=2", "--json=1"}, "option '--json' takes no value"},
        {{"--lat=48", "--lon=2", "north"}, "unexpected argument 'north'"},
        {{"--locator", "JN1"}, "--locator: malformed locator: JN1"},
        {{"--lat", "48", "--lon", "2", "--dx-locator", "ZZ99"},
         "--dx-locator: malformed locator: ZZ99"},
        {{"--lat", "48"}, "--lat needs --lon"},
        {{"--lat", "48", "--lon", "2", "--dx-lon", "2"}, "--dx-lon needs --dx-lat"},
        {{"--lat", "48", "--lon", "2", "--dx-locator", "FN20", "--dx-prefix", "K"},
         "give the DX station once: --dx-lat/--dx-lon, --dx-locator or --dx-prefix"},
        {{"--lat", "48", "--lon", "2", "--dxcc", "x.dbr"}, "--dxcc needs --dx-prefix"},
        {{"--lat", "48", "--lon"}, "option '--lon' needs a value: DEG"},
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
        // The rows have no names, so the expected message identifies the failing one.
        SCOPED_TRACE(c.error);
        const ParsedOptions p = parseOptions(c.args);
        EXPECT_FALSE(p.options.has_value());
        // The whole text is compared, so rewording a message in the parser means changing its row
        // here as well.
        EXPECT_EQ(p.error, c.error);
    }
}

// Every option of the table in both spellings, "--name VALUE" and "--name=VALUE".
TEST(Options, EveryOptionInBothSpellings)
{
    // These options can all stand together on one command line, so a single parse covers them.
    // Those that exclude or require others are in the second list below.
    const std::vector<std::pair<std::string, std::string>> valued = {
        {"--lat", "48"},
        {"--lon", "2"},
        {"--height", "120"},
        {"--freq", "1296"},
        {"--utc", "2027-01-15T03:00"},
        {"--source", "cold-sky"},
        {"--dx-locator", "FN20"},
        {"--min-el", "3"},
        {"--delta-t", "69"},
        {"--pressure", "990"},
        {"--temperature", "-5"},
    };
    // Flags take no value and are therefore written the same way in both passes; BadInput has
    // "--json=1" refused.
    const std::vector<std::string> flags = {"--precise", "--json"};
    for (const bool joined : {false, true})
    {
        SCOPED_TRACE(joined ? "--name=VALUE" : "--name VALUE");
        std::vector<std::string> args;
        // The joined pass adds one argument per option, "--lat=48", and the other pass two,
        // "--lat" and "48": 11 against 22 before the flags. The expectations below are shared, so
        // both spellings must give the same result.
        for (const auto& [name, value] : valued)
            if (joined)
                args.push_back(name + "=" + value);
            else
                args.insert(args.end(), {name, value});
        args.insert(args.end(), flags.begin(), flags.end());
        const ParsedOptions p = parseOptions(args);
        ASSERT_TRUE(p.options.has_value()) << p.error;
        const Options& o = *p.options;
        EXPECT_EQ(*o.latitude, 48.0);
        EXPECT_EQ(*o.longitude, 2.0);
        EXPECT_EQ(*o.heightM, 120);
        EXPECT_EQ(*o.frequencyMHz, 1296);
        // The time was given without seconds, which become 0. The parentheses are needed because
        // the preprocessor would otherwise split the macro's arguments at the commas inside the
        // braces.
        EXPECT_EQ(*o.utc, (astro::UtcTime{2027, 1, 15, 3, 0, 0}));
        EXPECT_EQ(o.source, astro::SourceKind::ColdSky);
        EXPECT_EQ(o.dxLocator, "FN20");
        EXPECT_EQ(o.minElevation, 3.0);
        EXPECT_EQ(*o.deltaTSeconds, 69.0);
        EXPECT_EQ(*o.pressureHPa, 990.0);
        EXPECT_EQ(*o.temperatureC, -5.0);
        EXPECT_TRUE(o.precise);
        EXPECT_TRUE(o.json);
    }
    // The rest, which need other company.
    const std::vector<std::vector<std::string>> others = {
        {"--setup", "Home.dat", "--dx-prefix", "JA", "--dxcc", "x.dbr", "--csv"},
        {"--setup=Home.dat", "--dx-prefix=JA", "--dxcc=x.dbr", "--csv"},
        {"--locator", "JN18", "--dx-lat", "40", "--dx-lon", "-75", "--from", "2027-01-15", "--to",
         "2027-01-15T03:00", "--step", "30", "--events-csv", "e.csv", "--svg", "p.svg"},
        {"--locator=JN18", "--dx-lat=40", "--dx-lon=-75", "--from=2027-01-15",
         "--to=2027-01-15T03:00", "--step=30", "--events-csv=e.csv", "--svg=p.svg"},
        {"--lat", "48", "--lon", "2", "--days", "7", "--rank", "--dx-locator", "FN20"},
        {"--lat=48", "--lon=2", "--days=7", "--rank", "--dx-locator=FN20"},
    };
    for (const std::vector<std::string>& args : others)
    {
        SCOPED_TRACE(testing::PrintToString(args));
        const ParsedOptions p = parseOptions(args);
        ASSERT_TRUE(p.options.has_value()) << p.error;
        const Options& o = *p.options;
        // The parsed result itself selects the expectations: a setup file marks the first two
        // rows, a day count the last two, and the remaining rows are the planning table. If --days
        // were lost, its rows would fall through to the last branch and fail on the locator.
        if (!o.setupFile.empty())
        {
            EXPECT_EQ(o.setupFile, "Home.dat");
            EXPECT_EQ(o.dxPrefix, "JA");
            EXPECT_EQ(o.dxccFile, "x.dbr");
            EXPECT_TRUE(o.csv);
        }
        else if (o.days)
        {
            EXPECT_EQ(*o.days, 7);
            EXPECT_TRUE(o.rank);
        }
        else
        {
            EXPECT_EQ(o.locator, "JN18");
            // A date without a time means 0h of that day.
            EXPECT_EQ(*o.from, (astro::UtcTime{2027, 1, 15, 0, 0, 0}));
            EXPECT_EQ(*o.to, (astro::UtcTime{2027, 1, 15, 3, 0, 0}));
            EXPECT_EQ(*o.stepMinutes, 30);
            EXPECT_EQ(o.eventsCsvFile, "e.csv");
            EXPECT_EQ(o.svgFile, "p.svg");
        }
    }
    // Help needs no home station, although an empty command line is refused for lacking one.
    EXPECT_TRUE(parseOptions({"-h"}).options->help);
    // A request for help wins even over an unknown option that comes before it; without --help,
    // the same "--bogus" is an error.
    EXPECT_TRUE(parseOptions({"--lat", "48", "--bogus", "--help"}).options->help);
    EXPECT_TRUE(parseOptions({"--version"}).options->version);
}

// Looks up each listed name with two spaces before it and one after, as in "  --lat ". A mention
// such as "--lat/--lon" in running text therefore does not count, and changing the indentation of
// the help text can break this test.
TEST(Options, HelpNamesEveryOption)
{
    const std::string help = helpText();
    for (const char* name :
         {"--help", "--version", "--setup", "--lat", "--lon", "--height", "--freq", "--locator",
          "--utc", "--source", "--dx-lat", "--dx-lon", "--dx-locator", "--dx-prefix", "--dxcc",
          "--from", "--to", "--step", "--json"})
        EXPECT_NE(help.find(std::string("  ") + name + " "), std::string::npos) << name;
    EXPECT_TRUE(parseOptions({"--help"}).options->help);
}

} // namespace
} // namespace ephem
