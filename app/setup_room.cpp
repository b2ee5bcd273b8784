// SPDX-License-Identifier: GPL-3.0-or-later
// Setup file, chooser, correction file and summary boxes.
#include "app/setup_room.h"

#include "app/form_ids.h"
#include "app/message_box.h"
#include "setup/correction_file.h"
#include "setup/setup_directory.h"
#include "setup/setup_file.h"
#include "setup/summary_text.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace app
{

namespace fs = std::filesystem;

namespace
{

bool exists(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && fs::exists(name, ec);
}

} // namespace

SetupRoom::SetupRoom(ui::Forms& forms, setup::StationSetup& station, TrackingState& tracking,
                     AntennaRoom& antenna)
    : forms_(forms), station_(station), tracking_(tracking), antenna_(antenna)
{
}

// The file to open for the chosen setup name. The file system tells letter cases apart, while
// the names the operator knows do not: the Home button asks for "home.dat" and the station's
// file is listed as "Home.dat". The name itself when it exists, else the listed name that
// equals it but for the letter case.
std::string SetupRoom::setupFilePath()
{
    const std::string& name = tracking_.setupFileName;
    if (exists(name))
        return name;
    for (const std::string& listed : forms_.control(ListeFichier).items())
        if (setup::sameNameInAnyCase(listed, name))
            return listed;
    return name;
}

// Enables Home at the first listed home file; every other name before it disables it, and an
// empty list leaves it as it was.
void SetupRoom::setHomeButton()
{
    ui::Control& home = forms_.control(BoutonHome);
    for (const std::string& name : forms_.control(ListeFichier).items())
    {
        if (setup::sameNameInAnyCase(name, "home.dat"))
        {
            home.setEnabled(true);
            return;
        }
        home.setEnabled(false);
    }
}

void SetupRoom::openChooser()
{
    ui::Form& window = forms_.form(FeuilleChoixFichier);
    if (!chooserLoaded_)
    {
        // The list is read once, when the chooser loads; it is not read again later.
        chooserLoaded_ = true;
        window.setLoaded(true);
        forms_.control(ListeFichier).setItems(setup::listSetupFiles());
    }
    centreChooser();
    window.setVisible(true);
    setHomeButton();
}

void SetupRoom::centreChooser()
{
    // Over the main window, which is maximised: its size is the screen's.
    ui::Form& window = forms_.form(FeuilleChoixFichier);
    window.setLeft((forms_.screenWidth - window.width()) / 2);
    window.setTop((forms_.screenHeight - window.height()) / 3);
}

bool SetupRoom::chooseListed()
{
    const ui::Control& list = forms_.control(ListeFichier);
    const int index = list.listIndex();
    if (index < 0)
        return false;
    tracking_.setupFileName = list.items()[static_cast<std::size_t>(index)];
    return true;
}

void SetupRoom::chooseHome()
{
    tracking_.setupFileName = "home.dat";
}

void SetupRoom::listClicked()
{
    const ui::Control& list = forms_.control(ListeFichier);
    const int index = list.listIndex();
    // Once enabled, OK stays enabled, also when the chooser opens again.
    if (index >= 0 && !list.items()[static_cast<std::size_t>(index)].empty())
        forms_.control(BoutonOK).setEnabled(true);
}

bool SetupRoom::cancelChooser()
{
    forms_.form(FeuilleChoixFichier).setVisible(false);
    // Opened by File, New: go on with the setup in memory, when it passed its checks. After a
    // "Data Error" the record holds the refused values, and tracking must not run on them.
    if (!tracking_.setupFileName.empty() && setupValid)
        return true;
    // No setup yet: only File, New and File, Quit can be used.
    forms_.title(MenuFichierP).setEnabled(true);
    forms_.item(MenuFichier::Parking).setEnabled(false);
    return false;
}

void SetupRoom::readFile()
{
    // The coordinates are computed from what was read, whatever the outcome.
    const setup::SetupRead read =
        setup::readSetupFile(setupFilePath(), tracking_.setupFileName, station_);
    if (read.message)
        showMessage(forms_, *read.message);
}

std::optional<setup::MessageText> SetupRoom::check()
{
    std::optional<setup::MessageText> refused = setup::checkMessage(station_);
    setupValid = !refused;
    forms_.form(FeuilleChoixFichier).setVisible(false);
    return refused;
}

void SetupRoom::loadCorrections()
{
    // Named after the setup file as chosen; read from beside the file actually opened.
    const std::string name = setup::correctionFileName(tracking_.setupFileName);
    const std::string path = setup::correctionFilePath(setupFilePath());
    const setup::CorrectionLoad load =
        setup::loadCorrectionFromFile(path, name, antenna_.corrections);
    for (const setup::MessageText& message : load.messages)
        showMessage(forms_, message);
    forms_.form(FenetreAntenne).setCaption(setup::antennaWindowCaption(antenna_.corrections));
}

void SetupRoom::showGeneralSetup()
{
    forms_.messageBox(setup::generalSetupText(station_), ui::box::information,
                      setup::generalSetupTitle(tracking_.setupFileName));
}

void SetupRoom::showTrackingSetup()
{
    forms_.messageBox(setup::trackingSetupText(station_), ui::box::information,
                      setup::trackingSetupTitle(tracking_.setupFileName));
}

} // namespace app
