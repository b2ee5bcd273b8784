// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pass: the clock and the UTC date, the selected source and where it stands, and the order
// in which one pass of the tracking cycle (and one turn while a menu or a box holds the
// program) takes the steps of the antenna, traffic and the DX station.
#include "app/antenna_room.h"
#include "app/dx_room.h"
#include "app/precise_values.h"
#include "app/rig_room.h"
#include "app/sked_room.h"
#include "app/tracking_state.h"
#include "app/traffic_room.h"
#include "astro/astronomy_state.h"
#include "clock/clock.h"
#include "setup/station_setup.h"
#include "ui/forms.h"

namespace app
{

class PassRoom
{
  public:
    // The astronomy's results are kept in `astro`; under --precise (preciseValues.inWindows)
    // the windows and the source take `preciseValues`.
    PassRoom(ui::Forms& forms, clocks::Clock& clock, const setup::StationSetup& station,
             TrackingState& tracking, astro::AstronomyState& astro, PreciseValues& preciseValues,
             AntennaRoom& antenna, TrafficRoom& traffic, RigRoom& rig, DxRoom& dx, SkedRoom& sked);

    // At the start of tracking: the Moon as the source, both sources computed in full at the
    // first pass, the cycle armed and the date steps free.
    void startTracking();
    // The computer's date and hour turned into the UTC date (whole days of the station's
    // offset step it one day at a time) and shown. A computer date before 1993 cannot be
    // right: the cycle is disarmed, the operator told and the main window hidden, and false
    // returned (the program is to end).
    bool takeComputerDate();

    // One pass of the tracking cycle.
    void runCycle();
    // One turn while a menu or a box holds the loop: the drives stay paused, the clock and the
    // transmit and receive periods go on, and the line hears from the program.
    void holdStep();

    // The clock read: UTC time of day, and the date stepped when UTC midnight has passed.
    void clockStep();
    // One day forward or back (dateStep), once per latch period.
    void stepDate();
    void showDate();
    void showReadings();
    // Observer := home station, then the selected source for it, and the path captions. With
    // --precise the source, the path captions and the DX values come from the precise model.
    void updateSourcePosition();
    // The DX values of the common window (a no-op unless the Moon is selected).
    void updateDxGeometry();
    // Sources > item: the source, its window's caption, both computed in full next; the
    // common window only for the Moon. Nothing when the item is checked already.
    void selectSource(int item);

  private:
    void trafficStep();
    void hearWeakSignal();
    void showPathQuantities();
    void showPreciseSource();

    ui::Forms& forms_;
    clocks::Clock& clock_;
    const setup::StationSetup& station_;
    TrackingState& tracking_;
    astro::AstronomyState& astro_;
    PreciseValues& preciseValues_;
    AntennaRoom& antenna_;
    TrafficRoom& traffic_;
    RigRoom& rig_;
    DxRoom& dx_;
    SkedRoom& sked_;
};

} // namespace app
