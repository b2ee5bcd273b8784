#include "tools/ephem/ephem_app.h"

#include "dx/prefix_database.h"
#include "setup/setup_file.h"
#include "tools/ephem/ephemeris.h"
#include "tools/ephem/options.h"
#include "tools/ephem/output.h"

namespace ephem
{

namespace
{

constexpr int exitOk = 0;
constexpr int exitBadInput = 2;
constexpr std::size_t maxRows = 200000;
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
        // Only a regular file of a bounded size is read: no FIFO, no device.
        if (setup::loadSetupFromFile(o.setupFile, station) != setup::ReadStatus::Ok)
        {
            err << asLines(setup::readErrorText(o.setupFile)) << "\n";
        }
        if (!setup::checkSetup(station))
        {
            err << asLines(setup::dataErrorText()) << "\n";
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
    }

    std::vector<UtcTime> instants;
    if (o.from)
    {
        const std::int64_t rows = (secondsSince1900(*o.to) - secondsSince1900(*o.from)) /
                                      (o.stepMinutes.value_or(10) * 60) +
                                  1;
        if (rows > static_cast<std::int64_t>(maxRows))
        {
            err << "velorin-ephem: planning table of " << rows << " rows; at most " << maxRows
                << "\n";
            return exitBadInput;
        }
        instants = planningInstants(*o.from, *o.to, o.stepMinutes.value_or(10));
    }
    else
    {
        instants.push_back(o.utc.value_or(now));
    }

    std::vector<Instant> rows;
    std::vector<bool> marks;
    for (const UtcTime& t : instants)
    {
        rows.push_back(computeInstant(home, o.source, dx, t));
        if (o.from && dx && !o.json)
        {
            const Instant& r = rows.back();
            marks.push_back(r.dx ? r.dx->bothSeeMoon : moonUpAtBoth(home, *dx, t));
        }
    }

    if (o.json)
    {
        for (const Instant& r : rows)
        {
            out << jsonLine(r) << "\n";
        }
    }
    else if (o.from)
    {
        out << planningTable(rows, marks, dx.has_value());
    }
    else
    {
        out << instantTable(rows.front(), home, dx);
    }
    return exitOk;
}

} // namespace ephem
