// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/elevation_events.h"

#include "astro/moon.h"
#include "astro/time_base.h"
#include "astro/utc_time.h"

#include <algorithm>
#include <cmath>

namespace astro
{

namespace
{

// The second where f - level changes sign in (a, b], f(a) below or above as given.
std::int64_t bisect(MoonEventScanner::Recent& f, std::int64_t a, std::int64_t b, double level,
                    bool risingEdge)
{
    // Each halving keeps a on the old side of the level and b on the new one, so the result is a
    // second on the new side whose predecessor is on the old: at or above the level for a rise,
    // below it for a set. A 600 s bracket takes about ten halvings.
    while (b - a > 1)
    {
        const std::int64_t mid = a + (b - a) / 2;
        const bool above = f(mid) >= level;
        if (above == risingEdge)
            b = mid;
        else
            a = mid;
    }
    return b;
}

// The second of the maximum of f in [a, b], golden section.
std::int64_t maximum(MoonEventScanner::Recent& f, std::int64_t a, std::int64_t b)
{
    const double ratio = 0.6180339887498949;
    double lo = static_cast<double>(a);
    double hi = static_cast<double>(b);
    while (hi - lo > 2.0)
    {
        const std::int64_t x1 = std::llround(hi - ratio * (hi - lo));
        const std::int64_t x2 = std::llround(lo + ratio * (hi - lo));
        // Both points can round to the same second: at a width of 4 they lie at lo + 1.53 and lo +
        // 2.47, both lo + 2. The comparison would then always cut off the upper end, maximum or
        // not, so the scan below takes over.
        if (x1 == x2)
            break;
        if (f(x1) < f(x2))
            lo = static_cast<double>(x1);
        else
            hi = static_cast<double>(x2);
    }
    std::int64_t best = std::llround(lo);
    double bestValue = f(best);
    // At most five seconds are left to scan, and the strict comparison keeps the earliest of equal
    // values.
    for (std::int64_t s = best + 1; s <= std::llround(hi); ++s)
    {
        const double v = f(s);
        if (v > bestValue)
        {
            best = s;
            bestValue = v;
        }
    }
    return best;
}

} // namespace

double MoonEventScanner::Recent::operator()(std::int64_t t)
{
    // The known flag keeps an unfilled entry, whose t is 0, from answering for instant 0.
    for (const Entry& e : entries_)
        if (e.known && e.t == t)
            return e.value;
    return remember(t, f_(t));
}

double MoonEventScanner::Recent::remember(std::int64_t t, double value)
{
    // Overwrites the entry stored longest ago, even if it was read since.
    entries_[next_] = {t, value, true};
    next_ = (next_ + 1) % entryCount;
    return value;
}

MoonEventScanner::MoonEventScanner(const ElevationAt& elevation, double minElevation)
    : elevation_(elevation), minElevation_(minElevation)
{
}

void MoonEventScanner::feed(std::int64_t t1, double e1)
{
    elevation_.remember(t1, e1);
    if (!started_)
    {
        started_ = true;
        t0_ = t1;
        e0_ = e1;
        return;
    }
    const bool up0 = e0_ >= minElevation_;
    const bool up1 = e1 >= minElevation_;
    // The middle of three samples must exceed the first strictly but may equal the last, so a flat
    // top counts once: 3, 5, 5, 4 gives a transit when the second 5 is fed and none at the 4. The
    // level plays no part, so a transit below minElevation_ is reported too.
    if (havePrevious_ && ePrevious_ < e0_ && e0_ >= e1)
    {
        const std::int64_t top = maximum(elevation_, tPrevious_, t1);
        events_.push_back({top, EventKind::Transit, elevation_(top)});
    }
    if (up0 != up1)
    {
        const std::int64_t edge = bisect(elevation_, t0_, t1, minElevation_, up1);
        events_.push_back({edge, up1 ? EventKind::Rise : EventKind::Set, elevation_(edge)});
    }
    tPrevious_ = t0_;
    ePrevious_ = e0_;
    havePrevious_ = true;
    t0_ = t1;
    e0_ = e1;
}

std::vector<MoonEvent> MoonEventScanner::events()
{
    std::vector<MoonEvent> found = std::move(events_);
    // A moved-from vector has no guaranteed content; clearing it gives the next feed an empty
    // list.
    events_.clear();
    std::stable_sort(found.begin(), found.end(),
                     [](const MoonEvent& a, const MoonEvent& b) { return a.seconds < b.seconds; });
    return found;
}

bool onEventGrid(std::int64_t t, std::int64_t from, std::int64_t to)
{
    return t >= from && t <= to && ((t - from) % eventScanSeconds == 0 || t == to);
}

std::vector<MoonEvent> findMoonEvents(const ElevationAt& elevation, std::int64_t from,
                                      std::int64_t to, double minElevation)
{
    // With to before from, the clamp in the loop would feed the instants backward.
    if (to <= from)
        return {};
    MoonEventScanner scanner(elevation, minElevation);
    for (std::int64_t t = from;; t = std::min(t + eventScanSeconds, to))
    {
        scanner.feed(t, elevation(t));
        // The clamp holds t at to, so the loop can end only here. From 0 to 1500 the instants are
        // 0, 600, 1200 and 1500, the last step being short.
        if (t == to)
            break;
    }
    return scanner.events();
}

void findMoonEventsAtBoth(const ElevationAt& home, const ElevationAt& dx, std::int64_t from,
                          std::int64_t to, double minElevation, std::vector<MoonEvent>& homeEvents,
                          std::vector<MoonEvent>& dxEvents)
{
    if (to <= from)
    {
        homeEvents.clear();
        dxEvents.clear();
        return;
    }
    MoonEventScanner atHome(home, minElevation);
    MoonEventScanner atDx(dx, minElevation);
    for (std::int64_t t = from;; t = std::min(t + eventScanSeconds, to))
    {
        const double eHome = home(t);
        const double eDx = dx(t); // right after the home station's: the same Moon
        // Feeding waits until both stations have been asked, because a feed may start a search
        // that asks for other instants.
        atHome.feed(t, eHome);
        atDx.feed(t, eDx);
        if (t == to)
            break;
    }
    homeEvents = atHome.events();
    dxEvents = atDx.events();
}

NextRiseAndSet findNextRiseAndSet(const ElevationAt& elevation, std::int64_t from,
                                  std::int64_t limit, double minElevation)
{
    NextRiseAndSet next;
    MoonEventScanner scanner(elevation, minElevation);
    // A limit before from feeds nothing and leaves both results empty. A rise exactly at from
    // gives no edge, since the first sample is already up.
    for (std::int64_t t = from; t <= limit; t = std::min(t + eventScanSeconds, limit))
    {
        scanner.feed(t, elevation(t));
        // Emptying the scanner after each feed hands over each event once.
        for (const MoonEvent& e : scanner.events())
        {
            if (e.seconds <= from)
                continue;
            if (e.kind == EventKind::Rise && !next.rise)
                next.rise = e;
            else if (e.kind == EventKind::Set && !next.set)
                next.set = e;
        }
        if ((next.rise && next.set) || t == limit)
            break;
    }
    return next;
}

double moonElevationAt(const ObserverPlace& place, double longitudeHours, std::int64_t seconds)
{
    AstronomyState state;
    updateSiderealTime(state, timeOfDay(fromSecondsSince1900(seconds)), longitudeHours);
    // The frequency of 0 reaches only the path quantities, which are updated after the position
    // has been computed, so it has no effect on the elevation.
    return computeMoonPositionAt(state, place, 0).elevation;
}

} // namespace astro
