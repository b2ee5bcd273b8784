// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Output of velorin-ephem: JSON lines and CSV for programs, aligned tables for people. Rows go
// out as they come: nothing keeps more than one row.
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/events.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ephem
{

// One JSON object without line end, keys as --help lists them; numbers in the shortest form
// that reads back to the same double, null for a value that does not exist at the instant.
std::string jsonLine(const Sample& sample);

// The readout of one instant, a quantity per line with its unit.
std::string instantTable(const Sample& sample, const astro::HomeStation& home,
                         const std::optional<DxStation>& dx);

enum class OutputFormat
{
    Table,
    Csv,
    Json,
};

// Rows of a planning table: the header first (none for JSON), then each row as it comes, in
// fixed columns. Columns: UTC, the source's azimuth, elevation, declination, Greenwich hour
// angle, for the Moon and the Sun its distance, for the Moon the Doppler, extra and total
// loss, Sun-Moon angle and illuminated fraction, and with a DX station (Moon only) its
// azimuth, elevation, Doppler, polarisation offset, distance and the Both mark.
class RowWriter
{
  public:
    RowWriter(std::ostream& out, OutputFormat format, astro::SourceKind source, bool withDx);
    // Rows without header appended to text, for a piece of a table computed on its own.
    RowWriter(std::string& text, OutputFormat format, astro::SourceKind source, bool withDx);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    void row(const Sample& sample);
    void flush();

  private:
    void line(const std::vector<std::string>& cells);
    void endRow();

    std::ostream* out_; // nullptr: the rows stay in the caller's text
    OutputFormat format_;
    astro::SourceKind source_;
    bool withDx_;
    std::vector<std::size_t> widths_;
    std::string ownBuffer_;
    std::string& buffer_;
};

// The Moon's rise, set and transit at a station, a line each, UTC to the minute.
//   title  "home station", "DX station"
std::string eventsText(const std::string& title, const std::vector<MoonEvent>& events,
                       double minElevation);

// The mutual windows, edges to the minute, marked where the table's ends cut them.
std::string windowsText(const std::vector<UpInterval>& windows);

// A table cell right aligned in width characters (a longer text as it is).
std::string padLeft(const std::string& text, std::size_t width);

// "YYYY-MM-DD hh:mm" of an instant, rounded to the minute.
std::string minuteTime(std::int64_t secondsSince1900);

// The events of a table in machine form, in order of time: rise, set and transit at each
// station, and the start and end of each mutual window.
struct EventRecord
{
    const char* event = "";              // "rise", "set", "transit", "windowStart", "windowEnd"
    const char* station = "";            // "home", "dx", "both" (a window)
    std::int64_t seconds = 0;            // to the second
    std::optional<double> elevation;     // rise, set, transit: degrees at the event
    std::optional<std::int64_t> minutes; // a window's length, its edges rounded to the minute
    bool cut = false;                    // a window's edge that the table's start or end cut
};
std::vector<EventRecord> eventRecords(const std::vector<MoonEvent>& home,
                                      const std::vector<MoonEvent>* dx,
                                      const std::vector<UpInterval>& windows);

// One JSON object per record: {"event":..,"station":..,"utc":..,"elevation":..,"minutes":..,
// "cut":..}, null where a record has no such value.
std::string eventsJson(const std::vector<EventRecord>& records);

// A header "event,station,utc,elevation_deg,window_min,cut" and a line per record, empty cells
// for missing values.
std::string eventsCsv(const std::vector<EventRecord>& records);

// "YYYY-MM-DDThh:mm:ssZ" of an instant, the machine form (CSV, JSON) of a time.
std::string machineTime(std::int64_t secondsSince1900);

// "h:mm" of a number of minutes.
std::string duration(std::int64_t minutes);

// Shortest decimal text of a double that reads back to it.
std::string shortestNumber(double value);

} // namespace ephem
