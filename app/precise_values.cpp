// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/precise_values.h"

namespace app
{

// Answers requests for the precise values by building a key from the tracking clock, the source,
// the home station and any chosen DX station, then returning the kept result on a match or
// recomputing it.
astro::HomeStation homeStationOf(const setup::StationSetup& s)
{
    return {s.latitude, s.longitudeHours, s.height, s.frequency};
}

PreciseValues::PreciseValues(const setup::StationSetup& station, const TrackingState& tracking)
    : station_(station), tracking_(tracking)
{
}

const astro::precise::SourceValues& PreciseValues::of(astro::SourceKind kind)
{
    const TrackingState& t = tracking_;
    const astro::UtcTime utc{t.utcYear, t.utcMonth, t.utcDay, t.utcHour, t.utcMinute, t.utcSecond};
    const astro::HomeStation home = homeStationOf(station_);
    std::optional<astro::precise::Station> dx;
    if (t.dxChosen)
        dx = astro::precise::dxStation(home, t.dxLatitude, t.dxLongitude);

    // The same instant, source and stations: the values already computed.
    std::optional<OfPass>& last = preciseOfPass;
    // Presence is compared first, so two absent stations match and an empty optional is never
    // read.
    const auto sameDx = [&dx](const std::optional<astro::precise::Station>& other)
    {
        return dx.has_value() == other.has_value() &&
               (!dx || (dx->latitude == other->latitude && dx->longitude == other->longitude &&
                        dx->heightM == other->heightM));
    };
    // Position, height and frequency belong to the key, so a changed setup recomputes even within
    // the same instant.
    if (last && last->utc == utc && last->kind == kind && last->home.latitude == home.latitude &&
        last->home.longitudeHours == home.longitudeHours && last->home.heightM == home.heightM &&
        last->home.frequencyMHz == home.frequencyMHz && sameDx(last->dx))
        return last->values;

    if (!model_)
        model_ = std::make_unique<astro::precise::Model>(astro::precise::Settings{});
    model_->setInstant(utc);
    // One result is kept: asking for the Moon, then the Sun, overwrites it, and a reference
    // returned earlier then reads the Sun's values.
    last = OfPass{utc, kind, home, dx, astro::precise::sourceValues(*model_, kind, home, dx)};
    return last->values;
}

} // namespace app
