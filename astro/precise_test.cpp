// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/precise.h"
#include "astro/utc_time.h"

#include <cmath>
#include <gtest/gtest.h>

namespace astro::precise
{
namespace
{

TEST(DeltaT, TableEndsAndExtrapolation)
{
    struct Case
    {
        double year, seconds;
    };
    const Case cases[] = {
        {1970.0, 40.18},         // first entry
        {1960.0, 40.18 - 10.36}, // before it: the slope of 1970 ... 1980
        {1987.5, 55.60},         // halfway between 1985 and 1990
        {2024.5, 69.16},         // halfway between 2024 and 2025
        {2025.0, 69.14},         // last entry
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.year);
        ASSERT_TRUE(deltaTSeconds(c.year).has_value());
        EXPECT_NEAR(*deltaTSeconds(c.year), c.seconds, 1e-9);
    }
    // Past the last observed value nothing is extrapolated: UT1 = UTC, whose difference stays
    // under 0.9 s by definition.
    for (double year : {2025.001, 2030.0, 2040.0})
        EXPECT_FALSE(deltaTSeconds(year).has_value()) << year;
    struct Instant
    {
        UtcTime utc;
        double ttMinusUt1;
    };
    const Instant instants[] = {{{2024, 7, 2, 0, 0, 0}, 69.16},
                                {{2031, 3, 1, 12, 0, 0}, 32.184 + 37.0},
                                {{2040, 1, 1, 0, 0, 0}, 32.184 + 37.0}};
    for (const Instant& i : instants)
    {
        SCOPED_TRACE(i.utc.year);
        Model model{Settings{}};
        model.setInstant(secondsSince1900(i.utc));
        EXPECT_NEAR(model.deltaT(), i.ttMinusUt1, 1e-9);
        // --delta-t still overrides.
        Model given{Settings{12.5, 1013.25, 10.0}};
        given.setInstant(secondsSince1900(i.utc));
        EXPECT_EQ(given.deltaT(), 12.5);
    }
    EXPECT_DOUBLE_EQ(decimalYear(secondsSince1900({2024, 1, 1, 0, 0, 0})), 2024.0);
    EXPECT_DOUBLE_EQ(decimalYear(secondsSince1900({2024, 7, 2, 0, 0, 0})), 2024.5); // 182 of 366
}

TEST(Refraction, DefinedAtEveryElevation)
{
    EXPECT_NEAR(refractionDegrees(90.0, 1010.0, 10.0), 0.0, 1e-6);
    // 28.98' + 0.0019' at the geometric horizon, 1010 hPa and 10 degC.
    EXPECT_NEAR(refractionDegrees(0.0, 1010.0, 10.0), 28.982 / 60.0, 1e-4);
    EXPECT_NEAR(refractionDegrees(45.0, 1010.0, 10.0), 1.0146 / 60.0, 0.001 / 60.0);
    // 38.8' down at the apparent horizon's limit, 1 degree below the geometric horizon; none
    // below it: no ray from there reaches the station.
    EXPECT_NEAR(refractionDegrees(-1.0, 1010.0, 10.0), 0.647, 0.001);
    EXPECT_NEAR(refractionDegrees(-0.999999, 1010.0, 10.0), refractionDegrees(-1.0, 1010.0, 10.0),
                1e-6);
    for (double below : {-1.000001, -1.5, -2.0, -30.0, -90.0})
        EXPECT_EQ(refractionDegrees(below, 1010.0, 10.0), 0.0) << below;
    // Pressure and temperature scale it; no air, no refraction.
    EXPECT_NEAR(refractionDegrees(5.0, 2020.0, 10.0), 2.0 * refractionDegrees(5.0, 1010.0, 10.0),
                1e-12);
    EXPECT_NEAR(refractionDegrees(5.0, 1010.0, 40.0) / refractionDegrees(5.0, 1010.0, 10.0),
                283.0 / 313.0, 1e-12);
    EXPECT_EQ(refractionDegrees(5.0, 0.0, 10.0), 0.0);
    for (double e = -1.0; e < 90.0; e += 0.25)
    {
        EXPECT_GT(refractionDegrees(e, 1010.0, 10.0), refractionDegrees(e + 0.25, 1010.0, 10.0))
            << e;
    }
}

// Reference values computed once with the Swiss Ephemeris 2.10 (Debian's libswe with its Moon
// file semo_18.se1, from JPL's DE431), topocentric, its own delta T given to both: the Moon's
// true (unrefracted) azimuth and elevation, topocentric distance and its rate of change, and
// the geocentric apparent right ascension and declination of date.
struct Reference
{
    UtcTime utc;
    double longitude, latitude, heightM;
    double deltaT;
    double azimuth, elevation, distanceKm, rangeRateMps;
    double rightAscension, declination;
};
const Reference references[] = {
    {{1994, 1, 2, 5, 0, 0},
     2.0,
     48.0,
     100,
     59.9883,
     212.638534,
     41.624550,
     369199.658,
     105.3200,
     155.033809,
     4.831830},
    {{1999, 8, 11, 11, 0, 0},
     2.0,
     48.0,
     100,
     63.7018,
     154.882336,
     55.149206,
     368052.718,
     -26.9501,
     140.863488,
     15.817303},
    {{2005, 3, 20, 18, 30, 0},
     -75.0,
     40.0,
     50,
     64.7135,
     61.669998,
     3.928839,
     404007.264,
     -311.2875,
     126.150448,
     24.602349},
    {{2012, 6, 4, 3, 15, 0},
     139.7,
     35.7,
     40,
     66.7254,
     43.920098,
     -71.659940,
     364848.138,
     -66.2561,
     247.624721,
     -21.454341},
    {{2019, 11, 23, 22, 45, 0},
     18.4,
     -33.9,
     20,
     69.3529,
     131.262162,
     -38.462322,
     370844.358,
     -215.4642,
     205.572381,
     -5.291465},
    {{2024, 4, 8, 18, 0, 0},
     -97.0,
     30.0,
     200,
     69.0743,
     161.876561,
     66.435729,
     353923.199,
     -30.1581,
     17.577223,
     7.814867},
    {{2027, 1, 15, 17, 0, 0},
     2.3125,
     48.8542,
     0,
     68.8000,
     167.126196,
     53.465545,
     377891.015,
     -107.8096,
     19.968713,
     13.455767},
    {{2031, 10, 1, 6, 0, 0},
     -149.9,
     61.2,
     30,
     69.6999,
     111.478555,
     19.685320,
     373097.222,
     -146.4379,
     11.537723,
     8.231724},
};

// Pointing within 0.005 degrees, own-echo Doppler within 5 Hz at 1296 MHz and 40 Hz at
// 10368 MHz (two-way: 2 f / c times the range rate). The agreement seen is 0.001 degrees,
// 3.8 Hz at 1296 MHz and 35 km in distance.
TEST(PreciseMoon, AgreesWithAnIndependentEphemeris)
{
    for (const Reference& r : references)
    {
        SCOPED_TRACE(formatUtc(r.utc));
        Model model({r.deltaT, 0.0, 10.0});
        model.setInstant(secondsSince1900(r.utc));
        const Topocentric t =
            model.topocentric(astro::SourceKind::Moon, {r.latitude, r.longitude, r.heightM});
        const double cosEl = std::cos(r.elevation * M_PI / 180.0);
        const double azimuthError = std::remainder(t.azimuth - r.azimuth, 360.0) * cosEl;
        EXPECT_NEAR(azimuthError, 0.0, 0.005);
        EXPECT_NEAR(t.elevation, r.elevation, 0.005);
        // The series' distance is good to some 40 km: under 0.005 dB of path loss.
        EXPECT_NEAR(t.distanceKm, r.distanceKm, 50.0);
        const double dopplerError1296 =
            2.0 * 1296e6 / 299792458.0 * (t.rangeRateMps - r.rangeRateMps);
        EXPECT_NEAR(dopplerError1296, 0.0, 5.0);
        EXPECT_NEAR(dopplerError1296 * 10368.0 / 1296.0, 0.0, 40.0);

        const Geocentric g = model.geocentric(astro::SourceKind::Moon);
        const double cosDec = std::cos(r.declination * M_PI / 180.0);
        EXPECT_NEAR(std::remainder(g.rightAscension - r.rightAscension, 360.0) * cosDec, 0.0,
                    0.005);
        EXPECT_NEAR(g.declination, r.declination, 0.005);
    }
}

// The rotation part of the range rate is the station's velocity toward the Moon: zero at the
// poles, largest for a source on the horizon at the equator (465 m/s east or west).
TEST(PreciseMoon, RotationTermFollowsTheStation)
{
    Model model({69.0, 0.0, 10.0});
    model.setInstant(secondsSince1900({2027, 1, 15, 17, 0, 0}));
    EXPECT_NEAR(model.topocentric(astro::SourceKind::Moon, {90.0, 0.0, 0.0}).rotationRangeRateMps,
                0.0, 1e-6);
    for (double longitude = -180.0; longitude < 180.0; longitude += 15.0)
    {
        const Topocentric t = model.topocentric(astro::SourceKind::Moon, {0.0, longitude, 0.0});
        EXPECT_LE(std::fabs(t.rotationRangeRateMps), 465.2) << longitude;
        if (t.elevation > -1.0 && t.elevation < 1.0)
        {
            // Rising Moon (east): the station moves toward it, the distance shrinks.
            EXPECT_GT(std::fabs(t.rotationRangeRateMps), 400.0) << longitude;
        }
    }
}

TEST(PreciseSources, SunAndRadioSources)
{
    Model model({69.0, 0.0, 10.0});
    // 2024 March 20, 03:06 UTC: the equinox, the Sun at right ascension 0 and declination 0.
    model.setInstant(secondsSince1900({2024, 3, 20, 3, 6, 0}));
    const Geocentric sun = model.geocentric(astro::SourceKind::Sun);
    EXPECT_NEAR(std::remainder(sun.rightAscension, 360.0), 0.0, 0.01);
    EXPECT_NEAR(sun.declination, 0.0, 0.005);
    EXPECT_NEAR(std::remainder(sun.eclipticLongitude, 360.0), 0.0, 0.01);
    EXPECT_NEAR(sun.distanceKm, 149.0e6, 0.05e6);

    // Cassiopeia A at its catalogue place 23h 21m +58.5333 (1950.0), precessed by the annual
    // rates (3.075 + 1.336 sin ra tan dec s, 20.04" cos ra) over 1950 ... 2024: 351.09 +58.94.
    const Geocentric cas = model.geocentric(astro::SourceKind::CassiopeiaA);
    EXPECT_NEAR(cas.rightAscension, 351.09, 0.03);
    EXPECT_NEAR(cas.declination, 58.94, 0.03);
    EXPECT_EQ(cas.distanceKm, 0.0);
}

// The values a station is shown: the DX path's only for the Moon with a DX station, its Doppler
// and polarisation offset only while both stations see the Moon; a DX station at the home
// station hears the own echo.
TEST(PreciseValues, DxPathAndItsEdges)
{
    const astro::HomeStation home{48.0, 2.0 / 15.0, 100, 1296};
    Model model(Settings{});
    // 2027 January 16, 14:00 UTC: the Moon at 30 degrees at home, up in Japan, down in the
    // eastern United States.
    model.setInstant(UtcTime{2027, 1, 16, 14, 0, 0});
    const Station here = dxStation(home, 48.0f, 2.0f);
    const SourceValues same = sourceValues(model, astro::SourceKind::Moon, home, here);
    ASSERT_TRUE(same.dx && same.dx->dopplerHz && same.dx->polarisationOffset);
    EXPECT_NEAR(*same.dx->dopplerHz, same.ownEchoDopplerHz, 1e-6);
    EXPECT_EQ(*same.dx->polarisationOffset, 0.0f);
    EXPECT_EQ(same.dx->stationDistanceKm, 0.0);
    EXPECT_NEAR(same.ownEchoDopplerHz, 2839.0, 0.5);

    const SourceValues japan =
        sourceValues(model, astro::SourceKind::Moon, home, dxStation(home, 35.7f, 139.7f));
    ASSERT_TRUE(japan.dx && japan.dx->dopplerHz);
    EXPECT_NEAR(japan.dx->moon.elevation, 22.04, 0.005);
    EXPECT_NEAR(japan.dx->stationDistanceKm, 9805.0, 0.5);
    EXPECT_EQ(japan.home.azimuth, same.home.azimuth) << "the home values do not hang on the DX";

    const SourceValues america =
        sourceValues(model, astro::SourceKind::Moon, home, dxStation(home, 40.0f, -75.0f));
    ASSERT_TRUE(america.dx);
    EXPECT_LT(america.dx->moon.elevation, 0.0);
    EXPECT_FALSE(america.dx->dopplerHz);
    EXPECT_FALSE(america.dx->polarisationOffset);
    EXPECT_NEAR(america.dx->stationDistanceKm, 5963.0, 0.5);

    // The Moon down at home: nothing of the path either, wherever the DX station is.
    model.setInstant(UtcTime{2027, 1, 16, 2, 0, 0});
    const SourceValues down =
        sourceValues(model, astro::SourceKind::Moon, home, dxStation(home, 35.7f, 139.7f));
    ASSERT_LT(down.home.elevation, 0.0);
    ASSERT_TRUE(down.dx);
    EXPECT_FALSE(down.dx->dopplerHz);

    // Another source: its place and times only.
    const SourceValues sun = sourceValues(model, astro::SourceKind::Sun, home, here);
    EXPECT_FALSE(sun.dx);
    EXPECT_EQ(sun.ownEchoDopplerHz, 0.0);
    EXPECT_EQ(sun.pathLossDb, 0.0);
    EXPECT_NEAR(std::remainder(sun.localSiderealTime - sun.greenwichSiderealTime - 2.0, 360.0), 0.0,
                1e-9);
    EXPECT_NEAR(std::remainder(sun.greenwichHourAngle + sun.geocentric.rightAscension -
                                   sun.greenwichSiderealTime,
                               360.0),
                0.0, 1e-9);
}

} // namespace
} // namespace astro::precise
