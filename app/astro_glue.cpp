// The astronomy seen from the cycle: the home station as observer, the selected source, and the
// captions that the astronomy's results feed.
#include "app/steps.h"
#include "astro/dx_geometry.h"
#include "astro/path_quantities.h"
#include "astro/sources.h"

namespace app
{

namespace
{

astro::TimeOfDay timeOfDay(const TrackingState& t)
{
    return {t.dayNumber, t.utcDayFraction, t.utcHours};
}

// The traffic window's Doppler and extra-loss captions, written each time the path quantities
// were renewed.
void showPathQuantities(Context& ctx, std::uint32_t revisionBefore)
{
    if (ctx.astro.pathQuantitiesRevision == revisionBefore)
        return;
    const astro::PathCaptions c = astro::pathCaptions(ctx.astro);
    ui::Form& traffic = ctx.forms.form("FenetreTrafic");
    traffic.control("AffFreqDoppler").setCaption(c.freqDoppler);
    traffic.control("AffExtraLoss").setCaption(c.extraLoss);
}

} // namespace

void updateSourcePosition(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    t.observerLatitude = ctx.station.latitude;
    t.observerLongitudeHours = ctx.station.longitudeHours;
    const std::uint32_t revision = ctx.astro.pathQuantitiesRevision;
    const astro::HorizonPosition p = astro::updateSourcePosition(
        ctx.astro, static_cast<astro::SourceKind>(t.sourceIndex),
        {t.observerLatitude, t.observerLongitudeHours, ctx.station.height}, timeOfDay(t),
        t.moonRefresh, t.sunRefresh, ctx.station.frequency);
    t.sourceAzimuth = p.azimuth;
    t.sourceElevation = p.elevation;
    showPathQuantities(ctx, revision);
}

void updateDxGeometry(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    const std::uint32_t revision = ctx.astro.pathQuantitiesRevision;
    const auto dx = astro::updateDxGeometry(
        ctx.astro, static_cast<astro::SourceKind>(t.sourceIndex), t.sourceElevation,
        {ctx.station.latitude, ctx.station.longitudeHours, ctx.station.height,
         ctx.station.frequency},
        t.dxLatitude, t.dxLongitude, timeOfDay(t));
    if (!dx)
        return;
    showPathQuantities(ctx, revision);
    // The DX station stays the observer until the next pass sets the home station back.
    t.observerLatitude = dx->observerLatitude;
    t.observerLongitudeHours = dx->observerLongitudeHours;
    t.sourceAzimuth = dx->dxPosition.azimuth;
    t.sourceElevation = dx->dxPosition.elevation;
    ui::Form& common = ctx.forms.form("FenetreCommune");
    common.control("AffAzimDX").setCaption(dx->captions.azimDx);
    common.control("AffElevDX").setCaption(dx->captions.elevDx);
    common.control("AffDopplerDX").setCaption(dx->captions.dopplerDx);
    common.control("AffPolarDX").setCaption(dx->captions.polarDx);
    common.control("AffDistance").setCaption(dx->captions.distance);
}

} // namespace app
