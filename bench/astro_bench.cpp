// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the astronomy steps of one tracking pass.
#include "astro/coordinates.h"
#include "astro/dx_geometry.h"
#include "astro/moon.h"
#include "astro/path_quantities.h"
#include "astro/precise.h"
#include "astro/sources.h"
#include "astro/time_base.h"
#include "base/number_format.h"
#include "bench/moon_series_by_hand.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <string>

namespace
{

// Times the astronomy steps with Google Benchmark for one fixed home station. Each benchmark sets
// up its state before the loop, so only the loop body is timed, and DoNotOptimize keeps the
// compiler from dropping results nobody reads. The two variants written out by hand first compare
// their results with the library's and skip with an error on a difference, so their times stand
// for equal work. The precise benchmarks move the instant from round to round, because their cost
// depends on what the model still has cached; the others keep it fixed.
const astro::Observer home{48.0, 2.0 / 15.0, 100};
// The last two values name the same moment, 0.25 of a day being 6 hours, so change them together.
const astro::TimeOfDay instant{34333.5, 0.25, 6.0}; // 1994 January 1, 06:00 UT

void fullMoon(benchmark::State& run)
{
    astro::AstronomyState state;
    for (auto _ : run)
    {
        // Renewed in every round, as a full refresh does; the horizon position follows from the
        // sidereal time left in state.
        astro::updateSiderealTime(state, instant, home.longitudeHours);
        benchmark::DoNotOptimize(astro::computeMoonPosition(state, home, 1296));
    }
}
BENCHMARK(fullMoon);

// The same full refresh with the series written out by hand: the yardstick for fullMoon.
void fullMoonByHand(benchmark::State& run)
{
    // Checked before the loop and so not timed. A negative result means no disagreement; an index
    // from 0 up skips the benchmark.
    if (bench::firstDisagreement(34333.5, 4 * 366, home.longitudeHours) >= 0)
    {
        run.SkipWithError("the series written out by hand gives other bits");
        return;
    }
    astro::AstronomyState state;
    for (auto _ : run)
    {
        astro::updateSiderealTime(state, instant, home.longitudeHours);
        // From here the steps hand their results on through state, so their order matters: series,
        // nutation, equatorial coordinates, horizon, path quantities.
        bench::moonSeriesByHand(state);
        astro::computeNutation(state);
        astro::eclipticToEquatorial(state);
        benchmark::DoNotOptimize(astro::equatorialToHorizon(state, home.latitude, home.heightM));
        astro::updatePathQuantities(state, 1296);
    }
}
BENCHMARK(fullMoonByHand);

// A pass without refresh request: sidereal time and horizon conversion only.
void fastUpdate(benchmark::State& run)
{
    astro::AstronomyState state;
    astro::updateSiderealTime(state, instant, home.longitudeHours);
    // Computed once before the loop, so that the rounds, with both refresh flags false, start from
    // a real Moon position and not from an empty state.
    astro::computeMoonPosition(state, home, 1296);
    bool moonRefresh = false;
    bool sunRefresh = false;
    for (auto _ : run)
    {
        benchmark::DoNotOptimize(astro::updateSourcePosition(
            state, astro::SourceKind::Moon, home, instant, moonRefresh, sunRefresh, 1296));
    }
}
BENCHMARK(fastUpdate);

void fullSun(benchmark::State& run)
{
    astro::AstronomyState state;
    for (auto _ : run)
    {
        astro::updateSiderealTime(state, instant, home.longitudeHours);
        benchmark::DoNotOptimize(astro::computeSunPosition(state, home));
    }
}
BENCHMARK(fullSun);

// No Moon or Sun is computed beforehand, unlike in fastUpdate: the source asked for is Cassiopeia
// A, and both refresh flags start false.
void catalogueSource(benchmark::State& run)
{
    astro::AstronomyState state;
    bool moonRefresh = false;
    bool sunRefresh = false;
    for (auto _ : run)
    {
        benchmark::DoNotOptimize(astro::updateSourcePosition(
            state, astro::SourceKind::CassiopeiaA, home, instant, moonRefresh, sunRefresh, 1296));
    }
}
BENCHMARK(catalogueSource);

// The Moon is computed once before the loop, so a round costs the DX geometry alone, without the
// text that dxGeometryWithCaptions adds.
void dxGeometry(benchmark::State& run)
{
    astro::AstronomyState state;
    astro::updateSiderealTime(state, instant, home.longitudeHours);
    const astro::HorizonPosition moon = astro::computeMoonPosition(state, home, 1296);
    const astro::HomeStation station{home.latitude, home.longitudeHours, home.heightM, 1296};
    for (auto _ : run)
    {
        benchmark::DoNotOptimize(astro::updateDxGeometry(
            state, astro::SourceKind::Moon, moon.elevation, station, 40.0f, -75.0f, instant));
    }
}
BENCHMARK(dxGeometry);

// The same geometry as the ephemeris tool's rows compute it: the path prepared once, the home
// station's horizon conversion taken from its Moon.
void dxGeometryAfterMoon(benchmark::State& run)
{
    astro::AstronomyState state;
    astro::updateSiderealTime(state, instant, home.longitudeHours);
    const astro::HorizonPosition moon = astro::computeMoonPosition(state, home, 1296);
    const astro::HomeStation station{home.latitude, home.longitudeHours, home.heightM, 1296};
    const astro::DxPath path = astro::prepareDxPath(station, 40.0f, -75.0f);
    for (auto _ : run)
    {
        // A fresh copy lets each round start from the state the home Moon left, whatever the call
        // writes into it. The copying is part of the measured time.
        astro::AstronomyState copy = state;
        benchmark::DoNotOptimize(astro::dxGeometryAfterMoon(copy, path, moon, instant));
    }
}
BENCHMARK(dxGeometryAfterMoon);

// The DX geometry with the five captions of the common window, as the ephemeris tool makes them.
struct Captions
{
    // dopplerDx and polarDx stay empty unless both stations see the Moon.
    std::string azimDx, elevDx, dopplerDx, polarDx, distance;
};

// Formats the library's result. dxByHand must use the same patterns for the same values, because
// dxGeometryByHand compares the two sets of strings.
Captions dxWithCaptions(astro::AstronomyState& state, double elevation,
                        const astro::HomeStation& station)
{
    const auto g = astro::updateDxGeometry(state, astro::SourceKind::Moon, elevation, station,
                                           40.0f, -75.0f, instant);
    Captions c;
    c.azimDx = base::formatPattern(g->dxPosition.azimuth, "##0.00");
    c.elevDx = base::formatPattern(g->dxPosition.elevation, "##0.00");
    if (g->bothSeeMoon)
    {
        c.dopplerDx = base::formatPattern(g->dxDopplerHz, "####0");
        c.polarDx = base::formatPattern(g->polarisationOffset, "##0.0");
    }
    c.distance = base::formatPattern(g->distanceKm, "####0");
    return c;
}

// The same arithmetic and captions written out in one function, without the result record.
Captions dxByHand(astro::AstronomyState& state, double elevation, const astro::HomeStation& station)
{
    const float dxLatitude = 40.0f;
    const float dxLongitude = -75.0f;
    const double frequency = station.frequencyMHz;
    astro::updateSiderealTime(state, instant, station.longitudeHours);
    const astro::HorizonPosition homePosition =
        astro::equatorialToHorizon(state, station.latitude, station.heightM);
    // Read now, because the DX station's horizon conversion below renews rotationDopplerFactor,
    // which is then read again for dxHalf.
    const float homeHalf = static_cast<float>(state.rotationDopplerFactor * frequency / 2.0);
    // Called only here, while the state still belongs to the home station; dopplerHz is used
    // further down as the home value.
    astro::updatePathQuantities(state, station.frequencyMHz);
    const double phiHome = astro::toRadians(station.latitude);
    const double lambdaHome = astro::toRadians(station.longitudeHours * 15.0);
    const float homePolarisation = astro::stationPolarisationAngle(
        station.latitude, homePosition.azimuth, homePosition.elevation);
    // Longitudes go in hours, 15 degrees each: -75 / 15 = -5 hours.
    const double dxLongitudeHours = dxLongitude / 15.0f;
    // equatorialToHorizon takes no longitude, so the DX station's reaches it only through this
    // sidereal time. From here on the state no longer describes the home station.
    astro::updateSiderealTime(state, instant, dxLongitudeHours);
    const astro::HorizonPosition dx =
        astro::equatorialToHorizon(state, dxLatitude, station.heightM);
    const float dxHalf = static_cast<float>(state.rotationDopplerFactor * frequency / 2.0);
    const double phiDx = astro::toRadians(dxLatitude);
    const double lambdaDx = astro::toRadians(dxLongitudeHours * 15.0);
    const float dxPolarisation =
        astro::stationPolarisationAngle(dxLatitude, dx.azimuth, dx.elevation);
    Captions c;
    c.azimDx = base::formatPattern(dx.azimuth, "##0.00");
    c.elevDx = base::formatPattern(dx.elevation, "##0.00");
    // Stands for bothSeeMoon. The home elevation is the caller's, not homePosition's, and a Moon
    // at exactly 0 degrees counts as seen.
    if (dx.elevation >= 0.0 && elevation >= 0.0)
    {
        // Replaces the home station's half of the rotation Doppler by the DX station's: with 100
        // Hz in all, a home half of 40 and a DX half of 55, the result is 115 Hz.
        c.dopplerDx =
            base::formatPattern(static_cast<float>(state.dopplerHz) + (dxHalf - homeHalf), "####0");
        c.polarDx = base::formatPattern(
            astro::foldPolarisationOffset(homePolarisation - dxPolarisation), "##0.0");
    }
    // Cosine of the angle between the two stations at the Earth's centre, by the spherical law of
    // cosines.
    const double cosC = std::cos(lambdaDx - lambdaHome) * std::cos(phiDx) * std::cos(phiHome) +
                        std::sin(phiDx) * std::sin(phiHome);
    // Radius times angle; the two unit conversions cancel apart from rounding. A quarter circle
    // gives 6368 * 1.5708, about 10003 km.
    c.distance = base::formatPattern(
        astro::toDegrees(astro::toRadians(6368.0) * astro::arcCosine(cosC)), "####0");
    return c;
}

void dxGeometryWithCaptions(benchmark::State& run)
{
    astro::AstronomyState state;
    astro::updateSiderealTime(state, instant, home.longitudeHours);
    const astro::HorizonPosition moon = astro::computeMoonPosition(state, home, 1296);
    const astro::HomeStation station{home.latitude, home.longitudeHours, home.heightM, 1296};
    for (auto _ : run)
        benchmark::DoNotOptimize(dxWithCaptions(state, moon.elevation, station));
}
BENCHMARK(dxGeometryWithCaptions);

void dxGeometryByHand(benchmark::State& run)
{
    astro::AstronomyState state;
    astro::updateSiderealTime(state, instant, home.longitudeHours);
    const astro::HorizonPosition moon = astro::computeMoonPosition(state, home, 1296);
    const astro::HomeStation station{home.latitude, home.longitudeHours, home.heightM, 1296};
    // Both forms write to the state they are given, so each gets its own copy of the same start.
    astro::AstronomyState copy = state;
    const Captions a = dxWithCaptions(copy, moon.elevation, station);
    copy = state;
    const Captions b = dxByHand(copy, moon.elevation, station);
    // Compares the captions, not the numbers behind them: a difference too small to change a
    // printed digit passes.
    if (a.azimDx != b.azimDx || a.elevDx != b.elevDx || a.dopplerDx != b.dopplerDx ||
        a.polarDx != b.polarDx || a.distance != b.distance)
    {
        run.SkipWithError("the geometry written out by hand gives other captions");
        return;
    }
    for (auto _ : run)
        benchmark::DoNotOptimize(dxByHand(state, moon.elevation, station));
}
BENCHMARK(dxGeometryByHand);

// The tracker's --precise values of a new second (the Moon, home and DX station): what a pass
// costs once a second; the hour's precession-nutation and Sun stay cached.
void preciseSecond(benchmark::State& run)
{
    const astro::HomeStation station{48.0, 2.0 / 15.0, 100, 1296};
    const auto dx = astro::precise::dxStation(station, 35.7f, 139.7f);
    astro::precise::Model model(astro::precise::Settings{});
    const std::int64_t hour = astro::secondsSince1900({2027, 1, 16, 14, 0, 0});
    std::int64_t second = 0;
    for (auto _ : run)
    {
        model.setInstant(hour + second);
        // Runs from 0 to 3599 and back to 0, so the instant never leaves the hour and the hour's
        // cached part stays valid.
        second = (second + 1) % 3600;
        benchmark::DoNotOptimize(
            astro::precise::sourceValues(model, astro::SourceKind::Moon, station, dx));
    }
}
BENCHMARK(preciseSecond);

// The same at the first second of each hour: the hour's part renewed too, the longest pass.
void preciseNewHour(benchmark::State& run)
{
    const astro::HomeStation station{48.0, 2.0 / 15.0, 100, 1296};
    const auto dx = astro::precise::dxStation(station, 35.7f, 139.7f);
    astro::precise::Model model(astro::precise::Settings{});
    std::int64_t hourStart = astro::secondsSince1900({2027, 1, 16, 0, 0, 0});
    for (auto _ : run)
    {
        model.setInstant(hourStart);
        // A whole hour further each round, so no round finds its hour's part already cached.
        hourStart += 3600;
        benchmark::DoNotOptimize(
            astro::precise::sourceValues(model, astro::SourceKind::Moon, station, dx));
    }
}
BENCHMARK(preciseNewHour);

} // namespace
