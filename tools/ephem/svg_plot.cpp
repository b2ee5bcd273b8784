// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/svg_plot.h"

#include "astro/utc_time.h"
#include "tools/ephem/output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ephem
{

namespace
{

using astro::secondsPerDay;
// Builds two pictures as strings of SVG: small helpers return single elements, and the two public
// functions append them in paint order, since SVG draws later elements over earlier ones. Instants
// are whole seconds, turned into pixels by lambdas or by the scale constants of the header, with y
// growing downwards. Text goes in as markup without escaping, which lets the degree entities
// through, so the strings passed to the helpers must already be valid XML.
constexpr std::int64_t secondsPerHour = 3600;

// Fixes every computed coordinate at two decimals, so 280 becomes "280.00"; snprintf cuts a value
// too long for the buffer instead of writing past it.
std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string header(double width, double height, const std::string& title)
{
    // The white rectangle is the first thing painted, so the picture has an opaque ground under
    // all that is appended later.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           number(width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) +
           " " + number(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n" + "<title>" +
           title + "</title>\n<rect x=\"0\" y=\"0\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" fill=\"white\"/>\n";
}

std::string line(double x1, double y1, double x2, double y2, const std::string& attributes)
{
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
           "\" y2=\"" + number(y2) + "\" " + attributes + "/>\n";
}

// In SVG, y is the baseline of the text, not its middle; callers add about 4 pixels to centre a
// label on a grid line.
std::string text(double x, double y, const std::string& anchor, const std::string& content)
{
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\">" +
           content + "</text>\n";
}

// Hours between the time labels: the first of 1, 2, 3, 6, 12, 24, 48 ... with at most 24.
std::int64_t labelHours(std::int64_t spanSeconds)
{
    std::int64_t hours = 1;
    for (const std::int64_t h : {1, 2, 3, 6, 12, 24})
    {
        hours = h;
        // The division drops the remainder, so a span of 24 h 59 min still gets hourly labels.
        // Three days give 72, 36 and then 24 steps for 1, 2 and 3 hours, so 3 is returned.
        if (spanSeconds / (h * secondsPerHour) <= 24)
            return h;
    }
    // Beyond 24 days the step doubles from 24 and so stays a whole number of days: 60 days are
    // 1440 hours, giving 60 steps of 24, 30 of 48 and 15 of 96, so 96 is the answer.
    while (spanSeconds / (hours * secondsPerHour) > 24)
        hours *= 2;
    return hours;
}

// Rounds down for negative t as well, where % alone would round towards zero: floorTo(-1, 3600)
// has the remainder -1, shifted to 3599, and gives -3600.
std::int64_t floorTo(std::int64_t t, std::int64_t unit)
{
    return t - ((t % unit) + unit) % unit;
}

} // namespace

std::string elevationSvg(const ElevationPlot& plot)
{
    const double width = plotLeft + plotWidth + 30.0;
    const double height = plotTop + plotHeight + 70.0;
    // At least one second, so that a table with a single row does not divide by zero in x().
    const double span = static_cast<double>(std::max<std::int64_t>(plot.last - plot.first, 1));
    auto x = [&plot, span](std::int64_t t)
    { return plotLeft + static_cast<double>(t - plot.first) / span * plotWidth; };
    // Elevation grows upwards but y grows downwards: +90 maps to 40, 0 to 280 and -90 to 520.
    auto y = [](double elevation) { return plotTop + (90.0 - elevation) / 180.0 * plotHeight; };
    const double bottom = plotTop + plotHeight;

    std::string svg = header(width, height,
                             "Moon elevation " + minuteTime(plot.first) + " to " +
                                 minuteTime(plot.last) + " UTC");
    // The mutual windows, behind everything else.
    for (const UpInterval& w : plot.windows)
    {
        svg += "<rect class=\"window\" x=\"" + number(x(w.start)) + "\" y=\"" + number(plotTop) +
               "\" width=\"" + number(x(w.end) - x(w.start)) + "\" height=\"" + number(plotHeight) +
               "\" fill=\"#c8f0c8\"><title>both up " + minuteTime(w.start) + " to " +
               minuteTime(w.end) + "</title></rect>\n";
    }
    svg += "<rect id=\"plot\" x=\"" + number(plotLeft) + "\" y=\"" + number(plotTop) +
           "\" width=\"" + number(plotWidth) + "\" height=\"" + number(plotHeight) +
           "\" fill=\"none\" stroke=\"black\"/>\n";
    // Elevation grid and labels every 30 degrees.
    for (int e = -90; e <= 90; e += 30)
    {
        svg += line(plotLeft, y(e), plotLeft + plotWidth, y(e), "stroke=\"#dddddd\"");
        svg += text(plotLeft - 6.0, y(e) + 4.0, "end", std::to_string(e) + "&#176;");
    }
    svg += line(plotLeft, y(0.0), plotLeft + plotWidth, y(0.0),
                "id=\"horizon\" stroke=\"black\" stroke-width=\"1.5\"");
    svg += line(plotLeft, y(plot.minElevation), plotLeft + plotWidth, y(plot.minElevation),
                "id=\"min-el\" stroke=\"#cc6600\" stroke-dasharray=\"6,4\"");
    svg += text(plotLeft + plotWidth - 4.0, y(plot.minElevation) - 4.0, "end",
                "min el " + number(plot.minElevation) + "&#176;");

    // UTC hours, and each 0h with its date.
    const std::int64_t hours = labelHours(plot.last - plot.first);
    const std::int64_t tick = hours * secondsPerHour;
    // Starts at the multiple of the tick at or before the first row, so labels fall on round hours
    // whatever the start; a tick before the plot area is then skipped.
    for (std::int64_t t = floorTo(plot.first, tick); t <= plot.last; t += tick)
    {
        if (t < plot.first)
            continue;
        const bool midnight = t % secondsPerDay == 0;
        svg += line(x(t), plotTop, x(t), bottom,
                    midnight ? "class=\"day\" stroke=\"#555555\"" : "stroke=\"#eeeeee\"");
        // Relies on minuteTime() putting the date in the first ten characters and the hour at
        // position 11.
        svg += text(x(t), bottom + 16.0, "middle", minuteTime(t).substr(11, 2) + "h");
    }
    for (std::int64_t t = floorTo(plot.first, secondsPerDay); t <= plot.last; t += secondsPerDay)
    {
        if (t >= plot.first)
        {
            // A date within 75 pixels of the right edge is written leftwards from its line, so
            // that it does not run out of the picture.
            const bool nearEnd = x(t) > plotLeft + plotWidth - 75.0;
            svg += text(nearEnd ? x(t) - 3.0 : x(t) + 3.0, bottom + 32.0, nearEnd ? "end" : "start",
                        minuteTime(t).substr(0, 10));
        }
    }
    // When the span starts off midnight, its first day has no date label of its own; with steps of
    // a day or more the hour labels tell nothing about the start. Either way the exact start is
    // spelled out.
    if (hours >= 24 || floorTo(plot.first, secondsPerDay) != plot.first)
        svg += text(plotLeft, bottom + 48.0, "start", minuteTime(plot.first) + " UTC");

    auto curve = [&](const std::vector<double>& values, const char* id, const char* colour)
    {
        std::string points;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // A row's instant is not stored but follows from its index, so the values must be in
            // row order, plot.step seconds apart, with none left out.
            const std::int64_t t = plot.first + static_cast<std::int64_t>(i) * plot.step;
            points += (i == 0 ? "" : " ") + number(x(t)) + "," + number(y(values[i]));
        }
        return std::string("<polyline id=\"") + id + "\" fill=\"none\" stroke=\"" + colour +
               "\" stroke-width=\"1.5\" points=\"" + points + "\"/>\n";
    };
    auto key = [&svg](double at, const char* colour, const std::string& label)
    {
        svg += "<rect x=\"" + number(at) + "\" y=\"" + number(plotTop - 20.0) +
               "\" width=\"24\" height=\"10\" fill=\"" + colour + "\"/>\n";
        svg += text(at + 30.0, plotTop - 11.0, "start", label);
    };
    svg += curve(plot.home, "home", "#1f4fbf");
    key(plotLeft, "#1f4fbf", "Moon elevation at the home station");
    if (plot.dx)
    {
        svg += curve(*plot.dx, "dx", "#bf1f1f");
        key(plotLeft + 280.0, "#bf1f1f", "at the DX station");
        key(plotLeft + 440.0, "#c8f0c8", "up at both");
    }
    svg += text(width - 10.0, plotTop - 11.0, "end", "UTC");
    return svg + "</svg>\n";
}

double dayPixels(std::size_t days)
{
    // Shares 1100 pixels among the days within 4 to 40 each: 10 days get 40, 30 days about 36.67,
    // and 365 days get 4, which makes the picture wider instead of the bars thinner. The inner max
    // keeps zero days from dividing by zero.
    return std::clamp(1100.0 / static_cast<double>(std::max<std::size_t>(days, 1)), 4.0, 40.0);
}

std::string daysSvg(const std::vector<DaySummary>& days, double minElevation)
{
    const double pixels = dayPixels(days.size());
    const double width = dayBarsLeft + pixels * static_cast<double>(days.size()) + 40.0;
    // Hours down to the latest window end, in sixes, at least a day.
    int hoursShown = 24;
    for (const DaySummary& day : days)
    {
        if (day.window)
        {
            const std::int64_t end = toMinute(day.window->end) - day.dayStart;
            // Rounds up to the next multiple of six hours: a window ending 26 h 10 min after 0h is
            // 94200 s, (94200 + 21599) / 21600 = 5, so 30 hours are shown. An end exactly at 24 h
            // stays at 24.
            hoursShown = std::max(
                hoursShown,
                static_cast<int>((end + 6 * secondsPerHour - 1) / (6 * secondsPerHour)) * 6);
        }
    }
    const double bottom = dayBarsTop + hoursShown * dayHourPixels;
    const double height = bottom + 60.0;
    std::string svg =
        header(width, height,
               "Mutual windows by day from " +
                   (days.empty() ? std::string() : minuteTime(days[0].dayStart).substr(0, 10)) +
                   ", Moon at or above " + number(minElevation) + "&#176; at both");
    for (int h = 0; h <= hoursShown; h += 6)
    {
        const double y = dayBarsTop + h * dayHourPixels;
        svg += line(dayBarsLeft, y, width - 40.0, y,
                    h % 24 == 0 ? "stroke=\"#555555\"" : "stroke=\"#dddddd\"");
        // Hours past the day's end wrap, so the line at 30 h reads 6h; the lines at 0 h and 24 h
        // are the darker ones.
        svg += text(dayBarsLeft - 6.0, y + 4.0, "end", std::to_string(h % 24) + "h");
    }
    // Leaves at least 44 pixels for each month-day label: bars of 4 pixels get one every 11 days,
    // bars of 40 one every 2.
    const std::size_t labelEvery = static_cast<std::size_t>(std::ceil(44.0 / pixels));
    for (std::size_t d = 0; d < days.size(); ++d)
    {
        const DaySummary& day = days[d];
        const double left = dayBarsLeft + static_cast<double>(d) * pixels;
        if (d % labelEvery == 0)
            svg += text(left, bottom + 16.0, "start", minuteTime(day.dayStart).substr(5, 5));
        // Comes before the check for a window, so a day without one still gets its mark. P wins if
        // both are set.
        if (day.perigee || day.apogee)
            svg += text(left + pixels / 2.0, bottom + 32.0, "middle", day.perigee ? "P" : "A");
        if (!day.window)
            continue;
        const std::int64_t start = toMinute(day.window->start);
        // A start at 13:30 lies 13.5 * 10 = 135 pixels below the 0h line, at y = 175; a window of
        // 90 minutes is 15 pixels long.
        const double y =
            dayBarsTop + static_cast<double>(start - day.dayStart) / secondsPerHour * dayHourPixels;
        const double length = static_cast<double>(windowMinutes(day)) / 60.0 * dayHourPixels;
        // One pixel is left free on each side, so bars of neighbouring days do not touch.
        svg += "<rect class=\"window\" x=\"" + number(left + 1.0) + "\" y=\"" + number(y) +
               "\" width=\"" + number(std::max(pixels - 2.0, 1.0)) + "\" height=\"" +
               number(length) + "\" fill=\"#2f8f2f\"><title>" + minuteTime(day.window->start) +
               " to " + minuteTime(day.window->end) + " " + duration(windowMinutes(day)) +
               "</title></rect>\n";
    }
    svg += text(dayBarsLeft, dayBarsTop - 14.0, "start",
                "Mutual window of each day: start (UTC, down) and length; P perigee, A apogee");
    return svg + "</svg>\n";
}

} // namespace ephem
