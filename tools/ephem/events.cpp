// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/events.h"

#include <algorithm>
#include <cmath>

namespace ephem
{

namespace
{

// The second where f - level changes sign in (a, b], f(a) below or above as given.
std::int64_t bisect(MoonEventScanner::Recent& f, std::int64_t a, std::int64_t b, double level,
                    bool risingEdge)
{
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
        if (x1 == x2)
            break;
        if (f(x1) < f(x2))
            lo = static_cast<double>(x1);
        else
            hi = static_cast<double>(x2);
    }
    std::int64_t best = std::llround(lo);
    double bestValue = f(best);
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
    for (const Entry& e : entries_)
        if (e.known && e.t == t)
            return e.value;
    return remember(t, f_(t));
}

double MoonEventScanner::Recent::remember(std::int64_t t, double value)
{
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
    std::stable_sort(events_.begin(), events_.end(),
                     [](const MoonEvent& a, const MoonEvent& b) { return a.seconds < b.seconds; });
    return std::move(events_);
}

bool onEventGrid(std::int64_t t, std::int64_t from, std::int64_t to)
{
    return t >= from && t <= to && ((t - from) % eventScanSeconds == 0 || t == to);
}

std::vector<MoonEvent> findMoonEvents(const ElevationAt& elevation, std::int64_t from,
                                      std::int64_t to, double minElevation)
{
    if (to <= from)
        return {};
    MoonEventScanner scanner(elevation, minElevation);
    for (std::int64_t t = from;; t = std::min(t + eventScanSeconds, to))
    {
        scanner.feed(t, elevation(t));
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
        atHome.feed(t, eHome);
        atDx.feed(t, eDx);
        if (t == to)
            break;
    }
    homeEvents = atHome.events();
    dxEvents = atDx.events();
}

std::vector<UpInterval> upIntervals(const std::vector<MoonEvent>& events, bool upAtFrom,
                                    std::int64_t from, std::int64_t to)
{
    std::vector<UpInterval> intervals;
    bool up = upAtFrom;
    UpInterval current{from, from, true, false};
    for (const MoonEvent& e : events)
    {
        if (e.kind == EventKind::Rise && !up)
        {
            current = {e.seconds, e.seconds, false, false};
            up = true;
        }
        else if (e.kind == EventKind::Set && up)
        {
            current.end = e.seconds;
            intervals.push_back(current);
            up = false;
        }
    }
    if (up)
    {
        current.end = to;
        current.cutAtEnd = true;
        intervals.push_back(current);
    }
    return intervals;
}

std::vector<UpInterval> intersect(const std::vector<UpInterval>& a,
                                  const std::vector<UpInterval>& b)
{
    std::vector<UpInterval> both;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size())
    {
        const std::int64_t start = std::max(a[i].start, b[j].start);
        const std::int64_t end = std::min(a[i].end, b[j].end);
        if (start < end)
        {
            const bool cutAtStart = (a[i].cutAtStart && a[i].start == start) ||
                                    (b[j].cutAtStart && b[j].start == start);
            const bool cutAtEnd =
                (a[i].cutAtEnd && a[i].end == end) || (b[j].cutAtEnd && b[j].end == end);
            both.push_back({start, end, cutAtStart, cutAtEnd});
        }
        if (a[i].end < b[j].end)
            ++i;
        else
            ++j;
    }
    return both;
}

std::int64_t toMinute(std::int64_t seconds)
{
    const std::int64_t shifted = seconds + 30;
    const std::int64_t minutes = shifted >= 0 ? shifted / 60 : -((-shifted + 59) / 60);
    return minutes * 60;
}

std::vector<UpInterval> mutualWindows(const std::vector<UpInterval>& a,
                                      const std::vector<UpInterval>& b)
{
    std::vector<UpInterval> windows = intersect(a, b);
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [](const UpInterval& w)
                                 { return toMinute(w.start) == toMinute(w.end); }),
                  windows.end());
    return windows;
}

} // namespace ephem
