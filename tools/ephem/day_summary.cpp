// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/day_summary.h"

#include "astro/utc_time.h"

#include <algorithm>

namespace ephem
{

namespace
{

using astro::secondsPerDay;

std::optional<std::int64_t> firstOf(const std::vector<MoonEvent>& events, EventKind kind,
                                    std::int64_t from, std::int64_t to)
{
    for (const MoonEvent& e : events)
        if (e.kind == kind && e.seconds >= from && e.seconds < to)
            return e.seconds;
    return std::nullopt;
}

// The rate of change of the Moon's geocentric distance, km a minute.
double distanceRate(Ephemeris& ephemeris, std::int64_t t)
{
    return ephemeris.sample(astro::fromSecondsSince1900(t + 30)).distanceKm -
           ephemeris.sample(astro::fromSecondsSince1900(t - 30)).distanceKm;
}

} // namespace

DaySummary summariseDay(Ephemeris& ephemeris, std::int64_t dayStart)
{
    const PlanSettings& settings = ephemeris.settings();
    const double minEl = settings.minElevation;
    const std::int64_t dayEnd = dayStart + secondsPerDay;
    // From one grid step before 0h, so that a rise at 0h is one, to a day after the day's
    // end, so that a window that starts late is found to its end.
    const std::int64_t searchFrom = dayStart - eventScanSeconds;
    const std::int64_t searchTo = dayEnd + secondsPerDay;
    const ElevationAt home = [&ephemeris](std::int64_t s)
    { return ephemeris.moonElevation(false, s); };
    const ElevationAt dx = [&ephemeris](std::int64_t s)
    { return ephemeris.moonElevation(true, s); };

    DaySummary day;
    day.dayStart = dayStart;
    std::vector<MoonEvent> homeEvents;
    std::vector<MoonEvent> dxEvents;
    if (settings.dx)
        findMoonEventsAtBoth(home, dx, searchFrom, searchTo, minEl, homeEvents, dxEvents);
    else
        homeEvents = findMoonEvents(home, searchFrom, searchTo, minEl);
    day.rise = firstOf(homeEvents, EventKind::Rise, dayStart, dayEnd);
    day.set = firstOf(homeEvents, EventKind::Set, dayStart, dayEnd);
    for (const MoonEvent& e : homeEvents)
    {
        if (e.kind == EventKind::Transit && e.seconds >= dayStart && e.seconds < dayEnd &&
            (!day.maxElevation || e.elevation > *day.maxElevation))
        {
            day.transit = e.seconds;
            day.maxElevation = e.elevation;
        }
    }
    if (day.transit)
    {
        const Sample s = ephemeris.sample(astro::fromSecondsSince1900(*day.transit));
        day.declination = s.declination;
        day.distanceKm = s.distanceKm;
        day.pathLossDb = s.pathLossDb;
    }
    if (settings.dx)
    {
        day.dxRise = firstOf(dxEvents, EventKind::Rise, dayStart, dayEnd);
        day.dxSet = firstOf(dxEvents, EventKind::Set, dayStart, dayEnd);
        const std::vector<UpInterval> windows =
            mutualWindows(upIntervals(homeEvents, home(searchFrom) >= minEl, searchFrom, searchTo),
                          upIntervals(dxEvents, dx(searchFrom) >= minEl, searchFrom, searchTo));
        for (const UpInterval& w : windows)
        {
            // Up at the search's start: it began before this day.
            const bool startsToday = !w.cutAtStart && w.start >= dayStart && w.start < dayEnd;
            if (startsToday &&
                (!day.window || w.end - w.start > day.window->end - day.window->start))
                day.window = w;
        }
        // None starts this day, but one that began before goes on all day (a Moon that does
        // not set at either station): the day shows it from its 0h, marked as begun earlier.
        for (const UpInterval& w : windows)
            if (!day.window && w.start <= dayStart && w.end >= dayEnd)
                day.window = UpInterval{dayStart, w.end, true, w.cutAtEnd};
    }
    const double rateAtStart = distanceRate(ephemeris, dayStart);
    const double rateAtEnd = distanceRate(ephemeris, dayEnd);
    day.perigee = rateAtStart < 0.0 && rateAtEnd >= 0.0;
    day.apogee = rateAtStart > 0.0 && rateAtEnd <= 0.0;
    return day;
}

std::int64_t windowMinutes(const DaySummary& day)
{
    return day.window ? intervalMinutes(*day.window) : 0;
}

bool rankedBefore(const DaySummary& a, const DaySummary& b)
{
    const std::int64_t ma = windowMinutes(a);
    const std::int64_t mb = windowMinutes(b);
    if (ma != mb)
        return ma > mb;
    if (a.pathLossDb.has_value() != b.pathLossDb.has_value())
        return a.pathLossDb.has_value();
    if (a.pathLossDb && *a.pathLossDb != *b.pathLossDb)
        return *a.pathLossDb < *b.pathLossDb;
    return a.dayStart < b.dayStart;
}

void summariseDays(Ephemeris& ephemeris, std::int64_t first, int days,
                   const std::function<void(const DaySummary&)>& each)
{
    const std::int64_t start = first - ((first % secondsPerDay) + secondsPerDay) % secondsPerDay;
    for (int d = 0; d < days; ++d)
        each(summariseDay(ephemeris, start + d * secondsPerDay));
}

std::vector<DaySummary> rankDays(std::vector<DaySummary> days)
{
    std::stable_sort(days.begin(), days.end(), rankedBefore);
    return days;
}

} // namespace ephem
