// SPDX-License-Identifier: GPL-3.0-or-later
// Interface link, position readout, controller, positioning and signal level, as the cycle and
// the menus call them. Without an interface every exchange answers 0 and touches nothing.
//
// A serial failure throws antenna::SerialError; the handler guard and the idle step turn it
// into reportSerialError. shutdown never throws: it also runs from the terminal's signal hook,
// at any moment (drives running, port closed, no interface, after a failure).
#include "antenna/interface_link.h"
#include "antenna/manual_positioning.h"
#include "antenna/position_readout.h"
#include "antenna/signal_level.h"
#include "antenna/tracking_controller.h"
#include "app/form_design.h"
#include "app/steps.h"
#include "base/number_format.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app
{

namespace
{

// How long the "Parking" label stays up, seconds of the monotonic clock (not the time of day,
// which may pass midnight meanwhile).
constexpr double parkingSignalSeconds = 2.0;

const char* const azimuthPrompt = "Enter The new azimuth position\r\r (Return, if no change) ";
const char* const elevationPrompt = "Enter The new elevation position\r\r (Return, if no change) ";

antenna::Send sender(Context& ctx)
{
    return [&ctx](antenna::InterfaceCommand c) { exchange(ctx, c); };
}

ui::Form& antennaWindow(Context& ctx)
{
    return ctx.forms.form(FenetreAntenne);
}

// The direction glyphs of the running drives.
void showDirections(Context& ctx)
{
    ui::Form& w = antennaWindow(ctx);
    w.control(DirAzim).setCaption(antenna::azimuthDirectionGlyph(ctx.antenna.azimuthDirection));
    w.control(DirElev).setCaption(antenna::elevationDirectionGlyph(ctx.antenna.elevationDirection));
}

// Automatic tracking off, on the screen: the source may change again; the "Below horizon"
// label comes back with the next pass if the source is still low.
void showAutoTrackOff(Context& ctx)
{
    ctx.forms.title(MenuSourceP).setEnabled(true);
    ctx.forms.item(MenuControl::AutoTrack).setChecked(false);
    antennaWindow(ctx).control(AntenEtiq::Tracking).setVisible(false);
    ctx.forms.form(FenetreSource).control(SourcEtiq).setVisible(false);
}

// One sensor read: high byte, then low byte. Nothing is exchanged for an unknown format.
std::optional<float> readSensor(Context& ctx, const std::string& format,
                                antenna::InterfaceCommand highCommand,
                                antenna::InterfaceCommand lowCommand, float range, float offset)
{
    if (!setup::sensorFormatOf(format))
        return std::nullopt;
    const std::uint8_t high = exchange(ctx, highCommand);
    const std::uint8_t low = exchange(ctx, lowCommand);
    return antenna::decodeSensor(format, high, low, range, offset);
}

// Runs one step of the shutdown; false when it failed.
template <typename Step> bool attempt(Step step) noexcept
{
    try
    {
        step();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace

// ---- Interface link ----

void openLink(Context& ctx)
{
    // Port 0 opens nothing. A program built without a serial device (a test of the start
    // alone) opens nothing either; its first exchange fails and takes the serial error path.
    antenna::openLink(ctx.link, ctx.station.comPort);
}

std::uint8_t exchange(Context& ctx, antenna::InterfaceCommand command)
{
    // Once the program is ending nothing more goes out: a handler still running after a
    // shutdown (a box answered after a termination signal) must not start a drive.
    if (ctx.endRequested)
        return 0;
    return antenna::exchange(ctx.link, command);
}

void discardInput(Context& ctx)
{
    antenna::discardInput(ctx.link);
}

void closeLink(Context& ctx)
{
    antenna::closeLink(ctx.link);
}

namespace
{

// Sends the stop of each drive in `drives` that the port can still take, elevation first;
// each exchange is bounded by the answer timeout. False when one of them failed.
bool sendStops(Context& ctx, bool elevation, bool azimuth)
{
    if (!ctx.link.portOpen || !ctx.link.device)
        return true;
    bool ok = true;
    if (elevation)
        ok = attempt([&ctx]
                     { antenna::exchange(ctx.link, antenna::InterfaceCommand::StopElevation); }) &&
             ok;
    if (azimuth)
        ok = attempt([&ctx]
                     { antenna::exchange(ctx.link, antenna::InterfaceCommand::StopAzimuth); }) &&
             ok;
    return ok;
}

// The drives are stopped, or out of reach: a later shutdown sends no stop again.
void forgetDrives(antenna::AntennaControlState& a)
{
    a.azimuthDriveOn = false;
    a.elevationDriveOn = false;
    a.azimuthDirection = 0;
    a.elevationDirection = 0;
    a.resumeDrives = false;
}

} // namespace

void shutdown(Context& ctx)
{
    antenna::AntennaControlState& a = ctx.antenna;
    // Stops and close as far as the port still works; a failure here is not reported again
    // (the program is ending, and a box could not be answered after a hang-up).
    bool ok = sendStops(ctx, a.elevationDriveOn, a.azimuthDriveOn);
    ok = attempt([&ctx] { antenna::closeLink(ctx.link); }) && ok;
    if (!ok)
    {
        antenna::markFailed(ctx.link);
        ctx.endedInFailure = true;
    }
    forgetDrives(a);
    endProgram(ctx);
}

void reportSerialError(Context& ctx)
{
    ctx.endedInFailure = true;
    // One report only: a failure while the first one shuts down just ends the program.
    if (antenna::markFailed(ctx.link))
    {
        // The drives stop before the box: it waits for the operator, who may not be there.
        // Both stops go out whatever the drive flags say, because the failed exchange may
        // have been a drive start that the box took but did not answer.
        sendStops(ctx, true, true);
        forgetDrives(ctx.antenna);
        attempt(
            [&ctx]
            {
                if (ctx.link.portInUse)
                    ctx.forms.messageBox(antenna::portInUseText(ctx.link.port),
                                         ui::box::exclamation, antenna::portInUseTitle);
                else
                    ctx.forms.messageBox(antenna::serialErrorText(ctx.link.port),
                                         ui::box::exclamation, "Communication Port Error");
            });
    }
    shutdown(ctx);
}

int exitStatus(const Context& ctx)
{
    return ctx.endedInFailure ? exitFailure : exitSuccess;
}

// ---- Position readout and signal level ----

void readAntennaPosition(Context& ctx)
{
    const setup::StationSetup& st = ctx.station;
    const int resyncs = ctx.link.resyncs;
    const std::optional<float> azimuth =
        readSensor(ctx, st.azimuthFormat, antenna::InterfaceCommand::ReadAzimuthHigh,
                   antenna::InterfaceCommand::ReadAzimuthLow, st.azimuthRange, st.azimuthOffset);
    measureSignalLevel(ctx);
    const std::optional<float> elevation = readSensor(
        ctx, st.elevationFormat, antenna::InterfaceCommand::ReadElevationHigh,
        antenna::InterfaceCommand::ReadElevationLow, st.elevationRange, st.elevationOffset);
    // The link found itself out of step during these reads, or a byte came after the last
    // answer (which was then perhaps a stray byte): the position read is doubted.
    const bool doubted = ctx.link.resyncs != resyncs ||
                         !antenna::confirmInStep(ctx.link, antenna::confirmAfterReadsRoundTrips);
    antenna::takeReadout(ctx.antenna, azimuth, elevation, ctx.corrections, doubted);
}

void measureSignalLevel(Context& ctx)
{
    if (!ctx.forms.item(MenuFenetre::LevelMeasurement).checked())
        return;
    antenna::addLevelSample(ctx.level, exchange(ctx, antenna::InterfaceCommand::ReadSignalLevel));
}

void normalLevel(Context& ctx)
{
    ctx.forms.item(MenuControl::ResetLevel).setChecked(false);
    ctx.forms.item(MenuControl::NormalLevel).setChecked(true);
    ctx.level.levelOffset = 0.0f;
    ctx.forms.form(FenetreSignal)
        .control(AffOffset)
        .setCaption(base::formatPattern(ctx.level.levelOffset, "#0.0"));
}

void resetLevel(Context& ctx)
{
    ctx.forms.item(MenuControl::ResetLevel).setChecked(true);
    ctx.forms.item(MenuControl::NormalLevel).setChecked(false);
    ctx.level.levelOffset = ctx.level.levelAverage;
    ctx.forms.form(FenetreSignal)
        .control(AffOffset)
        .setCaption(base::formatPattern(ctx.level.levelOffset, "#0.0"));
}

// ---- Controller ----

void prepareTracking(Context& ctx)
{
    antenna::prepareTracking(ctx.antenna, ctx.station);
    ctx.forms.item(MenuControl::AutoTrack).setChecked(false);
    antennaWindow(ctx).control(AntenEtiq::Tracking).setVisible(false);
    showDirections(ctx);
}

void controlStep(Context& ctx)
{
    antenna::ControlResult r;
    if (!ctx.antenna.readingsDoubted)
    {
        // Decided on a copy first: a drive that is to start or stop on these readings waits
        // until the link is known to have been in step for them.
        antenna::AntennaControlState decided = ctx.antenna;
        std::vector<antenna::InterfaceCommand> commands;
        r = antenna::controlStep(
            decided, ctx.station, ctx.tracking.sourceAzimuth, ctx.tracking.sourceElevation,
            [&commands](antenna::InterfaceCommand c) { commands.push_back(c); });
        if (commands.empty() ||
            antenna::confirmInStep(ctx.link, antenna::confirmBeforeDrivesRoundTrips))
        {
            ctx.antenna = decided;
            for (const antenna::InterfaceCommand c : commands)
                exchange(ctx, c);
        }
        else
            antenna::doubtReadout(ctx.antenna);
    }
    if (ctx.antenna.readingsDoubted)
        r = antenna::doubtedControlStep(ctx.antenna, ctx.station, sender(ctx));
    // A running axis that does not move is stopped; the operator is told after the pass. Only
    // trusted readings are looked at: a doubted one may be a stray byte's.
    const antenna::StallResult stalled =
        ctx.antenna.readingsDoubted
            ? antenna::StallResult{}
            : antenna::superviseMotion(ctx.stall, ctx.antenna, ctx.clock.monotonicSeconds(),
                                       sender(ctx));
    ctx.stallToTell.azimuth = ctx.stallToTell.azimuth || stalled.azimuth;
    ctx.stallToTell.elevation = ctx.stallToTell.elevation || stalled.elevation;
    ui::Forms& forms = ctx.forms;
    forms.item(MenuControl::AzElPosition).setEnabled(r.menus.positioning);
    forms.item(MenuFichier::New).setEnabled(r.menus.positioning);
    forms.item(MenuFichier::Parking).setEnabled(r.menus.positioning);
    forms.item(MenuControl::AutoTrack).setEnabled(r.menus.autoTrack);
    if (r.trackingSwitchedOff ||
        ((stalled.azimuth || stalled.elevation) && forms.item(MenuControl::AutoTrack).checked()))
        showAutoTrackOff(ctx);
    showDirections(ctx);
    antennaWindow(ctx).control(AntenEtiq::EndStop).setVisible(r.endStop);
    if (r.parkingArrived)
        ctx.parkingToSignal = true;
}

void signalParking(Context& ctx)
{
    ctx.clock.beep();
    ui::Control& label = antennaWindow(ctx).control(AntenEtiq::Parking);
    label.setVisible(true);
    ctx.loop.refresh();
    const double start = ctx.clock.monotonicSeconds();
    ctx.loop.pumpUntil(
        [&ctx, start] {
            return ctx.endRequested || ctx.clock.monotonicSeconds() - start >= parkingSignalSeconds;
        });
    label.setVisible(false);
}

void tellStalls(Context& ctx)
{
    const antenna::StallResult stalled = std::exchange(ctx.stallToTell, {});
    for (const auto& [axis, name] :
         {std::pair{stalled.azimuth, "Azimuth"}, std::pair{stalled.elevation, "Elevation"}})
    {
        if (!axis || ctx.endRequested)
            continue;
        ctx.clock.beep();
        ctx.forms.messageBox(std::string(name) + " does not move: drive stopped",
                             ui::box::exclamation, "Antenna");
    }
}

void pauseDrives(Context& ctx)
{
    antenna::pauseDrives(ctx.antenna, sender(ctx));
}

void antennaCommandsUnavailable(Context& ctx)
{
    ui::Forms& forms = ctx.forms;
    forms.title(MenuControlP).setEnabled(false);
    forms.item(MenuFichier::Parking).setEnabled(false);
    for (int i : {MenuFenetre::Antenna.index, MenuFenetre::LevelMeasurement.index})
    {
        forms.item(MenuFenetre::at(i)).setEnabled(false);
        forms.form(displayWindow(i)).setVisible(false);
    }
}

void setAutoTrack(Context& ctx)
{
    ui::MenuItem& item = ctx.forms.item(MenuControl::AutoTrack);
    if (!item.checked())
    {
        antennaWindow(ctx).control(AntenEtiq::Tracking).setVisible(true);
        ctx.forms.title(MenuSourceP).setEnabled(false);
        item.setChecked(true);
        antenna::switchAutoTrack(ctx.antenna, true);
    }
    else
    {
        showAutoTrackOff(ctx);
        antenna::switchAutoTrack(ctx.antenna, false);
    }
}

// ---- Manual positioning ----

void positionAntenna(Context& ctx)
{
    antenna::AntennaControlState& s = ctx.antenna;
    // Each box is asked again until its entry is accepted; an empty answer (Cancel) ends it all.
    for (;;)
    {
        const std::string answer = ctx.forms.inputBox(
            azimuthPrompt, "AZIMUTH", base::formatPattern(antenna::shownAzimuth(s), "##0.00"));
        if (answer.empty())
        {
            ctx.forms.item(MenuControl::AzElPosition).setEnabled(true);
            return;
        }
        if (antenna::acceptAzimuthEntry(s, ctx.station, answer))
            break;
    }
    s.azimuthUnwrapped = antenna::travelAzimuth(s);
    for (;;)
    {
        const std::string answer = ctx.forms.inputBox(elevationPrompt, "ELEVATION",
                                                      base::formatPattern(s.elevation, "##0.00"));
        if (answer.empty())
        {
            ctx.forms.item(MenuControl::AzElPosition).setEnabled(true);
            return;
        }
        if (antenna::acceptElevationEntry(s, ctx.station, answer))
            break;
    }
    antenna::startPositioning(s, ctx.station, sender(ctx));
    showDirections(ctx);
}

void jogAntenna(Context& ctx, antenna::JogDirection direction)
{
    if (antenna::jogAntenna(ctx.antenna, direction, sender(ctx)))
        showDirections(ctx);
}

void parkAntenna(Context& ctx)
{
    antenna::parkAntenna(ctx.antenna, ctx.station, sender(ctx));
    showDirections(ctx);
}

} // namespace app
