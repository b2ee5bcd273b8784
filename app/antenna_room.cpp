// SPDX-License-Identifier: GPL-3.0-or-later
// Interface link, position readout, controller, positioning and signal level, as the pass and
// the menus call them. Without an interface every exchange answers 0 and touches nothing.
#include "app/antenna_room.h"

#include "antenna/position_readout.h"
#include "app/form_design.h"
#include "app/form_ids.h"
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
// Longest quiet time of the line while a menu or a box holds the program, seconds: well
// inside the time after which a box (or a bridge standing in for one) takes the program as hung.
constexpr double heldKeepAliveS = 0.5;

const char* const azimuthPrompt = "Enter The new azimuth position\r\r (Return, if no change) ";
const char* const elevationPrompt = "Enter The new elevation position\r\r (Return, if no change) ";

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

AntennaRoom::AntennaRoom(ui::Forms& forms, clocks::Clock& clock, ui::EventLoop& loop,
                         const setup::StationSetup& station, const bool& ending,
                         antenna::SerialDevice* serial)
    : forms_(forms), clock_(clock), loop_(loop), station_(station), ending_(ending)
{
    link.device = serial;
}

antenna::Send AntennaRoom::sender()
{
    return [this](antenna::InterfaceCommand c) { exchange(c); };
}

ui::Form& AntennaRoom::window()
{
    return forms_.form(FenetreAntenne);
}

// The direction glyphs of the running drives.
void AntennaRoom::showDirections()
{
    ui::Form& w = window();
    w.control(DirAzim).setCaption(antenna::azimuthDirectionGlyph(state.azimuthDirection));
    w.control(DirElev).setCaption(antenna::elevationDirectionGlyph(state.elevationDirection));
}

// Automatic tracking off, on the screen: the source may change again; the "Below horizon"
// label comes back with the next pass if the source is still low.
void AntennaRoom::showAutoTrackOff()
{
    forms_.title(MenuSourceP).setEnabled(true);
    forms_.item(MenuControl::AutoTrack).setChecked(false);
    window().control(AntenEtiq::Tracking).setVisible(false);
    forms_.form(FenetreSource).control(SourcEtiq).setVisible(false);
}

// ---- The link ----

void AntennaRoom::openLink()
{
    antenna::openLink(link, station_.comPort);
}

std::uint8_t AntennaRoom::exchange(antenna::InterfaceCommand command)
{
    // Once the program is ending nothing more goes out: a handler still running after a
    // shutdown (a box answered after a termination signal) must not start a drive.
    if (ending_)
        return 0;
    return antenna::exchange(link, command);
}

void AntennaRoom::discardInput()
{
    antenna::discardInput(link);
}

void AntennaRoom::closeLink()
{
    antenna::closeLink(link);
}

// Sends the stop of each drive named that the port can still take, elevation first; each
// exchange is bounded by the answer timeout. False when one of them failed.
bool AntennaRoom::sendStops(bool elevation, bool azimuth) noexcept
{
    if (!link.portOpen || !link.device)
        return true;
    bool ok = true;
    if (elevation)
        ok = attempt([this]
                     { antenna::exchange(link, antenna::InterfaceCommand::StopElevation); }) &&
             ok;
    if (azimuth)
        ok = attempt([this] { antenna::exchange(link, antenna::InterfaceCommand::StopAzimuth); }) &&
             ok;
    return ok;
}

// The drives are stopped, or out of reach: a later shutdown sends no stop again.
void AntennaRoom::forgetDrives()
{
    state.azimuthDriveOn = false;
    state.elevationDriveOn = false;
    state.azimuthDirection = 0;
    state.elevationDirection = 0;
    state.resumeDrives = false;
}

bool AntennaRoom::stopAndClose() noexcept
{
    // A failure here is not reported again (the program is ending, and a box could not be
    // answered after a hang-up).
    bool ok = sendStops(state.elevationDriveOn, state.azimuthDriveOn);
    ok = attempt([this] { antenna::closeLink(link); }) && ok;
    if (!ok)
        antenna::markFailed(link);
    forgetDrives();
    return ok;
}

void AntennaRoom::tellSerialFailure()
{
    if (!antenna::markFailed(link))
        return;
    // The drives stop before the box: it waits for the operator, who may not be there.
    sendStops(true, true);
    forgetDrives();
    attempt(
        [this]
        {
            if (link.portInUse)
                forms_.messageBox(antenna::portInUseText(link.port), ui::box::exclamation,
                                  antenna::portInUseTitle);
            else
                forms_.messageBox(antenna::serialErrorText(link.port), ui::box::exclamation,
                                  "Communication Port Error");
        });
}

// ---- The pass ----

void AntennaRoom::startTracking(bool withInterface)
{
    // Control: no positioning, no tracking, levels absolute.
    forms_.item(MenuControl::AzElPosition).setChecked(false);
    forms_.item(MenuControl::AutoTrack).setChecked(false);
    forms_.item(MenuControl::NormalLevel).setChecked(true);
    level.levelOffset = 0.0f;
    forms_.form(FenetreSignal).control(AffOffset).setCaption("0.0");
    forms_.item(MenuControl::ResetLevel).setChecked(false);

    // Without an interface no antenna, no level, no tracking setup.
    for (int i : {MenuFenetre::Antenna.index, MenuFenetre::LevelMeasurement.index})
    {
        ui::MenuItem& item = forms_.item(MenuFenetre::at(i));
        if (!withInterface)
        {
            item.setChecked(false);
            forms_.form(displayWindow(i)).setVisible(false);
        }
        item.setEnabled(withInterface);
    }
    forms_.item(MenuParametre::TrackingSetup).setEnabled(withInterface);

    // The travel prepared.
    antenna::prepareTracking(state, station_);
    forms_.item(MenuControl::AutoTrack).setChecked(false);
    window().control(AntenEtiq::Tracking).setVisible(false);
    showDirections();
}

void AntennaRoom::stepWithoutInterface()
{
    ui::MenuTitle& control = forms_.title(MenuControlP);
    if (control.enabled())
        control.setEnabled(false);
    forms_.item(MenuFichier::Parking).setEnabled(false);
    for (int i : {MenuFenetre::Antenna.index, MenuFenetre::LevelMeasurement.index})
    {
        forms_.item(MenuFenetre::at(i)).setChecked(false);
        forms_.item(MenuFenetre::at(i)).setEnabled(false);
        forms_.form(displayWindow(i)).setVisible(false);
    }
}

void AntennaRoom::readPosition()
{
    // One sensor read: high byte, then low byte. Nothing is exchanged for an unknown format.
    auto readSensor = [this](const std::string& format, antenna::InterfaceCommand highCommand,
                             antenna::InterfaceCommand lowCommand, float range,
                             float offset) -> std::optional<float>
    {
        if (!setup::sensorFormatOf(format))
            return std::nullopt;
        const std::uint8_t high = exchange(highCommand);
        const std::uint8_t low = exchange(lowCommand);
        return antenna::decodeSensor(format, high, low, range, offset);
    };
    const setup::StationSetup& st = station_;
    const int resyncs = link.resyncs;
    const std::optional<float> azimuth =
        readSensor(st.azimuthFormat, antenna::InterfaceCommand::ReadAzimuthHigh,
                   antenna::InterfaceCommand::ReadAzimuthLow, st.azimuthRange, st.azimuthOffset);
    measureSignalLevel();
    const std::optional<float> elevation = readSensor(
        st.elevationFormat, antenna::InterfaceCommand::ReadElevationHigh,
        antenna::InterfaceCommand::ReadElevationLow, st.elevationRange, st.elevationOffset);
    // The link found itself out of step during these reads, or a byte came after the last
    // answer (which was then perhaps a stray byte): the position read is doubted.
    const bool doubted = link.resyncs != resyncs ||
                         !antenna::confirmInStep(link, antenna::confirmAfterReadsRoundTrips);
    antenna::takeReadout(state, azimuth, elevation, corrections, doubted);
}

void AntennaRoom::controlStep(double sourceAzimuth, double sourceElevation)
{
    antenna::ControlResult r;
    if (!state.readingsDoubted)
    {
        // Decided on a copy first: a drive that is to start or stop on these readings waits
        // until the link is known to have been in step for them.
        antenna::AntennaControlState decided = state;
        std::vector<antenna::InterfaceCommand> commands;
        r = antenna::controlStep(decided, station_, sourceAzimuth, sourceElevation,
                                 [&commands](antenna::InterfaceCommand c)
                                 { commands.push_back(c); });
        if (commands.empty() ||
            antenna::confirmInStep(link, antenna::confirmBeforeDrivesRoundTrips))
        {
            state = decided;
            for (const antenna::InterfaceCommand c : commands)
                exchange(c);
        }
        else
            antenna::doubtReadout(state);
    }
    if (state.readingsDoubted)
        r = antenna::doubtedControlStep(state, station_, sender());
    // A running axis that does not move is stopped; the operator is told after the pass. Only
    // trusted readings are looked at: a doubted one may be a stray byte's.
    const antenna::StallResult stalled =
        state.readingsDoubted
            ? antenna::StallResult{}
            : antenna::superviseMotion(stall, state, clock_.monotonicSeconds(), sender());
    stallToTell_.azimuth = stallToTell_.azimuth || stalled.azimuth;
    stallToTell_.elevation = stallToTell_.elevation || stalled.elevation;
    forms_.item(MenuControl::AzElPosition).setEnabled(r.menus.positioning);
    forms_.item(MenuFichier::New).setEnabled(r.menus.positioning);
    forms_.item(MenuFichier::Parking).setEnabled(r.menus.positioning);
    forms_.item(MenuControl::AutoTrack).setEnabled(r.menus.autoTrack);
    if (r.trackingSwitchedOff ||
        ((stalled.azimuth || stalled.elevation) && forms_.item(MenuControl::AutoTrack).checked()))
        showAutoTrackOff();
    showDirections();
    window().control(AntenEtiq::EndStop).setVisible(r.endStop);
    if (r.parkingArrived)
        parkingToSignal_ = true;
}

void AntennaRoom::showReadings()
{
    ui::Form& w = window();
    w.control(AffAntenneAzimut)
        .setCaption(base::formatPattern(antenna::shownAzimuth(state), "##0.00"));
    w.control(AffAntenneElevation).setCaption(base::formatPattern(state.elevation, "##0.00"));
    ui::Form& signal = forms_.form(FenetreSignal);
    const float average = level.levelAverage - level.levelOffset;
    const float peak = level.levelPeak - level.levelOffset;
    signal.control(AffLevelAverage).setCaption(base::formatPattern(average, "#0.0"));
    signal.control(AffLevelPeak).setCaption(base::formatPattern(peak, "#0.0"));
}

void AntennaRoom::keepAlive()
{
    const double now = clock_.monotonicSeconds();
    if (now - heldExchangeS_ < heldKeepAliveS)
        return;
    heldExchangeS_ = now;
    exchange(antenna::InterfaceCommand::CycleStart); // the answer is not used
}

bool AntennaRoom::takeParkingToSignal()
{
    return std::exchange(parkingToSignal_, false);
}

void AntennaRoom::signalParking()
{
    clock_.beep();
    ui::Control& label = window().control(AntenEtiq::Parking);
    label.setVisible(true);
    loop_.refresh();
    const double start = clock_.monotonicSeconds();
    loop_.pumpUntil(
        [this, start]
        { return ending_ || clock_.monotonicSeconds() - start >= parkingSignalSeconds; });
    label.setVisible(false);
}

void AntennaRoom::tellStalls()
{
    const antenna::StallResult stalled = std::exchange(stallToTell_, {});
    for (const auto& [axis, name] :
         {std::pair{stalled.azimuth, "Azimuth"}, std::pair{stalled.elevation, "Elevation"}})
    {
        if (!axis || ending_)
            continue;
        clock_.beep();
        forms_.messageBox(std::string(name) + " does not move: drive stopped", ui::box::exclamation,
                          "Antenna");
    }
}

// ---- Commands ----

void AntennaRoom::pauseDrives()
{
    antenna::pauseDrives(state, sender());
}

void AntennaRoom::holdDrives()
{
    if (!state.resumeDrives)
        pauseDrives();
}

void AntennaRoom::commandsUnavailable()
{
    forms_.title(MenuControlP).setEnabled(false);
    forms_.item(MenuFichier::Parking).setEnabled(false);
    for (int i : {MenuFenetre::Antenna.index, MenuFenetre::LevelMeasurement.index})
    {
        forms_.item(MenuFenetre::at(i)).setEnabled(false);
        forms_.form(displayWindow(i)).setVisible(false);
    }
}

void AntennaRoom::setAutoTrack()
{
    ui::MenuItem& item = forms_.item(MenuControl::AutoTrack);
    if (!item.checked())
    {
        window().control(AntenEtiq::Tracking).setVisible(true);
        forms_.title(MenuSourceP).setEnabled(false);
        item.setChecked(true);
        antenna::switchAutoTrack(state, true);
    }
    else
    {
        showAutoTrackOff();
        antenna::switchAutoTrack(state, false);
    }
}

void AntennaRoom::positionAntenna()
{
    forms_.item(MenuControl::AzElPosition).setEnabled(false);
    // Each box is asked again until its entry is accepted; an empty answer (Cancel) ends it all.
    for (;;)
    {
        const std::string answer = forms_.inputBox(
            azimuthPrompt, "AZIMUTH", base::formatPattern(antenna::shownAzimuth(state), "##0.00"));
        if (answer.empty())
        {
            forms_.item(MenuControl::AzElPosition).setEnabled(true);
            return;
        }
        if (antenna::acceptAzimuthEntry(state, station_, answer))
            break;
    }
    state.azimuthUnwrapped = antenna::travelAzimuth(state);
    for (;;)
    {
        const std::string answer = forms_.inputBox(elevationPrompt, "ELEVATION",
                                                   base::formatPattern(state.elevation, "##0.00"));
        if (answer.empty())
        {
            forms_.item(MenuControl::AzElPosition).setEnabled(true);
            return;
        }
        if (antenna::acceptElevationEntry(state, station_, answer))
            break;
    }
    antenna::startPositioning(state, station_, sender());
    showDirections();
}

void AntennaRoom::jog(antenna::JogDirection direction)
{
    if (antenna::jogAntenna(state, direction, sender()))
        showDirections();
}

void AntennaRoom::keyDown(int keyCode)
{
    switch (keyCode)
    {
    case ui::key::left:
        jog(antenna::JogDirection::CounterClockwise);
        break;
    case ui::key::right:
        jog(antenna::JogDirection::Clockwise);
        break;
    case ui::key::up:
        jog(antenna::JogDirection::Up);
        break;
    case ui::key::down:
        jog(antenna::JogDirection::Down);
        break;
    default:
        break;
    }
}

void AntennaRoom::park()
{
    antenna::parkAntenna(state, station_, sender());
    showDirections();
}

void AntennaRoom::showLevelOffset()
{
    forms_.form(FenetreSignal)
        .control(AffOffset)
        .setCaption(base::formatPattern(level.levelOffset, "#0.0"));
}

void AntennaRoom::normalLevel()
{
    forms_.item(MenuControl::ResetLevel).setChecked(false);
    forms_.item(MenuControl::NormalLevel).setChecked(true);
    level.levelOffset = 0.0f;
    showLevelOffset();
}

void AntennaRoom::resetLevel()
{
    forms_.item(MenuControl::ResetLevel).setChecked(true);
    forms_.item(MenuControl::NormalLevel).setChecked(false);
    level.levelOffset = level.levelAverage;
    showLevelOffset();
}

void AntennaRoom::measureSignalLevel()
{
    if (!forms_.item(MenuFenetre::LevelMeasurement).checked())
        return;
    antenna::addLevelSample(level, exchange(antenna::InterfaceCommand::ReadSignalLevel));
}

} // namespace app
