// Cost of the astronomy steps of one tracking pass.
#include "astro/dx_geometry.h"
#include "astro/moon.h"
#include "astro/sources.h"
#include "astro/time_base.h"

#include <benchmark/benchmark.h>

namespace
{

// Longitude is in hours, east positive: 2 degrees east / 15 = 0.133 h.
const astro::Observer home{48.0, 2.0 / 15.0, 100};
// The last two fields give the same moment and must agree: 0.25 day * 24 = 6.0 h. The day number
// is that of 0h UT, hence the .5.
const astro::TimeOfDay instant{34333.5, 0.25, 6.0}; // 1994 January 1, 06:00 UT

void fullMoon(benchmark::State& run)
{
    astro::AstronomyState state;
    for (auto _ : run)
    {
        // Kept inside the timed loop because the horizon conversion depends on the sidereal time
        // in the state; the figure covers both steps.
        astro::updateSiderealTime(state, instant, home.longitudeHours);
        benchmark::DoNotOptimize(astro::computeMoonPosition(state, home, 1296));
    }
}
BENCHMARK(fullMoon);

// A pass without refresh request: sidereal time and horizon conversion only.
void fastUpdate(benchmark::State& run)
{
    // The full Moon position is computed once, outside the timing, so that the loop has a position
    // in the state to convert. Both refresh flags start false to keep the full computation out of
    // the loop.
    astro::AstronomyState state;
    astro::updateSiderealTime(state, instant, home.longitudeHours);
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

void catalogueSource(benchmark::State& run)
{
    // Unlike fastUpdate, nothing is prepared here: the loop starts from a zero state.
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

void dxGeometry(benchmark::State& run)
{
    astro::AstronomyState state;
    astro::updateSiderealTime(state, instant, home.longitudeHours);
    // The Moon's position is setup and is not timed; the loop measures the DX geometry alone.
    const astro::HorizonPosition moon = astro::computeMoonPosition(state, home, 1296);
    const astro::HomeStation station{home.latitude, home.longitudeHours, home.heightM, 1296};
    for (auto _ : run)
    {
        // The DX position is in degrees (40 north, 75 west), while the home longitude in the
        // station record is in hours.
        benchmark::DoNotOptimize(astro::updateDxGeometry(
            state, astro::SourceKind::Moon, moon.elevation, station, 40.0f, -75.0f, instant));
    }
}
BENCHMARK(dxGeometry);

} // namespace
