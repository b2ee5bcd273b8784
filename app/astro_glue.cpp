// SPDX-License-Identifier: GPL-3.0-or-later
// The astronomy seen from the cycle: the home station as observer, the selected source, and the
// captions that the astronomy's results feed.
#include "app/steps.h"
#include "astro/dx_geometry.h"
#include "astro/path_quantities.h"
#include "astro/sources.h"
#include "astro/utc_time.h"
#include "base/number_format.h"

namespace app
{

namespace
{

astro::TimeOfDay timeOfDay(const TrackingState& t)
{
    return {t.dayNumber, t.utcDayFraction, t.utcHours};
}

// The traffic window's Doppler and extra-loss captions, written each time the path quantities
// were renewed: by a full Moon computation and by every DX geometry.
void showPathQuantities(Context& ctx)
{
    ui::Form& traffic = ctx.forms.form(FenetreTrafic);
    traffic.control(AffFreqDoppler)
        .setCaption(base::formatPattern(static_cast<double>(ctx.astro.dopplerHz), "####0"));
    traffic.control(AffExtraLoss).setCaption(base::formatPattern(ctx.astro.extraPathLoss, "#0.00"));
}

astro::HomeStation homeStation(const Context& ctx)
{
    const setup::StationSetup& s = ctx.station;
    return {s.latitude, s.longitudeHours, s.height, s.frequency};
}

// The common window's DX values from the precise model, as the planner writes them.
void showPreciseDx(Context& ctx, const astro::precise::DxValues& dx)
{
    ui::Form& common = ctx.forms.form(FenetreCommune);
    common.control(AffAzimDX).setCaption(base::caption(dx.moon.azimuth, "##0.00"));
    common.control(AffElevDX).setCaption(base::caption(dx.moon.elevation, "##0.00"));
    common.control(AffDopplerDX)
        .setCaption(dx.dopplerHz
                        ? base::caption(static_cast<double>(base::toInt32(*dx.dopplerHz)), "####0")
                        : "");
    common.control(AffPolarDX)
        .setCaption(dx.polarisationOffset ? base::caption(*dx.polarisationOffset, "##0.0") : "");
    common.control(AffDistance).setCaption(base::caption(dx.stationDistanceKm, "####0"));
}

// --precise: the source for the home station, the traffic window's Doppler and extra loss and
// the DX values, renewed at every pass.
void showPreciseSource(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
    const astro::precise::SourceValues& v = preciseValues(ctx, kind);
    t.sourceAzimuth = v.home.azimuth;
    t.sourceElevation = v.home.elevation;
    if (kind != astro::SourceKind::Moon)
        return;
    ui::Form& traffic = ctx.forms.form(FenetreTrafic);
    traffic.control(AffFreqDoppler)
        .setCaption(base::caption(static_cast<double>(base::toInt32(v.ownEchoDopplerHz)), "####0"));
    traffic.control(AffExtraLoss).setCaption(base::caption(v.extraPathLossDb, "#0.00"));
    if (v.dx)
        showPreciseDx(ctx, *v.dx);
}

} // namespace

const astro::precise::SourceValues& preciseValues(Context& ctx, astro::SourceKind kind)
{
    const TrackingState& t = ctx.tracking;
    const astro::UtcTime utc{t.utcYear, t.utcMonth, t.utcDay, t.utcHour, t.utcMinute, t.utcSecond};
    const astro::HomeStation home = homeStation(ctx);
    std::optional<astro::precise::Station> dx;
    if (t.dxChosen)
        dx = astro::precise::dxStation(home, t.dxLatitude, t.dxLongitude);

    // The same instant, source and stations: the values already computed.
    std::optional<Context::PreciseOfPass>& last = ctx.preciseOfPass;
    const auto sameDx = [&dx](const std::optional<astro::precise::Station>& other)
    {
        return dx.has_value() == other.has_value() &&
               (!dx || (dx->latitude == other->latitude && dx->longitude == other->longitude &&
                        dx->heightM == other->heightM));
    };
    if (last && last->utc == utc && last->kind == kind && last->home.latitude == home.latitude &&
        last->home.longitudeHours == home.longitudeHours && last->home.heightM == home.heightM &&
        last->home.frequencyMHz == home.frequencyMHz && sameDx(last->dx))
        return last->values;

    if (!ctx.preciseModel)
        ctx.preciseModel = std::make_unique<astro::precise::Model>(astro::precise::Settings{});
    ctx.preciseModel->setInstant(utc);
    last = Context::PreciseOfPass{utc, kind, home, dx,
                                  astro::precise::sourceValues(*ctx.preciseModel, kind, home, dx)};
    return last->values;
}

void updateSourcePosition(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
    const bool fullMoon = kind == astro::SourceKind::Moon && t.moonRefresh;
    const astro::HorizonPosition p = astro::updateSourcePosition(
        ctx.astro, kind, {ctx.station.latitude, ctx.station.longitudeHours, ctx.station.height},
        timeOfDay(t), t.moonRefresh, t.sunRefresh, ctx.station.frequency);
    if (ctx.precise)
    {
        // The design's state is kept current all the same, for whatever reads it.
        showPreciseSource(ctx);
        return;
    }
    t.sourceAzimuth = p.azimuth;
    t.sourceElevation = p.elevation;
    if (fullMoon)
        showPathQuantities(ctx);
}

void updateDxGeometry(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    if (ctx.precise)
    {
        // At a new DX station or a period's renewal; the pass renews them besides.
        const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
        if (kind != astro::SourceKind::Moon || !t.dxChosen)
            return;
        if (const auto& dx = preciseValues(ctx, kind).dx)
            showPreciseDx(ctx, *dx);
        return;
    }
    const auto dx = astro::updateDxGeometry(
        ctx.astro, static_cast<astro::SourceKind>(t.sourceIndex), t.sourceElevation,
        homeStation(ctx), t.dxLatitude, t.dxLongitude, timeOfDay(t));
    if (!dx)
        return;
    showPathQuantities(ctx);
    // The DX station stays the observer until the next pass sets the home station back.
    t.sourceAzimuth = dx->dxPosition.azimuth;
    t.sourceElevation = dx->dxPosition.elevation;
    ui::Form& common = ctx.forms.form(FenetreCommune);
    common.control(AffAzimDX).setCaption(base::formatPattern(dx->dxPosition.azimuth, "##0.00"));
    common.control(AffElevDX).setCaption(base::formatPattern(dx->dxPosition.elevation, "##0.00"));
    // Doppler and polarisation offset only while both stations see the Moon.
    common.control(AffDopplerDX)
        .setCaption(dx->bothSeeMoon ? base::formatPattern(dx->dxDopplerHz, "####0") : "");
    common.control(AffPolarDX)
        .setCaption(dx->bothSeeMoon ? base::formatPattern(dx->polarisationOffset, "##0.0") : "");
    common.control(AffDistance).setCaption(base::formatPattern(dx->distanceKm, "####0"));
}

} // namespace app
