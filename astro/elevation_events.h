// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rise, set and transit of the Moon at a station, found by root finding on an elevation
// function, whatever the step of a table: for the planner's tables and the tracker's next rise
// and set alike.
#include "astro/coordinates.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace astro
{

enum class EventKind
{
    Rise,
    Set,
    Transit, // the highest elevation between a rise and the next set (or of a day)
};

struct MoonEvent
{
    std::int64_t seconds = 0; // since 1900 January 1, 0h UTC, to the second
    EventKind kind = EventKind::Rise;
    double elevation = 0.0; // degrees, at the event
};

// Elevation in degrees at an instant in seconds since 1900 January 1, 0h UTC.
using ElevationAt = std::function<double(std::int64_t)>;

// Grid of the search, seconds: no rise is followed by a set within it (the Moon moves far less
// than a degree in elevation in ten minutes unless it is grazing the horizon).
constexpr std::int64_t eventScanSeconds = 600;

// The search over the grid for one station: fed the grid's instants one after the other (from,
// from + eventScanSeconds, ... and to) with their elevations, it asks the elevation function for
// the instants between. findMoonEvents and findMoonEventsAtBoth run it over the grid; a caller
// that has the grid's elevations at hand (a table's rows) feeds it itself.
class MoonEventScanner
{
  public:
    MoonEventScanner(const ElevationAt& elevation, double minElevation);
    void feed(std::int64_t t, double elevation);
    std::vector<MoonEvent> events(); // those found since the last call, in order

    // The elevations of the last few instants asked: the searches come back to them (the
    // golden section's next inner point, an event's own elevation, a grid instant).
    class Recent
    {
      public:
        explicit Recent(ElevationAt f) : f_(std::move(f)) {}
        double operator()(std::int64_t t);
        double remember(std::int64_t t, double value);

      private:
        static constexpr std::size_t entryCount = 4;
        struct Entry
        {
            std::int64_t t = 0;
            double value = 0.0;
            bool known = false;
        };
        ElevationAt f_; // its own copy: a scanner may be given a temporary
        Entry entries_[entryCount];
        std::size_t next_ = 0;
    };

  private:
    Recent elevation_;
    double minElevation_;
    bool started_ = false;
    bool havePrevious_ = false;
    std::int64_t t0_ = 0, tPrevious_ = 0;
    double e0_ = 0.0, ePrevious_ = 0.0;
    std::vector<MoonEvent> events_;
};

// Whether an instant of from ... to is one of the search's grid.
bool onEventGrid(std::int64_t t, std::int64_t from, std::int64_t to);

// Events in from ... to, in order: a rise or set where the elevation crosses minElevation
// (bisection to a second), a transit at each maximum of the elevation (golden section to a
// second). Uses constant memory besides the events.
std::vector<MoonEvent> findMoonEvents(const ElevationAt& elevation, std::int64_t from,
                                      std::int64_t to, double minElevation);

// The same for two stations on one grid, the home station's elevation asked first at each
// instant and the DX station's right after it (the ephemeris keeps the Moon of that instant).
void findMoonEventsAtBoth(const ElevationAt& home, const ElevationAt& dx, std::int64_t from,
                          std::int64_t to, double minElevation, std::vector<MoonEvent>& homeEvents,
                          std::vector<MoonEvent>& dxEvents);

// The first rise and the first set after `from` (from excluded) up to `limit`, each when there is
// one: the grid is fed only as far as both are found.
struct NextRiseAndSet
{
    std::optional<MoonEvent> rise;
    std::optional<MoonEvent> set;
};
NextRiseAndSet findNextRiseAndSet(const ElevationAt& elevation, std::int64_t from,
                                  std::int64_t limit, double minElevation);

// The Moon's elevation in degrees at an instant (seconds since 1900 January 1, 0h UTC) for an
// observer, from the tracker's series and horizon conversion, as a pass at that instant with a
// full Moon computation shows it.
double moonElevationAt(const ObserverPlace& place, double longitudeHours, std::int64_t seconds);

} // namespace astro
