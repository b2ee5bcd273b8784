// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/coordinates.h"

#include <cmath>
#include <gtest/gtest.h>

namespace astro
{
namespace
{

// Checks the angle helpers, the refraction and both coordinate conversions against known values,
// exact limits and degenerate geometry. Exact comparisons are used where a branch or clamp must
// return one particular value, tolerances where rounded constants or trigonometry enter. The
// horizon cases build their state by hand through sourceAt, so they need no ephemeris or sidereal
// time computation.
TEST(Angles, ConversionFactorsAreNotExactInverses)
{
    EXPECT_NEAR(toRadians(180.0), 3.1415926536, 0.5e-10);
    EXPECT_NEAR(toDegrees(toRadians(180.0)), 179.99999999, 0.5e-8);
    EXPECT_LT(toDegrees(toRadians(180.0)), 180.0);
}

TEST(Angles, ArcSineAndArcCosineAtTheEnds)
{
    EXPECT_NEAR(arcSine(1.0), 1.5707963267948966, 1e-15);
    EXPECT_NEAR(arcSine(-1.0), -1.5707963267948966, 1e-15);
    // Looser than the arc sine checks because halfPi exceeds pi/2 by about 2e-10, which is what
    // remains here.
    EXPECT_NEAR(arcCosine(1.0), 0.0, 1e-9);
    EXPECT_NEAR(arcSine(0.5), std::asin(0.5), 1e-15);
    // A hair outside -1 ... 1 is clamped instead of producing NaN.
    EXPECT_EQ(arcSine(1.0 + 1e-15), arcSine(1.0));
    EXPECT_EQ(arcSine(-1.0 - 1e-15), arcSine(-1.0));
    EXPECT_EQ(arcCosine(1.0 + 1e-15), arcCosine(1.0));
}

TEST(Angles, NormalisationKeepsTwoPi)
{
    // Exact on purpose: both functions compare strictly, so a full turn must not collapse to 0.
    EXPECT_EQ(normaliseOnce(twoPi), twoPi);
    EXPECT_EQ(normaliseRepeated(twoPi), twoPi);
    EXPECT_DOUBLE_EQ(normaliseOnce(-1.0), twoPi - 1.0);
    EXPECT_DOUBLE_EQ(normaliseOnce(twoPi + 1.0), 1.0);
    // Once only: two turns above stay one turn above.
    EXPECT_DOUBLE_EQ(normaliseOnce(2 * twoPi + 1.0), twoPi + 1.0);
    EXPECT_DOUBLE_EQ(normaliseRepeated(3 * twoPi + 1.0), 1.0);
    EXPECT_DOUBLE_EQ(normaliseRepeated(-2 * twoPi - 1.0), twoPi - 1.0);
}

// Worked examples of the refraction formula, degrees to 5 decimals.
TEST(Refraction, WindowAndValues)
{
    struct Case
    {
        double elevation, gain;
    };
    // Values on and just inside each limit show that the gain jumps instead of fading out: 0.05942
    // at 14.999 but 0 at 15, and 0.37748 at -4.999 but 0 at -5.
    const Case cases[] = {{0.0, 0.57057}, {10.0, 0.08823},   {14.999, 0.05942}, {15.0, 0.0},
                          {-5.0, 0.0},    {-4.999, 0.37748}, {-1.0, 0.86365},   {45.0, 0.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.elevation);
        EXPECT_NEAR(refraction(c.elevation), c.gain, 0.5e-5);
    }
}

class HorizonTest : public testing::Test
{
  protected:
    // A source at declination 0, seen from the equator at sea level; the hour angle is the
    // sidereal time since the right ascension is 0.
    AstronomyState sourceAt(double hourAngle, double parallax = 1e-12f)
    {
        AstronomyState state;
        state.localSiderealTime = hourAngle;
        state.rightAscension = 0.0;
        // South of the equator's zenith, so the meridian passage has a definite azimuth of 180.
        state.declination = toRadians(-30.0);
        // The default puts the source about 1e12 Earth radii away, where the parallax shift is
        // negligible; 0 would make that distance infinite.
        state.horizontalParallax = parallax;
        return state;
    }
};

TEST_F(HorizonTest, MeridianGivesSouthAndSidesFollowTheHourAngle)
{
    AstronomyState onMeridian = sourceAt(0.0);
    // 180 within the rounding of the pi/2 constant and the degree factor.
    EXPECT_NEAR(equatorialToHorizon(onMeridian, 0.0, 0).azimuth, 180.0, 2e-6);

    // This hour angle moves the azimuth only about 0.0001 degrees past south, so the bounds test
    // the side and not the size.
    AstronomyState west = sourceAt(1e-6);
    const double westAzimuth = equatorialToHorizon(west, 0.0, 0).azimuth;
    EXPECT_GT(westAzimuth, 180.0);
    EXPECT_LT(westAzimuth, 180.01);

    AstronomyState east = sourceAt(twoPi - 1e-6);
    const double eastAzimuth = equatorialToHorizon(east, 0.0, 0).azimuth;
    EXPECT_LT(eastAzimuth, 180.0);
    EXPECT_GT(eastAzimuth, 179.99);
}

TEST_F(HorizonTest, RadioSourceHasNoTopocentricShift)
{
    AstronomyState state = sourceAt(0.7);
    // The returned position is not needed; the shift shows in the topocentric fields written to
    // the state.
    equatorialToHorizon(state, 48.0, 100);
    EXPECT_NEAR(state.topocentricHourAngle, 0.7, 1e-11);
    EXPECT_NEAR(state.topocentricDeclination, toRadians(-30.0), 1e-11);
}

TEST_F(HorizonTest, ZenithAndPoleStayFinite)
{
    AstronomyState zenith = sourceAt(0.0);
    // Declination equal to latitude at hour angle 0 puts the source overhead, where the azimuth
    // has no meaning: it must be finite, but no value is expected.
    zenith.declination = toRadians(48.0);
    const HorizonPosition overhead = equatorialToHorizon(zenith, 48.0, 0);
    EXPECT_TRUE(std::isfinite(overhead.azimuth));
    EXPECT_NEAR(overhead.elevation, 90.0, 1e-3);

    AstronomyState pole = sourceAt(1.0);
    const HorizonPosition fromPole = equatorialToHorizon(pole, 90.0, 0);
    EXPECT_TRUE(std::isfinite(fromPole.azimuth));
    // From the pole the elevation equals the declination at any hour angle, and -30 lies outside
    // the refraction window.
    EXPECT_NEAR(fromPole.elevation, -30.0, 1e-3);
}

TEST(EclipticToEquatorial, SourcesOnTheEcliptic)
{
    // On the ecliptic at longitude 90 and 270 degrees the right ascension is 90 and 270.
    AstronomyState state;
    for (double longitude : {90.0, 270.0})
    {
        SCOPED_TRACE(longitude);
        state.eclipticLongitude = toRadians(longitude);
        eclipticToEquatorial(state);
        // toRadians(90) is not exactly pi/2, so its cosine is tiny but not 0 and this goes through
        // the arc tangent; the exact zero is tested separately below.
        EXPECT_NEAR(toDegrees(state.rightAscension), longitude, 1e-6);
        const double obliquity = toRadians(state.meanObliquity + state.nutationInObliquity);
        // The declination is plus the obliquity at 90 degrees and minus it at 270, hence the
        // absolute value.
        EXPECT_NEAR(std::fabs(state.declination), obliquity, 1e-12);
    }
}

TEST(EclipticToEquatorial, ZeroCosineOfLongitudeTakesTheLimit)
{
    EXPECT_EQ(rightAscensionOf(0.9, 0.0), halfPi);
    EXPECT_EQ(rightAscensionOf(-0.9, 0.0), twoPi - halfPi);
    EXPECT_EQ(rightAscensionOf(0.0, 0.0), 0.0);
    // The neighbours on both sides agree with the limit.
    EXPECT_NEAR(rightAscensionOf(0.9, 1e-12), halfPi, 1e-9);
    // Here the arc tangent is close to -pi/2 and only the added pi brings it to pi/2; without it
    // the result would be half a turn away.
    EXPECT_NEAR(rightAscensionOf(0.9, -1e-12), halfPi, 1e-9);
    EXPECT_NEAR(rightAscensionOf(-0.9, 1e-12), twoPi - halfPi, 1e-9);
    EXPECT_NEAR(rightAscensionOf(-0.9, -1e-12), twoPi - halfPi, 1e-9);
}

} // namespace
} // namespace astro
