#include "tools/ephem/output.h"

#include "astro/coordinates.h"
#include "astro/sources.h"
#include "tools/ephem/options.h"

#include <cstdio>

namespace ephem
{

namespace
{

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Captions and times hold no characters that need escaping beyond these.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

void addNumber(std::string& out, const char* key, double value)
{
    out += ",";
    out += quoted(key) + ":" + number(value);
}

void addCaption(std::string& out, bool& first, const char* key, const std::string& text)
{
    out += first ? "" : ",";
    first = false;
    out += quoted(key) + ":" + quoted(text);
}

std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string tableTime(const UtcTime& t)
{
    std::string text = formatUtc(t);
    text[10] = ' ';
    return text;
}

std::string fixed(double value, int decimals)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string duration(std::int64_t minutes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
    return text;
}

} // namespace

std::string jsonLine(const Instant& instant)
{
    const astro::AstronomyState& s = instant.state;
    std::string out = "{" + quoted("utc") + ":" + quoted(formatUtc(instant.utc));
    addNumber(out, "dayNumber", instant.dayNumber);
    addNumber(out, "localSiderealTime", s.localSiderealTime);
    addNumber(out, "eclipticLongitude", s.eclipticLongitude);
    addNumber(out, "eclipticLatitude", s.eclipticLatitude);
    addNumber(out, "horizontalParallax", s.horizontalParallax);
    addNumber(out, "rightAscension", s.rightAscension);
    addNumber(out, "declination", s.declination);
    addNumber(out, "sourceAzimuth", instant.home.azimuth);
    addNumber(out, "sourceElevation", instant.home.elevation);
    addNumber(out, "rotationDopplerFactor", static_cast<double>(s.rotationDopplerFactor));
    addNumber(out, "dopplerHz", s.dopplerHz);
    addNumber(out, "extraPathLoss", static_cast<double>(s.extraPathLoss));

    out += "," + quoted("captions") + ":{";
    bool first = true;
    addCaption(out, first, "AffSourceAzimut", instant.sourceAzimuthCaption);
    addCaption(out, first, "AffSourceElevation", instant.sourceElevationCaption);
    if (instant.path)
    {
        addCaption(out, first, "AffFreqDoppler", instant.path->freqDoppler);
        addCaption(out, first, "AffExtraLoss", instant.path->extraLoss);
    }
    if (instant.dxCaptions)
    {
        const DxCaptions& c = *instant.dxCaptions;
        addCaption(out, first, "AffAzimDX", c.azimDx);
        addCaption(out, first, "AffElevDX", c.elevDx);
        addCaption(out, first, "AffDopplerDX", c.dopplerDx);
        addCaption(out, first, "AffPolarDX", c.polarDx);
        addCaption(out, first, "AffDistance", c.distance);
    }
    return out + "}}";
}

std::string instantTable(const Instant& instant, const astro::HomeStation& home,
                         const std::optional<DxStation>& dx)
{
    struct Line
    {
        std::string name, value, unit;
    };
    const astro::AstronomyState& s = instant.state;
    std::vector<Line> lines = {
        {"UTC", tableTime(instant.utc), ""},
        {"Station", fixed(home.latitude, 4) + " " + fixed(home.longitudeHours * 15.0, 4),
         "deg N, deg E"},
        {"Height", std::to_string(home.heightM), "m"},
        {"Frequency", std::to_string(home.frequencyMHz), "MHz"},
        {"Source", astro::sourceName(instant.source), ""},
        {"Day number", fixed(instant.dayNumber, 1), "days from 1900 Jan 0.5"},
        {"Sidereal time", fixed(astro::toDegrees(s.localSiderealTime) / 15.0, 5), "h, local"},
        {"Right ascension", fixed(astro::toDegrees(s.rightAscension), 4), "deg"},
        {"Declination", fixed(astro::toDegrees(s.declination), 4), "deg"},
        {"Azimuth", instant.sourceAzimuthCaption, "deg"},
        {"Elevation", instant.sourceElevationCaption, "deg"},
    };
    if (instant.path)
    {
        lines.push_back({"Doppler", instant.path->freqDoppler, "Hz"});
        lines.push_back({"Extra loss", instant.path->extraLoss, "dB"});
    }
    if (dx)
    {
        lines.push_back({"DX station",
                         fixed(static_cast<double>(dx->latitude), 4) + " " +
                             fixed(static_cast<double>(dx->longitude), 4),
                         "deg N, deg E"});
        if (instant.dxCaptions)
        {
            const DxCaptions& c = *instant.dxCaptions;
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
    std::size_t valueWidth = 0;
    for (const Line& line : lines)
    {
        valueWidth = std::max(valueWidth, line.value.size());
    }
    std::string out;
    for (const Line& line : lines)
    {
        std::string row = padRight(line.name, 17) + padLeft(line.value, valueWidth);
        if (!line.unit.empty())
        {
            row += "  " + line.unit;
        }
        out += row + "\n";
    }
    return out;
}

std::string planningTable(const std::vector<Instant>& rows, const std::vector<bool>& marks,
                          bool withDx)
{
    const bool moon = !rows.empty() && rows.front().path.has_value();
    std::vector<std::string> header = {"UTC", "Az deg", "El deg"};
    if (moon)
    {
        header.insert(header.end(), {"Doppler Hz", "Loss dB"});
    }
    if (withDx)
    {
        header.insert(header.end(),
                      {"DX Az deg", "DX El deg", "DX Dop Hz", "Pol deg", "Dist km", "Both"});
    }
    std::vector<std::vector<std::string>> cells;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const Instant& r = rows[i];
        std::vector<std::string> row = {tableTime(r.utc), r.sourceAzimuthCaption,
                                        r.sourceElevationCaption};
        if (moon)
        {
            row.insert(row.end(), {r.path->freqDoppler, r.path->extraLoss});
        }
        if (withDx)
        {
            if (r.dxCaptions)
            {
                const DxCaptions& c = *r.dxCaptions;
                row.insert(row.end(), {c.azimDx, c.elevDx, c.dopplerDx, c.polarDx, c.distance});
            }
            else
            {
                row.insert(row.end(), {"", "", "", "", ""});
            }
            row.push_back(i < marks.size() && marks[i] ? "*" : "");
        }
        cells.push_back(row);
    }
    std::vector<std::size_t> widths;
    for (const std::string& h : header)
    {
        widths.push_back(h.size());
    }
    for (const auto& row : cells)
    {
        for (std::size_t c = 0; c < row.size(); ++c)
        {
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    auto line = [&](const std::vector<std::string>& row)
    {
        std::string text = padRight(row[0], widths[0]);
        for (std::size_t c = 1; c < row.size(); ++c)
        {
            text += "  " + padLeft(row[c], widths[c]);
        }
        while (!text.empty() && text.back() == ' ')
        {
            text.pop_back();
        }
        return text + "\n";
    };
    std::string out = line(header);
    for (const auto& row : cells)
    {
        out += line(row);
    }
    if (withDx)
    {
        std::vector<UtcTime> instants;
        for (const Instant& r : rows)
        {
            instants.push_back(r.utc);
        }
        const std::vector<MutualWindow> windows = mutualWindows(instants, marks);
        out += "\nMoon up at both stations (Both *):";
        if (windows.empty())
        {
            out += " never in this table\n";
        }
        else
        {
            out += "\n";
            for (const MutualWindow& w : windows)
            {
                out += "  " + tableTime(w.start) + "  to  " + tableTime(w.end) + "  " +
                       duration(w.lengthMinutes) + " h:min\n";
            }
        }
    }
    return out;
}

} // namespace ephem
