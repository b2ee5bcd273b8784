// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The antenna as the program holds it: the interface link, the readings and drives, the
// correction table, the signal level and the stall check, with the steps the pass and the
// Control menu take on them, and the Antenna and Signal windows they show in.
//
// A serial failure throws antenna::SerialError; the handler guard and the idle step take the
// serial error path. stopAndClose never throws: it also runs from the terminal's signal hook,
// at any moment (drives running, port closed, no interface, after a failure).
#include "antenna/antenna_state.h"
#include "antenna/interface_link.h"
#include "antenna/manual_positioning.h"
#include "antenna/signal_level.h"
#include "antenna/stall_watch.h"
#include "antenna/tracking_controller.h"
#include "clock/clock.h"
#include "setup/correction_file.h"
#include "setup/station_setup.h"
#include "ui/event_loop.h"
#include "ui/forms.h"

#include <cstdint>

namespace app
{

class AntennaRoom
{
  public:
    // `station` is the setup in use; `ending` holds once the program is ending (nothing more
    // goes out to the box then). A room built without a serial device opens nothing: its
    // first exchange fails and takes the serial error path.
    AntennaRoom(ui::Forms& forms, clocks::Clock& clock, ui::EventLoop& loop,
                const setup::StationSetup& station, const bool& ending,
                antenna::SerialDevice* serial);

    antenna::InterfaceLink link;
    antenna::AntennaControlState state;
    setup::CorrectionTable corrections;
    antenna::SignalLevelMeter level;
    // The stall check of the drives (its limits from the command line).
    antenna::StallWatch stall;

    // ---- The link ----
    // Opens the station's port; port 0 opens nothing.
    void openLink();
    // One exchange with the box; 0 without an interface and once the program is ending.
    std::uint8_t exchange(antenna::InterfaceCommand command);
    void discardInput();
    void closeLink();
    // The stops of the running drives, then the close, as far as the port still works; the
    // drives are forgotten. False when one of them failed (the link is then marked failed).
    bool stopAndClose() noexcept;
    // A serial failure: the first one stops both drives (whatever their flags say: the failed
    // exchange may have been a start the box took) and tells the operator; later ones do
    // nothing.
    void tellSerialFailure();

    // ---- The pass ----
    // At the start of tracking: the Antenna and Level windows and the Tracking setup offered
    // with an interface only, the levels absolute, the travel prepared.
    void startTracking(bool withInterface);
    // Without an interface, at each pass: the Control menu, Parking and the Antenna and Level
    // windows stay out of reach.
    void stepWithoutInterface();
    // The position read (and a level sample between its azimuth and elevation reads).
    void readPosition();
    // The control decision on the readings for the source at (azimuth, elevation), degrees.
    void controlStep(double sourceAzimuth, double sourceElevation);
    // The antenna's and the level's values in their windows.
    void showReadings();
    // One exchange to keep the line alive while a menu or a box holds the program, at most
    // every heldKeepAliveS of the monotonic clock.
    void keepAlive();

    // What the last pass left to tell, after it (so that the periods go on meanwhile).
    bool takeParkingToSignal();
    bool hasStallsToTell() const { return stallToTell_.azimuth || stallToTell_.elevation; }
    // The parking move has ended: a beep, then "Parking" for two seconds while the event pump
    // and the hold step keep running.
    void signalParking();
    // Tells the operator of each axis the stall check stopped in the last pass, one box each.
    void tellStalls();

    // ---- Commands ----
    void pauseDrives();
    // As pauseDrives unless the drives are paused already (a box opened without a menu).
    void holdDrives();
    // No port is open and no cycle runs (a setup refused by its checks): the Control menu,
    // Parking and the Antenna and Level windows are out of reach until the next start of
    // tracking, as without an interface. Their check marks stay.
    void commandsUnavailable();
    void setAutoTrack();
    // Control > Az/El Position: the item off while the target is asked for in two boxes, then
    // the drives started (Cancel gives the item back).
    void positionAntenna();
    // Toggles a drive by hand and shows the directions; nothing under AutoTrack.
    void jog(antenna::JogDirection direction);
    // A key in the Antenna window: the arrow keys jog the antenna, other keys do nothing.
    void keyDown(int keyCode);
    void park();
    void normalLevel();
    void resetLevel();
    // One level sample (exchange 149) while the Signal window is selected.
    void measureSignalLevel();

  private:
    antenna::Send sender();
    ui::Form& window();
    void showDirections();
    void showAutoTrackOff();
    void showLevelOffset();
    bool sendStops(bool elevation, bool azimuth) noexcept;
    void forgetDrives();

    ui::Forms& forms_;
    clocks::Clock& clock_;
    ui::EventLoop& loop_;
    const setup::StationSetup& station_;
    const bool& ending_;
    // Axes the stall check stopped in the last pass, to be told once the pass is over.
    antenna::StallResult stallToTell_;
    // The parking move ended in the last pass: signalled once the pass is over.
    bool parkingToSignal_ = false;
    // Monotonic seconds of the last keep-alive exchange.
    double heldExchangeS_ = -1e9;
};

} // namespace app
