// SPDX-License-Identifier: GPL-3.0-or-later
// Tracking start and the idle step: the rooms' steps in the program's order, and its end.
#include "app/form_ids.h"
#include "app/steps.h"

#include <utility>

namespace app
{

namespace
{

// Longest wait for user input between two passes without an interface, in milliseconds: short
// enough for the UTC time to change on screen within a small part of each second.
constexpr int passWaitWithoutInterfaceMs = 10;
// Wait for user input while no pass runs.
constexpr int idleWaitMs = 50;

// Marks a pass (or a hold step) running for its scope.
struct PassGuard
{
    bool& flag;
    explicit PassGuard(bool& f) : flag(f) { flag = true; }
    ~PassGuard() { flag = false; }
};

} // namespace

void endProgram(Context& ctx)
{
    ctx.endRequested = true;
    ctx.tracking.cycleRunning = false;
}

void startTracking(Context& ctx)
{
    // The Moon as the source; the cycle armed.
    ctx.pass.startTracking();
    // Traffic: the first period, and the duration the station's frequency asks for; the
    // window calibrating.
    ctx.traffic.startTracking(ctx.station.frequency);
    // The display windows whose Windows items are checked are shown.
    ctx.layout.showCheckedWindows();
    // The common window: no DX station yet; it is offered, the source being the Moon.
    ctx.dx.clear();
    ctx.antenna.startTracking(ctx.station.comPort != 0);
    ctx.dx.offerWindow(true);

    ctx.forms.form(Form2).setCaption("Velorin - Tracking  << >>  " + ctx.station.callsign + " / " +
                                     ctx.station.location);

    if (!ctx.pass.takeComputerDate())
    {
        ctx.endedInFailure = true;
        endProgram(ctx);
        return;
    }

    // The interface link. From here on a failure ends in the serial error path (the handler
    // guard). The cycle is armed: the event loop runs its passes.
    ctx.antenna.openLink();
}

void holdStep(Context& ctx)
{
    if (ctx.endRequested || ctx.inPass || !ctx.tracking.cycleRunning || ctx.antenna.link.failed)
        return;
    PassGuard guard(ctx.inPass);
    ctx.pass.holdStep();
}

ui::IdleResult idleStep(Context& ctx)
{
    if (ctx.endRequested)
        return {true, 0};
    if (ctx.inPass)
        return {false, 0};
    if (ctx.bannerPending)
    {
        PassGuard guard(ctx.inPass);
        ctx.bannerPending = false;
        ctx.forms.handlerGuard([&ctx] { closeBanner(ctx); });
        return {ctx.endRequested, 0};
    }
    if (!ctx.tracking.cycleRunning)
        return {ctx.endRequested, idleWaitMs};
    if (ctx.forms.loadedFormCount() == 0)
    {
        endProgram(ctx);
        return {true, 0};
    }
    {
        PassGuard guard(ctx.inPass);
        runGuarded(ctx, [&ctx] { ctx.pass.runCycle(); });
    }
    // What a pass signals with a wait or a box comes after it, so the periods go on meanwhile.
    if (ctx.antenna.takeParkingToSignal())
        runGuarded(ctx, [&ctx] { ctx.antenna.signalParking(); });
    if (ctx.antenna.hasStallsToTell())
        runGuarded(ctx, [&ctx] { ctx.antenna.tellStalls(); });
    return {ctx.endRequested, ctx.station.comPort > 0 ? 0 : passWaitWithoutInterfaceMs};
}

} // namespace app
