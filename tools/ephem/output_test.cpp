// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/output.h"
#include "tools/ephem/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace ephem
{
namespace
{

// Checks the texts of output.cpp against exact strings and against the numbers they were made
// from. sampleAt runs a real Ephemeris for one instant with the fixed stations home and dx, so the
// expected texts depend on those stations and on the computation as well as on the formatting.
// written passes such samples through a RowWriter into a string stream, while the window test
// builds its intervals by hand.
Sample sampleAt(const astro::UtcTime& t, astro::SourceKind source = astro::SourceKind::Moon,
                bool precise = false)
{
    PlanSettings settings;
    settings.home = home;
    settings.dx = dx;
    settings.source = source;
    settings.precise = precise;
    return Ephemeris(settings).sample(t);
}

TEST(JsonLine, KeysInOrderAndExactNumbersInDegrees)
{
    const Sample s = sampleAt({1994, 1, 2, 5, 0, 0});
    const std::string line = jsonLine(s);
    const char* keys[] = {"utc",
                          "dayNumber",
                          "localSiderealTime",
                          "eclipticLongitude",
                          "eclipticLatitude",
                          "horizontalParallax",
                          "rightAscension",
                          "declination",
                          "greenwichHourAngle",
                          "sourceAzimuth",
                          "sourceElevation",
                          "distanceKm",
                          "rotationDopplerFactor",
                          "dopplerHz",
                          "extraPathLoss",
                          "pathLossDb",
                          "sunMoonAngle",
                          "illuminatedFraction",
                          "dxAzimuth",
                          "dxElevation",
                          "dxDopplerHz",
                          "polarisationOffset",
                          "stationDistanceKm",
                          "bothUp",
                          "captions",
                          "AffSourceAzimut",
                          "AffSourceElevation",
                          "AffFreqDoppler",
                          "AffExtraLoss",
                          "AffAzimDX",
                          "AffElevDX",
                          "AffDopplerDX",
                          "AffPolarDX",
                          "AffDistance"};
    // Zero works as the start because the first key is found at position 1, after the opening
    // brace.
    std::size_t previous = 0;
    for (const char* key : keys)
    {
        // The quotes and the colon make the search match a whole key, not a caption's text or a
        // part of a longer key.
        const std::size_t at = line.find(std::string("\"") + key + "\":");
        // Stops the test here, since npos as previous would make every later comparison fail too.
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
    // rfind with position 0 tests the beginning of the line only. The day number 34334.5 runs from
    // 1900 Jan 0.5 to 0h on 2 January 1994; the five hours are not in it.
    EXPECT_EQ(line.rfind("{\"utc\":\"1994-01-02T05:00:00Z\",\"dayNumber\":34334.5,", 0), 0u);
    // The comma after -697 proves that no decimals follow.
    EXPECT_NE(line.find("\"dopplerHz\":-697,"), std::string::npos);
    EXPECT_NE(line.find("\"bothUp\":true,"), std::string::npos);
    EXPECT_NE(line.find("\"AffDopplerDX\":\"1040\""), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 2), "}}");

    // Read back to the same double; angles in degrees.
    EXPECT_EQ(jsonNumber(line, "rightAscension"), s.rightAscension);
    EXPECT_GT(s.rightAscension, 2.0 * 3.15); // beyond any angle in radians
    EXPECT_EQ(jsonNumber(line, "sourceAzimuth"), s.azimuth);
    EXPECT_EQ(jsonNumber(line, "rotationDopplerFactor"), s.rotationDopplerFactor);
    EXPECT_EQ(jsonNumber(line, "extraPathLoss"), s.extraPathLoss);
    // Dereferencing dopplerHz needs an instant when the DX station sees the Moon, as bothUp above
    // confirms.
    EXPECT_EQ(jsonNumber(line, "dxDopplerHz"), *s.dx->dopplerHz);
    EXPECT_EQ(jsonNumber(line, "stationDistanceKm"), s.dx->stationDistanceKm);
}

TEST(JsonLine, SameKeysInBothModesAndNullWhereAValueDoesNotExist)
{
    // Collects the keys of a line by finding each closing quote followed by a colon and going back
    // to the quote before it. In {"utc":" the closing quote is at 5 and the opening one at 1, so
    // the piece is "utc without its closing quote. Times add nothing, as their colons follow
    // digits.
    auto keysOf = [](const std::string& line)
    {
        std::string keys;
        for (std::size_t at = line.find("\":"); at != std::string::npos;
             at = line.find("\":", at + 2))
            keys += line.substr(line.rfind('"', at - 1), at - line.rfind('"', at - 1)) + " ";
        return keys;
    };
    const astro::UtcTime t{1994, 1, 2, 12, 0, 0}; // the Moon below the DX station's horizon
    const std::string design = jsonLine(sampleAt(t));
    const std::string precise = jsonLine(sampleAt(t, astro::SourceKind::Moon, true));
    EXPECT_EQ(keysOf(design), keysOf(precise));
    EXPECT_NE(design.find("\"dxDopplerHz\":null,\"polarisationOffset\":null,"), std::string::npos)
        << design;
    EXPECT_NE(precise.find("\"bothUp\":false"), std::string::npos);

    // The Sun has no path and no DX captions although sampleAt sets a DX station, so the captions
    // object closes after two entries. The Doppler key stays, with 0.
    const std::string sun = jsonLine(sampleAt({1994, 1, 1, 12, 0, 0}, astro::SourceKind::Sun));
    EXPECT_NE(sun.find("\"captions\":{\"AffSourceAzimut\":\"181.08\","
                       "\"AffSourceElevation\":\"18.99\"}}"),
              std::string::npos)
        << sun;
    EXPECT_NE(sun.find("\"dopplerHz\":0,"), std::string::npos);
    EXPECT_EQ(sun.find("dxAzimuth"), std::string::npos);
}

// withDx is true for every source, so the writer itself has to drop the DX columns where they do
// not apply.
std::string written(OutputFormat format, astro::SourceKind source,
                    const std::vector<astro::UtcTime>& at)
{
    // The inner block ends the writer before the string is read: rows this few stay below the
    // flush limit and reach the stream only through the destructor.
    std::ostringstream out;
    {
        RowWriter writer(out, format, source, true);
        for (const astro::UtcTime& t : at)
            writer.row(sampleAt(t, source));
    }
    return out.str();
}

TEST(RowWriter, FixedColumnsWithTheDesignCaptions)
{
    const std::string table =
        written(OutputFormat::Table, astro::SourceKind::Moon, {{1994, 1, 2, 5, 0, 0}});
    EXPECT_EQ(table,
              "UTC                  Az deg  El deg  Dec deg  GHA deg  Range km  Doppler Hz  "
              "Loss dB  Path dB  Sun deg  Illum  DX Az deg  DX El deg  DX Dop Hz  Pol deg  "
              "Dist km  Both\n"
              "1994-01-02 05:00:00  212.65   41.63     4.84    21.58    373498        -697    "
              "-0.78    270.7    126.3   0.80     111.62      29.76       1040     66.8     "
              "5961     *\n");

    const std::string csv =
        written(OutputFormat::Csv, astro::SourceKind::Moon, {{1994, 1, 2, 12, 0, 0}});
    // Only the header is compared in full; the row is checked by its end, where the three commas
    // enclose the empty Doppler and polarisation cells.
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "utc,az_deg,el_deg,dec_deg,gha_deg,range_km,doppler_hz,loss_db,path_db,sun_deg,"
              "illum,dx_az_deg,dx_el_deg,dx_dop_hz,pol_deg,dist_km,both");
    // No Doppler or polarisation while the DX station does not see the Moon; Both is 0.
    EXPECT_NE(csv.find(",,,5961,0\n"), std::string::npos) << csv;
}

TEST(RowWriter, AnotherSourceHasNoDxColumnsAndNoMarks)
{
    // One source with a distance column and one without, so both short layouts are covered.
    for (const astro::SourceKind source : {astro::SourceKind::Sun, astro::SourceKind::CassiopeiaA})
    {
        SCOPED_TRACE(astro::sourceName(source));
        const std::string table =
            written(OutputFormat::Table, source, {{1994, 1, 2, 4, 0, 0}, {1994, 1, 2, 5, 0, 0}});
        EXPECT_EQ(table.find("DX"), std::string::npos) << table;
        EXPECT_EQ(table.find('*'), std::string::npos) << table;
        EXPECT_EQ(table.find("Doppler"), std::string::npos);
        // No line may end in two blanks, which checks the trimming of header and rows.
        EXPECT_EQ(table.find("  \n"), std::string::npos);
    }
}

TEST(Texts, WindowsMarkTheirCuts)
{
    // The seconds are chosen around the half minute. In the second window 14:00:29 rounds down to
    // 14:00 and 14:30:31 up to 14:31, so the length is 0:31 although the edges are only 1802 s
    // apart: it is taken from the rounded edges. In the third, 20000 s after noon is 17:33:20 and
    // 30000 s is 20:20:00, which gives 2:47.
    const std::int64_t noon = astro::secondsSince1900({2027, 1, 15, 12, 0, 0});
    const std::vector<UpInterval> windows = {{noon, noon + 3629, true, false},
                                             {noon + 7200 + 29, noon + 9000 + 31, false, false},
                                             {noon + 20000, noon + 30000, false, true}};
    EXPECT_EQ(windowsText(windows),
              "\nMoon up at both stations (Both *), edges to the minute:\n"
              "  2027-01-15 12:00  to  2027-01-15 13:00  1:00 h:min  cut by the start of the "
              "table\n"
              "  2027-01-15 14:00  to  2027-01-15 14:31  0:31 h:min\n"
              "  2027-01-15 17:33  to  2027-01-15 20:20  2:47 h:min  cut by the end of the "
              "table\n");
    EXPECT_EQ(windowsText({}),
              "\nMoon up at both stations (Both *), edges to the minute: never in this table\n");
}

TEST(Texts, InstantReadoutHasUnits)
{
    const Sample s = sampleAt({1994, 1, 1, 0, 0, 0});
    const std::string table = instantTable(s, home, dx);
    // Values are right aligned, so each ends just before the two blanks and its unit; the searches
    // hold whatever the width of the value column.
    EXPECT_NE(table.find("1980  Hz\n"), std::string::npos) << table;
    EXPECT_NE(table.find("-0.90  dB\n"), std::string::npos) << table;
    EXPECT_NE(table.find("dB, total two-way\n"), std::string::npos) << table;
    EXPECT_NE(table.find("Hour angle"), std::string::npos);
    EXPECT_NE(table.find("km, geocentric\n"), std::string::npos);
}

} // namespace
} // namespace ephem
