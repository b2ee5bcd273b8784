// SPDX-License-Identifier: GPL-3.0-or-later
// The weak-signal program's datagrams, taken once a pass.
#include "app/steps.h"
#include "astro/locator.h"
#include "traffic/traffic_sequencer.h"

namespace app
{

namespace
{

// At most this many datagrams a pass: a flood cannot hold the pass up; the rest wait.
constexpr int datagramsPerPass = 32;

} // namespace

void weakSignalStep(Context& ctx)
{
    if (!ctx.receiveDatagram)
        return;
    const double now = ctx.clock.monotonicSeconds();
    for (int i = 0; i < datagramsPerPass; ++i)
    {
        const std::optional<std::vector<std::uint8_t>> d = ctx.receiveDatagram();
        if (!d)
            break;
        ctx.weakSignal.take(wsjtx::readDatagram(d->data(), d->size()), now);
    }
    const std::optional<wsjtx::DxStation> dx = ctx.weakSignal.takeNewDx();
    if (!dx)
        return;
    // A grid of 4 or 6 characters names the station's square; without one (or with any other
    // text) the DX station stays as it was.
    if (dx->grid.size() != 4 && dx->grid.size() != 6)
        return;
    const std::optional<astro::GeoPosition> at = astro::locatorCentre(dx->grid);
    if (!at)
        return;
    chooseDxStation(ctx, static_cast<float>(at->latitude), static_cast<float>(at->longitude),
                    dx->call, dx->call + " " + dx->grid);
}

void keyAsWeakSignalProgram(Context& ctx)
{
    const double now = ctx.clock.monotonicSeconds();
    const std::optional<wsjtx::Status>& status = ctx.weakSignal.lastStatus();
    const traffic::FollowedKeying k =
        traffic::followProgram({ctx.weakSignal.isLive(now), ctx.weakSignal.wantsTransmit(now),
                                status ? status->periodS : std::nullopt},
                               ctx.weakSignalKeyed);
    // The answers are not used.
    if (k.select == traffic::StationSelect::Transmit)
        ctx.antenna.exchange(antenna::InterfaceCommand::SelectTransmit);
    else if (k.select == traffic::StationSelect::Receive)
        ctx.antenna.exchange(antenna::InterfaceCommand::SelectReceive);
    ui::Form& window = ctx.forms.form(FenetreTrafic);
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

} // namespace app
