// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's wiring on its Context: the start-up, the order of the rooms' steps at the start
// of tracking and in the idle step, the handlers, and what takes more than one room (the end
// of the program, the setup chooser, the DX lookup). What a subsystem decides is its room's
// (context.h). Each group lives in its own file of app/.
#include "app/context.h"
#include "app/form_ids.h"
#include "app/message_box.h"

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

// ---- tracking.cpp: tracking start and the idle step ----
// The rooms made ready for tracking in turn, the computer's date taken (a refused one ends the
// program in failure), then the interface link opened: the cycle is armed.
void startTracking(Context& ctx);
// One turn of the event loop's idle step: the banner hand-over, or one pass of the cycle
// while cycleRunning holds (after the pump has handled the pending events), then what the
// pass left to tell.
ui::IdleResult idleStep(Context& ctx);
// One turn while a menu or a box holds the loop (the forms' hold hook): the pass's hold step,
// unless a pass is running (a box the pass opened), the cycle is off or the link failed.
void holdStep(Context& ctx);
// Asks the loop and main to end the program.
void endProgram(Context& ctx);

// ---- main_window.cpp: Form2, its menus and the display windows' events ----
// Runs a handler or a pass. A serial failure (any standard exception) takes the serial error
// path. A fault of the program (ui::UnknownName, or an exception of no standard type) first
// stops the drives and closes the port as Quit does, then goes on to end the program with its
// message.
void runGuarded(Context& ctx, const std::function<void()>& step);
// Registers every handler on the forms model.
void connectHandlers(Context& ctx);
// Load of Form2: screen colours, layout file, banner.
void loadMainWindow(Context& ctx);
// The seven menu titles all on or all off. Said, not toggled: a chooser opened twice (by a key
// that acted before the banner handed over) must not leave them inverted.
void switchMenuTitles(Context& ctx, bool on);
// Menu commands: File > New, File > Quit.
void newSetup(Context& ctx);
void askQuit(Context& ctx);

// ---- main_window.cpp: the program's end ----
// The drives stopped and the port closed as far as they still work, then the end asked for;
// never throws (it also runs from the terminal's signal hook).
void shutdown(Context& ctx);
// A serial failure: the operator told once, then the end as by shutdown, in failure.
void reportSerialError(Context& ctx);

// Exit status of the program once it has ended: exitSuccess after Quit, exitFailure after a
// failure (endedInFailure). A termination signal gives 128 + its number, in main.
constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;
int exitStatus(const Context& ctx);

// ---- dx_glue.cpp ----
// The button of the common window: the drives paused, the prefix asked for, and the DX values
// of the station it names.
void lookUpDxccPrefix(Context& ctx);
// The DX station at (latitude, longitude), degrees north and east, chosen as by the common
// window (`entry` in its DXCC field, "DX: name" as its title), and its DX values.
void chooseDxStation(Context& ctx, float latitude, float longitude, const std::string& entry,
                     const std::string& name);

// ---- setup_glue.cpp: the setup chooser ----
// Opened with the menu titles off and the display windows hidden (their check marks stay).
void openSetupChooser(Context& ctx);
// Chooser events.
void chooserOk(Context& ctx);
void chooserHome(Context& ctx);
void chooserCancel(Context& ctx);

// ---- banner.cpp ----
void showBanner(Context& ctx);
// Places the banner centred on the screen: at its showing, and again when the screen changes.
void centreBanner(Context& ctx);
void closeBanner(Context& ctx);

} // namespace app
