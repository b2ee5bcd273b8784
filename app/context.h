// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program: its forms and platform seams, the records several subsystems read (the tracking
// record, the station's setup, the astronomy's results and the precise values of the pass), and
// one room per subsystem, each with the
// state it owns and the steps that change it. The rooms get what they share with each other at
// construction.
#include "app/antenna_room.h"
#include "app/dx_room.h"
#include "app/layout_room.h"
#include "app/pass_room.h"
#include "app/precise_values.h"
#include "app/rig_room.h"
#include "app/setup_room.h"
#include "app/sked_room.h"
#include "app/tracking_state.h"
#include "app/traffic_room.h"
#include "astro/astronomy_state.h"
#include "clock/clock.h"
#include "setup/station_setup.h"
#include "ui/event_loop.h"
#include "ui/forms.h"

namespace app
{

struct Context
{
    Context(ui::Forms& f, clocks::Clock& c, ui::EventLoop& l, antenna::SerialDevice* serial)
        : forms(f), clock(c), loop(l), preciseValues(station, tracking),
          antenna(f, c, l, station, endRequested, serial), setup(f, station, tracking, antenna),
          traffic(f, c, antenna), rig(f, c, station, tracking, traffic, preciseValues),
          dx(f, tracking), layout(f),
          sked(f, station, tracking, astro, preciseValues, traffic, antenna),
          pass(f, c, station, tracking, astro, preciseValues, antenna, traffic, rig, dx, sked)
    {
    }

    ui::Forms& forms;
    clocks::Clock& clock;
    ui::EventLoop& loop;
    // The program is to end: the loop and main honour it, and nothing more goes to the box.
    bool endRequested = false;

    TrackingState tracking;
    setup::StationSetup station;
    astro::AstronomyState astro;
    PreciseValues preciseValues;

    AntennaRoom antenna;
    SetupRoom setup;
    TrafficRoom traffic;
    RigRoom rig;
    DxRoom dx;
    LayoutRoom layout;
    SkedRoom sked;
    PassRoom pass;

    // Form2 has been loaded: the first idle step of startUp loads it.
    bool mainWindowLoaded = false;
    // The banner waits to hand over to the setup chooser.
    bool bannerPending = false;
    // The end is a failure (a serial error, a refused computer date): a non-zero exit status.
    bool endedInFailure = false;
    // A pass is running (guards against re-entry from a nested event pump).
    bool inPass = false;
};

} // namespace app
