// SPDX-License-Identifier: GPL-3.0-or-later
// The Sked window: what the operator checks during a schedule, from the astronomy the pass
// computed, traffic's periods and the antenna's readings.
#include "app/steps.h"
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

// The Moon's values: the pass's own when it computes the Moon, else a computation for the home
// station at the pass's instant by the same model (the design's series, or the precise model
// under --precise), once a second.
MoonOfPass moonOfPass(Context& ctx)
{
    const TrackingState& t = ctx.tracking;
    const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
    if (ctx.precise)
    {
        // The pass's values, which also leave the model at the pass's instant.
        const astro::precise::SourceValues& pass = preciseValues(ctx, kind);
        if (kind == astro::SourceKind::Moon)
            return {pass.geocentric.declination, pass.geocentric.distanceKm};
    }
    else if (kind == astro::SourceKind::Moon)
        return valuesOf(ctx.astro);
    const std::int64_t now = passSeconds(t);
    if (ctx.sked.moonSecond != now || ctx.sked.moonPrecise != ctx.precise)
    {
        ctx.sked.moonSecond = now;
        ctx.sked.moonPrecise = ctx.precise;
        if (ctx.precise)
        {
            const astro::precise::Geocentric moon =
                astro::precise::sourceValues(*ctx.preciseModel, astro::SourceKind::Moon,
                                             {ctx.station.latitude, ctx.station.longitudeHours,
                                              ctx.station.height, ctx.station.frequency},
                                             std::nullopt)
                    .geocentric;
            ctx.sked.moonValues = {moon.declination, moon.distanceKm};
        }
        else
        {
            astro::AstronomyState moon;
            bool moonRefresh = true;
            bool sunRefresh = false;
            astro::updateSourcePosition(
                moon, astro::SourceKind::Moon,
                {ctx.station.latitude, ctx.station.longitudeHours, ctx.station.height},
                {t.dayNumber, t.utcDayFraction, t.utcHours}, moonRefresh, sunRefresh,
                ctx.station.frequency);
            ctx.sked.moonValues = valuesOf(moon);
        }
    }
    return ctx.sked.moonValues;
}

// The next rise and set at both stations, searched again when the minute or a station changed.
void renewRiseAndSet(Context& ctx, std::int64_t now)
{
    const TrackingState& t = ctx.tracking;
    const SkedSearchKey key{now - now % 60,     ctx.station.latitude, ctx.station.longitudeHours,
                            ctx.station.height, t.dxChosen,           t.dxLatitude,
                            t.dxLongitude};
    if (ctx.sked.searched == key)
        return;
    ctx.sked.searched = key;
    const astro::ObserverPlace home = astro::observerPlace(key.latitude, key.heightM);
    ctx.sked.home = astro::findNextRiseAndSet(
        [&](std::int64_t s) { return astro::moonElevationAt(home, key.longitudeHours, s); }, now,
        now + riseSetHorizonS, riseSetElevation);
    ctx.sked.dx = {};
    if (t.dxChosen)
    {
        // The DX station as the DX geometry holds it: single precision, the home height.
        const astro::DxPath path = astro::prepareDxPath(
            {key.latitude, key.longitudeHours, key.heightM, ctx.station.frequency}, key.dxLatitude,
            key.dxLongitude);
        ctx.sked.dx = astro::findNextRiseAndSet(
            [&](std::int64_t s)
            { return astro::moonElevationAt(path.dxPlace, path.dxLongitudeHours, s); },
            now, now + riseSetHorizonS, riseSetElevation);
    }
}

} // namespace

std::int64_t passSeconds(const TrackingState& t)
{
    return std::llround((t.dayNumber - 0.5) * 86400.0) + t.secondOfDayWhole;
}

void showSked(Context& ctx)
{
    ui::Form& f = ctx.forms.form(FenetreSked);
    if (!f.visible())
        return;
    const TrackingState& t = ctx.tracking;
    const MoonOfPass moon = moonOfPass(ctx);
    f.control(AffDeclinaison).setCaption(angleCaption(moon.declination));
    f.control(AffDistanceLune).setCaption(base::formatPattern(moon.distanceKm, "####0"));
    f.control(AffEcho).setCaption(
        base::formatPattern(2.0 * moon.distanceKm / lightKmPerS * 1000.0, "###0.0"));

    const std::int32_t length = ctx.traffic.periodLength;
    f.control(AffResteP).setCaption(
        length > 0 ? std::to_string(traffic::secondsLeftInPeriod(t.secondOfDayWhole, length)) : "");

    // Source minus antenna, the azimuth the short way round.
    const bool interfaceRuns = ctx.station.comPort != 0 && !ctx.link.failed;
    std::string azimuthError;
    std::string elevationError;
    if (interfaceRuns)
    {
        double dAz = std::fmod(t.sourceAzimuth - static_cast<double>(ctx.antenna.azimuth), 360.0);
        if (dAz > 180.0)
            dAz -= 360.0;
        else if (dAz <= -180.0)
            dAz += 360.0;
        azimuthError = angleCaption(dAz);
        elevationError =
            angleCaption(t.sourceElevation - static_cast<double>(ctx.antenna.elevation));
    }
    f.control(AffErreurAzimut).setCaption(azimuthError);
    f.control(AffErreurElevation).setCaption(elevationError);

    renewRiseAndSet(ctx, passSeconds(t));
    f.control(AffLeverHome).setCaption(eventTime(ctx.sked.home.rise));
    f.control(AffCoucherHome).setCaption(eventTime(ctx.sked.home.set));
    f.control(AffLeverDX).setCaption(t.dxChosen ? eventTime(ctx.sked.dx.rise) : "");
    f.control(AffCoucherDX).setCaption(t.dxChosen ? eventTime(ctx.sked.dx.set) : "");
}

} // namespace app
