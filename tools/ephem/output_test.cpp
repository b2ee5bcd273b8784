#include "tools/ephem/output.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace ephem
{
namespace
{

const astro::HomeStation home{48.0, 2.0 / 15.0, 100, 1296};

// The value of a numeric key, read back.
double jsonNumber(const std::string& line, const std::string& key)
{
    const std::size_t at = line.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

TEST(JsonLine, KeysInOrderAndExactNumbers)
{
    const Instant i = computeInstant(home, astro::SourceKind::Moon, DxStation{40.0f, -75.0f},
                                     {1994, 1, 2, 5, 0, 0});
    const std::string line = jsonLine(i);
    const char* keys[] = {"utc",
                          "dayNumber",
                          "localSiderealTime",
                          "eclipticLongitude",
                          "eclipticLatitude",
                          "horizontalParallax",
                          "rightAscension",
                          "declination",
                          "sourceAzimuth",
                          "sourceElevation",
                          "rotationDopplerFactor",
                          "dopplerHz",
                          "extraPathLoss",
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
    std::size_t previous = 0;
    for (const char* key : keys)
    {
        const std::size_t at = line.find(std::string("\"") + key + "\":");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
    EXPECT_EQ(line.rfind("{\"utc\":\"1994-01-02T05:00:00\",\"dayNumber\":34334.5,", 0), 0u);
    EXPECT_NE(line.find("\"dopplerHz\":-697,"), std::string::npos);
    EXPECT_NE(line.find("\"AffDopplerDX\":\"1040\""), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 2), "}}");

    // 17 significant digits read back to the same double.
    EXPECT_EQ(jsonNumber(line, "rightAscension"), i.state.rightAscension);
    EXPECT_EQ(jsonNumber(line, "sourceAzimuth"), i.home.azimuth);
    EXPECT_EQ(jsonNumber(line, "rotationDopplerFactor"),
              static_cast<double>(i.state.rotationDopplerFactor));
    EXPECT_EQ(jsonNumber(line, "extraPathLoss"), static_cast<double>(i.state.extraPathLoss));
}

TEST(JsonLine, OtherSourcesCarryOnlyTheirPositionCaptions)
{
    const Instant i = computeInstant(home, astro::SourceKind::Sun, DxStation{40.0f, -75.0f},
                                     {1994, 1, 1, 12, 0, 0});
    const std::string line = jsonLine(i);
    EXPECT_NE(line.find("\"captions\":{\"AffSourceAzimut\":\"181.08\","
                        "\"AffSourceElevation\":\"18.99\"}}"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("\"dopplerHz\":0,"), std::string::npos);
}

TEST(Tables, PlanningTableMarksAndWindows)
{
    const DxStation dx{40.0f, -75.0f};
    std::vector<Instant> rows;
    std::vector<bool> marks;
    for (const UtcTime& t : planningInstants({1994, 1, 2, 4, 0, 0}, {1994, 1, 2, 5, 0, 0}, 30))
    {
        rows.push_back(computeInstant(home, astro::SourceKind::Moon, dx, t));
        marks.push_back(rows.back().dx->bothSeeMoon);
    }
    const std::string table = planningTable(rows, marks, true);
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "UTC                  Az deg  El deg  Doppler Hz  Loss dB  DX Az deg  DX El deg  "
              "DX Dop Hz  Pol deg  Dist km  Both");
    EXPECT_NE(table.find("1994-01-02 05:00:00  212.65   41.63        -697"), std::string::npos)
        << table;
    EXPECT_NE(table.find("111.62      29.76       1040     66.8     5961     *"), std::string::npos)
        << table;
    EXPECT_NE(table.find("  1994-01-02 04:00:00  to  1994-01-02 05:00:00  1:00 h:min\n"),
              std::string::npos)
        << table;
}

TEST(Tables, InstantReadoutHasUnits)
{
    const Instant i =
        computeInstant(home, astro::SourceKind::Moon, std::nullopt, {1994, 1, 1, 0, 0, 0});
    const std::string table = instantTable(i, home, std::nullopt);
    EXPECT_NE(table.find("Doppler"), std::string::npos);
    EXPECT_NE(table.find("1980  Hz\n"), std::string::npos) << table;
    EXPECT_NE(table.find("-0.90  dB\n"), std::string::npos) << table;
    EXPECT_NE(table.find("Source"), std::string::npos);
}

} // namespace
} // namespace ephem
