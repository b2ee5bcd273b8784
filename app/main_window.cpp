// SPDX-License-Identifier: GPL-3.0-or-later
// The main window Form2: its load, its menu commands, and the events of the display windows.
#include "app/form_design.h"
#include "app/form_ids.h"
#include "app/menu_table.h"
#include "app/steps.h"
#include "base/number_format.h"

#include <exception>

namespace app
{

void runGuarded(Context& ctx, const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (const ui::UnknownName&)
    {
        // A fault of the program, not of the port: it ends with the name, drives stopped.
        ctx.endedInFailure = true;
        shutdown(ctx);
        throw;
    }
    catch (const std::exception&)
    {
        reportSerialError(ctx);
    }
    catch (...)
    {
        ctx.endedInFailure = true;
        shutdown(ctx);
        throw;
    }
}

void shutdown(Context& ctx)
{
    if (!ctx.antenna.stopAndClose())
        ctx.endedInFailure = true;
    endProgram(ctx);
}

void reportSerialError(Context& ctx)
{
    ctx.endedInFailure = true;
    // One report only: a failure while the first one shuts down just ends the program.
    ctx.antenna.tellSerialFailure();
    shutdown(ctx);
}

int exitStatus(const Context& ctx)
{
    return ctx.endedInFailure ? exitFailure : exitSuccess;
}

void newSetup(Context& ctx)
{
    // Stop the cycle and choose a setup again.
    ctx.antenna.closeLink();
    ctx.tracking.cycleRunning = false;
    ctx.layout.load();
    openSetupChooser(ctx);
}

void askQuit(Context& ctx)
{
    // Reached by Ctrl+Q no title was opened: stop the drives before the box holds the
    // program, as a title click would have.
    ctx.antenna.holdDrives();
    if (ctx.forms.messageBox("Are you sure you wish to quit ?", ui::box::criticalYesNo,
                             "Velorin - Track") == ui::box::answerYes)
        shutdown(ctx);
}

void switchMenuTitles(Context& ctx, bool on)
{
    for (const MenuTitleEntry& t : menuBar)
        ctx.forms.title(t.title).setEnabled(on);
}

void connectHandlers(Context& ctx)
{
    ui::Forms& forms = ctx.forms;
    forms.handlerGuard = [&ctx](const std::function<void()>& handler) { runGuarded(ctx, handler); };
    forms.beforeMenuOpen = [&ctx] { ctx.antenna.pauseDrives(); };
    forms.whileHeld = [&ctx] { holdStep(ctx); };
    for (const MenuEntry& e : menuTable())
        if (e.handler)
            forms.item(e.item).onClick = [&ctx, handler = e.handler, index = e.item.index]
            { handler(ctx, index); };

    ctx.layout.connectCloseBoxes();
    forms.form(FenetreAntenne).onKeyDown = [&ctx](int keyCode, int)
    { ctx.antenna.keyDown(keyCode); };
    forms.control(BoutonFenetreCommune).onClick = [&ctx] { lookUpDxccPrefix(ctx); };

    forms.control(BoutonOK).onClick = [&ctx] { chooserOk(ctx); };
    forms.control(BoutonHome).onClick = [&ctx] { chooserHome(ctx); };
    forms.control(BoutonAnnuler).onClick = [&ctx] { chooserCancel(ctx); };
    forms.control(ListeFichier).onClick = [&ctx] { ctx.setup.listClicked(); };
    forms.control(ListeFichier).onDoubleClick = [&ctx] { chooserOk(ctx); };
    // The chooser and the banner have no close box; a close command changes nothing.
    // A new screen size: the banner and the chooser stand centred on it again.
    forms.onScreenResize = [&ctx]
    {
        if (ctx.forms.form(Logo).visible())
            centreBanner(ctx);
        if (ctx.forms.form(FeuilleChoixFichier).visible())
            ctx.setup.centreChooser();
    };
    forms.form(FeuilleChoixFichier).onCloseRequest = [] { return true; };
    forms.form(Logo).onCloseRequest = [] { return true; };
    forms.form(Form2).onCloseRequest = [] { return true; };
}

void loadMainWindow(Context& ctx)
{
    ctx.forms.setScreenColour(16, 5);
    ctx.forms.setScreenColour(9, 15);
    ctx.forms.setScreenColour(1, 7);
    ctx.layout.loadAtStart();
    showBanner(ctx);
}

} // namespace app
