// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of velorin-ephem as plain SVG 1.1 (no script, no style sheet): the Moon's elevation
// over a planning table's span, and the mutual windows of a run of days.
#include "tools/ephem/day_summary.h"
#include "tools/ephem/events.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ephem
{

// The plot area of the elevation picture, pixels: time runs from the span's first instant at
// plotLeft to its last at plotLeft + plotWidth, elevation from +90 degrees at plotTop to -90
// at plotTop + plotHeight. Coordinates are written with two decimals.
constexpr double plotLeft = 70.0;
constexpr double plotTop = 40.0;
constexpr double plotWidth = 1100.0;
constexpr double plotHeight = 480.0;

struct ElevationPlot
{
    std::int64_t first = 0; // seconds since 1900, the table's first and last rows
    std::int64_t last = 0;
    std::int64_t step = 600;
    std::vector<double> home;              // a value a row, degrees
    std::optional<std::vector<double>> dx; // likewise, with a DX station
    std::vector<UpInterval> windows;       // shaded
    double minElevation = 0.0;
};

// Curves "home" and "dx" (a point a row), the horizon and the --min-el lines, the windows
// shaded, the days' 0h UTC and the UTC hours labelled.
std::string elevationSvg(const ElevationPlot& plot);

// A bar a day with a mutual window: from the window's start (hours of that day, 0 at the top)
// down by its length, days left to right; the perigee and apogee days marked.
std::string daysSvg(const std::vector<DaySummary>& days, double minElevation);

// The plot area of the days' picture: dayBarsTop is 0h of each day, each hour dayHourPixels
// further down (past 24 h as far as the latest window ends); day d's bar starts at dayBarsLeft +
// d * dayPixels.
constexpr double dayBarsLeft = 70.0;
constexpr double dayBarsTop = 40.0;
constexpr double dayHourPixels = 10.0;
double dayPixels(std::size_t days);

} // namespace ephem
