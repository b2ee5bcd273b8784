// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/ephem_app.h"

#include "astro/locator.h"
#include "base/atomic_file.h"
#include "base/command_line.h"
#include "base/ordered_pool.h"
#include "base/program_info.h"
#include "dx/prefix_database.h"
#include "setup/setup_file.h"
#include "tools/ephem/day_summary_output.h"
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/events.h"
#include "tools/ephem/options.h"
#include "tools/ephem/output.h"
#include "tools/ephem/svg_plot.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace ephem
{

namespace
{

constexpr int exitOk = 0;
constexpr int exitNotWritten = 1;
constexpr int exitBadInput = 2;
// The years the tracking program's series are made for: 1993 January 1 ... 2099 December 31.
bool isInDesignRange(std::int64_t seconds)
{
    return seconds >= astro::secondsSince1900({1993, 1, 1, 0, 0, 0}) &&
           seconds < astro::secondsSince1900({2100, 1, 1, 0, 0, 0});
}
constexpr std::int32_t defaultFrequencyMHz = 144;
constexpr std::size_t maxThreads = 4;       // for the rows of a long table
constexpr std::int64_t maxSvgRows = 100000; // a curve's points in a picture

// The message box text with its carriage returns as line ends.
std::string asLines(std::string text)
{
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

// Why an output file may not be made, or empty: a file of that name exists (of whatever kind:
// never replaced, never opened), checked before anything is computed.
std::string newFileError(const std::string& path, const char* option)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0)
        return std::string(option) + ": " + path + " exists (an output file is always a new one)";
    return "";
}

// Writes a new output file whole; false, with the reason in err, when it fails.
bool writeNewFile(const std::string& path, const char* option, const std::string& text,
                  std::ostream& err)
{
    base::AtomicOptions options;
    options.neverReplace = true;
    const base::AtomicWrite written = base::writeFileAtomically(path, text, options);
    if (written.failed == base::WriteStep::None)
        return true;
    err << "velorin-ephem: " << option << ": " << path
        << (written.error == EEXIST ? " exists (an output file is always a new one)"
                                    : std::string(" not written: ") + std::strerror(written.error))
        << "\n";
    return false;
}

// A row on the rise and set search's grid: the Moon's elevations there.
struct GridRow
{
    std::int64_t seconds = 0;
    double home = 0.0;
    double dx = 0.0; // without a DX station 0
};
using GridFeed = std::function<void(const GridRow&)>;

// The rows of a planning table, in pieces of a few hundred rows computed side by side (each
// row depends on its instant only) and written in order. One worker a usable processor (at
// most four), each with its own ephemeris; a piece waits in one of twice as many slots until
// the pieces before it are written, which bounds the memory whatever the length. With a feed,
// the rows on the search's grid go to it, in order, each after its piece is written.
void writeRows(const PlanSettings& settings, OutputFormat format, bool withDx, std::int64_t first,
               std::int64_t last, std::int64_t step, std::ostream& out, const GridFeed& feed)
{
    {
        RowWriter header(out, format, settings.source, withDx);
    }
    const std::int64_t pieceRows = format == OutputFormat::Json ? 128 : 512;
    const std::int64_t rows = (last - first) / step + 1;
    const std::int64_t pieces = (rows + pieceRows - 1) / pieceRows;
    const bool withGrid = static_cast<bool>(feed);
    struct Piece
    {
        std::string text;
        std::vector<GridRow> grid;
    };
    auto compute = [&settings, format, withDx, withGrid, first, last, step,
                    pieceRows](Ephemeris& ephemeris, std::int64_t index, Piece& piece)
    {
        piece.text.clear();
        piece.grid.clear();
        RowWriter writer(piece.text, format, settings.source, withDx);
        const std::int64_t begin = first + index * pieceRows * step;
        for (std::int64_t k = 0; k < pieceRows && begin + k * step <= last; ++k)
        {
            const std::int64_t t = begin + k * step;
            const Sample s = ephemeris.sample(astro::fromSecondsSince1900(t));
            writer.row(s);
            if (withGrid && onEventGrid(t, first, last))
                piece.grid.push_back({t, s.elevation, s.dx ? s.dx->elevation : 0.0});
        }
    };
    auto hand = [&out, &feed](const Piece& piece)
    {
        out.write(piece.text.data(), static_cast<std::streamsize>(piece.text.size()));
        for (const GridRow& g : piece.grid)
        {
            feed(g);
        }
    };
    const std::size_t threads = std::min(maxThreads, base::usableProcessors());
    // A worker's ephemeris, made by it: its own memory, apart from the others'.
    std::vector<std::unique_ptr<Ephemeris>> ephemerides(threads);
    base::OrderedPool<Piece> pool(pieces, threads, 2 * threads,
                                  [&](std::size_t worker, std::int64_t index, Piece& piece)
                                  {
                                      std::unique_ptr<Ephemeris>& mine = ephemerides[worker];
                                      if (!mine)
                                          mine = std::make_unique<Ephemeris>(settings);
                                      compute(*mine, index, piece);
                                  });
    Piece piece;
    while (pool.next(piece))
        hand(piece);
    out.flush();
}

// What the rise and set search found: each station's events and whether the Moon was up at
// the table's first instant.
struct Events
{
    std::vector<MoonEvent> home, dx;
    bool homeUp = false, dxUp = false;
};

// The events after the table and, with a DX station, the mutual windows: as text after a text
// table, as JSON lines after JSON rows, and as CSV in the events file when one is asked for.
// False when that file could not be written (the reason in err).
bool writeEvents(std::ostream& out, std::ostream& err, const Events& found,
                 const std::vector<UpInterval>& windows, bool withDx, double minElevation,
                 OutputFormat format, const std::string& eventsCsvFile)
{
    if (format == OutputFormat::Table)
    {
        out << eventsText("home station", found.home, minElevation);
        if (withDx)
        {
            out << eventsText("DX station", found.dx, minElevation);
            out << windowsText(windows);
        }
    }
    const std::vector<EventRecord> records =
        eventRecords(found.home, withDx ? &found.dx : nullptr, windows);
    if (format == OutputFormat::Json)
        out << eventsJson(records);
    out.flush();
    return eventsCsvFile.empty() ||
           writeNewFile(eventsCsvFile, "--events-csv", eventsCsv(records), err);
}

// The picture of a table: the elevations at its rows' instants, computed again (the rows
// themselves are gone by now), and its windows.
bool writeTableSvg(const PlanSettings& settings, std::int64_t first, std::int64_t last,
                   std::int64_t step, const std::vector<UpInterval>& windows,
                   const std::string& path, std::ostream& err)
{
    Ephemeris ephemeris(settings);
    ElevationPlot plot;
    plot.first = first;
    plot.last = last;
    plot.step = step;
    plot.windows = windows;
    plot.minElevation = settings.minElevation;
    if (settings.dx)
        plot.dx.emplace();
    for (std::int64_t t = first; t <= last; t += step)
    {
        plot.home.push_back(ephemeris.moonElevation(false, t));
        if (plot.dx)
            plot.dx->push_back(ephemeris.moonElevation(true, t));
    }
    return writeNewFile(path, "--svg", elevationSvg(plot), err);
}

// What follows a table's rows: the events and windows, and the picture.
int finishTable(std::ostream& out, std::ostream& err, const Events& found,
                const PlanSettings& settings, const Options& o, OutputFormat format,
                std::int64_t first, std::int64_t last, std::int64_t step)
{
    const bool withDx = settings.dx.has_value();
    const std::vector<UpInterval> windows =
        withDx ? mutualWindows(upIntervals(found.home, found.homeUp, first, last),
                               upIntervals(found.dx, found.dxUp, first, last))
               : std::vector<UpInterval>{};
    if (!writeEvents(out, err, found, windows, withDx, o.minElevation, format, o.eventsCsvFile))
        return exitNotWritten;
    if (!o.svgFile.empty() && !writeTableSvg(settings, first, last, step, windows, o.svgFile, err))
        return exitNotWritten;
    return exitOk;
}

} // namespace

int runEphem(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const astro::UtcTime& now)
{
    const ParsedOptions parsed = parseOptions(args);
    if (!parsed.options)
    {
        err << base::usageError("velorin-ephem", parsed.error);
        return base::exitUsage;
    }
    const Options& o = *parsed.options;
    if (o.help || o.version)
    {
        out << (o.help ? helpText() : base::versionText("velorin-ephem"));
        return exitOk;
    }

    for (const auto& [path, option] :
         {std::pair{o.eventsCsvFile, "--events-csv"}, std::pair{o.svgFile, "--svg"}})
    {
        if (!path.empty() && !newFileError(path, option).empty())
        {
            err << "velorin-ephem: " << newFileError(path, option) << "\n";
            return exitBadInput;
        }
    }

    astro::HomeStation home;
    if (!o.setupFile.empty())
    {
        setup::StationSetup station;
        // Only a regular file of a bounded size is read: no FIFO, no device. The tracking
        // program goes on with what it read; a plan from half a file would mislead.
        const setup::ReadStatus status = setup::loadSetupFromFile(o.setupFile, station);
        if (status != setup::ReadStatus::Ok)
        {
            err << asLines(setup::readErrorText(o.setupFile)) << "\n"
                << asLines(setup::dataErrorText()) << "\n";
            return exitBadInput;
        }
        if (!setup::checkSetup(station))
        {
            err << asLines(setup::dataErrorText()) << "\n";
            return exitBadInput;
        }
        const double longitude = station.longitudeHours * 15.0;
        if (station.latitude < -90.0 || station.latitude > 90.0)
        {
            err << "velorin-ephem: " << o.setupFile
                << ": latitude beyond +-90 degrees: " << station.latitude << "\n";
            return exitBadInput;
        }
        if (longitude < -180.0 || longitude > 180.0)
        {
            err << "velorin-ephem: " << o.setupFile
                << ": longitude beyond +-180 degrees: " << longitude << "\n";
            return exitBadInput;
        }
        if (!o.precise && !poleLatitudeError(o.setupFile, station.latitude).empty())
        {
            err << "velorin-ephem: " << poleLatitudeError(o.setupFile, station.latitude) << "\n";
            return exitBadInput;
        }
        home = {station.latitude, station.longitudeHours, station.height, station.frequency};
    }
    else
    {
        const astro::GeoPosition at = o.locator.empty()
                                          ? astro::GeoPosition{*o.latitude, *o.longitude}
                                          : *astro::locatorCentre(o.locator);
        home = {at.latitude, at.longitude / 15.0, o.heightM.value_or(0),
                o.frequencyMHz.value_or(defaultFrequencyMHz)};
    }
    if (o.heightM)
        home.heightM = *o.heightM;
    if (o.frequencyMHz)
        home.frequencyMHz = *o.frequencyMHz;

    std::optional<DxStation> dx;
    if (o.dxLatitude)
        dx = DxStation{static_cast<float>(*o.dxLatitude), static_cast<float>(*o.dxLongitude)};
    if (!o.dxLocator.empty())
    {
        // The centre of the square (the option reading refused a malformed locator).
        const astro::GeoPosition at = *astro::locatorCentre(o.dxLocator);
        dx = DxStation{static_cast<float>(at.latitude), static_cast<float>(at.longitude)};
    }
    if (!o.dxPrefix.empty())
    {
        // The station's own database beside its setup file (or in the current directory),
        // else the installed one, as the tracking program finds it.
        const std::string setupDir =
            o.setupFile.empty() ? "." : std::filesystem::path(o.setupFile).parent_path().string();
        const dx::DatabaseLocation where =
            o.dxccFile.empty() ? dx::locateDatabase(setupDir, dx::installedDatabasePath())
                               : dx::DatabaseLocation{o.dxccFile, o.dxccFile, ""};
        const std::string file = where.path.empty() ? where.own : where.path;
        if (where.path.empty())
        {
            err << "velorin-ephem: no DXCC database: neither " << where.own << " nor "
                << where.installed << " exists\n";
            return exitBadInput;
        }
        const dx::LookupResult found = dx::lookUpPrefixInFile(file, o.dxPrefix);
        if (found.status == dx::LookupStatus::NotFound)
        {
            err << "velorin-ephem: DXCC prefix not found in " << file << ": " << o.dxPrefix << "\n";
            return exitBadInput;
        }
        if (found.status == dx::LookupStatus::DatabaseError)
        {
            err << "velorin-ephem: DXCC database was not read: " << file << "\n";
            return exitBadInput;
        }
        dx = DxStation{found.record.dxLatitude, found.record.dxLongitude, found.record.entityName};
        if (!o.precise &&
            !poleLatitudeError("--dx-prefix", static_cast<double>(dx->latitude)).empty())
        {
            err << "velorin-ephem: "
                << poleLatitudeError("--dx-prefix", static_cast<double>(dx->latitude)) << "\n";
            return exitBadInput;
        }
    }

    // The span of time asked for.
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (o.days)
    {
        const astro::UtcTime day = o.from.value_or(o.utc.value_or(now));
        first = astro::secondsSince1900({day.year, day.month, day.day, 0, 0, 0});
        last = first + static_cast<std::int64_t>(*o.days) * 86400;
    }
    else if (o.from)
    {
        first = astro::secondsSince1900(*o.from);
        last = astro::secondsSince1900(*o.to);
    }
    else
    {
        first = last = astro::secondsSince1900(o.utc.value_or(now));
    }
    if (!o.precise && (!isInDesignRange(first) || !isInDesignRange(last)))
    {
        err << "velorin-ephem: warning: instants before 1993 or after 2099 are outside the "
               "range the tracking program's series are made for (--precise holds there)\n";
    }

    PlanSettings settings;
    settings.home = home;
    settings.dx = dx;
    settings.source = o.source;
    settings.minElevation = o.minElevation;
    settings.precise = o.precise;
    settings.preciseSettings = {o.deltaTSeconds, o.pressureHPa.value_or(1013.25),
                                o.temperatureC.value_or(10.0)};
    Ephemeris ephemeris(settings);
    const OutputFormat format =
        o.json ? OutputFormat::Json : (o.csv ? OutputFormat::Csv : OutputFormat::Table);

    if (o.days)
    {
        if (o.svgFile.empty())
        {
            writeDaySummary(ephemeris, first, *o.days, format, o.rank, out, nullptr);
            return exitOk;
        }
        std::vector<DaySummary> summaries;
        writeDaySummary(ephemeris, first, *o.days, format, o.rank, out, &summaries);
        return writeNewFile(o.svgFile, "--svg", daysSvg(summaries, o.minElevation), err)
                   ? exitOk
                   : exitNotWritten;
    }
    if (!o.from)
    {
        const Sample s = ephemeris.sample(o.utc.value_or(now)); // may be a leap second
        if (format == OutputFormat::Table)
        {
            out << instantTable(s, home, dx);
        }
        else
        {
            RowWriter writer(out, format, o.source, dx.has_value());
            writer.row(s);
        }
        return exitOk;
    }

    const std::int64_t step = static_cast<std::int64_t>(o.stepMinutes.value_or(10)) * 60;
    const bool withEvents =
        o.source == astro::SourceKind::Moon &&
        (format != OutputFormat::Csv || !o.eventsCsvFile.empty() || !o.svgFile.empty());
    if (!o.svgFile.empty() && (last - first) / step + 1 > maxSvgRows)
    {
        err << "velorin-ephem: --svg draws at most " << maxSvgRows
            << " rows: take a larger --step or a shorter span\n";
        return exitBadInput;
    }

    // Rise, set, transit and the windows, by root finding over the whole table. Where the
    // search's grid instants are rows, the rows' elevations feed it as their pieces are
    // written, and the instants between are computed here; otherwise it runs on its own
    // thread while the rows are computed.
    const bool withDx = dx.has_value();
    if (withEvents && last > first && eventScanSeconds % step == 0 && (last - first) % step == 0)
    {
        Ephemeris e(settings);
        const double minEl = settings.minElevation;
        const ElevationAt atHome = [&e](std::int64_t t) { return e.moonElevation(false, t); };
        const ElevationAt atDx = [&e](std::int64_t t) { return e.moonElevation(true, t); };
        MoonEventScanner homeScan(atHome, minEl);
        MoonEventScanner dxScan(atDx, minEl);
        Events found;
        const GridFeed feed = [&](const GridRow& g)
        {
            if (g.seconds == first)
            {
                found.homeUp = g.home >= minEl;
                found.dxUp = g.dx >= minEl;
            }
            homeScan.feed(g.seconds, g.home);
            if (withDx)
                dxScan.feed(g.seconds, g.dx);
        };
        writeRows(settings, format, withDx, first, last, step, out, feed);
        found.home = homeScan.events();
        found.dx = dxScan.events();
        return finishTable(out, err, found, settings, o, format, first, last, step);
    }
    std::future<Events> events;
    if (withEvents)
    {
        events = std::async(
            std::launch::async,
            [&settings, first, last, withDx]
            {
                Ephemeris e(settings);
                const double minEl = settings.minElevation;
                const ElevationAt atHome = [&e](std::int64_t t)
                { return e.moonElevation(false, t); };
                const ElevationAt atDx = [&e](std::int64_t t) { return e.moonElevation(true, t); };
                Events found;
                if (withDx)
                {
                    findMoonEventsAtBoth(atHome, atDx, first, last, minEl, found.home, found.dx);
                    found.dxUp = atDx(first) >= minEl;
                }
                else
                {
                    found.home = findMoonEvents(atHome, first, last, minEl);
                }
                found.homeUp = atHome(first) >= minEl;
                return found;
            });
    }
    writeRows(settings, format, withDx, first, last, step, out, {});
    if (!withEvents)
        return exitOk;
    const Events found = events.get();
    return finishTable(out, err, found, settings, o, format, first, last, step);
}

} // namespace ephem
