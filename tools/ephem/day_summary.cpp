// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/day_summary.h"

#include "base/number_format.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ephem
{

namespace
{

constexpr std::int64_t secondsPerDay = 86400;

struct DayLine
{
    std::string date;
    std::optional<std::int64_t> rise, set, transit, dxRise, dxSet;
    std::optional<double> maxElevation, declination, distanceKm, pathLossDb;
    std::optional<UpInterval> window; // the longest mutual stretch within the day
};

std::optional<std::int64_t> firstOf(const std::vector<MoonEvent>& events, EventKind kind,
                                    std::int64_t from, std::int64_t to)
{
    for (const MoonEvent& e : events)
    {
        if (e.kind == kind && e.seconds >= from && e.seconds < to)
        {
            return e.seconds;
        }
    }
    return std::nullopt;
}

std::string clock(const std::optional<std::int64_t>& seconds)
{
    return seconds ? minuteTime(*seconds).substr(11) : "-";
}

std::string jsonClock(const std::optional<std::int64_t>& seconds)
{
    return seconds ? "\"" + minuteTime(*seconds).substr(11) + "\"" : "null";
}

std::string jsonNumber(const std::optional<double>& value)
{
    return value ? shortestNumber(*value) : "null";
}

std::string shown(const std::optional<double>& value, const char* pattern)
{
    return value ? base::formatPattern(*value, pattern) : "-";
}

std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

void writeDaySummary(Ephemeris& ephemeris, std::int64_t first, int days, OutputFormat format,
                     std::ostream& out)
{
    const PlanSettings& settings = ephemeris.settings();
    const bool withDx = settings.dx.has_value();
    const double minEl = settings.minElevation;
    const std::int64_t start = first - ((first % secondsPerDay) + secondsPerDay) % secondsPerDay;

    const std::vector<std::string> header =
        withDx ? std::vector<std::string>{"Date",    "Rise",    "Set",      "Transit",
                                          "Max El",  "Dec deg", "Range km", "Path dB",
                                          "DX rise", "DX set",  "Window",   "h:min"}
               : std::vector<std::string>{"Date",   "Rise",    "Set",      "Transit",
                                          "Max El", "Dec deg", "Range km", "Path dB"};
    std::vector<std::size_t> widths;
    for (const std::string& h : header)
    {
        widths.push_back(std::max<std::size_t>(h.size(), 5));
    }
    widths[0] = 10;
    if (withDx)
    {
        widths[10] = 11; // "hh:mm-hh:mm"
    }
    auto writeCells = [&](const std::vector<std::string>& cells)
    {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c)
        {
            if (format == OutputFormat::Csv)
            {
                text += (c == 0 ? "" : ",") + cells[c];
            }
            else if (c == 0)
            {
                text +=
                    cells[c] + std::string(widths[c] - std::min(widths[c], cells[c].size()), ' ');
            }
            else
            {
                text += "  " + padLeft(cells[c], widths[c]);
            }
        }
        while (!text.empty() && text.back() == ' ')
        {
            text.pop_back();
        }
        out << text << "\n";
    };
    if (format != OutputFormat::Json)
    {
        writeCells(header);
    }

    ElevationAt home = [&ephemeris](std::int64_t s) { return ephemeris.moonElevation(false, s); };
    ElevationAt dx = [&ephemeris](std::int64_t s) { return ephemeris.moonElevation(true, s); };
    for (int d = 0; d < days; ++d)
    {
        // Each day on its own, with the margins that find an event right at midnight.
        const std::int64_t dayStart = start + d * secondsPerDay;
        const std::int64_t dayEnd = dayStart + secondsPerDay;
        DayLine line;
        line.date = formatUtc(fromSecondsSince1900(dayStart)).substr(0, 10);
        const std::vector<MoonEvent> homeEvents = findMoonEvents(home, dayStart, dayEnd, minEl);
        line.rise = firstOf(homeEvents, EventKind::Rise, dayStart, dayEnd);
        line.set = firstOf(homeEvents, EventKind::Set, dayStart, dayEnd);
        for (const MoonEvent& e : homeEvents)
        {
            if (e.kind == EventKind::Transit &&
                (!line.maxElevation || e.elevation > *line.maxElevation))
            {
                line.transit = e.seconds;
                line.maxElevation = e.elevation;
            }
        }
        if (line.transit)
        {
            const Sample s = ephemeris.sample(fromSecondsSince1900(*line.transit));
            line.declination = s.declination;
            line.distanceKm = s.distanceKm;
            line.pathLossDb = s.pathLossDb;
        }
        if (withDx)
        {
            const std::vector<MoonEvent> dxEvents = findMoonEvents(dx, dayStart, dayEnd, minEl);
            line.dxRise = firstOf(dxEvents, EventKind::Rise, dayStart, dayEnd);
            line.dxSet = firstOf(dxEvents, EventKind::Set, dayStart, dayEnd);
            const std::vector<UpInterval> windows =
                intersect(upIntervals(homeEvents, home(dayStart) >= minEl, dayStart, dayEnd),
                          upIntervals(dxEvents, dx(dayStart) >= minEl, dayStart, dayEnd));
            for (const UpInterval& w : windows)
            {
                if (!line.window || w.end - w.start > line.window->end - line.window->start)
                {
                    line.window = w;
                }
            }
        }

        if (format == OutputFormat::Json)
        {
            std::string text = "{\"date\":\"" + line.date + "\",\"rise\":" + jsonClock(line.rise) +
                               ",\"set\":" + jsonClock(line.set) +
                               ",\"transit\":" + jsonClock(line.transit) +
                               ",\"maxElevation\":" + jsonNumber(line.maxElevation) +
                               ",\"declination\":" + jsonNumber(line.declination) +
                               ",\"distanceKm\":" + jsonNumber(line.distanceKm) +
                               ",\"pathLossDb\":" + jsonNumber(line.pathLossDb);
            if (withDx)
            {
                text +=
                    ",\"dxRise\":" + jsonClock(line.dxRise) + ",\"dxSet\":" + jsonClock(line.dxSet);
                if (line.window)
                {
                    text +=
                        ",\"windowStart\":" + jsonClock(line.window->start) +
                        ",\"windowEnd\":" + jsonClock(line.window->end) + ",\"windowMinutes\":" +
                        std::to_string((toMinute(line.window->end) - toMinute(line.window->start)) /
                                       60);
                }
                else
                {
                    text += ",\"windowStart\":null,\"windowEnd\":null,\"windowMinutes\":0";
                }
            }
            out << text << "}\n";
            continue;
        }
        std::vector<std::string> cells = {line.date,
                                          clock(line.rise),
                                          clock(line.set),
                                          clock(line.transit),
                                          shown(line.maxElevation, "##0.00"),
                                          shown(line.declination, "##0.00"),
                                          shown(line.distanceKm, "####0"),
                                          shown(line.pathLossDb, "##0.0")};
        if (withDx)
        {
            cells.push_back(clock(line.dxRise));
            cells.push_back(clock(line.dxSet));
            if (line.window)
            {
                cells.push_back(clock(line.window->start) + "-" + clock(line.window->end));
                cells.push_back(
                    duration((toMinute(line.window->end) - toMinute(line.window->start)) / 60));
            }
            else
            {
                cells.insert(cells.end(), {"-", "0:00"});
            }
        }
        writeCells(cells);
    }
    out.flush();
}

} // namespace ephem
