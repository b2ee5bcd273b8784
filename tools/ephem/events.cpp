// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/events.h"

#include <algorithm>

namespace ephem
{

// Turns the Moon's events at a station into the stretches it is up, and two stations' stretches
// into the windows they share. Events go through upIntervals for each station, the two results
// through intersect, and mutualWindows drops the overlaps whose edges round to one minute. The
// lists must be in time order, and the stretches within a list must not overlap, which upIntervals
// gives for ordered events.
std::vector<UpInterval> upIntervals(const std::vector<MoonEvent>& events, bool upAtFrom,
                                    std::int64_t from, std::int64_t to)
{
    std::vector<UpInterval> intervals;
    bool up = upAtFrom;
    UpInterval current{from, from, true, false};
    for (const MoonEvent& e : events)
    {
        // A rise while up, a set while down and a transit change nothing, so no stretch is opened
        // or closed twice.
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
        // The stretch that ends first cannot meet anything later in the other list. On equal ends
        // b moves on, and a's finished stretch yields no further overlap.
        if (a[i].end < b[j].end)
            ++i;
        else
            ++j;
    }
    return both;
}

std::int64_t toMinute(std::int64_t seconds)
{
    // Adding 30 and flooring rounds halves up, below zero too: -31 becomes -1, then minute -1, so
    // -60.
    const std::int64_t shifted = seconds + 30;
    const std::int64_t minutes = shifted >= 0 ? shifted / 60 : -((-shifted + 59) / 60);
    return minutes * 60;
}

std::int64_t intervalMinutes(const UpInterval& w)
{
    return (toMinute(w.end) - toMinute(w.start)) / 60;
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
