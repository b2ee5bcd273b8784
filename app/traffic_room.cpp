// SPDX-License-Identifier: GPL-3.0-or-later
// Transmit/receive periods and the weak-signal program's keying, as the pass and the Traffic
// menu call them.
#include "app/traffic_room.h"

#include "app/form_ids.h"

namespace app
{

namespace
{

// At most this many datagrams a pass: a flood cannot hold the pass up; the rest wait.
constexpr int datagramsPerPass = 32;

// The path values and their captions: at each period start they are shown for the Moon above
// the horizon, and hidden otherwise. The indicator shows at every period start.
constexpr ui::ControlId pathLabels[] = {AffFreqDoppler, AffExtraLoss, EtiqDoppler, EtiqLoss};

// The Traffic menu's two groups, by item index.
constexpr ui::ItemId periodItems[] = {MenuPeriode::OnePeriod, MenuPeriode::TwoPeriods};
constexpr ui::ItemId durationItems[] = {MenuDuree::OneMinute, MenuDuree::TwoMinutes,
                                        MenuDuree::TwoAndAHalfMinutes};

// Checks item k of a Traffic menu group and unchecks the others. Returns false when item k
// was checked already (nothing else changes then).
template <std::size_t count>
bool checkOnly(ui::Forms& forms, const ui::ItemId (&group)[count], int k)
{
    if (forms.item(group[k]).checked())
        return false;
    for (const ui::ItemId& id : group)
        forms.item(id).setChecked(id.index == k);
    return true;
}

// Sends the station's choice to the box; the answers are not used.
void key(AntennaRoom& antenna, traffic::StationSelect select)
{
    if (select == traffic::StationSelect::Transmit)
        antenna.exchange(antenna::InterfaceCommand::SelectTransmit);
    else if (select == traffic::StationSelect::Receive)
        antenna.exchange(antenna::InterfaceCommand::SelectReceive);
}

} // namespace

TrafficRoom::TrafficRoom(ui::Forms& forms, clocks::Clock& clock, AntennaRoom& antenna)
    : forms_(forms), clock_(clock), antenna_(antenna)
{
}

void TrafficRoom::startTracking(std::int32_t frequencyMHz)
{
    forms_.item(MenuPeriode::OnePeriod).setChecked(true);
    forms_.item(MenuPeriode::TwoPeriods).setChecked(false);
    sequencer.transmitPeriodParity = 0;
    const int duration = traffic::defaultDurationItem(frequencyMHz);
    sequencer.periodLength = traffic::periodLengthOfItem(duration);
    for (const ui::ItemId& id : durationItems)
        forms_.item(id).setChecked(id.index == duration);
    traffic::startCalibration(sequencer);
    forms_.form(FenetreTrafic).setCaption(traffic::calibrationCaption);
}

// After a change of the period settings: no indicator unless the station transmits, and
// "Calibration" until the last ten seconds of the running period.
void TrafficRoom::startCalibration()
{
    const bool hideIndicator = traffic::startCalibration(sequencer);
    ui::Form& window = forms_.form(FenetreTrafic);
    if (hideIndicator)
        window.control(AffPeriode).setVisible(false);
    window.setCaption(traffic::calibrationCaption);
}

TrafficRoom::StepResult TrafficRoom::step(const TrackingState& t)
{
    ui::Form& window = forms_.form(FenetreTrafic);
    ui::Control& indicator = window.control(AffPeriode);

    traffic::TrafficActions a =
        traffic::trafficStep(sequencer, {t.secondOfDayWhole, t.utcSecond, t.sourceIndex == 0,
                                         t.sourceElevation, t.dxChosen});
    if (followWeakSignal)
    {
        // The weak-signal program keys the station: the clock's periods neither key nor show.
        a.indicator.reset();
        a.select = traffic::StationSelect::None;
        a.windowCaption.reset();
        a.blinkBackColour.reset();
    }

    if (a.indicator)
    {
        indicator.setBackColour(a.indicator->backColour);
        indicator.setCaption(a.indicator->caption);
        indicator.setTextColour(a.indicator->textColour);
        if (!indicator.visible())
            indicator.setVisible(true);
    }
    key(antenna_, a.select);
    if (a.periodLabelsVisible)
    {
        if (*a.periodLabelsVisible)
        {
            if (!window.control(AffFreqDoppler).visible())
                for (const ui::ControlId& id : pathLabels)
                    window.control(id).setVisible(true);
        }
        else
        {
            for (const ui::ControlId& id : pathLabels)
                window.control(id).setVisible(false);
        }
    }
    // The sources' refresh and the DX values are the pass's.
    const StepResult result{a.refreshSources, a.updateDx};
    if (a.windowCaption)
        window.setCaption(*a.windowCaption);
    if (a.blinkBackColour)
        indicator.setBackColour(*a.blinkBackColour);
    if (followWeakSignal)
        keyAsWeakSignalProgram();
    return result;
}

void TrafficRoom::selectPeriod(int item)
{
    if (item < 0 || item > 1)
        return;
    const bool changed = checkOnly(forms_, periodItems, item);
    sequencer.transmitPeriodParity = static_cast<std::int16_t>(item);
    if (changed)
        startCalibration();
}

void TrafficRoom::selectDuration(int item)
{
    const std::int32_t length = traffic::periodLengthOfItem(item);
    if (length == 0)
        return;
    const bool changed = checkOnly(forms_, durationItems, item);
    sequencer.periodLength = length;
    if (changed)
        startCalibration();
}

std::optional<wsjtx::DxStation> TrafficRoom::takeDatagrams()
{
    if (!receiveDatagram)
        return std::nullopt;
    const double now = clock_.monotonicSeconds();
    for (int i = 0; i < datagramsPerPass; ++i)
    {
        const std::optional<std::vector<std::uint8_t>> d = receiveDatagram();
        if (!d)
            break;
        weakSignal.take(wsjtx::readDatagram(d->data(), d->size()), now);
    }
    return weakSignal.takeNewDx();
}

void TrafficRoom::keyAsWeakSignalProgram()
{
    const double now = clock_.monotonicSeconds();
    const std::optional<wsjtx::Status>& status = weakSignal.lastStatus();
    const traffic::FollowedKeying k =
        traffic::followProgram({weakSignal.isLive(now), weakSignal.wantsTransmit(now),
                                status ? status->periodS : std::nullopt},
                               weakSignalKeyed_);
    key(antenna_, k.select);
    ui::Form& window = forms_.form(FenetreTrafic);
    if (window.caption() != k.windowCaption)
        window.setCaption(k.windowCaption);
    ui::Control& indicator = window.control(AffPeriode);
    if (indicator.caption() != k.indicator.caption)
    {
        indicator.setCaption(k.indicator.caption);
        indicator.setBackColour(k.indicator.backColour);
        indicator.setTextColour(k.indicator.textColour);
    }
    if (!indicator.visible())
        indicator.setVisible(true);
}

bool TrafficRoom::transmitting() const
{
    return followWeakSignal ? weakSignalKeyed_.value_or(false) : sequencer.transmitting;
}

void TrafficRoom::hideLabels()
{
    for (const ui::ControlId& id : pathLabels)
        forms_.control(id).setVisible(false);
    forms_.control(AffPeriode).setVisible(false);
}

} // namespace app
