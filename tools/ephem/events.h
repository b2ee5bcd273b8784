// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rise, set and transit of the Moon at a station and the windows when both stations see it,
// found by root finding on the elevation, whatever the step of a table.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ephem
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
    std::vector<MoonEvent> events(); // in order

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

// The mutual windows of two stations' stretches: those of intersect whose edges do not round
// to the same minute (a window of no length is no window).
std::vector<UpInterval> mutualWindows(const std::vector<UpInterval>& a,
                                      const std::vector<UpInterval>& b);

} // namespace ephem
