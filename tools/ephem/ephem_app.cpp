#include "tools/ephem/ephem_app.h"

#include "dx/prefix_database.h"
#include "setup/setup_file.h"
#include "tools/ephem/day_summary.h"
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/events.h"
#include "tools/ephem/options.h"
#include "tools/ephem/output.h"

namespace ephem
{

namespace
{

constexpr int exitOk = 0;
constexpr int exitBadInput = 2;
// The years the tracking program's series are made for: 1993 January 1 ... 2099 December 31.
bool isInDesignRange(std::int64_t seconds)
{
    return seconds >= secondsSince1900({1993, 1, 1, 0, 0, 0}) &&
           seconds < secondsSince1900({2100, 1, 1, 0, 0, 0});
}
constexpr std::int32_t defaultFrequencyMHz = 144;

// The message box text with its carriage returns as line ends.
std::string asLines(std::string text)
{
    for (char& c : text)
    {
        if (c == '\r')
        {
            c = '\n';
        }
    }
    return text;
}

} // namespace

int runEphem(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const UtcTime& now)
{
    const ParsedOptions parsed = parseOptions(args);
    if (!parsed.options)
    {
        err << "velorin-ephem: " << parsed.error << "\n";
        return exitBadInput;
    }
    const Options& o = *parsed.options;
    if (o.help)
    {
        out << helpText();
        return exitOk;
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
        home = {*o.latitude, *o.longitude / 15.0, o.heightM.value_or(0),
                o.frequencyMHz.value_or(defaultFrequencyMHz)};
    }
    if (o.heightM)
    {
        home.heightM = *o.heightM;
    }
    if (o.frequencyMHz)
    {
        home.frequencyMHz = *o.frequencyMHz;
    }

    std::optional<DxStation> dx;
    if (o.dxLatitude)
    {
        dx = DxStation{static_cast<float>(*o.dxLatitude), static_cast<float>(*o.dxLongitude)};
    }
    if (!o.dxPrefix.empty())
    {
        const std::string file = o.dxccFile.empty() ? dx::databaseFileName : o.dxccFile;
        const dx::LookupResult found = dx::lookUpPrefixInFile(file, o.dxPrefix);
        if (found.status == dx::LookupStatus::notFound)
        {
            err << "velorin-ephem: DXCC prefix not found in " << file << ": " << o.dxPrefix << "\n";
            return exitBadInput;
        }
        if (found.status == dx::LookupStatus::databaseError)
        {
            err << "velorin-ephem: DXCC database was not read: " << file << "\n";
            return exitBadInput;
        }
        dx = DxStation{found.record.dxLatitude, found.record.dxLongitude};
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
        const UtcTime day = o.from.value_or(o.utc.value_or(now));
        first = secondsSince1900({day.year, day.month, day.day, 0, 0, 0});
        last = first + static_cast<std::int64_t>(*o.days) * 86400;
    }
    else if (o.from)
    {
        first = secondsSince1900(*o.from);
        last = secondsSince1900(*o.to);
    }
    else
    {
        first = last = secondsSince1900(o.utc.value_or(now));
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
    settings.preciseSettings = {o.deltaTSeconds, o.pressureHPa, o.temperatureC};
    Ephemeris ephemeris(settings);
    const OutputFormat format =
        o.json ? OutputFormat::Json : (o.csv ? OutputFormat::Csv : OutputFormat::Table);

    if (o.days)
    {
        writeDaySummary(ephemeris, first, *o.days, format, out);
        return exitOk;
    }
    if (!o.from)
    {
        const Sample s = ephemeris.sample(fromSecondsSince1900(first));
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
    {
        RowWriter writer(out, format, o.source, dx.has_value());
        for (std::int64_t t = first; t <= last; t += step)
        {
            writer.row(ephemeris.sample(fromSecondsSince1900(t)));
        }
    }
    if (format != OutputFormat::Table || o.source != astro::SourceKind::Moon)
    {
        return exitOk;
    }

    // Rise, set, transit and the windows, by root finding over the whole table.
    const ElevationAt homeElevation = [&ephemeris](std::int64_t t)
    { return ephemeris.moonElevation(false, t); };
    const ElevationAt dxElevation = [&ephemeris](std::int64_t t)
    { return ephemeris.moonElevation(true, t); };
    std::vector<MoonEvent> homeEvents;
    std::vector<MoonEvent> dxEvents;
    if (dx)
    {
        findMoonEventsAtBoth(homeElevation, dxElevation, first, last, o.minElevation, homeEvents,
                             dxEvents);
    }
    else
    {
        homeEvents = findMoonEvents(homeElevation, first, last, o.minElevation);
    }
    out << eventsText("home station", homeEvents, o.minElevation);
    if (dx)
    {
        out << eventsText("DX station", dxEvents, o.minElevation);
        const bool homeUp = homeElevation(first) >= o.minElevation;
        const bool dxUp = dxElevation(first) >= o.minElevation;
        const std::vector<UpInterval> windows = intersect(
            upIntervals(homeEvents, homeUp, first, last), upIntervals(dxEvents, dxUp, first, last));
        out << windowsText(windows);
    }
    out.flush();
    return exitOk;
}

} // namespace ephem
