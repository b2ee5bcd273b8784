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

// Checks source positions against worked examples and checks when a full computation is repeated
// or skipped. The position tests call updateSiderealTime on a fresh AstronomyState before the
// compute function, which reads the time arguments left there; tests that go through
// updateSourcePosition leave that step to it. The RefreshTest cases instead run several passes on
// one state and one pair of request flags, so the order of their passes matters. Tolerances on the
// printed examples are half a unit of the last decimal given.
const TimeOfDay january1994{34333.5, 0.0, 0.0}; // 1994 January 1, 0h UT
const TimeOfDay january1994Noon{34333.5, 0.5, 12.0};

// Worked example: the Sun at 1994 January 1, 0h UT.
TEST(SunPosition, January1994)
{
    AstronomyState state;
    updateSiderealTime(state, january1994, paris.longitudeHours);
    computeSunPosition(state, paris);
    EXPECT_NEAR(toDegrees(state.eclipticLongitude), 280.3356, 0.5e-4);
    EXPECT_NEAR(sunDistanceAu(state), 0.983302, 0.5e-6);
    EXPECT_NEAR(toDegrees(state.rightAscension), 281.2424, 0.5e-4);
    EXPECT_NEAR(toDegrees(state.declination), -23.0362, 0.5e-4);
    EXPECT_NEAR(state.orbitEccentricity, 0.01671164, 0.5e-8);
    // Compared without toDegrees, as this field is held in degrees while the angles above are in
    // radians. 0.004407 degrees is about 16 arcseconds, far more than the 0.00005 allowed on the
    // longitude, so a longitude without nutation would fail too.
    EXPECT_NEAR(state.nutationInLongitude, 0.004407, 0.5e-6);
}

// Worked example: the Sun at noon the same day from 48 N 2 E 100 m.
TEST(SunPosition, NoonFromParis)
{
    AstronomyState state;
    updateSiderealTime(state, january1994Noon, paris.longitudeHours);
    const HorizonPosition sun = computeSunPosition(state, paris);
    // Azimuth counts from north through east, so 181.083 is just past south: at 2 E the Sun
    // crosses the meridian a few minutes before 12h UT. The elevation is then close to 90 - 48 -
    // 23 = 19 degrees.
    EXPECT_NEAR(sun.azimuth, 181.083, 0.5e-3);
    EXPECT_NEAR(sun.elevation, 18.995, 0.5e-3);
}

// Worked example: the seven catalogue sources precessed to 1994 January 1, 0h UT.
TEST(CatalogueSources, PrecessedTo1994)
{
    struct Case
    {
        SourceKind kind;
        double rightAscension, declination;
    };
    const Case cases[] = {
        {SourceKind::CassiopeiaA, 350.7457, 58.7747},
        {SourceKind::SagittariusA, 266.4486, -28.9515},
        {SourceKind::CygnusA, 299.8809, 40.7039},
        {SourceKind::Omega17, 275.1343, -16.1474},
        {SourceKind::TaurusA, 83.6617, 22.0132},
        {SourceKind::PictorA, 79.8157, -45.7721},
        {SourceKind::ColdSky, 143.1886, 39.8057},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(sourceName(c.kind));
        // A new state for each source, so that no value of the previous one can make a case pass.
        AstronomyState state;
        updateSiderealTime(state, january1994, paris.longitudeHours);
        computeCatalogueSource(state, c.kind, paris);
        EXPECT_NEAR(toDegrees(state.rightAscension), c.rightAscension, 0.5e-4);
        EXPECT_NEAR(toDegrees(state.declination), c.declination, 0.5e-4);
        // The f suffix matters: 1e-12 in double is a different number from 1e-12f, and this
        // comparison is exact.
        EXPECT_EQ(state.horizontalParallax, 1e-12f);
    }
}

// Worked example: Cassiopeia-A from 48 N 2 E 100 m at 1994 January 1, 0h UT.
TEST(CatalogueSources, CassiopeiaAFromParis)
{
    AstronomyState state;
    bool moonRefresh = false;
    bool sunRefresh = false;
    // Both requests are false and the position still has to come out complete, since a catalogue
    // source does not wait for one.
    const HorizonPosition p = updateSourcePosition(state, SourceKind::CassiopeiaA, paris,
                                                   january1994, moonRefresh, sunRefresh, 144);
    EXPECT_NEAR(p.azimuth, 326.007, 0.5e-3);
    EXPECT_NEAR(p.elevation, 30.491, 0.5e-3);
}

// Worked examples of Newton's method on Kepler's equation.
TEST(SolveKepler, Cases)
{
    struct Case
    {
        double meanAnomaly, eccentricity, eccentricAnomaly, trueAnomaly, tolerance;
    };
    // The first row can be checked by hand: sin 1.014179 is 0.84905, times 0.0167 is 0.014179, and
    // 1.014179 - 0.014179 gives back M = 1. With e = 0 both anomalies equal M but keep different
    // ranges: M = -1 gives E = 5.2832 and a true anomaly of -1.
    const Case cases[] = {
        {1.0, 0.0167f, 1.014179, 1.028422, 0.5e-6},
        {1.0, 0.0, 1.0, 1.0, 1e-15},
        {4.0, 0.0, 4.0, 4.0 - 2.0 * std::acos(-1.0), 1e-12}, // e = 0, M0 > pi: M0 - 2 pi
        {1.0 + twoPi, 0.0, 1.0, 1.0, 1e-9},                  // reduced into 0 ... 2 pi first
        {-1.0, 0.0, twoPi - 1.0, -1.0, 1e-9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "M " << c.meanAnomaly << " e " << c.eccentricity);
        AstronomyState state;
        state.sunMeanAnomaly = c.meanAnomaly;
        state.orbitEccentricity = c.eccentricity;
        solveKepler(state);
        EXPECT_NEAR(state.eccentricAnomaly, c.eccentricAnomaly, c.tolerance);
        EXPECT_NEAR(state.trueAnomaly, c.trueAnomaly, c.tolerance);
    }
}

// GoogleTest builds a new fixture for each test, so each one starts with both requests set and an
// unused state, and then carries them from pass to pass.
class RefreshTest : public testing::Test
{
  protected:
    AstronomyState state;
    bool moonRefresh = true;
    bool sunRefresh = true;

    // The flags go in by reference, so a pass changes what the next one sees. The 1296 must equal
    // the frequency of the reference computation below, or the Doppler and loss comparisons fail.
    HorizonPosition pass(SourceKind kind, const TimeOfDay& time)
    {
        return updateSourcePosition(state, kind, paris, time, moonRefresh, sunRefresh, 1296);
    }
};

TEST_F(RefreshTest, MoonFullOnRequestThenFastUpdate)
{
    const HorizonPosition first = pass(SourceKind::Moon, january1994);
    EXPECT_FALSE(moonRefresh);
    EXPECT_TRUE(sunRefresh); // a request for another source stays set
    const std::int32_t doppler = state.dopplerHz;
    const float rotation = state.rotationDopplerFactor;
    const double rightAscension = state.rightAscension;

    // An hour later without a request: new sidereal time, same geocentric position, and the
    // Doppler and loss are kept.
    const TimeOfDay later{34333.5, 1.0 / 24.0, 1.0};
    const HorizonPosition fast = pass(SourceKind::Moon, later);
    EXPECT_EQ(state.rightAscension, rightAscension);
    EXPECT_EQ(state.dopplerHz, doppler);
    // This factor does change in a fast update, which tells it from a pass that did nothing at
    // all.
    EXPECT_NE(state.rotationDopplerFactor, rotation);
    EXPECT_NE(fast.azimuth, first.azimuth);

    // An independent full computation for the later instant, on a state of its own.
    AstronomyState reference;
    updateSiderealTime(reference, later, paris.longitudeHours);
    computeMoonPosition(reference, paris, 1296);
    // Makes sure the Moon has moved within the hour; otherwise the equalities after the second
    // request could hold without any new computation.
    EXPECT_NE(reference.rightAscension, rightAscension);

    moonRefresh = true;
    const HorizonPosition full = pass(SourceKind::Moon, later);
    // Exact equality is meant: the same arithmetic on the same instant must give the same bits,
    // whatever the earlier passes left in the state.
    EXPECT_EQ(full.azimuth, equatorialToHorizon(reference, paris.latitude, paris.heightM).azimuth);
    EXPECT_EQ(state.rightAscension, reference.rightAscension);
    EXPECT_EQ(state.dopplerHz, reference.dopplerHz);
    EXPECT_NE(state.dopplerHz, doppler);
    EXPECT_EQ(state.extraPathLoss, reference.extraPathLoss);
}

TEST_F(RefreshTest, SunFullOnRequestThenFastUpdate)
{
    pass(SourceKind::Sun, january1994);
    EXPECT_FALSE(sunRefresh);
    EXPECT_TRUE(moonRefresh);
    const double rightAscension = state.rightAscension;
    const HorizonPosition noon = pass(SourceKind::Sun, january1994Noon);
    EXPECT_EQ(state.rightAscension, rightAscension);
    // Twelve hours of Earth rotation on the midnight position: south, but not the fresh noon
    // value of 181.083, since the Sun has moved half a degree meanwhile.
    EXPECT_NEAR(noon.azimuth, 181.083, 1.0);
    // The lower bound catches an unrequested full computation, which would land on 181.083.
    EXPECT_GT(std::fabs(noon.azimuth - 181.083), 0.1);
    EXPECT_EQ(state.dopplerHz, 0);
    EXPECT_EQ(state.extraPathLoss, 0.0f);
}

// With both flags set from the start, neither may be cleared, yet the position is the precessed
// one of the table above.
TEST_F(RefreshTest, CatalogueSourceLeavesBothRequests)
{
    pass(SourceKind::TaurusA, january1994);
    EXPECT_TRUE(moonRefresh);
    EXPECT_TRUE(sunRefresh);
    EXPECT_NEAR(toDegrees(state.rightAscension), 83.6617, 0.5e-4);
}

TEST(SourceNames, MenuCaptions)
{
    const char* names[] = {"Moon",    "Sun",      "Cassiopeia-A", "Sagittarius-A", "Cygnus-A",
                           "Omega17", "Taurus-A", "Pictor-A",     "Cold Sky"};
    // Ties the captions to the numeric values 0 ... 8 of SourceKind; reordering the enumerators
    // breaks this test.
    for (std::int16_t i = 0; i <= 8; ++i)
        EXPECT_STREQ(sourceName(static_cast<SourceKind>(i)), names[i]);
}

} // namespace
} // namespace astro
