// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/day_summary.h"

#include <algorithm>
#include <string>

namespace ephem
{

namespace
{

constexpr std::int64_t secondsPerDay = 86400;

std::optional<std::int64_t> firstOf(const std::vector<MoonEvent>& events, EventKind kind,
                                    std::int64_t from, std::int64_t to)
{
    for (const MoonEvent& e : events)
        if (e.kind == kind && e.seconds >= from && e.seconds < to)
            return e.seconds;
    return std::nullopt;
}

// The rate of change of the Moon's geocentric distance, km a minute.
double distanceRate(Ephemeris& ephemeris, std::int64_t t)
{
    return ephemeris.sample(astro::fromSecondsSince1900(t + 30)).distanceKm -
           ephemeris.sample(astro::fromSecondsSince1900(t - 30)).distanceKm;
}

std::string clock(const std::optional<std::int64_t>& seconds)
{
    return seconds ? minuteTime(*seconds).substr(11) : "-";
}

// A machine-form time to the minute, or a missing value: null in JSON, an empty CSV cell.
std::string jsonTime(const std::optional<std::int64_t>& seconds)
{
    return seconds ? "\"" + machineTime(toMinute(*seconds)) + "\"" : "null";
}

std::string csvTime(const std::optional<std::int64_t>& seconds)
{
    return seconds ? machineTime(toMinute(*seconds)) : "";
}

std::string jsonNumber(const std::optional<double>& value)
{
    return value ? shortestNumber(*value) : "null";
}

std::string shown(const std::optional<double>& value, const char* pattern, const char* missing)
{
    return value ? caption(*value, pattern) : missing;
}

std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The window goes on past the search, or began before the day and goes on all day.
bool windowCut(const DaySummary& day)
{
    return day.window && (day.window->cutAtStart || day.window->cutAtEnd);
}

const char* distanceMark(const DaySummary& day)
{
    return day.perigee ? "perigee" : (day.apogee ? "apogee" : "");
}

// "hh:mm-hh:mm", the end's date as "+N" days after the start's day, "<" when it began before,
// ">" when it goes on.
std::string windowText(const UpInterval& w, std::int64_t dayStart)
{
    std::string text = (w.cutAtStart ? "<" : "") + clock(w.start) + "-" + clock(w.end);
    const std::int64_t endDay = (toMinute(w.end) - dayStart) / secondsPerDay;
    if (endDay > 0)
        text += "+" + std::to_string(endDay);
    return text + (w.cutAtEnd ? ">" : "");
}

} // namespace

DaySummary summariseDay(Ephemeris& ephemeris, std::int64_t dayStart)
{
    const PlanSettings& settings = ephemeris.settings();
    const double minEl = settings.minElevation;
    const std::int64_t dayEnd = dayStart + secondsPerDay;
    // From one grid step before 0h, so that a rise at 0h is one, to a day after the day's
    // end, so that a window that starts late is found to its end.
    const std::int64_t searchFrom = dayStart - eventScanSeconds;
    const std::int64_t searchTo = dayEnd + secondsPerDay;
    const ElevationAt home = [&ephemeris](std::int64_t s)
    { return ephemeris.moonElevation(false, s); };
    const ElevationAt dx = [&ephemeris](std::int64_t s)
    { return ephemeris.moonElevation(true, s); };

    DaySummary day;
    day.dayStart = dayStart;
    std::vector<MoonEvent> homeEvents;
    std::vector<MoonEvent> dxEvents;
    if (settings.dx)
        findMoonEventsAtBoth(home, dx, searchFrom, searchTo, minEl, homeEvents, dxEvents);
    else
        homeEvents = findMoonEvents(home, searchFrom, searchTo, minEl);
    day.rise = firstOf(homeEvents, EventKind::Rise, dayStart, dayEnd);
    day.set = firstOf(homeEvents, EventKind::Set, dayStart, dayEnd);
    for (const MoonEvent& e : homeEvents)
    {
        if (e.kind == EventKind::Transit && e.seconds >= dayStart && e.seconds < dayEnd &&
            (!day.maxElevation || e.elevation > *day.maxElevation))
        {
            day.transit = e.seconds;
            day.maxElevation = e.elevation;
        }
    }
    if (day.transit)
    {
        const Sample s = ephemeris.sample(astro::fromSecondsSince1900(*day.transit));
        day.declination = s.declination;
        day.distanceKm = s.distanceKm;
        day.pathLossDb = s.pathLossDb;
    }
    if (settings.dx)
    {
        day.dxRise = firstOf(dxEvents, EventKind::Rise, dayStart, dayEnd);
        day.dxSet = firstOf(dxEvents, EventKind::Set, dayStart, dayEnd);
        const std::vector<UpInterval> windows =
            mutualWindows(upIntervals(homeEvents, home(searchFrom) >= minEl, searchFrom, searchTo),
                          upIntervals(dxEvents, dx(searchFrom) >= minEl, searchFrom, searchTo));
        for (const UpInterval& w : windows)
        {
            // Up at the search's start: it began before this day.
            const bool startsToday = !w.cutAtStart && w.start >= dayStart && w.start < dayEnd;
            if (startsToday &&
                (!day.window || w.end - w.start > day.window->end - day.window->start))
                day.window = w;
        }
        // None starts this day, but one that began before goes on all day (a Moon that does
        // not set at either station): the day shows it from its 0h, marked as begun earlier.
        for (const UpInterval& w : windows)
            if (!day.window && w.start <= dayStart && w.end >= dayEnd)
                day.window = UpInterval{dayStart, w.end, true, w.cutAtEnd};
    }
    const double rateAtStart = distanceRate(ephemeris, dayStart);
    const double rateAtEnd = distanceRate(ephemeris, dayEnd);
    day.perigee = rateAtStart < 0.0 && rateAtEnd >= 0.0;
    day.apogee = rateAtStart > 0.0 && rateAtEnd <= 0.0;
    return day;
}

std::int64_t windowMinutes(const DaySummary& day)
{
    return day.window ? (toMinute(day.window->end) - toMinute(day.window->start)) / 60 : 0;
}

bool rankedBefore(const DaySummary& a, const DaySummary& b)
{
    const std::int64_t ma = windowMinutes(a);
    const std::int64_t mb = windowMinutes(b);
    if (ma != mb)
        return ma > mb;
    if (a.pathLossDb.has_value() != b.pathLossDb.has_value())
        return a.pathLossDb.has_value();
    if (a.pathLossDb && *a.pathLossDb != *b.pathLossDb)
        return *a.pathLossDb < *b.pathLossDb;
    return a.dayStart < b.dayStart;
}

DaySummaryWriter::DaySummaryWriter(std::ostream& out, OutputFormat format, bool withDx)
    : out_(out), format_(format), withDx_(withDx)
{
    if (format_ == OutputFormat::Json)
        return;
    const bool csv = format_ == OutputFormat::Csv;
    std::vector<std::string> header =
        csv ? std::vector<std::string>{"date",       "rise",    "set",      "transit",
                                       "max_el_deg", "dec_deg", "range_km", "path_db"}
            : std::vector<std::string>{"Date",   "Rise",    "Set",      "Transit",
                                       "Max El", "Dec deg", "Range km", "Path dB"};
    if (withDx_)
    {
        if (csv)
        {
            header.insert(header.end(), {"dx_rise", "dx_set", "window_start", "window_end",
                                         "window_min", "window_cut"});
        }
        else
        {
            header.insert(header.end(), {"DX rise", "DX set", "Window", "h:min"});
        }
    }
    header.push_back(csv ? "moon" : "Moon");
    for (const std::string& h : header)
        widths_.push_back(std::max<std::size_t>(h.size(), 5));
    widths_[0] = 10;
    if (withDx_ && !csv)
        widths_[10] = 13; // "hh:mm-hh:mm+1"
    widths_.back() = 7;   // "perigee"
    cells(header);
}

void DaySummaryWriter::cells(const std::vector<std::string>& cells)
{
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c)
        if (format_ == OutputFormat::Csv)
            text += (c == 0 ? "" : ",") + cells[c];
        else if (c == 0)
            text += cells[c] + std::string(widths_[c] - std::min(widths_[c], cells[c].size()), ' ');
        else if (c + 1 == cells.size())
            text += "  " + cells[c]; // the mark, left aligned
        else
            text += "  " + padLeft(cells[c], widths_[c]);
    while (format_ != OutputFormat::Csv && !text.empty() && text.back() == ' ')
        text.pop_back();
    out_ << text << "\n";
}

void DaySummaryWriter::line(const DaySummary& day)
{
    const std::string date = machineTime(day.dayStart).substr(0, 10);
    if (format_ == OutputFormat::Json)
    {
        std::string text = "{\"date\":\"" + date + "\",\"rise\":" + jsonTime(day.rise) +
                           ",\"set\":" + jsonTime(day.set) +
                           ",\"transit\":" + jsonTime(day.transit) +
                           ",\"maxElevation\":" + jsonNumber(day.maxElevation) +
                           ",\"declination\":" + jsonNumber(day.declination) +
                           ",\"distanceKm\":" + jsonNumber(day.distanceKm) +
                           ",\"pathLossDb\":" + jsonNumber(day.pathLossDb);
        if (withDx_)
        {
            text += ",\"dxRise\":" + jsonTime(day.dxRise) + ",\"dxSet\":" + jsonTime(day.dxSet);
            if (day.window)
            {
                text += ",\"windowStart\":" + jsonTime(day.window->start) +
                        ",\"windowEnd\":" + jsonTime(day.window->end) +
                        ",\"windowMinutes\":" + std::to_string(windowMinutes(day)) +
                        ",\"windowCut\":" + (windowCut(day) ? "true" : "false");
            }
            else
            {
                text += ",\"windowStart\":null,\"windowEnd\":null,\"windowMinutes\":null,"
                        "\"windowCut\":false";
            }
        }
        text += std::string(",\"perigee\":") + (day.perigee ? "true" : "false") +
                ",\"apogee\":" + (day.apogee ? "true" : "false");
        out_ << text << "}\n";
        return;
    }
    if (format_ == OutputFormat::Csv)
    {
        std::vector<std::string> row = {date,
                                        csvTime(day.rise),
                                        csvTime(day.set),
                                        csvTime(day.transit),
                                        shown(day.maxElevation, "##0.00", ""),
                                        shown(day.declination, "##0.00", ""),
                                        shown(day.distanceKm, "####0", ""),
                                        shown(day.pathLossDb, "##0.0", "")};
        if (withDx_)
        {
            row.push_back(csvTime(day.dxRise));
            row.push_back(csvTime(day.dxSet));
            if (day.window)
            {
                row.insert(row.end(),
                           {csvTime(day.window->start), csvTime(day.window->end),
                            std::to_string(windowMinutes(day)), windowCut(day) ? "1" : "0"});
            }
            else
            {
                row.insert(row.end(), {"", "", "", ""});
            }
        }
        row.push_back(distanceMark(day));
        cells(row);
        return;
    }
    std::vector<std::string> row = {date,
                                    clock(day.rise),
                                    clock(day.set),
                                    clock(day.transit),
                                    shown(day.maxElevation, "##0.00", "-"),
                                    shown(day.declination, "##0.00", "-"),
                                    shown(day.distanceKm, "####0", "-"),
                                    shown(day.pathLossDb, "##0.0", "-")};
    if (withDx_)
    {
        row.push_back(clock(day.dxRise));
        row.push_back(clock(day.dxSet));
        if (day.window)
        {
            row.push_back(windowText(*day.window, day.dayStart));
            row.push_back(duration(windowMinutes(day)));
        }
        else
        {
            row.insert(row.end(), {"-", "-"});
        }
    }
    row.push_back(distanceMark(day));
    cells(row);
}

void writeDaySummary(Ephemeris& ephemeris, std::int64_t first, int days, OutputFormat format,
                     bool ranked, std::ostream& out, std::vector<DaySummary>* kept)
{
    const std::int64_t start = first - ((first % secondsPerDay) + secondsPerDay) % secondsPerDay;
    DaySummaryWriter writer(out, format, ephemeris.settings().dx.has_value());
    std::vector<DaySummary> all;
    for (int d = 0; d < days; ++d)
    {
        const DaySummary day = summariseDay(ephemeris, start + d * secondsPerDay);
        if (ranked || kept != nullptr)
            all.push_back(day);
        if (!ranked)
        {
            writer.line(day);
            out.flush();
        }
    }
    if (ranked)
    {
        std::vector<DaySummary> best = all;
        std::stable_sort(best.begin(), best.end(), rankedBefore);
        for (const DaySummary& day : best)
            writer.line(day);
    }
    out.flush();
    if (kept != nullptr)
        *kept = std::move(all);
}

} // namespace ephem
