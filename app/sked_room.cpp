// SPDX-License-Identifier: GPL-3.0-or-later
// The Sked window: what the operator checks during a schedule, from the astronomy the pass
// computed, traffic's periods and the antenna's readings.
#include "app/sked_room.h"

#include "app/form_ids.h"
#include "astro/coordinates.h"
#include "astro/dx_geometry.h"
#include "astro/elevation_events.h"
#include "astro/path_quantities.h"
#include "astro/precise.h"
#include "astro/sources.h"
#include "astro/utc_time.h"
#include "base/number_format.h"

#include <cmath>

namespace app
{

namespace
{

constexpr double lightKmPerS = 299792.458;
// How far ahead the next rise and set are looked for: beyond a lunar day.
constexpr std::int64_t riseSetHorizonS = 2 * 86400;
// The horizon of the rise and set: the elevation the Source window shows, refraction included.
constexpr double riseSetElevation = 0.0;

// Hours and minutes UTC of an event, "--:--" when there is none ahead.
std::string eventTime(const std::optional<astro::MoonEvent>& e)
{
    if (!e)
        return "--:--";
    const astro::UtcTime t = astro::fromSecondsSince1900(e->seconds);
    return base::formatPattern(static_cast<double>(t.hour), "00") + ":" +
           base::formatPattern(static_cast<double>(t.minute), "00");
}

// An angle as the windows show angles.
std::string angleCaption(double degrees)
{
    return base::formatPattern(degrees, "##0.00");
}

MoonOfPass valuesOf(const astro::AstronomyState& moon)
{
    return {astro::toDegrees(moon.declination), astro::moonDistanceKm(moon)};
}

} // namespace

SkedRoom::SkedRoom(ui::Forms& forms, const setup::StationSetup& station,
                   const TrackingState& tracking, const astro::AstronomyState& astro,
                   PreciseValues& preciseValues, const TrafficRoom& traffic,
                   const AntennaRoom& antenna)
    : forms_(forms), station_(station), tracking_(tracking), astro_(astro),
      preciseValues_(preciseValues), traffic_(traffic), antenna_(antenna)
{
}

// The Moon's values: the pass's own when it computes the Moon, else a computation for the home
// station at the pass's instant by the same model (the design's series, or the precise model
// under --precise), once a second.
MoonOfPass SkedRoom::moonOfPass()
{
    const TrackingState& t = tracking_;
    const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
    if (preciseValues_.inWindows)
    {
        // The pass's values, which also leave the model at the pass's instant.
        const astro::precise::SourceValues& pass = preciseValues_.of(kind);
        if (kind == astro::SourceKind::Moon)
            return {pass.geocentric.declination, pass.geocentric.distanceKm};
    }
    else if (kind == astro::SourceKind::Moon)
        return valuesOf(astro_);
    const std::int64_t now = passSeconds(t);
    if (sked_.moonSecond != now || sked_.moonPrecise != preciseValues_.inWindows)
    {
        sked_.moonSecond = now;
        sked_.moonPrecise = preciseValues_.inWindows;
        if (preciseValues_.inWindows)
        {
            const astro::precise::Geocentric moon =
                astro::precise::sourceValues(preciseValues_.model(), astro::SourceKind::Moon,
                                             {station_.latitude, station_.longitudeHours,
                                              station_.height, station_.frequency},
                                             std::nullopt)
                    .geocentric;
            sked_.moonValues = {moon.declination, moon.distanceKm};
        }
        else
        {
            astro::AstronomyState moon;
            bool moonRefresh = true;
            bool sunRefresh = false;
            astro::updateSourcePosition(
                moon, astro::SourceKind::Moon,
                {station_.latitude, station_.longitudeHours, station_.height},
                {t.dayNumber, t.utcDayFraction, t.utcHours}, moonRefresh, sunRefresh,
                station_.frequency);
            sked_.moonValues = valuesOf(moon);
        }
    }
    return sked_.moonValues;
}

// The next rise and set at both stations, searched again when the minute or a station changed.
void SkedRoom::renewRiseAndSet(std::int64_t now)
{
    const TrackingState& t = tracking_;
    const SkedSearchKey key{now - now % 60,  station_.latitude, station_.longitudeHours,
                            station_.height, t.dxChosen,        t.dxLatitude,
                            t.dxLongitude};
    if (sked_.searched == key)
        return;
    sked_.searched = key;
    const astro::ObserverPlace home = astro::observerPlace(key.latitude, key.heightM);
    sked_.home = astro::findNextRiseAndSet(
        [&](std::int64_t s) { return astro::moonElevationAt(home, key.longitudeHours, s); }, now,
        now + riseSetHorizonS, riseSetElevation);
    sked_.dx = {};
    if (t.dxChosen)
    {
        // The DX station as the DX geometry holds it: single precision, the home height.
        const astro::DxPath path = astro::prepareDxPath(
            {key.latitude, key.longitudeHours, key.heightM, station_.frequency}, key.dxLatitude,
            key.dxLongitude);
        sked_.dx = astro::findNextRiseAndSet(
            [&](std::int64_t s)
            { return astro::moonElevationAt(path.dxPlace, path.dxLongitudeHours, s); },
            now, now + riseSetHorizonS, riseSetElevation);
    }
}

std::int64_t passSeconds(const TrackingState& t)
{
    return std::llround((t.dayNumber - 0.5) * 86400.0) + t.secondOfDayWhole;
}

void SkedRoom::show()
{
    ui::Form& f = forms_.form(FenetreSked);
    if (!f.visible())
        return;
    const TrackingState& t = tracking_;
    const MoonOfPass moon = moonOfPass();
    f.control(AffDeclinaison).setCaption(angleCaption(moon.declination));
    f.control(AffDistanceLune).setCaption(base::formatPattern(moon.distanceKm, "####0"));
    f.control(AffEcho).setCaption(
        base::formatPattern(2.0 * moon.distanceKm / lightKmPerS * 1000.0, "###0.0"));

    const std::int32_t length = traffic_.sequencer.periodLength;
    f.control(AffResteP).setCaption(
        length > 0 ? std::to_string(traffic::secondsLeftInPeriod(t.secondOfDayWhole, length)) : "");

    // Source minus antenna, the azimuth the short way round.
    const bool interfaceRuns = station_.comPort != 0 && !antenna_.link.failed;
    std::string azimuthError;
    std::string elevationError;
    if (interfaceRuns)
    {
        double dAz =
            std::fmod(t.sourceAzimuth - static_cast<double>(antenna_.state.azimuth), 360.0);
        if (dAz > 180.0)
            dAz -= 360.0;
        else if (dAz <= -180.0)
            dAz += 360.0;
        azimuthError = angleCaption(dAz);
        elevationError =
            angleCaption(t.sourceElevation - static_cast<double>(antenna_.state.elevation));
    }
    f.control(AffErreurAzimut).setCaption(azimuthError);
    f.control(AffErreurElevation).setCaption(elevationError);

    renewRiseAndSet(passSeconds(t));
    f.control(AffLeverHome).setCaption(eventTime(sked_.home.rise));
    f.control(AffCoucherHome).setCaption(eventTime(sked_.home.set));
    f.control(AffLeverDX).setCaption(t.dxChosen ? eventTime(sked_.dx.rise) : "");
    f.control(AffCoucherDX).setCaption(t.dxChosen ? eventTime(sked_.dx.set) : "");
}

} // namespace app
