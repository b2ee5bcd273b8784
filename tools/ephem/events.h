// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Moon's rise, set and transit at a station (the search lives in astro) and the windows
// when both stations see it.
#include "astro/elevation_events.h"

#include <cstdint>
#include <vector>

namespace ephem
{

using astro::ElevationAt;
using astro::EventKind;
using astro::eventScanSeconds;
using astro::findMoonEvents;
using astro::findMoonEventsAtBoth;
using astro::MoonEvent;
using astro::MoonEventScanner;
using astro::onEventGrid;

// A stretch of time, seconds since 1900; cut where it reaches the start or the end of the
// range it was looked for in while the Moon was still up.
struct UpInterval
{
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool cutAtStart = false;
    bool cutAtEnd = false;
};

// The stretches of from ... to with the Moon up, from the events and whether it is up at from.
std::vector<UpInterval> upIntervals(const std::vector<MoonEvent>& events, bool upAtFrom,
                                    std::int64_t from, std::int64_t to);

// Stretches in both lists (both stations up): the mutual windows.
std::vector<UpInterval> intersect(const std::vector<UpInterval>& a,
                                  const std::vector<UpInterval>& b);

// Seconds rounded to the nearest minute.
std::int64_t toMinute(std::int64_t seconds);

// Length of a stretch in whole minutes, between its edges rounded to the minute.
std::int64_t intervalMinutes(const UpInterval& w);

// The mutual windows of two stations' stretches: those of intersect whose edges do not round
// to the same minute (a window of no length is no window).
std::vector<UpInterval> mutualWindows(const std::vector<UpInterval>& a,
                                      const std::vector<UpInterval>& b);

} // namespace ephem
