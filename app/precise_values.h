// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The precise model's values at the pass's instant, for the home station and the DX station
// chosen: computed once per instant, source and stations, for whoever asks (the windows under
// --precise, the rig's Doppler always).
#include "app/tracking_state.h"
#include "astro/precise.h"
#include "astro/utc_time.h"
#include "setup/station_setup.h"

#include <memory>
#include <optional>

namespace app
{

class PreciseValues
{
  public:
    // The instant is that of the clock fields of `tracking`, the DX station its own.
    PreciseValues(const setup::StationSetup& station, const TrackingState& tracking);

    // --precise: the Source, Traffic, Station <=> DX and Sked windows, and the source the
    // antenna follows, take these values at each pass's instant.
    bool inWindows = false;

    // The values of `kind` at the pass's instant.
    const astro::precise::SourceValues& of(astro::SourceKind kind);

    // The values for the last instant asked.
    struct OfPass
    {
        astro::UtcTime utc;
        astro::SourceKind kind = astro::SourceKind::Moon;
        astro::HomeStation home;
        std::optional<astro::precise::Station> dx;
        astro::precise::SourceValues values;
    };
    std::optional<OfPass> preciseOfPass;
    // The model, made at the first `of` and left at the instant it was last asked for.
    astro::precise::Model& model() { return *model_; }

  private:
    const setup::StationSetup& station_;
    const TrackingState& tracking_;
    // The precise model, made at its first use.
    std::unique_ptr<astro::precise::Model> model_;
};

// The home station of `station` as the astronomy takes it.
astro::HomeStation homeStationOf(const setup::StationSetup& station);

} // namespace app
