// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/coordinates.h"
#include "astro/path_quantities.h"
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/test_support.h"

#include <cmath>
#include <gtest/gtest.h>

namespace ephem
{
namespace
{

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

// The rows of both modes: the same quantities, the design's to the digit without --precise.
TEST(EphemerisSample, DesignModeIsTheTrackingProgramsNumbers)
{
    PlanSettings settings;
    settings.home = home;
    settings.dx = dx;
    Ephemeris ephemeris(settings);
    const astro::UtcTime t{1994, 1, 2, 5, 0, 0};
    const Sample s = ephemeris.sample(t);
    const Instant i = computeInstant(home, astro::SourceKind::Moon, dx, t);
    EXPECT_EQ(s.azimuth, i.home.azimuth);
    EXPECT_EQ(s.elevation, i.home.elevation);
    EXPECT_EQ(s.dopplerHz, i.state.dopplerHz);
    EXPECT_EQ(s.extraPathLoss, static_cast<double>(i.state.extraPathLoss));
    EXPECT_EQ(s.declination, astro::toDegrees(i.state.declination));
    EXPECT_EQ(s.azimuthCaption, "212.65");
    ASSERT_TRUE(s.dx.has_value());
    EXPECT_EQ(s.dx->captions.dopplerDx, "1040");
    EXPECT_EQ(*s.dx->dopplerHz, static_cast<double>(i.dx->dxDopplerHz));
    EXPECT_TRUE(s.dx->bothUp);
    // The design's elevations for the rise and set search are the rows' own.
    EXPECT_EQ(ephemeris.moonElevation(false, astro::secondsSince1900(t)), s.elevation);
    EXPECT_EQ(ephemeris.moonElevation(true, astro::secondsSince1900(t)), s.dx->elevation);

    // The planner's quantities. Greenwich hour angle = local sidereal time - longitude - RA.
    EXPECT_NEAR(s.greenwichHourAngle,
                std::fmod(s.localSiderealTime - 2.0 - s.rightAscension + 720.0, 360.0), 1e-9);
    EXPECT_NEAR(s.distanceKm, astro::moonDistanceKm(i.state), 1e-9);
    EXPECT_NEAR(s.pathLossDb, moonPathLossDb(s.distanceKm, 1296), 1e-12);
    // Five days after the full Moon of 1993 December 28; ERFA's Sun and Moon as the check.
    settings.precise = true;
    const Sample precise = Ephemeris(settings).sample(t);
    EXPECT_NEAR(s.sunMoonAngle, precise.sunMoonAngle, 0.05);
    EXPECT_NEAR(s.illuminatedFraction, precise.illuminatedFraction, 0.002);
    EXPECT_NEAR(s.illuminatedFraction, 0.80, 0.01);
    settings.precise = false;

    settings.minElevation = 35.0; // the DX station has the Moon at 29.76 degrees
    EXPECT_FALSE(Ephemeris(settings).sample(t).dx->bothUp);
}

// The Moon's rows, computed with the stations prepared once, are the tracking program's first
// pass at each instant to the bit, with DX stations that see the Moon and that do not.
TEST(EphemerisSample, MoonRowsAreTheFirstPassOfEachInstant)
{
    for (const DxStation& station : {dx, DxStation{-48.0f, -178.0f}})
    {
        PlanSettings settings;
        settings.home = home;
        settings.dx = station;
        Ephemeris ephemeris(settings);
        const std::int64_t start = astro::secondsSince1900({1994, 1, 1, 0, 0, 0});
        for (std::int64_t t = start; t < start + 3 * 86400; t += 1020)
        {
            const astro::UtcTime utc = astro::fromSecondsSince1900(t);
            SCOPED_TRACE(astro::formatUtc(utc));
            const Sample s = ephemeris.sample(utc);
            const Instant i = computeInstant(home, astro::SourceKind::Moon, station, utc);
            EXPECT_EQ(s.localSiderealTime, astro::toDegrees(i.state.localSiderealTime));
            EXPECT_EQ(s.eclipticLongitude, astro::toDegrees(i.state.eclipticLongitude));
            EXPECT_EQ(s.horizontalParallax, astro::toDegrees(i.state.horizontalParallax));
            EXPECT_EQ(s.rightAscension, astro::toDegrees(i.state.rightAscension));
            EXPECT_EQ(s.declination, astro::toDegrees(i.state.declination));
            EXPECT_EQ(s.azimuth, i.home.azimuth);
            EXPECT_EQ(s.elevation, i.home.elevation);
            EXPECT_EQ(s.rotationDopplerFactor, static_cast<double>(i.state.rotationDopplerFactor));
            EXPECT_EQ(s.dopplerHz, i.state.dopplerHz);
            EXPECT_EQ(s.extraPathLoss, static_cast<double>(i.state.extraPathLoss));
            EXPECT_EQ(s.distanceKm, astro::moonDistanceKm(i.state));
            EXPECT_EQ(s.azimuthCaption, i.sourceAzimuthCaption);
            EXPECT_EQ(s.elevationCaption, i.sourceElevationCaption);
            ASSERT_TRUE(s.path && i.path && s.dx && i.dx && i.dxCaptions);
            EXPECT_EQ(s.path->freqDoppler, i.path->freqDoppler);
            EXPECT_EQ(s.path->extraLoss, i.path->extraLoss);
            EXPECT_EQ(s.dx->azimuth, i.dx->dxPosition.azimuth);
            EXPECT_EQ(s.dx->elevation, i.dx->dxPosition.elevation);
            EXPECT_EQ(s.dx->dopplerHz.has_value(), i.dx->bothSeeMoon);
            if (i.dx->bothSeeMoon)
            {
                EXPECT_EQ(*s.dx->dopplerHz, static_cast<double>(i.dx->dxDopplerHz));
                EXPECT_EQ(*s.dx->polarisationOffset, static_cast<double>(i.dx->polarisationOffset));
            }
            EXPECT_EQ(s.dx->stationDistanceKm, i.dx->distanceKm);
            EXPECT_EQ(s.dx->captions.azimDx, i.dxCaptions->azimDx);
            EXPECT_EQ(s.dx->captions.elevDx, i.dxCaptions->elevDx);
            EXPECT_EQ(s.dx->captions.dopplerDx, i.dxCaptions->dopplerDx);
            EXPECT_EQ(s.dx->captions.polarDx, i.dxCaptions->polarDx);
            EXPECT_EQ(s.dx->captions.distance, i.dxCaptions->distance);
            // The rise and set search sees the rows' elevations.
            EXPECT_EQ(ephemeris.moonElevation(false, t), s.elevation);
            EXPECT_EQ(ephemeris.moonElevation(true, t), s.dx->elevation);
        }
    }
}

TEST(EphemerisSample, OtherSourcesHaveNoDxValues)
{
    PlanSettings settings;
    settings.home = home;
    settings.dx = dx;
    settings.source = astro::SourceKind::Sun;
    for (const bool precise : {false, true})
    {
        SCOPED_TRACE(precise ? "precise" : "design");
        settings.precise = precise;
        const Sample s = Ephemeris(settings).sample({1994, 1, 1, 12, 0, 0});
        EXPECT_FALSE(s.dx.has_value());
        EXPECT_FALSE(s.path.has_value());
        EXPECT_NEAR(s.distanceKm, 147.1e6, 0.1e6); // near perihelion
    }
}

// Radar equation, worked by hand: 144 MHz, 384400 km, sigma = 0.065 pi 1737.4^2 km^2.
TEST(PathLoss, RadarEquationWithTheMoonsReflectivity)
{
    EXPECT_NEAR(moonPathLossDb(384400.0, 144.0), 252.10, 0.01);
    // 20 dB per decade of frequency, 40 dB per decade of distance.
    EXPECT_NEAR(moonPathLossDb(384400.0, 1440.0) - moonPathLossDb(384400.0, 144.0), 20.0, 1e-9);
    EXPECT_NEAR(moonPathLossDb(406000.0, 144.0) - moonPathLossDb(357000.0, 144.0),
                40.0 * std::log10(406000.0 / 357000.0), 1e-9);
}

} // namespace
} // namespace ephem
