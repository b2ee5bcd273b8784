// SPDX-License-Identifier: GPL-3.0-or-later
// The rig tuned for the Moon's Doppler through rigctld, once a pass and behind boxes too.
#include "app/rig_link.h"
#include "app/steps.h"
#include "astro/utc_time.h"

#include <cmath>

namespace app
{

namespace
{

// A request to rigctld not answered within this is lost; a lost daemon is tried again this
// often.
constexpr int rigTimeoutMs = 2000;
constexpr int rigReconnectMs = 3000;

bool transmitting(const Context& ctx)
{
    return ctx.followWeakSignal ? ctx.weakSignalKeyed.value_or(false) : ctx.traffic.transmitting;
}

// f: the weak-signal program's dial frequency once it has named one, else the setup's.
double stationFrequencyHz(const Context& ctx)
{
    if (ctx.receiveDatagram)
        if (const std::optional<wsjtx::Status>& s = ctx.weakSignal.lastStatus();
            s && s->dialFrequencyHz > 0)
            return static_cast<double>(s->dialFrequencyHz);
    return ctx.station.frequency * 1e6;
}

astro::UtcTime passInstant(const TrackingState& t)
{
    return {t.utcYear, t.utcMonth, t.utcDay, t.utcHour, t.utcMinute, t.utcSecond};
}

std::string signedHz(double hz)
{
    const long long whole = std::llround(hz);
    return (whole > 0 ? "+" : "") + std::to_string(whole) + " Hz";
}

// The Source window's rig line.
std::string rigLine(const RigLink& r)
{
    const rig::DopplerMode mode = r.tuner.mode();
    if (mode == rig::DopplerMode::Off)
        return "Rig: Doppler off";
    if (r.failure && *r.failure == hamlib::ReplyStatus::Lost && !r.answered)
        return "Rig: no rigctld";
    if (r.failure)
        return std::string("Rig: rigctld ") + hamlib::replyStatusText(*r.failure);
    if (r.tuner.waiting())
        return "Rig dx: no DX station";
    const std::optional<rig::Setting>& s = r.tuner.current();
    if (!s || !r.answered)
        return "Rig: rigctld ...";
    return std::string("Rig ") + rig::dopplerModeName(mode) + (s->transmit ? " TX " : " RX ") +
           signedHz(s->offsetHz);
}

} // namespace

rig::Dopplers rigDopplers(Context& ctx, double frequencyHz)
{
    const TrackingState& t = ctx.tracking;
    rig::Dopplers d;
    // Only the Moon's echo is shifted: with another source the rig stays on f.
    if (static_cast<astro::SourceKind>(t.sourceIndex) != astro::SourceKind::Moon)
    {
        if (t.dxChosen)
            d.dxPathHz = 0.0;
        return d;
    }
    // The pass's precise values, shared with the windows under --precise; the Doppler at f,
    // which the weak-signal program's dial may make another than the setup's.
    const astro::precise::SourceValues& v = preciseValues(ctx, astro::SourceKind::Moon);
    d.ownEchoHz = astro::precise::ownEchoDopplerHz(v.home, frequencyHz);
    if (v.dx)
        d.dxPathHz = astro::precise::dxPathDopplerHz(v.home, v.dx->moon, frequencyHz);
    return d;
}

void openRig(Context& ctx, const hamlib::Endpoint& endpoint, rig::DopplerMode mode, double stepHz)
{
    ctx.rig = std::make_unique<RigLink>(mode, stepHz);
    RigLink& r = *ctx.rig;
    if (mode == rig::DopplerMode::Off)
        return; // never touched: not even connected
    r.client = std::make_unique<hamlib::HamlibClient>("rigctld", endpoint);
    r.worker = std::make_unique<hamlib::DaemonWorker>(
        *r.client, r.mutex,
        hamlib::DaemonWorker::Callbacks{[&r](const hamlib::Job&, const hamlib::Reply& reply)
                                        {
                                            if (reply.ok())
                                            {
                                                r.failure.reset();
                                                r.answered = true;
                                                return;
                                            }
                                            r.failure = reply.status;
                                            r.failedSinceLastPass = true;
                                        },
                                        [&r] { r.reconnected = true; }},
        rigTimeoutMs, rigReconnectMs);
}

void rigStep(Context& ctx)
{
    if (!ctx.rig)
        return;
    RigLink& r = *ctx.rig;
    const double now = ctx.clock.monotonicSeconds();
    if (r.worker)
    {
        {
            const std::lock_guard<std::mutex> lock(r.mutex);
            if (r.reconnected)
            {
                // The rig may have been set meanwhile: RX again at the next receive pass, and
                // a reading that shows the daemon answers again (not a setting, which a
                // transmit period must not get).
                r.tuner.forget();
                r.worker->push({"f", "get_freq", hamlib::Purpose::Read});
            }
            if (r.failedSinceLastPass)
                r.tuner.failed(now);
            r.reconnected = false;
            r.failedSinceLastPass = false;
        }
        const double f = stationFrequencyHz(ctx);
        const rig::Dopplers d = rigDopplers(ctx, f);
        // No frequency to tune from (a setup's below 1 MHz): the rig is left alone.
        const double instant =
            static_cast<double>(astro::secondsSince1900(passInstant(ctx.tracking)));
        const std::optional<rig::Setting> s =
            f >= 1e6 ? r.tuner.step({now, instant, transmitting(ctx), f, d}) : std::nullopt;
        if (s)
        {
            const std::lock_guard<std::mutex> lock(r.mutex);
            if (r.worker->isConnected())
            {
                // Only the newest frequency counts.
                r.worker->dropQueued([](const hamlib::Job& j) { return j.command[0] == 'F'; });
                r.worker->push(
                    {"F " + std::to_string(s->frequencyHz), "set_freq", hamlib::Purpose::Change});
            }
            else
            {
                r.tuner.failed(now);
            }
        }
    }
    std::string line;
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        line = rigLine(r);
    }
    ui::Form& source = ctx.forms.form(FenetreSource);
    ui::Control& shown = source.control(AffRig);
    if (shown.caption() != line)
        shown.setCaption(line);
    // The design's "Below horizon" has the line first.
    const bool visible = !source.control(SourcEtiq).visible();
    if (shown.visible() != visible)
        shown.setVisible(visible);
}

} // namespace app
