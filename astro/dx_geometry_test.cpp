// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/coordinates.h"
#include "astro/dx_geometry.h"
#include "astro/moon.h"
#include "astro/path_quantities.h"
#include "astro/time_base.h"

#include <gtest/gtest.h>

namespace astro
{
namespace
{

// Home 48 N 2 E 100 m at 1296 MHz; DX station 40 N 75 W.
const HomeStation home{48.0, 2.0 / 15.0, 100, 1296};
// Single precision like the parameters they feed. 40, -75 and -75 / 15 are exact in it, which lets
// the observer fields be compared with EXPECT_EQ.
constexpr float dxLatitude = 40.0f;
constexpr float dxLongitude = -75.0f;

// Prepares what the DX geometry builds on: a state holding the Moon's geocentric position and the
// home station's path quantities. GoogleTest creates a new fixture for each test, so changes to
// the state do not carry over.
class DxGeometryTest : public testing::Test
{
  protected:
    AstronomyState state;
    HorizonPosition homeMoon;

    // The Moon freshly computed for the home station on 1994 January 2 at the hour.
    TimeOfDay moonAt(double hours)
    {
        // The instant is held both as a fraction of the day and in hours, so the two must come
        // from the same value.
        const TimeOfDay time{computeDayNumber(1994, 1, 2, 1).dayNumber, hours / 24.0, hours};
        // Must precede the Moon computation, whose horizon conversion reads the local sidereal
        // time from the state.
        updateSiderealTime(state, time, home.longitudeHours);
        // Kept for the tests, which pass its elevation as the elevation on entry, or the whole
        // position to dxGeometryAfterMoon.
        homeMoon = computeMoonPosition(state, {home.latitude, home.longitudeHours, home.heightM},
                                       home.frequencyMHz);
        return time;
    }
};

// Worked example at 05:00 UT.
TEST_F(DxGeometryTest, January1994At0500)
{
    const TimeOfDay time = moonAt(5.0);
    EXPECT_NEAR(homeMoon.azimuth, 212.651, 0.5e-3);
    EXPECT_NEAR(homeMoon.elevation, 41.626, 0.5e-3);
    const auto g = updateDxGeometry(state, SourceKind::Moon, homeMoon.elevation, home, dxLatitude,
                                    dxLongitude, time);
    ASSERT_TRUE(g.has_value());
    // The home station's own Doppler: updateDxGeometry renews it before the DX station's
    // conversion replaces the rotation factor in the state.
    EXPECT_EQ(state.dopplerHz, -697);
    // The signs follow the side of the meridian: the Moon is east of it for the DX station
    // (azimuth 111.62) and west of it for home (212.651).
    EXPECT_NEAR(g->dxHalfRotation, 1212.987f, 0.5e-3f);
    EXPECT_NEAR(g->homeHalfRotation, -523.746f, 0.5e-3f);
    EXPECT_NEAR(g->homePolarisation, -68.779f, 0.5e-3f);
    EXPECT_NEAR(g->dxPolarisation, 44.429f, 0.5e-3f);
    EXPECT_NEAR(g->distanceKm, 5960.63, 0.5e-2);
    EXPECT_NEAR(g->dxPosition.azimuth, 111.62, 0.5e-2);
    EXPECT_NEAR(g->dxPosition.elevation, 29.76, 0.5e-2);
    EXPECT_TRUE(g->bothSeeMoon);
    // -697 + (1212.987 - (-523.746)) = 1039.733: the DX station's half rotation term takes the
    // place of one of home's two halves.
    EXPECT_NEAR(g->dxDopplerHz, 1040.0f, 0.5f);
    // -68.779 - 44.429 = -113.208, below -90, so 180 is added: 66.792.
    EXPECT_NEAR(g->polarisationOffset, 66.8f, 0.5e-1f);
    // The DX station is left as the observer.
    EXPECT_EQ(g->observerLatitude, 40.0);
    EXPECT_EQ(g->observerLongitudeHours, static_cast<double>(-75.0f / 15.0f));
}

// Worked example at 04:00 UT: -122.163 is folded to 57.837.
TEST_F(DxGeometryTest, January1994At0400FoldsTheOffset)
{
    const TimeOfDay time = moonAt(4.0);
    const auto g = updateDxGeometry(state, SourceKind::Moon, homeMoon.elevation, home, dxLatitude,
                                    dxLongitude, time);
    ASSERT_TRUE(g.has_value());
    // Checks the raw difference first, so a wrong polarisation angle can be told from a wrong
    // fold.
    EXPECT_NEAR(g->homePolarisation - g->dxPolarisation, -122.163f, 0.5e-3f);
    EXPECT_NEAR(g->polarisationOffset, 57.837f, 0.5e-3f);
}

TEST(PolarisationOffset, FoldsOnceEachWayButNotAtNinety)
{
    struct Case
    {
        float offset, folded;
    };
    // 90 and -90 stay because the comparisons are strict, while half a degree beyond either one
    // flips to the other side: 90.5 - 180 = -89.5.
    const Case cases[] = {{90.0f, 90.0f},       {-90.0f, -90.0f}, {90.5f, -89.5f},
                          {-122.163f, 57.837f}, {-90.5f, 89.5f},  {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        EXPECT_FLOAT_EQ(foldPolarisationOffset(c.offset), c.folded);
    }
}

TEST_F(DxGeometryTest, RenewsPathQuantitiesForTheHomeStation)
{
    const TimeOfDay time = moonAt(5.0);
    const std::int32_t doppler = state.dopplerHz;
    const float loss = state.extraPathLoss;
    // Values the computation would not produce, so the equalities below hold only if the call
    // really writes both fields again.
    state.dopplerHz = 12345;
    state.extraPathLoss = 99.0f;
    updateDxGeometry(state, SourceKind::Moon, homeMoon.elevation, home, dxLatitude, dxLongitude,
                     time);
    // Equality with the value from moonAt also shows that the DX station's rotation has not leaked
    // into the home station's Doppler.
    EXPECT_EQ(state.dopplerHz, doppler);
    EXPECT_EQ(state.extraPathLoss, loss);
}

TEST_F(DxGeometryTest, MoonBelowEitherHorizonLeavesDopplerAndPolarisationEmpty)
{
    const TimeOfDay time = moonAt(5.0);
    // Home below: the elevation held on entry decides.
    auto g = updateDxGeometry(state, SourceKind::Moon, -0.01, home, dxLatitude, dxLongitude, time);
    ASSERT_TRUE(g.has_value());
    // The DX position and the distance are filled in whether or not the Moon is visible.
    EXPECT_NEAR(g->dxPosition.azimuth, 111.62, 0.5e-2);
    EXPECT_NEAR(g->dxPosition.elevation, 29.76, 0.5e-2);
    EXPECT_FALSE(g->bothSeeMoon);
    // The zeros are the defaults of DxGeometry, since the branch that fills these fields is
    // skipped. bothSeeMoon tells them from a real zero.
    EXPECT_EQ(g->dxDopplerHz, 0.0f);
    EXPECT_EQ(g->polarisationOffset, 0.0f);
    EXPECT_NEAR(g->distanceKm, 5960.63, 0.5e-2);

    // DX below: a station on the far side of the Earth (48 S, 178 W).
    g = updateDxGeometry(state, SourceKind::Moon, homeMoon.elevation, home, -48.0f, -178.0f, time);
    ASSERT_TRUE(g.has_value());
    EXPECT_LT(g->dxPosition.elevation, 0.0);
    EXPECT_FALSE(g->bothSeeMoon);
    EXPECT_EQ(g->dxDopplerHz, 0.0f);
    EXPECT_EQ(g->polarisationOffset, 0.0f);
}

TEST_F(DxGeometryTest, DxAtTheHomePosition)
{
    const TimeOfDay time = moonAt(5.0);
    const HomeStation here{48.0, 2.0 / 15.0, 100, 1296};
    const auto g =
        updateDxGeometry(state, SourceKind::Moon, homeMoon.elevation, here, 48.0f, 2.0f, time);
    ASSERT_TRUE(g.has_value());
    // Not exactly 0: arcCosine(1) is about 2e-10 rad, which over 6368 km is about 1.3e-6 km. The
    // DX longitude is also divided by 15 in single precision, home's in double.
    EXPECT_NEAR(g->distanceKm, 0.0, 1e-5);
    ASSERT_TRUE(g->bothSeeMoon);
    // With both stations in one place the two half rotation terms cancel, leaving the home
    // station's Doppler.
    EXPECT_NEAR(g->dxDopplerHz, static_cast<float>(state.dopplerHz), 0.5f);
    EXPECT_NEAR(g->polarisationOffset, 0.0f, 0.5e-1f);
}

TEST_F(DxGeometryTest, OnlyTheMoonIsServed)
{
    const TimeOfDay time = moonAt(5.0);
    state.dopplerHz = 12345;
    // A copy to compare with, since a refused source must leave the state as it was.
    const AstronomyState before = state;
    for (SourceKind kind : {SourceKind::Sun, SourceKind::CassiopeiaA, SourceKind::ColdSky})
    {
        EXPECT_FALSE(
            updateDxGeometry(state, kind, homeMoon.elevation, home, dxLatitude, dxLongitude, time)
                .has_value());
    }
    // The kind is tested before anything is computed, so neither the marker value nor the sidereal
    // time may change.
    EXPECT_EQ(state.dopplerHz, before.dopplerHz);
    EXPECT_EQ(state.localSiderealTime, before.localSiderealTime);
}

// The planning tool's path, prepared once and run after the home station's Moon, gives the
// tracking pass's geometry and state bit for bit: stations that both see the Moon, one that
// does not, one on the meridian's far side, over a day.
TEST_F(DxGeometryTest, PreparedPathAfterTheMoonIsTheSameGeometry)
{
    const float stations[][2] = {{40.0f, -75.0f}, {-48.0f, -178.0f}, {65.5f, 150.25f}};
    for (const auto& dx : stations)
    {
        // Prepared outside the time loop because it depends on the two stations only; one path
        // serves all the instants.
        const DxPath path = prepareDxPath(home, dx[0], dx[1]);
        // Steps of 0.75 hours are exact in binary, giving 32 instants from 0 to 23.25 without
        // drift.
        for (double hours = 0.0; hours < 24.0; hours += 0.75)
        {
            SCOPED_TRACE(testing::Message() << dx[0] << " " << dx[1] << " at " << hours);
            const TimeOfDay time = moonAt(hours);
            // Each route gets its own copy, because both leave the DX station's sidereal time and
            // topocentric values behind and the second would otherwise start from a changed state.
            AstronomyState tracked = state;
            const auto expected = updateDxGeometry(tracked, SourceKind::Moon, homeMoon.elevation,
                                                   home, dx[0], dx[1], time);
            AstronomyState planned = state;
            // Relies on the state still holding the home station's rotation factor and Doppler
            // from moonAt; an observer change in between would spoil both.
            const DxGeometry g = dxGeometryAfterMoon(planned, path, homeMoon, time);
            // ASSERT ends the test here on failure, before the empty optional could be
            // dereferenced below.
            ASSERT_TRUE(expected.has_value());
            // Compared exactly, without tolerance: both routes must do the same floating-point
            // operations in the same order, so a rearranged formula in one of them alone can fail
            // here.
            EXPECT_EQ(planned.localSiderealTime, tracked.localSiderealTime);
            EXPECT_EQ(planned.topocentricHourAngle, tracked.topocentricHourAngle);
            EXPECT_EQ(planned.topocentricDeclination, tracked.topocentricDeclination);
            EXPECT_EQ(planned.rotationDopplerFactor, tracked.rotationDopplerFactor);
            EXPECT_EQ(planned.dopplerHz, tracked.dopplerHz);
            EXPECT_EQ(planned.extraPathLoss, tracked.extraPathLoss);
            EXPECT_EQ(g.dxPosition.azimuth, expected->dxPosition.azimuth);
            EXPECT_EQ(g.dxPosition.elevation, expected->dxPosition.elevation);
            // The tracking route converts the home position anew while the prepared one copies
            // homeMoon, so this also shows that repeating the conversion on the same state gives
            // the same bits.
            EXPECT_EQ(g.homePosition.azimuth, expected->homePosition.azimuth);
            EXPECT_EQ(g.homePosition.elevation, expected->homePosition.elevation);
            EXPECT_EQ(g.homeHalfRotation, expected->homeHalfRotation);
            EXPECT_EQ(g.dxHalfRotation, expected->dxHalfRotation);
            EXPECT_EQ(g.homePolarisation, expected->homePolarisation);
            EXPECT_EQ(g.dxPolarisation, expected->dxPolarisation);
            EXPECT_EQ(g.bothSeeMoon, expected->bothSeeMoon);
            EXPECT_EQ(g.dxDopplerHz, expected->dxDopplerHz);
            EXPECT_EQ(g.polarisationOffset, expected->polarisationOffset);
            EXPECT_EQ(g.distanceKm, expected->distanceKm);
            EXPECT_EQ(g.observerLatitude, expected->observerLatitude);
            EXPECT_EQ(g.observerLongitudeHours, expected->observerLongitudeHours);
        }
    }
}

} // namespace
} // namespace astro
