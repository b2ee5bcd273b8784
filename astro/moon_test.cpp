// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/sources.h"
#include "astro/test_observer.h"
#include "astro/time_base.h"

#include <cmath>
#include <gtest/gtest.h>

namespace astro
{
namespace
{

// Worked example: 1994 January 1, 0h UT (day number 34333.5, T = 0.94), degrees to the
// digits given there.
TEST(MoonPosition, January1994)
{
    AstronomyState state;
    updateSiderealTime(state, {34333.5, 0.0, 0.0}, paris.longitudeHours);
    computeMoonPosition(state, paris, 1296);
    EXPECT_NEAR(toDegrees(state.eclipticLongitude), 138.2687, 0.5e-4);
    EXPECT_NEAR(toDegrees(state.eclipticLatitude), -5.0152, 0.5e-4);
    EXPECT_NEAR(toDegrees(state.horizontalParallax), 0.97197, 0.5e-5);
    EXPECT_NEAR(toDegrees(state.rightAscension), 139.1361, 0.5e-4);
    EXPECT_NEAR(toDegrees(state.declination), 10.5765, 0.5e-4);
}

// At day number 0 every revolution term is 0: the elements are their base values plus the
// additive terms, and the result is still a proper position.
TEST(MoonPosition, EpochAndRanges)
{
    AstronomyState state;
    computeMoonSeries(state);
    EXPECT_GE(state.eclipticLongitude, 0.0);
    EXPECT_LE(state.eclipticLongitude, twoPi);
    EXPECT_LT(std::fabs(toDegrees(state.eclipticLatitude)), 5.4);
    EXPECT_GT(toDegrees(state.horizontalParallax), 0.89);
    EXPECT_LT(toDegrees(state.horizontalParallax), 1.03);

    // Over a month of hours the longitude stays in 0 ... 2 pi and the parallax in range.
    for (int hour = 0; hour < 24 * 30; hour += 7)
    {
        SCOPED_TRACE(hour);
        AstronomyState s;
        const double hours = hour % 24;
        updateSiderealTime(s, {34333.5 + hour / 24, hours / 24.0, hours}, 0.0);
        computeMoonSeries(s);
        EXPECT_GE(s.eclipticLongitude, 0.0);
        EXPECT_LE(s.eclipticLongitude, twoPi);
        EXPECT_GT(toDegrees(s.horizontalParallax), 0.89);
        EXPECT_LT(toDegrees(s.horizontalParallax), 1.03);
    }
}

TEST(MoonPosition, FullComputationRenewsPathQuantities)
{
    AstronomyState state;
    updateSiderealTime(state, {34333.5, 0.0, 0.0}, paris.longitudeHours);
    computeMoonPosition(state, paris, 1296);
    EXPECT_NEAR(state.extraPathLoss, -0.90f, 0.5e-2f);
    EXPECT_EQ(state.dopplerHz, 1980);
}

} // namespace
} // namespace astro
