// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/output.h"

#include "astro/sources.h"
#include "base/number_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace ephem
{

namespace
{

// Turns computed samples, events and mutual windows into text: JSON, CSV and aligned tables. A
// RowWriter takes samples one at a time and gathers finished rows in a buffer, which goes to a
// stream in blocks or stays in the caller's string. Header and rows are matched by position only,
// so headerCells and RowWriter::row must keep the same columns in the same order. Events take
// another path: eventRecords merges stations and windows into one sorted list for eventsJson and
// eventsCsv, while eventsText and windowsText print their input directly.
constexpr std::size_t flushBytes = 1 << 16;
// A table row as put together: at most 17 columns, each two blanks and a text of at most
// cellRoom characters (a pattern's text of the largest double has 313).
constexpr std::size_t cellRoom = 400;
// The 17 follows headerCells: 5 columns for any source, 1 for the distance, 5 for the Moon and 6
// for a DX station. That makes 17 * 402 = 6834 bytes, the size of the stack buffer in
// RowWriter::row, so a new column must raise the count here too.
constexpr std::size_t rowRoom = 17 * (2 + cellRoom);

// Captions and times hold no characters that need escaping beyond these.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The comma comes first, so this can only follow a member already written; jsonLine opens with
// "utc" for that reason. The key is not escaped.
void addNumber(std::string& out, const char* key, double value)
{
    out += ",\"";
    out += key;
    out += "\":";
    out += shortestNumber(value);
}

// A missing value keeps its key with null, so a reader finds the same keys whether or not the
// value exists.
void addOptional(std::string& out, const char* key, const std::optional<double>& value)
{
    if (value)
    {
        addNumber(out, key, *value);
        return;
    }
    out += ",\"";
    out += key;
    out += "\":null";
}

// The caller's flag first is cleared by the first caption written, so optional captions can follow
// without knowing what came before them.
void addCaption(std::string& out, bool& first, const char* key, const std::string& text)
{
    out += first ? "" : ",";
    first = false;
    out += quoted(key) + ":" + quoted(text);
}

// The size test also keeps the unsigned subtraction from wrapping when the text is longer than the
// width.
std::string padRight(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string tableTime(const astro::UtcTime& t)
{
    std::string text = astro::formatUtc(t);
    text[10] = ' ';
    return text;
}

// Rounds to the given number of decimals. The buffer holds 39 characters and the terminator;
// snprintf cuts a longer text there.
std::string fixed(double value, int decimals)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Asked by the header, the rows and the instant readout alike, so the distance column and its
// cells appear or drop together.
bool hasDistance(astro::SourceKind source)
{
    return source == astro::SourceKind::Moon || source == astro::SourceKind::Sun;
}

// The CSV header of a column: lower case, blanks as underscores ("Az deg" is "az_deg").
std::string csvName(std::string name)
{
    // std::tolower is undefined for negative values other than EOF, hence the step through
    // unsigned char.
    for (char& c : name)
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The one list of columns: the header line, the CSV names and the column widths all come from it.
// A Moon table with DX has 17 cells, one for the Sun 6, one for a source without distance 5.
std::vector<std::string> headerCells(astro::SourceKind source, bool withDx)
{
    std::vector<std::string> header = {"UTC", "Az deg", "El deg", "Dec deg", "GHA deg"};
    if (hasDistance(source))
        header.push_back("Range km");
    if (source == astro::SourceKind::Moon)
    {
        header.insert(header.end(), {"Doppler Hz", "Loss dB", "Path dB", "Sun deg", "Illum"});
        if (withDx)
        {
            header.insert(header.end(),
                          {"DX Az deg", "DX El deg", "DX Dop Hz", "Pol deg", "Dist km", "Both"});
        }
    }
    return header;
}

} // namespace

std::string shortestNumber(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 32 are enough. to_chars writes no terminator; the end comes from result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string jsonLine(const Sample& s)
{
    std::string out = "{\"utc\":" + quoted(astro::formatUtc(s.utc) + "Z");
    addNumber(out, "dayNumber", s.dayNumber);
    addNumber(out, "localSiderealTime", s.localSiderealTime);
    addNumber(out, "eclipticLongitude", s.eclipticLongitude);
    addNumber(out, "eclipticLatitude", s.eclipticLatitude);
    addNumber(out, "horizontalParallax", s.horizontalParallax);
    addNumber(out, "rightAscension", s.rightAscension);
    addNumber(out, "declination", s.declination);
    addNumber(out, "greenwichHourAngle", s.greenwichHourAngle);
    addNumber(out, "sourceAzimuth", s.azimuth);
    addNumber(out, "sourceElevation", s.elevation);
    addNumber(out, "distanceKm", s.distanceKm);
    addNumber(out, "rotationDopplerFactor", s.rotationDopplerFactor);
    addNumber(out, "dopplerHz", s.dopplerHz);
    addNumber(out, "extraPathLoss", s.extraPathLoss);
    // The choice here goes by the sample's own source, while the DX members and the path captions
    // below depend on whether the sample carries them.
    if (s.source == astro::SourceKind::Moon)
    {
        addNumber(out, "pathLossDb", s.pathLossDb);
        addNumber(out, "sunMoonAngle", s.sunMoonAngle);
        addNumber(out, "illuminatedFraction", s.illuminatedFraction);
    }
    if (s.dx)
    {
        const DxValues& d = *s.dx;
        addNumber(out, "dxAzimuth", d.azimuth);
        addNumber(out, "dxElevation", d.elevation);
        addOptional(out, "dxDopplerHz", d.dopplerHz);
        addOptional(out, "polarisationOffset", d.polarisationOffset);
        addNumber(out, "stationDistanceKm", d.stationDistanceKm);
        out += d.bothUp ? ",\"bothUp\":true" : ",\"bothUp\":false";
    }

    out += ",\"captions\":{";
    bool first = true;
    addCaption(out, first, "AffSourceAzimut", s.azimuthCaption);
    addCaption(out, first, "AffSourceElevation", s.elevationCaption);
    if (s.path)
    {
        addCaption(out, first, "AffFreqDoppler", s.path->freqDoppler);
        addCaption(out, first, "AffExtraLoss", s.path->extraLoss);
    }
    if (s.dx)
    {
        const DxCaptions& c = s.dx->captions;
        addCaption(out, first, "AffAzimDX", c.azimDx);
        addCaption(out, first, "AffElevDX", c.elevDx);
        addCaption(out, first, "AffDopplerDX", c.dopplerDx);
        addCaption(out, first, "AffPolarDX", c.polarDx);
        addCaption(out, first, "AffDistance", c.distance);
    }
    return out + "}}";
}

std::string instantTable(const Sample& s, const astro::HomeStation& home,
                         const std::optional<DxStation>& dx)
{
    struct Line
    {
        std::string name, value, unit;
    };
    // Longitude is kept in hours and shown in degrees, 15 to the hour, so 2 h gives 30.0000.
    // Sidereal time goes the other way, 90 deg giving 6.00000 h.
    std::vector<Line> lines = {
        {"UTC", tableTime(s.utc), ""},
        {"Station", fixed(home.latitude, 4) + " " + fixed(home.longitudeHours * 15.0, 4),
         "deg N, deg E"},
        {"Height", std::to_string(home.heightM), "m"},
        {"Frequency", std::to_string(home.frequencyMHz), "MHz"},
        {"Source", astro::sourceName(s.source), ""},
        {"Day number", fixed(s.dayNumber, 1), "days from 1900 Jan 0.5"},
        {"Sidereal time", fixed(s.localSiderealTime / 15.0, 5), "h, local"},
        {"Right ascension", fixed(s.rightAscension, 4), "deg"},
        {"Declination", fixed(s.declination, 4), "deg"},
        {"Hour angle", fixed(s.greenwichHourAngle, 4), "deg, Greenwich"},
        {"Azimuth", s.azimuthCaption, "deg"},
        {"Elevation", s.elevationCaption, "deg"},
    };
    if (hasDistance(s.source))
        lines.push_back({"Range", fixed(s.distanceKm, 0), "km, geocentric"});
    if (s.path)
    {
        lines.push_back({"Doppler", s.path->freqDoppler, "Hz"});
        lines.push_back({"Extra loss", s.path->extraLoss, "dB"});
        lines.push_back({"Path loss", fixed(s.pathLossDb, 1), "dB, total two-way"});
        lines.push_back({"Sun-Moon angle", fixed(s.sunMoonAngle, 1), "deg"});
        lines.push_back({"Illuminated", fixed(s.illuminatedFraction * 100.0, 0), "%"});
    }
    if (dx)
    {
        lines.push_back({"DX station",
                         fixed(static_cast<double>(dx->latitude), 4) + " " +
                             fixed(static_cast<double>(dx->longitude), 4),
                         dx->name.empty() ? "deg N, deg E" : "deg N, deg E, " + dx->name});
        // A DX station can be set while the sample has no DX values; the readout then still names
        // the station and puts a dash for its values.
        if (s.dx)
        {
            const DxCaptions& c = s.dx->captions;
            lines.push_back({"DX azimuth", c.azimDx, "deg"});
            lines.push_back({"DX elevation", c.elevDx, "deg"});
            lines.push_back({"DX Doppler", c.dopplerDx.empty() ? "-" : c.dopplerDx, "Hz"});
            lines.push_back({"Polarisation", c.polarDx.empty() ? "-" : c.polarDx, "deg"});
            lines.push_back({"Distance", c.distance, "km"});
        }
        else
        {
            lines.push_back({"DX values", "-", "Moon only"});
        }
    }
    // The width of the value column is known only once all lines are collected, which is why they
    // are gathered before any is printed.
    std::size_t valueWidth = 0;
    for (const Line& line : lines)
        valueWidth = std::max(valueWidth, line.value.size());
    std::string out;
    for (const Line& line : lines)
    {
        // The longest name, "Right ascension", has 15 characters, so 17 leaves at least two blanks
        // before the value.
        std::string row = padRight(line.name, 17) + padLeft(line.value, valueWidth);
        if (!line.unit.empty())
            row += "  " + line.unit;
        out += row + "\n";
    }
    return out;
}

namespace
{

// Each column as wide as its header, the time as "YYYY-MM-DD hh:mm:ss".
std::vector<std::size_t> columnWidths(astro::SourceKind source, bool withDx)
{
    std::vector<std::size_t> widths;
    for (const std::string& h : headerCells(source, withDx))
        widths.push_back(h.size());
    widths[0] = 19;
    return widths;
}

} // namespace

// withDx is dropped for any source but the Moon. The members are initialised in their declared
// order, and that order matters: widths_ reads source_ and withDx_, and buffer_ binds to
// ownBuffer_. The stream must outlive the writer, as the destructor still writes to it.
RowWriter::RowWriter(std::ostream& out, OutputFormat format, astro::SourceKind source, bool withDx)
    : out_(&out), format_(format), source_(source),
      withDx_(withDx && source == astro::SourceKind::Moon), widths_(columnWidths(source_, withDx_)),
      buffer_(ownBuffer_)
{
    if (format_ == OutputFormat::Csv)
    {
        std::vector<std::string> header = headerCells(source_, withDx_);
        std::transform(header.begin(), header.end(), header.begin(), csvName);
        line(header);
    }
    else if (format_ == OutputFormat::Table)
    {
        line(headerCells(source_, withDx_));
    }
}

// buffer_ refers to the caller's string itself, so that string must outlive the writer, and each
// finished row is in it at once without a flush.
RowWriter::RowWriter(std::string& text, OutputFormat format, astro::SourceKind source, bool withDx)
    : out_(nullptr), format_(format), source_(source),
      withDx_(withDx && source == astro::SourceKind::Moon), widths_(columnWidths(source_, withDx_)),
      buffer_(text)
{
}

RowWriter::~RowWriter()
{
    flush();
}

void RowWriter::line(const std::vector<std::string>& cells)
{
    if (format_ == OutputFormat::Csv)
    {
        for (std::size_t c = 0; c < cells.size(); ++c)
        {
            buffer_ += c == 0 ? "" : ",";
            buffer_ += cells[c];
        }
    }
    else
    {
        // Trimming stops where this line began, so text already in the buffer is left alone.
        const std::size_t start = buffer_.size();
        buffer_ += padRight(cells[0], widths_[0]);
        for (std::size_t c = 1; c < cells.size(); ++c)
        {
            buffer_ += "  ";
            buffer_ += padLeft(cells[c], widths_[c]);
        }
        while (buffer_.size() > start && buffer_.back() == ' ')
            buffer_.pop_back();
    }
    endRow();
}

void RowWriter::endRow()
{
    buffer_ += '\n';
    // Tested only after a complete row, so a block handed to the stream ends with a line end. A
    // block may exceed flushBytes by part of a row.
    if (out_ != nullptr && buffer_.size() >= flushBytes)
        flush();
}

void RowWriter::row(const Sample& s)
{
    if (format_ == OutputFormat::Json)
    {
        buffer_ += jsonLine(s);
        endRow();
        return;
    }
    // The row is put together in place, column by column, and appended once.
    const bool csv = format_ == OutputFormat::Csv;
    // Columns follow the writer's source_, not the sample's, so samples must come from the source
    // the writer was made for. Table cells are matched to widths_ by their index.
    char text[rowRoom];
    std::size_t n = 0;
    std::size_t column = 0;
    auto cell = [this, csv, &text, &n, &column](const char* cellText, std::size_t size)
    {
        // The cut to cellRoom bounds what a cell can add to text; rowRoom counts on it.
        size = std::min(size, cellRoom);
        if (column > 0)
        {
            if (csv)
            {
                text[n++] = ',';
            }
            else
            {
                // Right aligned with at least two blanks between columns: "41.63" under "El deg"
                // (6 wide) gets 2 + 1 = 3 blanks. A text wider than its column keeps the two
                // blanks and shifts the rest of the row.
                const std::size_t pad = 2 + (size < widths_[column] ? widths_[column] - size : 0);
                std::memset(text + n, ' ', pad);
                n += pad;
            }
        }
        std::memcpy(text + n, cellText, size);
        n += size;
        ++column;
    };
    auto textCell = [&cell](const std::string& t) { cell(t.data(), t.size()); };
    char utc[20];
    astro::formatUtcInto(s.utc, utc);
    // The Z takes the last of the 20 places, leaving no terminator, so the length is passed
    // explicitly: 20 with the Z for CSV, 19 without it for a table.
    utc[19] = 'Z';
    if (!csv)
        utc[10] = ' ';
    cell(utc, csv ? 20 : 19);
    textCell(s.azimuthCaption);
    textCell(s.elevationCaption);
    textCell(caption(s.declination, "##0.00"));
    textCell(caption(s.greenwichHourAngle, "##0.00"));
    if (hasDistance(source_))
        textCell(caption(s.distanceKm, "####0"));
    if (source_ == astro::SourceKind::Moon && s.path)
    {
        textCell(s.path->freqDoppler);
        textCell(s.path->extraLoss);
        textCell(caption(s.pathLossDb, "##0.0"));
        textCell(caption(s.sunMoonAngle, "##0.0"));
        textCell(caption(s.illuminatedFraction, "0.00"));
        if (withDx_ && s.dx)
        {
            const DxCaptions& c = s.dx->captions;
            textCell(c.azimDx);
            textCell(c.elevDx);
            textCell(c.dopplerDx);
            textCell(c.polarDx);
            textCell(c.distance);
            // CSV needs a value either way, 1 or 0. In a table an empty mark leaves only padding,
            // which the loop below removes.
            const char* mark = s.dx->bothUp ? (csv ? "1" : "*") : (csv ? "0" : "");
            cell(mark, std::strlen(mark));
        }
    }
    while (!csv && n > 0 && text[n - 1] == ' ')
        --n;
    buffer_.append(text, n);
    endRow();
}

void RowWriter::flush()
{
    if (out_ == nullptr)
        return;
    // The buffer is emptied without a look at the stream's state, so a failed write shows only
    // there. The stream itself is flushed even when no rows were waiting.
    if (!buffer_.empty())
    {
        out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    out_->flush();
}

std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string minuteTime(std::int64_t secondsSince1900)
{
    // Rounding comes before the seconds are cut off: 14:30:31 becomes 14:31, where cutting alone
    // would give 14:30.
    const std::string text = tableTime(astro::fromSecondsSince1900(toMinute(secondsSince1900)));
    return text.substr(0, 16);
}

std::string machineTime(std::int64_t secondsSince1900)
{
    return astro::formatUtc(astro::fromSecondsSince1900(secondsSince1900)) + "Z";
}

// Expects a count that is not negative; 167 gives "2:47" and 31 gives "0:31". The casts match
// %lld, since std::int64_t need not be long long.
std::string duration(std::int64_t minutes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
    return text;
}

std::string eventsText(const std::string& title, const std::vector<MoonEvent>& events,
                       double minElevation)
{
    std::string out = "\nMoon at the " + title + " (up at or above " + fixed(minElevation, 1) +
                      " deg), UTC to the minute:";
    // With no events the remark continues the title line, so the line end is added only after this
    // test.
    if (events.empty())
        return out + " no rise, set or transit in this table\n";
    out += "\n";
    for (const MoonEvent& e : events)
    {
        out += "  " + minuteTime(e.seconds) + "  ";
        switch (e.kind)
        {
        case EventKind::Rise:
            out += "rise";
            break;
        case EventKind::Set:
            out += "set";
            break;
        case EventKind::Transit:
            out += "transit, El " + fixed(e.elevation, 2) + " deg";
            break;
        }
        out += "\n";
    }
    return out;
}

std::vector<EventRecord> eventRecords(const std::vector<MoonEvent>& home,
                                      const std::vector<MoonEvent>* dx,
                                      const std::vector<UpInterval>& windows)
{
    // The names are string literals, so the pointers in the records stay valid for the whole run.
    // dx is null when there is no second station.
    std::vector<EventRecord> records;
    auto add = [&records](const std::vector<MoonEvent>& events, const char* station)
    {
        for (const MoonEvent& e : events)
        {
            const char* name = e.kind == EventKind::Rise  ? "rise"
                               : e.kind == EventKind::Set ? "set"
                                                          : "transit";
            records.push_back({name, station, e.seconds, e.elevation, std::nullopt, false});
        }
    };
    add(home, "home");
    if (dx != nullptr)
        add(*dx, "dx");
    for (const UpInterval& w : windows)
    {
        // Both edges of a window carry its full length, so either record can be read alone.
        const std::int64_t minutes = intervalMinutes(w);
        records.push_back({"windowStart", "both", w.start, std::nullopt, minutes, w.cutAtStart});
        records.push_back({"windowEnd", "both", w.end, std::nullopt, minutes, w.cutAtEnd});
    }
    // A stable sort keeps the order of insertion among equal seconds: home before dx, and both
    // before a window edge.
    std::stable_sort(records.begin(), records.end(),
                     [](const EventRecord& a, const EventRecord& b)
                     { return a.seconds < b.seconds; });
    return records;
}

std::string eventsJson(const std::vector<EventRecord>& records)
{
    std::string out;
    for (const EventRecord& r : records)
    {
        // Event and station go out unescaped, which fits the fixed words eventRecords fills in.
        out += std::string("{\"event\":\"") + r.event + "\",\"station\":\"" + r.station +
               "\",\"utc\":\"" + machineTime(r.seconds) +
               "\",\"elevation\":" + (r.elevation ? shortestNumber(*r.elevation) : "null") +
               ",\"minutes\":" + (r.minutes ? std::to_string(*r.minutes) : "null") +
               ",\"cut\":" + (r.cut ? "true" : "false") + "}\n";
    }
    return out;
}

std::string eventsCsv(const std::vector<EventRecord>& records)
{
    std::string out = "event,station,utc,elevation_deg,window_min,cut\n";
    for (const EventRecord& r : records)
    {
        // Missing values leave empty cells, so each line keeps six: a 60 minute window starts as
        // "windowStart,both,<time>,,60,0". The elevation has three decimals here but full
        // precision in eventsJson.
        out += std::string(r.event) + "," + r.station + "," + machineTime(r.seconds) + "," +
               (r.elevation ? caption(*r.elevation, "##0.000") : "") + "," +
               (r.minutes ? std::to_string(*r.minutes) : "") + "," + (r.cut ? "1" : "0") + "\n";
    }
    return out;
}

std::string windowsText(const std::vector<UpInterval>& windows)
{
    std::string out = "\nMoon up at both stations (Both *), edges to the minute:";
    if (windows.empty())
        return out + " never in this table\n";
    out += "\n";
    for (const UpInterval& w : windows)
    {
        const std::int64_t minutes = intervalMinutes(w);
        out += "  " + minuteTime(w.start) + "  to  " + minuteTime(w.end) + "  " +
               duration(minutes) + " h:min";
        // The case of both cuts must come first, or the test for the start alone would catch it.
        if (w.cutAtStart && w.cutAtEnd)
            out += "  cut by both ends of the table";
        else if (w.cutAtStart)
            out += "  cut by the start of the table";
        else if (w.cutAtEnd)
            out += "  cut by the end of the table";
        out += "\n";
    }
    return out;
}

} // namespace ephem
