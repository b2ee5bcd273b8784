// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/events.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace ephem
{
namespace
{

const std::int64_t t0 = astro::secondsSince1900({2027, 1, 15, 0, 0, 0});

// Every crossing of minElevation found by stepping, and for each stretch between a rise and a
// set the step of the highest elevation.
std::vector<MoonEvent> bruteForce(const ElevationAt& f, std::int64_t from, std::int64_t to,
                                  double minElevation, std::int64_t step)
{
    std::vector<MoonEvent> events;
    double previous = f(from);
    std::optional<MoonEvent> top;
    for (std::int64_t t = from + step; t <= to; t += step)
    {
        const double e = f(t);
        if ((previous >= minElevation) != (e >= minElevation))
        {
            if (e < minElevation && top)
                events.push_back(*top);
            events.push_back({t, e >= minElevation ? EventKind::Rise : EventKind::Set, e});
            top.reset();
        }
        if (e >= minElevation && !events.empty() && (!top || e > top->elevation))
            top = MoonEvent{t, EventKind::Transit, e};
        previous = e;
    }
    return events;
}

// The rises and sets to the step; the transits between a rise and a set to a minute (the
// elevation is flat there).
void expectSameEvents(const std::vector<MoonEvent>& found, const std::vector<MoonEvent>& scan,
                      std::int64_t step)
{
    std::vector<MoonEvent> checked;
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        const bool between = i > 0 && i + 1 < found.size() &&
                             found[i - 1].kind == EventKind::Rise &&
                             found[i + 1].kind == EventKind::Set;
        if (found[i].kind != EventKind::Transit || between)
            checked.push_back(found[i]);
    }
    ASSERT_EQ(checked.size(), scan.size());
    for (std::size_t i = 0; i < checked.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(checked[i].kind, scan[i].kind);
        EXPECT_NEAR(static_cast<double>(checked[i].seconds), static_cast<double>(scan[i].seconds),
                    static_cast<double>(checked[i].kind == EventKind::Transit ? 60 : step));
    }
}

// An elevation curve with known roots: 40 sin(2 pi (t - t0) / P) - 10, P = 24 h 50 min.
TEST(FindMoonEvents, RootsOfAKnownCurve)
{
    const double period = 89400.0;
    const ElevationAt f = [period](std::int64_t t)
    { return 40.0 * std::sin(2.0 * M_PI * static_cast<double>(t - t0) / period) - 10.0; };
    for (const double minElevation : {0.0, 10.0, -5.0})
    {
        SCOPED_TRACE(minElevation);
        const double phase = std::asin((minElevation + 10.0) / 40.0) / (2.0 * M_PI);
        const std::vector<MoonEvent> events = findMoonEvents(f, t0, t0 + 86400 * 2, minElevation);
        ASSERT_EQ(events.size(), 6u);
        EXPECT_EQ(events[0].kind, EventKind::Rise);
        EXPECT_NEAR(static_cast<double>(events[0].seconds - t0), phase * period, 1.0);
        EXPECT_EQ(events[1].kind, EventKind::Transit);
        EXPECT_NEAR(static_cast<double>(events[1].seconds - t0), period / 4.0, 2.0);
        EXPECT_NEAR(events[1].elevation, 30.0, 1e-6);
        EXPECT_EQ(events[2].kind, EventKind::Set);
        EXPECT_NEAR(static_cast<double>(events[2].seconds - t0), (0.5 - phase) * period, 1.0);
        EXPECT_EQ(events[3].kind, EventKind::Rise);
        EXPECT_NEAR(static_cast<double>(events[3].seconds - t0), (1.0 + phase) * period, 1.0);
    }
}

// Rise and set of the real Moon in both modes against a scan of every 20 seconds, over two
// days whatever the table step, and with a local horizon.
TEST(FindMoonEvents, AgreeWithABruteForceScan)
{
    PlanSettings settings;
    settings.home = {48.0, 2.0 / 15.0, 100, 1296};
    settings.dx = DxStation{40.0f, -75.0f};
    for (const bool precise : {false, true})
    {
        for (const double minElevation : {0.0, 12.5})
        {
            SCOPED_TRACE(std::string(precise ? "precise " : "design ") +
                         std::to_string(minElevation));
            settings.precise = precise;
            Ephemeris ephemeris(settings);
            for (const bool atDx : {false, true})
            {
                const ElevationAt f = [&ephemeris, atDx](std::int64_t t)
                { return ephemeris.moonElevation(atDx, t); };
                const std::vector<MoonEvent> found =
                    findMoonEvents(f, t0, t0 + 2 * 86400, minElevation);
                expectSameEvents(found, bruteForce(f, t0, t0 + 2 * 86400, minElevation, 20), 20);
                for (const MoonEvent& e : found)
                    if (e.kind != EventKind::Transit)
                    {
                        // A rise or a set at the elevation asked, within a second's motion.
                        EXPECT_NEAR(e.elevation, minElevation, 0.01);
                    }
            }
        }
    }
}

TEST(Windows, IntervalsAndTheirCuts)
{
    const std::int64_t from = 1000;
    const std::int64_t to = 9000;
    // Up at the start, down at 2000, up 4000 ... 6000, up again from 8000 to the end.
    const std::vector<MoonEvent> a = {{2000, EventKind::Set, 0.0},
                                      {3000, EventKind::Transit, -20.0},
                                      {4000, EventKind::Rise, 0.0},
                                      {6000, EventKind::Set, 0.0},
                                      {8000, EventKind::Rise, 0.0}};
    const std::vector<UpInterval> up = upIntervals(a, true, from, to);
    ASSERT_EQ(up.size(), 3u);
    EXPECT_EQ(up[0].start, from);
    EXPECT_TRUE(up[0].cutAtStart);
    EXPECT_FALSE(up[0].cutAtEnd);
    EXPECT_EQ(up[1].start, 4000);
    EXPECT_EQ(up[1].end, 6000);
    EXPECT_FALSE(up[1].cutAtStart || up[1].cutAtEnd);
    EXPECT_EQ(up[2].end, to);
    EXPECT_TRUE(up[2].cutAtEnd);

    // The other station sees it 1500 ... 5000 and from 7000 on.
    const std::vector<UpInterval> other = upIntervals(
        {{1500, EventKind::Rise, 0.0}, {5000, EventKind::Set, 0.0}, {7000, EventKind::Rise, 0.0}},
        false, from, to);
    const std::vector<UpInterval> both = intersect(up, other);
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both[0].start, 1500); // opens at the other's rise: not a cut
    EXPECT_EQ(both[0].end, 2000);
    EXPECT_FALSE(both[0].cutAtStart);
    EXPECT_EQ(both[1].start, 4000);
    EXPECT_EQ(both[1].end, 5000);
    EXPECT_EQ(both[2].start, 8000);
    EXPECT_TRUE(both[2].cutAtEnd);

    EXPECT_TRUE(upIntervals({}, false, from, to).empty());
    const std::vector<UpInterval> always = upIntervals({}, true, from, to);
    ASSERT_EQ(always.size(), 1u);
    EXPECT_TRUE(always[0].cutAtStart && always[0].cutAtEnd);
}

TEST(Windows, ToTheMinute)
{
    EXPECT_EQ(toMinute(29), 0);
    EXPECT_EQ(toMinute(30), 60);
    EXPECT_EQ(toMinute(-31), -60);
    EXPECT_EQ(toMinute(3599), 3600);
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// Each rise and set of a year is the first second on its side of the level, at both stations
// and in both modes: f(t - 1) < level <= f(t) at a rise, f(t - 1) >= level > f(t) at a set, f
// the planner's own elevation, computed afresh for each check.
TEST(FindMoonEvents, EachEdgeIsPinnedToItsSecond)
{
    for (const bool precise : {false, true})
    {
        SCOPED_TRACE(precise ? "precise" : "design");
        PlanSettings settings;
        settings.home = {48.1, 2.3, 120, 1296};
        settings.dx = DxStation{35.7f, 139.7f};
        settings.minElevation = 3.0;
        settings.precise = precise;
        Ephemeris scan(settings);
        const ElevationAt homeElevation = [&scan](std::int64_t t)
        { return scan.moonElevation(false, t); };
        const ElevationAt dxElevation = [&scan](std::int64_t t)
        { return scan.moonElevation(true, t); };
        const std::int64_t from = astro::secondsSince1900({2027, 1, 1, 0, 0, 0});
        const std::int64_t to = astro::secondsSince1900({2028, 1, 1, 0, 0, 0});
        std::vector<MoonEvent> homeEvents;
        std::vector<MoonEvent> dxEvents;
        findMoonEventsAtBoth(homeElevation, dxElevation, from, to, settings.minElevation,
                             homeEvents, dxEvents);
        int edges = 0;
        for (const bool atDx : {false, true})
        {
            for (const MoonEvent& e : atDx ? dxEvents : homeEvents)
            {
                if (e.kind == EventKind::Transit)
                    continue;
                Ephemeris fresh(settings);
                const double before = fresh.moonElevation(atDx, e.seconds - 1);
                Ephemeris other(settings);
                const double at = other.moonElevation(atDx, e.seconds);
                const bool rise = e.kind == EventKind::Rise;
                EXPECT_EQ(before >= settings.minElevation, !rise)
                    << atDx << " " << astro::formatUtc(astro::fromSecondsSince1900(e.seconds));
                EXPECT_EQ(at >= settings.minElevation, rise)
                    << atDx << " " << astro::formatUtc(astro::fromSecondsSince1900(e.seconds));
                ++edges;
            }
        }
        EXPECT_GT(edges, 4 * 340);
    }
}

} // namespace
} // namespace ephem

namespace ephem
{
namespace
{

// Stretches that overlap by less than rounding to the minute shows are no window; the rest are
// intersect's, cut marks and all.
TEST(Windows, NoneOfNoLength)
{
    const std::int64_t m = 60;
    const std::vector<UpInterval> homeUp = {{0, 100 * m + 10, true, false},
                                            {200 * m, 300 * m, false, false},
                                            {400 * m, 500 * m + 20, false, true}};
    const std::vector<UpInterval> dxUp = {{100 * m - 15, 150 * m, false, false}, // 25 s
                                          {299 * m + 29, 350 * m, false, false}, // 31 s, 299 to 300
                                          {500 * m, 600 * m, false, false}};     // 20 s
    const std::vector<UpInterval> windows = mutualWindows(homeUp, dxUp);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].start, 299 * m + 29);
    EXPECT_EQ(windows[0].end, 300 * m);
    EXPECT_EQ(intersect(homeUp, dxUp).size(), 3u);
}

} // namespace
} // namespace ephem
