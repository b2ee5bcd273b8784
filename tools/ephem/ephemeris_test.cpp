#include "tools/ephem/ephemeris.h"

#include <gtest/gtest.h>

namespace ephem
{
namespace
{

const astro::HomeStation home{48.0, 2.0 / 15.0, 100, 1296}; // 48 N, 2 E, 100 m, 1296 MHz
const DxStation dx{40.0f, -75.0f};

// Worked examples: Moon freshly computed at 1994 January 1, 0h and 22h UT.
TEST(ComputeInstant, MoonPathQuantities)
{
    const Instant midnight =
        computeInstant(home, astro::SourceKind::Moon, std::nullopt, {1994, 1, 1, 0, 0, 0});
    EXPECT_EQ(midnight.dayNumber, 34333.5);
    ASSERT_TRUE(midnight.path.has_value());
    EXPECT_EQ(midnight.path->freqDoppler, "1980");
    EXPECT_EQ(midnight.path->extraLoss, "-0.90");
    EXPECT_FALSE(midnight.dx.has_value());

    const Instant late =
        computeInstant(home, astro::SourceKind::Moon, std::nullopt, {1994, 1, 1, 22, 0, 0});
    EXPECT_EQ(late.path->freqDoppler, "2967");
    EXPECT_EQ(late.path->extraLoss, "-0.81");
}

// A DX station that does not see the Moon (48 S, 178 W): position and distance are shown, the
// Doppler and the polarisation offset are left empty.
TEST(ComputeInstant, DxBelowTheHorizonLeavesDopplerAndPolarisationEmpty)
{
    const Instant i = computeInstant(home, astro::SourceKind::Moon, DxStation{-48.0f, -178.0f},
                                     {1994, 1, 2, 5, 0, 0});
    ASSERT_TRUE(i.dx.has_value());
    ASSERT_TRUE(i.dxCaptions.has_value());
    EXPECT_LT(i.dx->dxPosition.elevation, 0.0);
    EXPECT_FALSE(i.dxCaptions->azimDx.empty());
    EXPECT_EQ(i.dxCaptions->elevDx.front(), '-');
    EXPECT_EQ(i.dxCaptions->dopplerDx, "");
    EXPECT_EQ(i.dxCaptions->polarDx, "");
    EXPECT_FALSE(i.dxCaptions->distance.empty());
}

// Worked example: DX station 40 N 75 W on 1994 January 2 at 05:00 UT.
TEST(ComputeInstant, DxCaptionsKeepTheHomeValues)
{
    const Instant i = computeInstant(home, astro::SourceKind::Moon, dx, {1994, 1, 2, 5, 0, 0});
    EXPECT_EQ(i.sourceAzimuthCaption, "212.65");
    EXPECT_EQ(i.sourceElevationCaption, "41.63");
    ASSERT_TRUE(i.dx.has_value());
    ASSERT_TRUE(i.dxCaptions.has_value());
    EXPECT_EQ(i.dxCaptions->azimDx, "111.62");
    EXPECT_EQ(i.dxCaptions->elevDx, "29.76");
    EXPECT_EQ(i.dxCaptions->dopplerDx, "1040");
    EXPECT_EQ(i.dxCaptions->polarDx, "66.8");
    EXPECT_EQ(i.dxCaptions->distance, "5961");

    const Instant alone =
        computeInstant(home, astro::SourceKind::Moon, std::nullopt, {1994, 1, 2, 5, 0, 0});
    EXPECT_EQ(i.state.localSiderealTime, alone.state.localSiderealTime);
    EXPECT_EQ(i.state.rotationDopplerFactor, alone.state.rotationDopplerFactor);
    EXPECT_EQ(i.home.azimuth, alone.home.azimuth);
}

TEST(ComputeInstant, OtherSourcesHaveNoPathOrDxValues)
{
    const Instant i =
        computeInstant(home, astro::SourceKind::CassiopeiaA, dx, {1994, 1, 1, 0, 0, 0});
    EXPECT_FALSE(i.path.has_value());
    EXPECT_FALSE(i.dx.has_value());
    EXPECT_EQ(i.sourceAzimuthCaption, "326.01");
    EXPECT_EQ(i.sourceElevationCaption, "30.49");
    EXPECT_EQ(i.state.dopplerHz, 0);
}

TEST(Planning, InstantsIncludeTheLastOnAStep)
{
    const auto rows = planningInstants({1994, 1, 1, 23, 40, 0}, {1994, 1, 2, 0, 20, 0}, 20);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (UtcTime{1994, 1, 2, 0, 0, 0}));
    EXPECT_EQ(planningInstants({1994, 1, 1, 0, 0, 0}, {1994, 1, 1, 0, 25, 0}, 10).size(), 3u);
    EXPECT_EQ(planningInstants({1994, 1, 1, 0, 0, 0}, {1994, 1, 1, 0, 0, 0}, 10).size(), 1u);
}

TEST(Planning, MutualWindowsAreRunsOfMarks)
{
    const auto instants = planningInstants({1994, 1, 1, 0, 0, 0}, {1994, 1, 1, 1, 30, 0}, 10);
    const std::vector<bool> marks = {true, true, false, false, true, true, true, false, true, true};
    const auto windows = mutualWindows(instants, marks);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].start, instants[0]);
    EXPECT_EQ(windows[0].end, instants[1]);
    EXPECT_EQ(windows[0].lengthMinutes, 10);
    EXPECT_EQ(windows[1].start, instants[4]);
    EXPECT_EQ(windows[1].lengthMinutes, 20);
    EXPECT_EQ(windows[2].end, instants[9]);
    EXPECT_TRUE(mutualWindows(instants, std::vector<bool>(instants.size(), false)).empty());
}

TEST(Planning, MoonUpAtBothFollowsBothElevations)
{
    // 05:00: both see the Moon. The antipode of the home station never shares it.
    EXPECT_TRUE(moonUpAtBoth(home, dx, {1994, 1, 2, 5, 0, 0}));
    EXPECT_FALSE(moonUpAtBoth(home, {-48.0f, -178.0f}, {1994, 1, 2, 5, 0, 0}));
}

} // namespace
} // namespace ephem
