// SPDX-License-Identifier: GPL-3.0-or-later
// The astronomy seen from the cycle: the home station as observer, the selected source, and the
// captions that the astronomy's results feed.
#include "app/steps.h"
#include "astro/dx_geometry.h"
#include "astro/path_quantities.h"
#include "astro/sources.h"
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

} // namespace

void updateSourcePosition(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    const auto kind = static_cast<astro::SourceKind>(t.sourceIndex);
    const bool fullMoon = kind == astro::SourceKind::Moon && t.moonRefresh;
    const astro::HorizonPosition p = astro::updateSourcePosition(
        ctx.astro, kind, {ctx.station.latitude, ctx.station.longitudeHours, ctx.station.height},
        timeOfDay(t), t.moonRefresh, t.sunRefresh, ctx.station.frequency);
    t.sourceAzimuth = p.azimuth;
    t.sourceElevation = p.elevation;
    if (fullMoon)
        showPathQuantities(ctx);
}

void updateDxGeometry(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    const auto dx = astro::updateDxGeometry(
        ctx.astro, static_cast<astro::SourceKind>(t.sourceIndex), t.sourceElevation,
        {ctx.station.latitude, ctx.station.longitudeHours, ctx.station.height,
         ctx.station.frequency},
        t.dxLatitude, t.dxLongitude, timeOfDay(t));
    if (!dx)
        return;
    showPathQuantities(ctx);
    // The DX station stays the observer until the next pass sets the home station back.
    t.sourceAzimuth = dx->dxPosition.azimuth;
    t.sourceElevation = dx->dxPosition.elevation;
    ctx.dx.showGeometry(*dx);
}

} // namespace app
