// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/day_summary.h"
#include "tools/ephem/day_summary_output.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ephem
{
namespace
{

// What a line of the summary says, at the table's resolution: times "hh:mm", numbers as the
// table shows them, a window as its start and end to the minute with its length and whether an
// edge is cut, the Moon's mark; "" where a value is missing.
using Reading = std::map<std::string, std::string>;

std::string hhmm(const std::optional<std::int64_t>& seconds)
{
    // minuteTime gives "YYYY-MM-DD hh:mm", so dropping the first 11 characters leaves the clock.
    // The date is lost here, which is enough for a rise, set or transit that belongs to the row's
    // own day.
    return seconds ? minuteTime(*seconds).substr(11) : "";
}

// The record as every writer should give it back.
Reading readingOf(const DaySummary& day, bool withDx)
{
    Reading r;
    r["date"] = minuteTime(day.dayStart).substr(0, 10);
    r["rise"] = hhmm(day.rise);
    r["set"] = hhmm(day.set);
    r["transit"] = hhmm(day.transit);
    // The patterns fix how many decimals are compared: two for angles, none for the distance, one
    // for the loss. The readers must arrive at the same text, since the comparison is of strings.
    r["maxEl"] = day.maxElevation ? caption(*day.maxElevation, "##0.00") : "";
    r["dec"] = day.declination ? caption(*day.declination, "##0.00") : "";
    r["range"] = day.distanceKm ? caption(*day.distanceKm, "####0") : "";
    r["path"] = day.pathLossDb ? caption(*day.pathLossDb, "##0.0") : "";
    // Without a DX station these keys stay out of the map altogether. Maps with different keys are
    // unequal, so the readers must leave them out too.
    if (withDx)
    {
        r["dxRise"] = hhmm(day.dxRise);
        r["dxSet"] = hhmm(day.dxSet);
        // Unlike rise and set, the window's ends keep their date, because an end can fall on a
        // later day than the row.
        r["windowStart"] = day.window ? minuteTime(day.window->start) : "";
        r["windowEnd"] = day.window ? minuteTime(day.window->end) : "";
        r["windowMinutes"] = day.window ? std::to_string(windowMinutes(day)) : "";
        // A cut at either edge gives the same "1"; the CSV has a single column for it, so which
        // edge was cut is not compared.
        r["windowCut"] =
            day.window ? (day.window->cutAtStart || day.window->cutAtEnd ? "1" : "0") : "";
    }
    r["mark"] = day.perigee ? "perigee" : (day.apogee ? "apogee" : "");
    return r;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline yields nothing after a final separator, so the empty last part is added by hand:
    // "a,b," gives "a", "b" and "". A CSV line with an empty last cell keeps its column count this
    // way. Empty text gives no parts.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

std::vector<std::string> lines(const std::string& text)
{
    return split(text, '\n');
}

// "YYYY-MM-DD hh:mm" of the time "hh:mm" N days after the date "YYYY-MM-DD".
std::string onDay(const std::string& date, const std::string& time, int daysLater)
{
    // Going through seconds lets whole days carry over month and year ends: "2027-01-31", "01:20"
    // and 1 give "2027-02-01 01:20".
    const std::int64_t start = astro::secondsSince1900(
        {std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)),
         std::stoi(time.substr(0, 2)), std::stoi(time.substr(3, 2)), 0});
    return minuteTime(start + daysLater * 86400);
}

Reading readTable(const std::string& line, bool withDx)
{
    std::vector<std::string> cells;
    std::istringstream in(line);
    // Splitting at blanks works because a missing value is printed as "-", which holds its
    // column's place; it becomes "" here to match readingOf.
    for (std::string cell; in >> cell;)
        cells.push_back(cell == "-" ? "" : cell);
    const std::vector<const char*> names =
        withDx ? std::vector<const char*>{"date",  "rise", "set",    "transit", "maxEl",  "dec",
                                          "range", "path", "dxRise", "dxSet",   "window", "h:min"}
               : std::vector<const char*>{"date",  "rise", "set",   "transit",
                                          "maxEl", "dec",  "range", "path"};
    Reading r;
    for (std::size_t c = 0; c < names.size() && c < cells.size(); ++c)
        r[names[c]] = cells[c];
    // The mark has no placeholder, so it is recognised by count: a cell beyond the 12 named
    // columns with a DX station, or the 8 without.
    r["mark"] = cells.size() > names.size() ? cells.back() : "";
    if (withDx)
    {
        // The window and its length are columns of the table only. They are taken out of the map
        // and replaced by the four keys that readingOf uses.
        std::string window = r["window"];
        const std::string length = r["h:min"];
        r.erase("window");
        r.erase("h:min");
        // The four keys must exist even when there is no window, as readingOf sets them to ""
        // then.
        r["windowStart"] = r["windowEnd"] = r["windowMinutes"] = r["windowCut"] = "";
        if (!window.empty())
        {
            const bool begunBefore = window.front() == '<';
            const bool goesOn = window.back() == '>';
            // Each flag counts as 0 or 1 in the length: "<22:10-03:05+1>" has 15 characters, and
            // the 13 from position 1 leave "22:10-03:05+1".
            window = window.substr(begunBefore ? 1 : 0, window.size() - begunBefore - goesOn);
            // The bare "hh:mm-hh:mm" is 11 characters long, so anything longer carries "+N", with
            // N starting at position 12. Without it the end is on the row's own date.
            const int later = window.size() > 11 ? std::stoi(window.substr(12)) : 0;
            r["windowStart"] = onDay(r["date"], window.substr(0, 5), 0);
            r["windowEnd"] = onDay(r["date"], window.substr(6, 5), later);
            // Hours and minutes are parsed apart: "4:55" gives 4 * 60 + 55 = 295.
            const std::size_t colon = length.find(':');
            r["windowMinutes"] = std::to_string(std::stoi(length.substr(0, colon)) * 60 +
                                                std::stoi(length.substr(colon + 1)));
            r["windowCut"] = begunBefore || goesOn ? "1" : "0";
        }
    }
    return r;
}

// A machine time "YYYY-MM-DDThh:mm:00Z" as the table's "hh:mm", or in full to the minute.
std::string clockOf(const std::string& machine)
{
    return machine.empty() ? "" : machine.substr(11, 5);
}
std::string minuteOf(const std::string& machine)
{
    return machine.empty() ? "" : machine.substr(0, 10) + " " + machine.substr(11, 5);
}

Reading readCsv(const std::string& line, bool withDx)
{
    // Numbers are taken over as text below, so the CSV must print the same decimals as the table.
    // A line with too few cells makes at() throw instead of reading past the end.
    const std::vector<std::string> c = split(line, ',');
    Reading r;
    r["date"] = c.at(0);
    r["rise"] = clockOf(c.at(1));
    r["set"] = clockOf(c.at(2));
    r["transit"] = clockOf(c.at(3));
    r["maxEl"] = c.at(4);
    r["dec"] = c.at(5);
    r["range"] = c.at(6);
    r["path"] = c.at(7);
    if (withDx)
    {
        r["dxRise"] = clockOf(c.at(8));
        r["dxSet"] = clockOf(c.at(9));
        r["windowStart"] = minuteOf(c.at(10));
        r["windowEnd"] = minuteOf(c.at(11));
        r["windowMinutes"] = c.at(12);
        r["windowCut"] = c.at(13);
    }
    r["mark"] = c.back();
    // The count is 8 common cells and the mark, plus 6 with a DX station. It also catches a
    // surplus column, which reading the mark from the back would hide. EXPECT is used because
    // ASSERT cannot return from a function with a result.
    EXPECT_EQ(c.size(), withDx ? 15u : 9u) << line;
    return r;
}

// The raw text of a key's value in a JSON line, quotes taken off a string.
std::string jsonValue(const std::string& line, const std::string& key)
{
    // The quotes and the colon make the whole key match, so a key that merely ends in the same
    // letters is not taken for it. No blank may stand before the colon.
    const std::string marker = "\"" + key + "\":";
    const std::size_t at = line.find(marker);
    if (at == std::string::npos)
    {
        ADD_FAILURE() << key << " missing in " << line;
        return "";
    }
    std::size_t from = at + marker.size();
    // The value ends at the first comma or brace, which holds only while no string value contains
    // either; the dates, times, numbers and flags read here do not.
    std::size_t to = line.find_first_of(",}", from);
    std::string value = line.substr(from, to - from);
    if (value == "null")
        return "";
    if (value.front() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

Reading readJson(const std::string& line, bool withDx)
{
    // JSON numbers are not padded to the table's decimals, so each is parsed and formatted with
    // the pattern readingOf uses. A missing value is passed through, since stod throws on empty
    // text.
    const auto shown = [&line](const char* key, const char* pattern)
    {
        const std::string value = jsonValue(line, key);
        return value.empty() ? value : caption(std::stod(value), pattern);
    };
    Reading r;
    r["date"] = jsonValue(line, "date");
    r["rise"] = clockOf(jsonValue(line, "rise"));
    r["set"] = clockOf(jsonValue(line, "set"));
    r["transit"] = clockOf(jsonValue(line, "transit"));
    r["maxEl"] = shown("maxElevation", "##0.00");
    r["dec"] = shown("declination", "##0.00");
    r["range"] = shown("distanceKm", "####0");
    r["path"] = shown("pathLossDb", "##0.0");
    if (withDx)
    {
        r["dxRise"] = clockOf(jsonValue(line, "dxRise"));
        r["dxSet"] = clockOf(jsonValue(line, "dxSet"));
        r["windowStart"] = minuteOf(jsonValue(line, "windowStart"));
        r["windowEnd"] = minuteOf(jsonValue(line, "windowEnd"));
        r["windowMinutes"] = jsonValue(line, "windowMinutes");
        const std::string cut = jsonValue(line, "windowCut");
        // JSON writes false for the cut even without a window, where readingOf has "". Only that
        // pairing becomes ""; a cut of true without a window gives "1" and fails the comparison.
        r["windowCut"] =
            r["windowStart"].empty() && cut == "false" ? "" : (cut == "true" ? "1" : "0");
    }
    const bool perigee = jsonValue(line, "perigee") == "true";
    const bool apogee = jsonValue(line, "apogee") == "true";
    r["mark"] = perigee ? "perigee" : (apogee ? "apogee" : "");
    return r;
}

PlanSettings station(double lat, double lonDeg, std::optional<DxStation> dx)
{
    PlanSettings s;
    // The home longitude is held in hours, 15 degrees to the hour, so 30 degrees becomes 2. The DX
    // station's longitude stays in degrees.
    s.home = {lat, lonDeg / 15.0, 100, 1296};
    s.dx = std::move(dx);
    return s;
}

// The records of a span, computed once, come back the same from the table, the CSV and the JSON
// lines, in order of date and ranked: perigee and apogee, days without a rise or a set, windows
// that end a day or two later, begin before the day or go on.
TEST(DaySummary, EveryWriterWritesTheSameRecord)
{
    struct Case
    {
        const char* name;
        PlanSettings settings;
        astro::UtcTime from;
        int days;
    };
    // The spans of 40 and 35 days are longer than the Moon's cycle of about 27.5 days from perigee
    // to perigee, so both marks turn up. Near 80 degrees north the Moon can stay up for days,
    // which gives windows running across day edges.
    const std::vector<Case> cases = {
        {"a pair across the Atlantic",
         station(48.85, 2.35, DxStation{40.5f, -75.0f}),
         {2027, 1, 1, 0, 0, 0},
         40},
        {"one station", station(48.85, 2.35, std::nullopt), {2027, 1, 1, 0, 0, 0}, 35},
        {"a pair where the Moon does not set",
         station(80.0, 10.0, DxStation{78.0f, 40.0f}),
         {2027, 1, 12, 0, 0, 0},
         9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool withDx = c.settings.dx.has_value();
        const std::int64_t first = astro::secondsSince1900(c.from);
        Ephemeris ephemeris(c.settings);
        std::vector<DaySummary> records;
        summariseDays(ephemeris, first, c.days,
                      [&records](const DaySummary& day) { records.push_back(day); });
        ASSERT_EQ(records.size(), static_cast<std::size_t>(c.days));

        for (const bool ranked : {false, true})
        {
            SCOPED_TRACE(ranked ? "ranked" : "by date");
            // The expected order comes from the same records, so row d of the output can be
            // compared with order[d] in both passes.
            const std::vector<DaySummary> order = ranked ? rankDays(records) : records;
            struct Writer
            {
                OutputFormat format;
                const char* name;
                Reading (*read)(const std::string&, bool);
                // The offset from a day's index to its line: 1 past the titles of the table and
                // CSV, 0 for JSON.
                std::size_t headerLines;
            };
            for (const Writer& w : {Writer{OutputFormat::Table, "table", readTable, 1},
                                    Writer{OutputFormat::Csv, "CSV", readCsv, 1},
                                    Writer{OutputFormat::Json, "JSON", readJson, 0}})
            {
                SCOPED_TRACE(w.name);
                // A new ephemeris for each run keeps a writer's result from depending on what an
                // earlier run left behind.
                Ephemeris own(c.settings);
                std::ostringstream out;
                std::vector<DaySummary> kept;
                writeDaySummary(own, first, c.days, w.format, ranked, out, &kept);
                const std::vector<std::string> text = lines(out.str());
                // The extra 1 is the empty part after the last line end: 40 days as a table give
                // 40 + 1 + 1 = 42. It must be an ASSERT, as the loop below indexes by these sizes.
                ASSERT_EQ(text.size(), order.size() + w.headerLines + 1) << out.str();
                EXPECT_EQ(text.back(), "");
                ASSERT_EQ(kept.size(), records.size());
                for (std::size_t d = 0; d < order.size(); ++d)
                {
                    SCOPED_TRACE(text[d + w.headerLines]);
                    EXPECT_EQ(w.read(text[d + w.headerLines], withDx), readingOf(order[d], withDx));
                    // kept is compared with records, not with order, because it stays in order of
                    // date even when the output is ranked.
                    EXPECT_EQ(readingOf(kept[d], withDx), readingOf(records[d], withDx));
                }
            }
        }
    }
}

} // namespace
} // namespace ephem
