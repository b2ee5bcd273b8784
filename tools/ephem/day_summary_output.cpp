// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/day_summary_output.h"

#include "astro/utc_time.h"

#include <algorithm>

namespace ephem
{

namespace
{

using astro::secondsPerDay;

// A column of the table: its title and width. The date is left aligned, the mark after the last
// column too; every other column right aligned.
struct Column
{
    const char* title;
    // In characters, without the two blanks that tableText puts between columns.
    std::size_t width;
};
// Cells are matched to columns by position alone: a column added or moved here needs the same
// change in dayTableLine.
constexpr Column homeColumns[] = {{"Date", 10},  {"Rise", 5},    {"Set", 5},      {"Transit", 7},
                                  {"Max El", 6}, {"Dec deg", 7}, {"Range km", 8}, {"Path dB", 7}};
constexpr Column dxColumns[] = {{"DX rise", 7}, {"DX set", 6}, {"Window", 13}, {"h:min", 5}};
// Kept out of the column arrays because the mark has no width: tableText adds it unpadded.
constexpr const char* markTitle = "Moon";

std::string clock(const std::optional<std::int64_t>& seconds)
{
    // Cuts the date and the separator after it, 11 characters, and leaves the time of day.
    return seconds ? minuteTime(*seconds).substr(11) : "-";
}

// A machine-form time to the minute, or a missing value: null in JSON, an empty CSV cell.
std::string jsonTime(const std::optional<std::int64_t>& seconds)
{
    // The quotes belong to the value, since null must stand without them.
    return seconds ? "\"" + machineTime(toMinute(*seconds)) + "\"" : "null";
}

std::string csvTime(const std::optional<std::int64_t>& seconds)
{
    return seconds ? machineTime(toMinute(*seconds)) : "";
}

std::string jsonNumber(const std::optional<double>& value)
{
    // Not put through a column pattern, unlike the table and the CSV, which show fixed decimals.
    return value ? shortestNumber(*value) : "null";
}

// The caller chooses the text for a missing value, so the table ("-") and the CSV (an empty cell)
// share this.
std::string shown(const std::optional<double>& value, const char* pattern, const char* missing)
{
    return value ? caption(*value, pattern) : missing;
}

std::string date(const DaySummary& day)
{
    return machineTime(day.dayStart).substr(0, 10);
}

// The window goes on past the search, or began before the day and goes on all day.
bool windowCut(const DaySummary& day)
{
    return day.window && (day.window->cutAtStart || day.window->cutAtEnd);
}

const char* distanceMark(const DaySummary& day)
{
    // One word at most: perigee goes first if both flags are set.
    return day.perigee ? "perigee" : (day.apogee ? "apogee" : "");
}

// "hh:mm-hh:mm", the end's date as "+N" days after the start's day, "<" when it began before,
// ">" when it goes on.
std::string windowText(const UpInterval& w, std::int64_t dayStart)
{
    std::string text = (w.cutAtStart ? "<" : "") + clock(w.start) + "-" + clock(w.end);
    // The end goes through toMinute before the division, so that the day count belongs to the
    // rounded minute. An end 93600 s after the day's 0h gives 93600 / 86400 = 1, thus "02:00+1";
    // an end on the same day gives 0 and no suffix.
    const std::int64_t endDay = (toMinute(w.end) - dayStart) / secondsPerDay;
    if (endDay > 0)
        text += "+" + std::to_string(endDay);
    return text + (w.cutAtEnd ? ">" : "");
}

// A table line of the cells of the columns and the mark, without blanks at its end.
std::string tableText(const std::vector<std::string>& cells, bool withDx)
{
    std::vector<Column> columns(std::begin(homeColumns), std::end(homeColumns));
    if (withDx)
        columns.insert(columns.end(), std::begin(dxColumns), std::end(dxColumns));
    // Needs one cell more than there are columns, the last being the mark: 9 cells without DX, 13
    // with it. Fewer would read past the end of the vector.
    std::string text = cells[0];
    // The min keeps the unsigned difference from wrapping to a huge count when the cell is longer
    // than its column.
    text.append(columns[0].width - std::min(columns[0].width, cells[0].size()), ' ');
    for (std::size_t c = 1; c < columns.size(); ++c)
        text += "  " + padLeft(cells[c], columns[c].width);
    text += "  " + cells[columns.size()];
    // An empty mark leaves the two separating blanks behind; they go here.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text + "\n";
}

std::string csvText(const std::vector<std::string>& cells)
{
    std::string text;
    // Cells are joined without quoting, so a comma inside one would shift the columns after it.
    for (std::size_t c = 0; c < cells.size(); ++c)
        text += (c == 0 ? "" : ",") + cells[c];
    return text + "\n";
}

} // namespace

std::string dayTableHeader(bool withDx)
{
    std::vector<std::string> titles;
    for (const Column& c : homeColumns)
        titles.emplace_back(c.title);
    if (withDx)
        for (const Column& c : dxColumns)
            titles.emplace_back(c.title);
    titles.emplace_back(markTitle);
    // The titles take the same path as the day lines, which keeps both aligned.
    return tableText(titles, withDx);
}

std::string dayTableLine(const DaySummary& day, bool withDx)
{
    std::vector<std::string> cells = {date(day),
                                      clock(day.rise),
                                      clock(day.set),
                                      clock(day.transit),
                                      shown(day.maxElevation, "##0.00", "-"),
                                      shown(day.declination, "##0.00", "-"),
                                      shown(day.distanceKm, "####0", "-"),
                                      shown(day.pathLossDb, "##0.0", "-")};
    if (withDx)
    {
        cells.push_back(clock(day.dxRise));
        cells.push_back(clock(day.dxSet));
        if (day.window)
        {
            cells.push_back(windowText(*day.window, day.dayStart));
            cells.push_back(duration(windowMinutes(day)));
        }
        else
        {
            // Two placeholders, for the window and its length: tableText counts on them to find
            // the mark.
            cells.insert(cells.end(), {"-", "-"});
        }
    }
    cells.push_back(distanceMark(day));
    return tableText(cells, withDx);
}

std::string dayCsvHeader(bool withDx)
{
    // The names follow the order in which dayCsvLine pushes its cells; change both together.
    std::vector<std::string> names = {"date",       "rise",    "set",      "transit",
                                      "max_el_deg", "dec_deg", "range_km", "path_db"};
    if (withDx)
    {
        names.insert(names.end(), {"dx_rise", "dx_set", "window_start", "window_end", "window_min",
                                   "window_cut"});
    }
    names.push_back("moon");
    return csvText(names);
}

std::string dayCsvLine(const DaySummary& day, bool withDx)
{
    std::vector<std::string> cells = {date(day),
                                      csvTime(day.rise),
                                      csvTime(day.set),
                                      csvTime(day.transit),
                                      shown(day.maxElevation, "##0.00", ""),
                                      shown(day.declination, "##0.00", ""),
                                      shown(day.distanceKm, "####0", ""),
                                      shown(day.pathLossDb, "##0.0", "")};
    if (withDx)
    {
        cells.push_back(csvTime(day.dxRise));
        cells.push_back(csvTime(day.dxSet));
        if (day.window)
        {
            // The end carries its own date, so no "+N" is needed. One flag covers a cut at either
            // edge, where the table tells them apart with "<" and ">".
            cells.insert(cells.end(),
                         {csvTime(day.window->start), csvTime(day.window->end),
                          std::to_string(windowMinutes(day)), windowCut(day) ? "1" : "0"});
        }
        else
        {
            // Four empty cells hold the places of the window columns. The minutes stay empty too,
            // rather than the 0 that windowMinutes gives without a window.
            cells.insert(cells.end(), {"", "", "", ""});
        }
    }
    cells.push_back(distanceMark(day));
    return csvText(cells);
}

std::string dayJsonLine(const DaySummary& day, bool withDx)
{
    std::string text = "{\"date\":\"" + date(day) + "\",\"rise\":" + jsonTime(day.rise) +
                       ",\"set\":" + jsonTime(day.set) + ",\"transit\":" + jsonTime(day.transit) +
                       ",\"maxElevation\":" + jsonNumber(day.maxElevation) +
                       ",\"declination\":" + jsonNumber(day.declination) +
                       ",\"distanceKm\":" + jsonNumber(day.distanceKm) +
                       ",\"pathLossDb\":" + jsonNumber(day.pathLossDb);
    // Without a DX station these keys are absent; with one they are all present, and a missing
    // window gives null for its times and minutes but false for windowCut.
    if (withDx)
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
    return text + ",\"perigee\":" + (day.perigee ? "true" : "false") +
           ",\"apogee\":" + (day.apogee ? "true" : "false") + "}\n";
}

void writeDaySummary(Ephemeris& ephemeris, std::int64_t first, int days, OutputFormat format,
                     bool ranked, std::ostream& out, std::vector<DaySummary>* kept)
{
    // Read once and passed to the header and to each line, so that their columns agree.
    const bool withDx = ephemeris.settings().dx.has_value();
    const bool csv = format == OutputFormat::Csv;
    // The three line writers share one signature, so the format is chosen once, before the loop.
    std::string (*const line)(const DaySummary&, bool) =
        format == OutputFormat::Table ? dayTableLine : (csv ? dayCsvLine : dayJsonLine);
    // JSON has no header: each day's object names its own fields.
    out << (format == OutputFormat::Table ? dayTableHeader(withDx)
                                          : (csv ? dayCsvHeader(withDx) : ""));
    std::vector<DaySummary> all;
    summariseDays(ephemeris, first, days,
                  [&](const DaySummary& day)
                  {
                      // Days are held only when they must be sorted or handed back; otherwise each
                      // is written and dropped.
                      if (ranked || kept != nullptr)
                          all.push_back(day);
                      if (!ranked)
                      {
                          out << line(day, withDx);
                          // Flushed day by day, so that a reader of a long run gets each day as it
                          // is finished.
                          out.flush();
                      }
                  });
    if (ranked)
        for (const DaySummary& day : rankDays(all))
            out << line(day, withDx);
    out.flush();
    if (kept != nullptr)
        *kept = std::move(all);
}

} // namespace ephem
