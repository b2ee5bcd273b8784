// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's setup as the program holds it: the setup file chosen in the chooser, read and
// checked, the correction file beside it, and the summary boxes of the Parameters menu.
#include "app/antenna_room.h"
#include "app/tracking_state.h"
#include "setup/message_text.h"
#include "setup/station_setup.h"
#include "ui/forms.h"

#include <optional>

namespace app
{

class SetupRoom
{
  public:
    // The setup is read into `station`; its file's name is kept in `tracking` (setupFileName);
    // the correction table goes to `antenna`.
    SetupRoom(ui::Forms& forms, setup::StationSetup& station, TrackingState& tracking,
              AntennaRoom& antenna);

    // The setup in `station` passed its checks.
    bool setupValid = false;

    // The chooser shown, centred; its file list read at its first opening only.
    void openChooser();
    // Places the chooser centred on the screen: at opening, and again when the screen changes.
    void centreChooser();
    // OK: the name selected in the list chosen; false when none is selected.
    bool chooseListed();
    // Home: "home.dat" chosen.
    void chooseHome();
    // A click in the list: OK enabled once a name is selected (and it stays enabled).
    void listClicked();
    // Cancel: the chooser hidden. True when the setup in memory goes on (one was chosen and it
    // passed its checks); otherwise only File, New and File, Quit can be used.
    bool cancelChooser();

    // The chosen file read into `station` (nothing cleared first: fields a short file does not
    // reach keep their values), with its message box when it was not read whole.
    void readFile();
    // The checks of the setup read: setupValid, and the chooser hidden. The refusal's message
    // when a check refused it.
    std::optional<setup::MessageText> check();
    // The correction file of the chosen setup, with its messages; the Antenna window's title
    // says whether corrections apply.
    void loadCorrections();

    void showGeneralSetup();
    void showTrackingSetup();

  private:
    std::string setupFilePath();
    void setHomeButton();

    ui::Forms& forms_;
    setup::StationSetup& station_;
    TrackingState& tracking_;
    AntennaRoom& antenna_;
    // The chooser has been loaded: its file list was read at its first opening.
    bool chooserLoaded_ = false;
};

} // namespace app
