// SPDX-License-Identifier: GPL-3.0-or-later
// Transmit/receive periods as the cycle and the Traffic menu call them.
#include "app/steps.h"
#include "traffic/traffic_sequencer.h"

namespace app
{

namespace
{

// The path values and their captions: at each period start they are shown for the Moon above
// the horizon, and hidden otherwise. The indicator shows at every period start.
constexpr ui::ControlId pathLabels[] = {AffFreqDoppler, AffExtraLoss, EtiqDoppler, EtiqLoss};

// The Traffic menu's two groups, by item index.
constexpr ui::ItemId periodItems[] = {MenuPeriode::OnePeriod, MenuPeriode::TwoPeriods};
constexpr ui::ItemId durationItems[] = {MenuDuree::OneMinute, MenuDuree::TwoMinutes,
                                        MenuDuree::TwoAndAHalfMinutes};

// After a change of the period settings: no indicator unless the station transmits, and
// "Calibration" until the last ten seconds of the running period.
void startCalibration(Context& ctx)
{
    const bool hideIndicator = traffic::startCalibration(ctx.traffic);
    ui::Form& window = ctx.forms.form(FenetreTrafic);
    if (hideIndicator)
        window.control(AffPeriode).setVisible(false);
    window.setCaption(traffic::calibrationCaption);
}

// Checks item k of a Traffic menu group and unchecks the others. Returns false when item k
// was checked already (nothing else changes then).
template <std::size_t count> bool checkOnly(Context& ctx, const ui::ItemId (&group)[count], int k)
{
    if (ctx.forms.item(group[k]).checked())
        return false;
    for (const ui::ItemId& id : group)
        ctx.forms.item(id).setChecked(id.index == k);
    return true;
}

} // namespace

void trafficStep(Context& ctx)
{
    TrackingState& t = ctx.tracking;
    ui::Form& window = ctx.forms.form(FenetreTrafic);
    ui::Control& indicator = window.control(AffPeriode);

    traffic::TrafficActions a =
        traffic::trafficStep(ctx.traffic, {t.secondOfDayWhole, t.utcSecond, t.sourceIndex == 0,
                                           t.sourceElevation, t.dxChosen});
    if (ctx.followWeakSignal)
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
    // The answers are not used.
    if (a.select == traffic::StationSelect::Transmit)
        ctx.antenna.exchange(antenna::InterfaceCommand::SelectTransmit);
    else if (a.select == traffic::StationSelect::Receive)
        ctx.antenna.exchange(antenna::InterfaceCommand::SelectReceive);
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
    if (a.refreshSources)
    {
        t.moonRefresh = true;
        t.sunRefresh = true;
    }
    if (a.updateDx)
        updateDxGeometry(ctx);
    if (a.windowCaption)
        window.setCaption(*a.windowCaption);
    if (a.blinkBackColour)
        indicator.setBackColour(*a.blinkBackColour);
    if (ctx.followWeakSignal)
        keyAsWeakSignalProgram(ctx);
}

void selectPeriod(Context& ctx, int item)
{
    if (item < 0 || item > 1)
        return;
    const bool changed = checkOnly(ctx, periodItems, item);
    ctx.traffic.transmitPeriodParity = static_cast<std::int16_t>(item);
    if (changed)
        startCalibration(ctx);
}

void selectDuration(Context& ctx, int item)
{
    const std::int32_t length = traffic::periodLengthOfItem(item);
    if (length == 0)
        return;
    const bool changed = checkOnly(ctx, durationItems, item);
    ctx.traffic.periodLength = length;
    if (changed)
        startCalibration(ctx);
}

} // namespace app
