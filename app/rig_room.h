// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rig as the program holds it (--rigctld): tuned for the Moon's Doppler through rigctld,
// once a pass and behind boxes too, and the Source window's rig line.
#include "app/precise_values.h"
#include "app/rig_link.h"
#include "app/tracking_state.h"
#include "app/traffic_room.h"
#include "clock/clock.h"
#include "hamlib/hamlib_client.h"
#include "rig/doppler_tuning.h"
#include "setup/station_setup.h"
#include "ui/forms.h"

#include <memory>

namespace app
{

class RigRoom
{
  public:
    // The rig is tuned for the pass of `tracking`, from its precise values, transmitting as
    // `traffic` keys the station.
    RigRoom(ui::Forms& forms, clocks::Clock& clock, const setup::StationSetup& station,
            const TrackingState& tracking, const TrafficRoom& traffic,
            PreciseValues& preciseValues);

    // The rig's link, none without --rigctld (then nothing of it runs).
    std::unique_ptr<RigLink> link;

    // The rig's link with its tuning mode and step (Hz); with mode off the rig is never touched.
    void open(const hamlib::Endpoint& endpoint, rig::DopplerMode mode, double stepHz);
    // The Doppler the rig is tuned by, at frequencyHz, for the pass's instant: the precise one,
    // whatever the windows show. The DX path's only with a DX station.
    rig::Dopplers dopplers(double frequencyHz);
    // One pass: the frequency set when the rule asks for it (never waiting for rigctld), and the
    // Source window's rig line.
    void step();

  private:
    double stationFrequencyHz() const;

    ui::Forms& forms_;
    clocks::Clock& clock_;
    const setup::StationSetup& station_;
    const TrackingState& tracking_;
    const TrafficRoom& traffic_;
    PreciseValues& preciseValues_;
};

} // namespace app
