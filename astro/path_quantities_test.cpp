// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/path_quantities.h"
#include "astro/test_observer.h"
#include "astro/time_base.h"

#include <cmath>
#include <gtest/gtest.h>

namespace astro
{
namespace
{

TEST(ExtraPathLoss, ReferenceDistanceAndParallax)
{
    EXPECT_EQ(extraPathLossDb(357000.0), 0.0f);
    AstronomyState state;
    EXPECT_NEAR(extraPathLossDb(384400.0), -1.28f, 0.5e-2f);
    EXPECT_NEAR(extraPathLossDb(405000.0), -2.19f, 0.5e-2f);

    state.horizontalParallax = toRadians(0.9507);
    EXPECT_NEAR(moonDistanceKm(state), 384408.6, 0.05);
}

// Worked examples of the orbital term: zero at the apogee reference instant and half a month
// later; a quarter month after it 56.742 m/s, 490.25 Hz at 1296 MHz and 54.47 Hz at 144 MHz.
TEST(Doppler, OrbitalTerm)
{
    const double apogee = 33966.208;
    const double month = 27.555f;
    EXPECT_NEAR(orbitalDopplerHz(apogee, 1296), 0.0, 1e-9);
    EXPECT_NEAR(orbitalDopplerHz(apogee + month / 2, 1296), 0.0, 1e-6);
    EXPECT_NEAR(moonRadialVelocity(apogee + month / 4), 56.742, 0.5e-3);
    EXPECT_NEAR(orbitalDopplerHz(apogee + month / 4, 1296), 490.25, 0.5e-2);
    EXPECT_NEAR(orbitalDopplerHz(apogee + month / 4, 144), 54.47, 0.5e-2);
}

TEST(Doppler, ZeroFrequencyGivesZero)
{
    AstronomyState state;
    updateSiderealTime(state, {34333.5, 0.0, 0.0}, paris.longitudeHours);
    computeMoonPosition(state, paris, 0);
    EXPECT_NE(state.rotationDopplerFactor, 0.0f);
    EXPECT_EQ(state.dopplerHz, 0);
}

// Worked examples: 48 N 2 E 100 m, 1296 MHz, Moon freshly computed on 1994 January 1.
TEST(PathQuantities, January1994AtMidnightAnd22h)
{
    struct Case
    {
        double hours, distanceKm;
        float extraLossDb;
        double rotationFactor;
        std::int32_t dopplerHz;
    };
    const Case cases[] = {{0.0, 375998.1, -0.90f, 1.19592, 1980},
                          {22.0, 374030.6, -0.81f, 2.00213, 2967}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hours);
        AstronomyState state;
        updateSiderealTime(state, {34333.5, c.hours / 24.0, c.hours}, paris.longitudeHours);
        computeMoonPosition(state, paris, 1296);
        EXPECT_NEAR(moonDistanceKm(state), c.distanceKm, 0.05);
        EXPECT_NEAR(state.rotationDopplerFactor, c.rotationFactor, 0.5e-5);
        EXPECT_EQ(state.dopplerHz, c.dopplerHz);
        EXPECT_NEAR(state.extraPathLoss, c.extraLossDb, 0.5e-2f);
    }
}

// The Doppler is the nearest integer, halves to even: never truncated toward zero, never rounded
// halves away from zero. At the apogee reference instant the orbital term is exactly 0, so the
// rotation term alone decides; its factors are exact in single precision.
TEST(PathQuantities, DopplerRoundsToTheNearestHalvesToEven)
{
    struct Case
    {
        float rotationFactor; // Hz per MHz
        std::int32_t frequencyMHz;
        std::int32_t dopplerHz;
    };
    const Case cases[] = {
        {0.375f, 2, 1},    // 0.75
        {1.375f, 2, 3},    // 2.75
        {-1.375f, 2, -3},  // -2.75
        {1.75f, 2, 4},     // 3.5
        {1.25f, 2, 2},     // 2.5
        {-1.25f, 2, -2},   // -2.5
        {1.2f, 144, 173},  // 172.8
        {-0.3125f, 8, -2}, // -2.5
        {0.25f, 4, 1},     // 1.0
        {1.4375f, 2, 3},   // 2.875
        {-1.4375f, 2, -3}, // -2.875
        {0.25f, 6, 2},     // 1.5
        {0.1875f, 8, 2},   // 1.5
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotationFactor * static_cast<float>(c.frequencyMHz));
        AstronomyState state;
        state.horizontalParallax = toRadians(0.95);
        state.currentDayNumber = 33966.208;
        state.rotationDopplerFactor = c.rotationFactor;
        ASSERT_EQ(orbitalDopplerHz(state.currentDayNumber, c.frequencyMHz), 0.0);
        updatePathQuantities(state, c.frequencyMHz);
        EXPECT_EQ(state.dopplerHz, c.dopplerHz);
    }
}

// With the orbital term (490.25 Hz at 1296 MHz a quarter month after the apogee) the sum is
// rounded once: its fraction decides, not the fraction of either term.
TEST(PathQuantities, DopplerRoundsTheSumOfBothTerms)
{
    struct Case
    {
        float rotationFactor; // Hz per MHz
        std::int32_t dopplerHz;
    };
    const Case cases[] = {
        {0.0f, 490},      // 490.25
        {0.0002f, 491},   // 490.51
        {-0.0002f, 490},  // 489.99
        {0.5f, 1138},     // 1138.25
        {-0.5f, -158},    // -157.75
        {-0.4998f, -157}, // -157.49
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotationFactor);
        AstronomyState state;
        state.horizontalParallax = toRadians(0.95);
        state.currentDayNumber = 33966.208 + 27.555f / 4;
        state.rotationDopplerFactor = c.rotationFactor;
        updatePathQuantities(state, 1296);
        EXPECT_EQ(state.dopplerHz, c.dopplerHz);
    }
}

TEST(PolarisationAngle, MeridianTakesTheLimit)
{
    // Azimuth exactly 0: the sign of the numerator decides.
    EXPECT_EQ(stationPolarisationAngle(48.0, 0.0, 30.0), 90.0f);
    EXPECT_EQ(stationPolarisationAngle(48.0, 0.0, 60.0), -90.0f);
    // Azimuth 180 in single precision is not exactly pi: the angle is within a hair of -90.
    EXPECT_NEAR(stationPolarisationAngle(48.0, 180.0, 30.0), -90.0f, 1e-4f);
    // Either side of the meridian the angle approaches +-90.
    EXPECT_NEAR(stationPolarisationAngle(48.0, 0.001, 30.0), 90.0f, 0.01f);
    EXPECT_NEAR(stationPolarisationAngle(48.0, -0.001, 30.0), -90.0f, 0.01f);
}

TEST(PolarisationAngle, WorkedValue)
{
    // 48 N, source due east on the horizon: atan(sin 48 / cos 48) = 48 degrees.
    EXPECT_NEAR(stationPolarisationAngle(48.0, 90.0, 0.0), 48.0f, 1e-4f);
}

} // namespace
} // namespace astro
