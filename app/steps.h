// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operations of the program on its Context: the tracking start and the pass, the menu
// commands and the steps that the subsystems supply. Each group lives in its own file of app/.
#include "antenna/manual_positioning.h"
#include "app/context.h"
#include "app/form_ids.h"
#include "base/message.h"

#include <cstdint>
#include <functional>

namespace app
{

// ---- start_up.cpp: the start-up of the program, for main and the tests alike ----
// The forms are defined first (defineForms), before any backend builds its widgets from them,
// and the Context is made on them. startUp then registers every handler and returns the
// loop's idle step: its first turn loads Form2 (once the screen is up, so that its boxes can
// show), every later turn is idleStep. A test program that starts tracking on its own marks
// mainWindowLoaded beforehand.
std::function<ui::IdleResult()> startUp(Context& ctx);

// ---- tracking.cpp: tracking start and the pass ----
void startTracking(Context& ctx);
// One turn of the event loop's idle step: the banner hand-over or one pass of the cycle.
ui::IdleResult idleStep(Context& ctx);
// One pass of the tracking cycle: the event loop calls it as its idle step while
// cycleRunning holds, after the pump has handled the pending events.
void runCycle(Context& ctx);
void clockStep(Context& ctx);
void stepDate(Context& ctx);
void showDate(Context& ctx);
void showReadings(Context& ctx);
// One turn while a menu or a box holds the loop (the forms' hold hook): the drives stay paused,
// the clock and the transmit and receive periods go on, and the line hears from the program.
// Nothing is exchanged within a pass (a box the pass opened).
void holdStep(Context& ctx);
// Asks the loop and main to end the program.
void endProgram(Context& ctx);

// ---- main_window.cpp: Form2, its menus and the display windows' events ----
// Runs a handler or a pass. A serial failure (any standard exception) takes the serial error
// path. A fault of the program (ui::UnknownName, or an exception of no standard type) first
// stops the drives and closes the port as Quit does, then goes on to end the program with its
// message.
void runGuarded(Context& ctx, const std::function<void()>& step);
// Shows a message a reader or a check handed back, in a box with its icon; returns the button.
int showMessage(Context& ctx, const base::Message& message);
// Registers every handler on the forms model.
void connectHandlers(Context& ctx);
// Load of Form2: screen colours, layout file, banner.
void loadMainWindow(Context& ctx);
// The seven menu titles all on or all off. Said, not toggled: a chooser opened twice (by a key
// that acted before the banner handed over) must not leave them inverted.
void switchMenuTitles(Context& ctx, bool on);
// Menu commands: File > New, File > Quit, Control > Az/El Position, Windows > 1 ... 6.
void newSetup(Context& ctx);
void askQuit(Context& ctx);
void startPositioning(Context& ctx);
void toggleDisplayWindow(Context& ctx, int number);
void selectSource(Context& ctx, int item);

// ---- astro_glue.cpp ----
// Observer := home station, then the selected source for it, and the path captions. With
// --precise the source, the path captions and the DX values come from the precise model.
void updateSourcePosition(Context& ctx);
// The DX values of the common window (a no-op unless the Moon is selected).
void updateDxGeometry(Context& ctx);
// The precise values of `kind` at the instant of the pass's clock fields, for the home station
// and the DX station chosen: computed once per instant, source and stations, whoever asks.
const astro::precise::SourceValues& preciseValues(Context& ctx, astro::SourceKind kind);

// ---- sked_glue.cpp ----
// The Sked window's values, after the pass's readings, while it is shown: the Moon's
// declination, distance and echo delay, the seconds left in the period, the pointing error
// while an interface runs, and the next rise and set (searched once a minute, or at once when a
// station changes).
void showSked(Context& ctx);
// The instant of the pass, in seconds since 1900 January 1, 0h UTC.
std::int64_t passSeconds(const TrackingState& t);

// ---- antenna_glue.cpp: interface link, readout, controller, positioning, level ----
void openLink(Context& ctx);
std::uint8_t exchange(Context& ctx, antenna::InterfaceCommand command);
void discardInput(Context& ctx);
void closeLink(Context& ctx);
void shutdown(Context& ctx);
void reportSerialError(Context& ctx);

// Exit status of the program once it has ended: exitSuccess after Quit, exitFailure after a
// failure (endedInFailure). A termination signal gives 128 + its number, in main.
constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;
int exitStatus(const Context& ctx);
void readAntennaPosition(Context& ctx);
void prepareTracking(Context& ctx);
void controlStep(Context& ctx);
// Tells the operator of each axis the stall check stopped in the last pass, one box each.
void tellStalls(Context& ctx);
// The parking move has ended: a beep, then "Parking" for two seconds while the event pump and
// the hold step keep running. Run after the pass, so the periods go on meanwhile.
void signalParking(Context& ctx);
void pauseDrives(Context& ctx);
// No port is open and no cycle runs (a setup refused by its checks): the Control menu,
// Parking and the Antenna and Level windows are out of reach until the next start of
// tracking, as without an interface. Their check marks stay.
void antennaCommandsUnavailable(Context& ctx);
void setAutoTrack(Context& ctx);
void positionAntenna(Context& ctx);
// Toggles a drive by hand and shows the directions; nothing under AutoTrack.
void jogAntenna(Context& ctx, antenna::JogDirection direction);
void parkAntenna(Context& ctx);
void normalLevel(Context& ctx);
void resetLevel(Context& ctx);
// One level sample (exchange 149) while the Signal window is selected; called by the readout
// between its azimuth and elevation reads.
void measureSignalLevel(Context& ctx);

// ---- traffic_glue.cpp ----
void trafficStep(Context& ctx);
void selectPeriod(Context& ctx, int item);
void selectDuration(Context& ctx, int item);

// ---- dx_glue.cpp ----
// A window title cut to the room of its title bar, as the first characters and an ellipsis.
std::string fitTitle(const std::string& title, int windowWidth);
void lookUpDxccPrefix(Context& ctx);
// The DX station at (latitude, longitude), degrees north and east: the common window shows
// `entry` in its DXCC field and "DX: name" as its title, and the DX values for it.
void chooseDxStation(Context& ctx, float latitude, float longitude, const std::string& entry,
                     const std::string& name);

// The weak-signal program (wsjtx_glue.cpp): takes the datagrams that came since the last pass;
// a DX call and grid it names become the DX station.
void weakSignalStep(Context& ctx);
// --wsjtx-ptt: the box transmits while the program is heard and transmits, and receives
// otherwise; the Traffic window says so.
void keyAsWeakSignalProgram(Context& ctx);

// ---- rig_glue.cpp: the rig tuned for the Doppler through rigctld ----
// The rig's link with its tuning mode and step (Hz); with mode off the rig is never touched.
void openRig(Context& ctx, const hamlib::Endpoint& endpoint, rig::DopplerMode mode, double stepHz);
// The Doppler the rig is tuned by, at frequencyHz, for the pass's instant: the precise one,
// whatever the windows show, from the values the pass shares (preciseValues). The DX path's
// only with a DX station.
rig::Dopplers rigDopplers(Context& ctx, double frequencyHz);
// One pass: the frequency set when the rule asks for it (never waiting for rigctld), and the
// Source window's rig line.
void rigStep(Context& ctx);

// ---- setup_glue.cpp: setup file, chooser, correction file, summary boxes ----
void openSetupChooser(Context& ctx);
// Places the chooser centred on the screen: at opening, and again when the screen changes.
void centreChooser(Context& ctx);
void loadSetupFile(Context& ctx);
void validateSetup(Context& ctx);
void loadCorrectionFile(Context& ctx);
void showGeneralSetup(Context& ctx);
void showTrackingSetup(Context& ctx);
// Chooser events.
void chooserOk(Context& ctx);
void chooserHome(Context& ctx);
void chooserCancel(Context& ctx);
void chooserListClick(Context& ctx);

// ---- layout_file.cpp ----
void saveLayout(Context& ctx);
void loadLayout(Context& ctx);
// At program start: as loadLayout, and with no layout file each display window first goes to a
// place of its own.
void loadLayoutAtStart(Context& ctx);

// ---- banner.cpp ----
void showBanner(Context& ctx);
// Places the banner centred on the screen: at its showing, and again when the screen changes.
void centreBanner(Context& ctx);
void closeBanner(Context& ctx);

} // namespace app
