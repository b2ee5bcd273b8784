// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program: its forms, its platform seams and its program-wide records, one instance each.
#include "antenna/antenna_state.h"
#include "antenna/interface_link.h"
#include "antenna/signal_level.h"
#include "antenna/stall_watch.h"
#include "app/rig_link.h"
#include "app/sked_state.h"
#include "app/tracking_state.h"
#include "astro/astronomy_state.h"
#include "astro/precise.h"
#include "clock/clock.h"
#include "dx/prefix_database.h"
#include "setup/correction_file.h"
#include "setup/station_setup.h"
#include "traffic/traffic_sequencer.h"
#include "ui/event_loop.h"
#include "ui/forms.h"
#include "wsjtx/link.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app
{

struct Context
{
    Context(ui::Forms& f, clocks::Clock& c, ui::EventLoop& l, antenna::SerialDevice* serial)
        : forms(f), clock(c), loop(l)
    {
        link.device = serial;
    }

    ui::Forms& forms;
    clocks::Clock& clock;
    ui::EventLoop& loop;
    // The prefix database read when the station's directory has none.
    std::string installedDatabase = dx::installedDatabasePath();

    TrackingState tracking;
    setup::StationSetup station;
    bool setupValid = false;
    astro::AstronomyState astro;
    // --precise: the Source, Traffic and Station <=> DX windows, and the source the antenna
    // follows, take the precise model's values at each pass's instant.
    bool precise = false;
    // The precise model, made at its first use, and its values for the last instant asked.
    std::unique_ptr<astro::precise::Model> preciseModel;
    struct PreciseOfPass
    {
        astro::UtcTime utc;
        astro::SourceKind kind = astro::SourceKind::Moon;
        astro::HomeStation home;
        std::optional<astro::precise::Station> dx;
        astro::precise::SourceValues values;
    };
    std::optional<PreciseOfPass> preciseOfPass;
    antenna::InterfaceLink link;
    antenna::AntennaControlState antenna;
    setup::CorrectionTable corrections;
    antenna::SignalLevelMeter level;
    // The stall check of the drives (its limits from the command line).
    antenna::StallWatch stall;
    // Axes the stall check stopped in the last pass, to be told once the pass is over.
    antenna::StallResult stallToTell;
    // The parking move ended in the last pass: signalled once the pass is over.
    bool parkingToSignal = false;
    traffic::TrafficSequencer traffic;
    SkedState sked;

    // The weak-signal program: its datagrams, one at a time, none when the program was started
    // without --wsjtx (then nothing of it runs); and what they said.
    std::function<std::optional<std::vector<std::uint8_t>>()> receiveDatagram;
    wsjtx::Link weakSignal;
    // --wsjtx-ptt: the box transmits when the program does, not on the clock's periods; what
    // was last sent to the box that way (nothing yet at the start).
    bool followWeakSignal = false;
    std::optional<bool> weakSignalKeyed;

    // The rig under rigctld, tuned for the Doppler (--rigctld); none without it.
    std::unique_ptr<RigLink> rig;

    // Form2 has been loaded: the first idle step of startUp loads it.
    bool mainWindowLoaded = false;
    // The banner waits to hand over to the setup chooser.
    bool bannerPending = false;
    // The setup chooser has been loaded: its file list was read at its first opening.
    bool chooserLoaded = false;
    // The program is to end: the loop and main honour it.
    bool endRequested = false;
    // The end is a failure (a serial error, a refused computer date): a non-zero exit status.
    bool endedInFailure = false;
    // A pass is running (guards against re-entry from a nested event pump).
    bool inPass = false;
    // Monotonic seconds of the last exchange the hold step made to keep the line alive.
    double heldExchangeS = -1e9;
};

} // namespace app
