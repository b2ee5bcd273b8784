#include "tools/ephem/events.h"

#include <algorithm>
#include <cmath>

namespace ephem
{

namespace
{

// The second where f - level changes sign in (a, b], f(a) below or above as given.
std::int64_t bisect(const ElevationAt& f, std::int64_t a, std::int64_t b, double level,
                    bool risingEdge)
{
    while (b - a > 1)
    {
        const std::int64_t mid = a + (b - a) / 2;
        const bool above = f(mid) >= level;
        if (above == risingEdge)
        {
            b = mid;
        }
        else
        {
            a = mid;
        }
    }
    return b;
}

// The second of the maximum of f in [a, b], golden section.
std::int64_t maximum(const ElevationAt& f, std::int64_t a, std::int64_t b)
{
    const double ratio = 0.6180339887498949;
    double lo = static_cast<double>(a);
    double hi = static_cast<double>(b);
    while (hi - lo > 2.0)
    {
        const std::int64_t x1 = std::llround(hi - ratio * (hi - lo));
        const std::int64_t x2 = std::llround(lo + ratio * (hi - lo));
        if (x1 == x2)
        {
            break;
        }
        if (f(x1) < f(x2))
        {
            lo = static_cast<double>(x1);
        }
        else
        {
            hi = static_cast<double>(x2);
        }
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

std::vector<MoonEvent> findMoonEvents(const ElevationAt& elevation, std::int64_t from,
                                      std::int64_t to, double minElevation)
{
    std::vector<MoonEvent> events;
    if (to <= from)
    {
        return events;
    }
    // Three samples of the grid, the last one at t.
    std::int64_t t0 = from;
    double e0 = elevation(t0);
    std::int64_t tPrev = from;
    double ePrev = e0;
    bool havePrev = false;
    while (t0 < to)
    {
        const std::int64_t t1 = std::min(t0 + eventScanSeconds, to);
        const double e1 = elevation(t1);
        const bool up0 = e0 >= minElevation;
        const bool up1 = e1 >= minElevation;
        if (havePrev && ePrev < e0 && e0 >= e1)
        {
            const std::int64_t top = maximum(elevation, tPrev, t1);
            events.push_back({top, EventKind::Transit, elevation(top)});
        }
        if (up0 != up1)
        {
            const std::int64_t edge = bisect(elevation, t0, t1, minElevation, up1);
            events.push_back({edge, up1 ? EventKind::Rise : EventKind::Set, elevation(edge)});
        }
        tPrev = t0;
        ePrev = e0;
        havePrev = true;
        t0 = t1;
        e0 = e1;
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const MoonEvent& a, const MoonEvent& b) { return a.seconds < b.seconds; });
    return events;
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
        {
            ++i;
        }
        else
        {
            ++j;
        }
    }
    return both;
}

std::int64_t toMinute(std::int64_t seconds)
{
    const std::int64_t shifted = seconds + 30;
    const std::int64_t minutes = shifted >= 0 ? shifted / 60 : -((-shifted + 59) / 60);
    return minutes * 60;
}

} // namespace ephem
