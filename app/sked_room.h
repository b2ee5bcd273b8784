// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Sked window: what the operator checks during a schedule, from the astronomy the pass
// computed, traffic's periods and the antenna's readings.
#include "app/antenna_room.h"
#include "app/precise_values.h"
#include "app/sked_state.h"
#include "app/tracking_state.h"
#include "app/traffic_room.h"
#include "astro/astronomy_state.h"
#include "setup/station_setup.h"
#include "ui/forms.h"

#include <cstdint>

namespace app
{

// The instant of the pass, in seconds since 1900 January 1, 0h UTC.
std::int64_t passSeconds(const TrackingState& t);

class SkedRoom
{
  public:
    SkedRoom(ui::Forms& forms, const setup::StationSetup& station, const TrackingState& tracking,
             const astro::AstronomyState& astro, PreciseValues& preciseValues,
             const TrafficRoom& traffic, const AntennaRoom& antenna);

    // The Sked window's values, after the pass's readings, while it is shown: the Moon's
    // declination, distance and echo delay, the seconds left in the period, the pointing error
    // while an interface runs, and the next rise and set (searched once a minute, or at once
    // when a station changes).
    void show();

  private:
    MoonOfPass moonOfPass();
    void renewRiseAndSet(std::int64_t now);

    ui::Forms& forms_;
    const setup::StationSetup& station_;
    const TrackingState& tracking_;
    const astro::AstronomyState& astro_;
    PreciseValues& preciseValues_;
    const TrafficRoom& traffic_;
    const AntennaRoom& antenna_;
    SkedState sked_;
};

} // namespace app
