#include "tools/ephem/ephemeris.h"

#include "astro/sources.h"
#include "base/number_format.h"

namespace ephem
{

Instant computeInstant(const astro::HomeStation& home, astro::SourceKind source,
                       const std::optional<DxStation>& dx, const UtcTime& utc)
{
    Instant result;
    result.utc = utc;
    result.source = source;
    const astro::TimeOfDay time = timeOfDay(utc);
    result.dayNumber = time.dayNumber;

    // A full computation, as after a refresh request.
    bool moonRefresh = true;
    bool sunRefresh = true;
    const astro::Observer observer{home.latitude, home.longitudeHours, home.heightM};
    result.home = astro::updateSourcePosition(result.state, source, observer, time, moonRefresh,
                                              sunRefresh, home.frequencyMHz);
    result.sourceAzimuthCaption = base::formatPattern(result.home.azimuth, "##0.00");
    result.sourceElevationCaption = base::formatPattern(result.home.elevation, "##0.00");
    if (source == astro::SourceKind::Moon)
    {
        result.path =
            PathCaptions{base::formatPattern(static_cast<double>(result.state.dopplerHz), "####0"),
                         base::formatPattern(result.state.extraPathLoss, "#0.00")};
    }
    if (dx)
    {
        // On a copy: the values shown for the instant stay the home station's.
        astro::AstronomyState forDx = result.state;
        result.dx = astro::updateDxGeometry(forDx, source, result.home.elevation, home,
                                            dx->latitude, dx->longitude, time);
        if (result.dx)
        {
            const astro::DxGeometry& g = *result.dx;
            DxCaptions c;
            c.azimDx = base::formatPattern(g.dxPosition.azimuth, "##0.00");
            c.elevDx = base::formatPattern(g.dxPosition.elevation, "##0.00");
            if (g.bothSeeMoon)
            {
                c.dopplerDx = base::formatPattern(g.dxDopplerHz, "####0");
                c.polarDx = base::formatPattern(g.polarisationOffset, "##0.0");
            }
            c.distance = base::formatPattern(g.distanceKm, "####0");
            result.dxCaptions = c;
        }
    }
    return result;
}

bool moonUpAtBoth(const astro::HomeStation& home, const DxStation& dx, const UtcTime& utc)
{
    const Instant moon = computeInstant(home, astro::SourceKind::Moon, dx, utc);
    return moon.dx && moon.dx->bothSeeMoon;
}

std::vector<MutualWindow> mutualWindows(const std::vector<UtcTime>& instants,
                                        const std::vector<bool>& marks)
{
    std::vector<MutualWindow> windows;
    bool open = false;
    for (std::size_t i = 0; i < instants.size() && i < marks.size(); ++i)
    {
        if (marks[i] && !open)
        {
            windows.push_back({instants[i], instants[i], 0});
            open = true;
        }
        else if (!marks[i])
        {
            open = false;
        }
        if (marks[i])
        {
            MutualWindow& w = windows.back();
            w.end = instants[i];
            w.lengthMinutes = (secondsSince1900(w.end) - secondsSince1900(w.start)) / 60;
        }
    }
    return windows;
}

std::vector<UtcTime> planningInstants(const UtcTime& from, const UtcTime& to, int stepMinutes)
{
    std::vector<UtcTime> instants;
    const std::int64_t last = secondsSince1900(to);
    const std::int64_t step = static_cast<std::int64_t>(stepMinutes) * 60;
    for (std::int64_t s = secondsSince1900(from); s <= last; s += step)
    {
        instants.push_back(fromSecondsSince1900(s));
    }
    return instants;
}

} // namespace ephem
