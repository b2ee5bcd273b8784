// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/elevation_events.h"
#include "astro/sources.h"
#include "astro/utc_time.h"

#include <cmath>
#include <gtest/gtest.h>

namespace astro
{
namespace
{

// Checks the search for the next rise and set against a sine whose crossings are known, and the
// Moon's elevation against the tracker's own pass. The sine is tied to t0, so expected times are
// plain offsets from it. The cases vary the start, the limit and the number of instants asked.
const std::int64_t t0 = secondsSince1900({2027, 1, 15, 0, 0, 0});
constexpr double day = 86400.0;

// An elevation that rises through 0 at t0 + 6 h and sets at t0 + 18 h, every day.
double daily(std::int64_t t)
{
    // The quarter-day shift puts the minimum of -30 at t0 and makes the sine 0 at t0 + 21600.
    return 30.0 * std::sin(2.0 * 3.141592653589793 * (static_cast<double>(t - t0) / day - 0.25));
}

TEST(NextRiseAndSet, FirstOfEachAfterTheStart)
{
    struct Case
    {
        const char* what;
        std::int64_t from;
        std::int64_t rise, set;
    };
    const Case cases[] = {
        {"down: the rise comes first", t0, t0 + 21600, t0 + 64800},
        {"up: the set comes first", t0 + 43200, t0 + 108000, t0 + 64800},
        {"a grid instant on neither", t0 + 1, t0 + 21600, t0 + 64800},
        {"at a rise: the next one", t0 + 21600, t0 + 108000, t0 + 64800},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two days from any start hold at least one rise and one set.
        const NextRiseAndSet next = findNextRiseAndSet(daily, c.from, c.from + 2 * 86400, 0.0);
        ASSERT_TRUE(next.rise);
        ASSERT_TRUE(next.set);
        EXPECT_NEAR(static_cast<double>(next.rise->seconds), static_cast<double>(c.rise), 1.0);
        // The one-second tolerance matters here: at t0 + 64800 the sine is not yet below 0, so the
        // set is reported at t0 + 64801.
        EXPECT_NEAR(static_cast<double>(next.set->seconds), static_cast<double>(c.set), 1.0);
        EXPECT_EQ(next.rise->kind, EventKind::Rise);
        EXPECT_EQ(next.set->kind, EventKind::Set);
    }
}

TEST(NextRiseAndSet, NoneBeyondTheLimitAndTheGridStopsOnceBothAreFound)
{
    // Up all the time: neither.
    const NextRiseAndSet up =
        findNextRiseAndSet([](std::int64_t) { return 5.0; }, t0, t0 + 2 * 86400, 0.0);
    EXPECT_FALSE(up.rise);
    EXPECT_FALSE(up.set);

    // The set lies past the limit.
    const NextRiseAndSet cut = findNextRiseAndSet(daily, t0, t0 + 12 * 3600, 0.0);
    ASSERT_TRUE(cut.rise);
    EXPECT_FALSE(cut.set);

    // Both found within the first day: nothing of the second is asked.
    std::int64_t latest = 0;
    const ElevationAt watched = [&latest](std::int64_t t)
    {
        latest = std::max(latest, t);
        return daily(t);
    };
    const NextRiseAndSet both = findNextRiseAndSet(watched, t0, t0 + 10 * 86400, 0.0);
    ASSERT_TRUE(both.set);
    // The set shows up when t0 + 65400 is fed, and that is the last instant asked of the ten days.
    EXPECT_LT(latest, t0 + 86400);
}

TEST(MoonElevationAt, AsThePassShowsItWithAFullMoonComputation)
{
    const Observer observer{52.1, 5.1 / 15.0, 12};
    const UtcTime at{2027, 1, 15, 3, 20, 0};
    AstronomyState state;
    bool moonRefresh = true;
    bool sunRefresh = true;
    const HorizonPosition pass = updateSourcePosition(state, SourceKind::Moon, observer,
                                                      timeOfDay(at), moonRefresh, sunRefresh, 1296);
    // Compared for exact equality, so both paths must do the same arithmetic. The pass runs at
    // 1296 and moonElevationAt at 0, which also shows that the frequency leaves the elevation
    // alone.
    EXPECT_EQ(moonElevationAt(observerPlace(observer.latitude, observer.heightM),
                              observer.longitudeHours, secondsSince1900(at)),
              pass.elevation);
}

} // namespace
} // namespace astro
