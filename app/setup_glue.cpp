// SPDX-License-Identifier: GPL-3.0-or-later
// Setup file, chooser, correction file and summary boxes, as the menus and buttons call them.
#include "app/form_design.h"
#include "app/steps.h"
#include "setup/correction_file.h"
#include "setup/setup_directory.h"
#include "setup/setup_file.h"
#include "setup/summary_text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace app
{

namespace fs = std::filesystem;

namespace
{

ui::Form& chooser(Context& ctx)
{
    return ctx.forms.form(FeuilleChoixFichier);
}

ui::Control& fileList(Context& ctx)
{
    return chooser(ctx).control(ListeFichier);
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && lowerCase(a) == lowerCase(b);
}

bool exists(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && fs::exists(name, ec);
}

// The file to open for the chosen setup name. The file system tells letter cases apart, while
// the names the operator knows do not: the Home button asks for "home.dat" and the station's
// file is listed as "Home.dat". The name itself when it exists, else the listed name that
// equals it but for the letter case.
std::string setupFilePath(Context& ctx)
{
    const std::string& name = ctx.tracking.setupFileName;
    if (exists(name))
        return name;
    for (const std::string& listed : fileList(ctx).items())
        if (equalsIgnoringCase(listed, name))
            return listed;
    return name;
}

// Enables Home at the first listed home file; every other name before it disables it, and an
// empty list leaves it as it was.
void setHomeButton(Context& ctx)
{
    ui::Control& home = chooser(ctx).control(BoutonHome);
    for (const std::string& name : fileList(ctx).items())
    {
        if (lowerCase(name) == "home.dat")
        {
            home.setEnabled(true);
            return;
        }
        home.setEnabled(false);
    }
}

} // namespace

void openSetupChooser(Context& ctx)
{
    ui::Form& window = chooser(ctx);
    if (!ctx.chooserLoaded)
    {
        // The list is read once, when the chooser loads; it is not read again later.
        ctx.chooserLoaded = true;
        window.setLoaded(true);
        fileList(ctx).setItems(setup::listSetupFiles());
    }

    switchMenuTitles(ctx, false);
    ctx.layout.hideWindows();
    ctx.traffic.hideLabels();

    centreChooser(ctx);
    window.setVisible(true);
    setHomeButton(ctx);
}

void centreChooser(Context& ctx)
{
    // Over the main window, which is maximised: its size is the screen's.
    ui::Forms& forms = ctx.forms;
    ui::Form& window = chooser(ctx);
    window.setLeft((forms.screenWidth - window.width()) / 2);
    window.setTop((forms.screenHeight - window.height()) / 3);
}

void loadSetupFile(Context& ctx)
{
    // Nothing is cleared first: fields that a short file does not reach keep their values.
    // The coordinates are computed from what was read, whatever the outcome.
    const setup::SetupRead read =
        setup::readSetupFile(setupFilePath(ctx), ctx.tracking.setupFileName, ctx.station);
    if (read.message)
        showMessage(ctx.forms, *read.message);
    validateSetup(ctx);
}

void validateSetup(Context& ctx)
{
    const std::optional<setup::MessageText> refused = setup::checkMessage(ctx.station);
    ctx.setupValid = !refused;
    chooser(ctx).setVisible(false);
    switchMenuTitles(ctx, true);
    if (ctx.setupValid)
    {
        loadCorrectionFile(ctx);
        startTracking(ctx);
    }
    else
    {
        // Without a port every antenna command would end in the serial error.
        ctx.antenna.commandsUnavailable();
        showMessage(ctx.forms, *refused);
    }
}

void loadCorrectionFile(Context& ctx)
{
    // Named after the setup file as chosen; read from beside the file actually opened.
    const std::string name = setup::correctionFileName(ctx.tracking.setupFileName);
    const std::string path = setup::correctionFilePath(setupFilePath(ctx));
    const setup::CorrectionLoad load =
        setup::loadCorrectionFromFile(path, name, ctx.antenna.corrections);
    for (const setup::MessageText& message : load.messages)
        showMessage(ctx.forms, message);
    ctx.forms.form(FenetreAntenne).setCaption(setup::antennaWindowCaption(ctx.antenna.corrections));
}

void showGeneralSetup(Context& ctx)
{
    ctx.forms.messageBox(setup::generalSetupText(ctx.station), ui::box::information,
                         setup::generalSetupTitle(ctx.tracking.setupFileName));
}

void showTrackingSetup(Context& ctx)
{
    ctx.forms.messageBox(setup::trackingSetupText(ctx.station), ui::box::information,
                         setup::trackingSetupTitle(ctx.tracking.setupFileName));
}

void chooserOk(Context& ctx)
{
    const ui::Control& list = fileList(ctx);
    const int index = list.listIndex();
    if (index < 0)
        return;
    ctx.tracking.setupFileName = list.items()[static_cast<std::size_t>(index)];
    loadSetupFile(ctx);
}

void chooserHome(Context& ctx)
{
    ctx.tracking.setupFileName = "home.dat";
    loadSetupFile(ctx);
}

void chooserCancel(Context& ctx)
{
    chooser(ctx).setVisible(false);
    // Opened by File, New: go on with the setup in memory, when it passed its checks. After a
    // "Data Error" the record holds the refused values, and tracking must not run on them.
    if (!ctx.tracking.setupFileName.empty() && ctx.setupValid)
    {
        switchMenuTitles(ctx, true);
        startTracking(ctx);
        return;
    }
    // No setup yet: only File, New and File, Quit can be used.
    ctx.forms.title(MenuFichierP).setEnabled(true);
    ctx.forms.item(MenuFichier::Parking).setEnabled(false);
}

void chooserListClick(Context& ctx)
{
    const ui::Control& list = fileList(ctx);
    const int index = list.listIndex();
    // Once enabled, OK stays enabled, also when the chooser opens again.
    if (index >= 0 && !list.items()[static_cast<std::size_t>(index)].empty())
        chooser(ctx).control(BoutonOK).setEnabled(true);
}

} // namespace app
