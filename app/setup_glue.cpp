// SPDX-License-Identifier: GPL-3.0-or-later
// The setup's wiring: the chooser's buttons, and a setup that passed its checks starting the
// tracking.
#include "app/steps.h"

namespace app
{

namespace
{

// The chosen setup read and checked: tracking starts on it, or its refusal is shown with the
// antenna's commands out of reach (without a port every one would end in the serial error).
void loadSetupFile(Context& ctx)
{
    ctx.setup.readFile();
    const std::optional<setup::MessageText> refused = ctx.setup.check();
    switchMenuTitles(ctx, true);
    if (!refused)
    {
        ctx.setup.loadCorrections();
        startTracking(ctx);
        return;
    }
    ctx.antenna.commandsUnavailable();
    showMessage(ctx.forms, *refused);
}

} // namespace

void openSetupChooser(Context& ctx)
{
    switchMenuTitles(ctx, false);
    ctx.layout.hideWindows();
    ctx.traffic.hideLabels();
    ctx.setup.openChooser();
}

void chooserOk(Context& ctx)
{
    if (ctx.setup.chooseListed())
        loadSetupFile(ctx);
}

void chooserHome(Context& ctx)
{
    ctx.setup.chooseHome();
    loadSetupFile(ctx);
}

void chooserCancel(Context& ctx)
{
    if (ctx.setup.cancelChooser())
    {
        switchMenuTitles(ctx, true);
        startTracking(ctx);
    }
}

} // namespace app
