// The main window Form2: its load, its menu commands, and the events of the display windows.
#include "app/form_design.h"
#include "app/steps.h"
#include "base/number_format.h"

#include <exception>

namespace app
{

namespace
{

const char* const titleObjects[] = {"MenuFichierP", "MenuSourceP",    "MenuTraficP", "MenuControlP",
                                    "MenuFenetreP", "MenuParametreP", "MenuAboutP"};

void fileCommand(Context& ctx, int item)
{
    switch (item)
    {
    case 1: // New: stop the cycle and choose a setup again
        if (ctx.link.portOpen)
        {
            closeLink(ctx);
            ctx.link.portOpen = false;
        }
        ctx.tracking.cycleRunning = false;
        loadLayout(ctx);
        openSetupChooser(ctx);
        break;
    case 2:
        parkAntenna(ctx);
        break;
    case 3:
        // Reached by Ctrl+Q no title was opened: stop the drives before the box holds the
        // program, as a title click would have.
        if (!ctx.antenna.resumeDrives)
            pauseDrives(ctx);
        if (ctx.forms.messageBox("Are you sure you wish to quit ?", ui::box::criticalYesNo,
                                 "Velorin - Track") == ui::box::answerYes)
            shutdown(ctx);
        break;
    default:
        break;
    }
}

void controlCommand(Context& ctx, int item)
{
    switch (item)
    {
    case 1:
        ctx.forms.item("MenuControl", 1).setEnabled(false);
        positionAntenna(ctx);
        break;
    case 2:
        setAutoTrack(ctx);
        break;
    case 3:
        normalLevel(ctx);
        break;
    case 4:
        resetLevel(ctx);
        break;
    default:
        break;
    }
}

void windowsCommand(Context& ctx, int item)
{
    if (item >= 1 && item <= 6)
    {
        ui::MenuItem& it = ctx.forms.item("MenuFenetre", item);
        it.setChecked(!it.checked());
        ctx.forms.form(displayWindowName(item)).setVisible(it.checked());
    }
    else if (item == 7)
    {
        saveLayout(ctx);
    }
}

void parametersCommand(Context& ctx, int item)
{
    if (item == 1)
        showGeneralSetup(ctx);
    else if (item == 2)
        showTrackingSetup(ctx);
}

} // namespace

void switchMenuTitles(Context& ctx)
{
    const bool on = !ctx.forms.title("MenuFichierP").enabled();
    for (const char* t : titleObjects)
        ctx.forms.title(t).setEnabled(on);
}

void selectSource(Context& ctx, int item)
{
    ui::Forms& forms = ctx.forms;
    if (forms.item("MenuSource", item).checked())
        return;
    TrackingState& t = ctx.tracking;
    for (int i = 0; i <= 8; ++i)
        forms.item("MenuSource", i).setChecked(i == item);
    t.sourceIndex = static_cast<std::int16_t>(item);
    t.sourceName = forms.item("MenuSource", item).text();
    forms.form("FenetreSource").setCaption(t.sourceName);
    t.moonRefresh = true;
    t.sunRefresh = true;

    ui::MenuItem& common = forms.item("MenuFenetre", 5);
    ui::Form& commonWindow = forms.form("FenetreCommune");
    if (item == 0)
    {
        common.setEnabled(true);
        if (common.checked())
            commonWindow.setVisible(true);
    }
    else
    {
        commonWindow.setVisible(false);
        common.setEnabled(false);
    }
}

void connectHandlers(Context& ctx)
{
    ui::Forms& forms = ctx.forms;
    forms.handlerGuard = [&ctx](const std::function<void()>& handler)
    {
        try
        {
            handler();
        }
        catch (const std::exception&)
        {
            reportSerialError(ctx);
        }
    };
    forms.beforeMenuOpen = [&ctx] { pauseDrives(ctx); };
    forms.menu("MenuFichier").onClick = [&ctx](int i) { fileCommand(ctx, i); };
    forms.menu("MenuSource").onClick = [&ctx](int i) { selectSource(ctx, i); };
    forms.menu("MenuPeriode").onClick = [&ctx](int i) { selectPeriod(ctx, i); };
    forms.menu("MenuDuree").onClick = [&ctx](int i) { selectDuration(ctx, i); };
    forms.menu("MenuControl").onClick = [&ctx](int i) { controlCommand(ctx, i); };
    forms.menu("MenuFenetre").onClick = [&ctx](int i) { windowsCommand(ctx, i); };
    forms.menu("MenuParametre").onClick = [&ctx](int i) { parametersCommand(ctx, i); };
    forms.menu("MenuAbout").onClick = [](int) {};

    // A display window's close box only hides it and unchecks its Windows item: the windows
    // stay loaded for the life of the program.
    for (int i = 1; i <= 6; ++i)
    {
        ui::Form& f = forms.form(displayWindowName(i));
        f.onCloseRequest = [&ctx, &f, i]
        {
            f.setVisible(false);
            ctx.forms.item("MenuFenetre", i).setChecked(false);
            return true;
        };
    }
    forms.form("FenetreAntenne").onKeyDown = [&ctx](int keyCode, int)
    {
        if (ctx.antenna.autoTrack)
            return;
        if (keyCode >= ui::key::left && keyCode <= ui::key::down)
            jogAntenna(ctx, keyCode);
    };
    forms.form("FenetreCommune").control("BoutonFenetreCommune").onClick = [&ctx]
    { lookUpDxccPrefix(ctx); };

    ui::Form& chooser = forms.form("FeuilleChoixFichier");
    chooser.control("BoutonOK").onClick = [&ctx] { chooserOk(ctx); };
    chooser.control("BoutonHome").onClick = [&ctx] { chooserHome(ctx); };
    chooser.control("BoutonAnnuler").onClick = [&ctx] { chooserCancel(ctx); };
    chooser.control("ListeFichier").onClick = [&ctx] { chooserListClick(ctx); };
    chooser.control("ListeFichier").onDoubleClick = [&ctx] { chooserOk(ctx); };
    // The chooser and the banner have no close box; a close command changes nothing.
    chooser.onCloseRequest = [] { return true; };
    forms.form("Logo").onCloseRequest = [] { return true; };
    forms.form("Form2").onCloseRequest = [] { return true; };
}

void loadMainWindow(Context& ctx)
{
    ctx.forms.setScreenColour(16, 5);
    ctx.forms.setScreenColour(9, 15);
    ctx.forms.setScreenColour(1, 7);
    loadLayout(ctx);
    showBanner(ctx);
}

} // namespace app
