// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Traffic as the program holds it: the transmit/receive periods of the clock, or (--wsjtx-ptt)
// the keying of the station's weak-signal program, the Traffic menu and the Traffic window.
#include "app/antenna_room.h"
#include "app/tracking_state.h"
#include "clock/clock.h"
#include "traffic/traffic_sequencer.h"
#include "ui/forms.h"
#include "wsjtx/link.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace app
{

class TrafficRoom
{
  public:
    // The station is keyed through `antenna`'s box.
    TrafficRoom(ui::Forms& forms, clocks::Clock& clock, AntennaRoom& antenna);

    traffic::TrafficSequencer sequencer;
    // The weak-signal program: its datagrams, one at a time, none when the program was started
    // without --wsjtx (then nothing of it runs); and what they said.
    std::function<std::optional<std::vector<std::uint8_t>>()> receiveDatagram;
    wsjtx::Link weakSignal;
    // --wsjtx-ptt: the box transmits when the program does, not on the clock's periods.
    bool followWeakSignal = false;

    // What a pass of the periods asks of the rest of the pass.
    struct StepResult
    {
        bool refreshSources = false; // the Moon and Sun computed in full at the next position
        bool updateDx = false;       // the DX values computed again
    };

    // At the start of tracking: the first period, the duration the station's frequency
    // (MHz) asks for, and the window calibrating.
    void startTracking(std::int32_t frequencyMHz);
    // One pass of the periods at the time and for the source of `t`: the indicator, the
    // station keyed, the path labels and the window's caption. Under --wsjtx-ptt the clock's
    // periods neither key nor show: the station is keyed as the weak-signal program is.
    StepResult step(const TrackingState& t);
    // Traffic > 1 Period, 2 Period (item 0, 1) and 1 mn, 2 mn, 2,5 mn (item 0 ... 2): a new
    // choice calibrates again; another item number changes nothing.
    void selectPeriod(int item);
    void selectDuration(int item);
    // The datagrams that came since the last pass, at most datagramsPerPass (a flood cannot
    // hold the pass up; the rest wait); the DX station a new one named, if any.
    std::optional<wsjtx::DxStation> takeDatagrams();
    // The setup chooser is open: the labels the periods show again once they run are hidden.
    void hideLabels();
    // The station was last keyed to transmit: by the weak-signal program under --wsjtx-ptt,
    // else by the clock's periods.
    bool transmitting() const;

  private:
    void startCalibration();
    void keyAsWeakSignalProgram();

    ui::Forms& forms_;
    clocks::Clock& clock_;
    AntennaRoom& antenna_;
    // What was last sent to the box as the weak-signal program keyed (nothing yet at first).
    std::optional<bool> weakSignalKeyed_;
};

} // namespace app
