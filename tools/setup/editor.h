// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of velorin-setup's forms: the fields hold the setup record, every edit is checked
// at once with the tracker's own checks, and a file is written only when the operator saves.
//
// Saving: Save is offered only while the tracker would accept the setup; Save anyway (for a
// station being built) asks first. A file is written whole through a temporary beside it; a
// new setup never replaces another file without asking, and an opened one is replaced only
// while it is still the file that was opened. The correction file beside the setup is written
// only once one of its values was changed.
#include "setup/correction_file.h"
#include "setup/file_save.h"
#include "setup/station_setup.h"
#include "ui/forms.h"

#include <array>
#include <optional>
#include <string>

namespace setuptool
{

// One document: a setup file, or a correction file, as the editor holds it.
struct Document
{
    std::string path;                        // as opened or made; names the file in messages
    bool exists = false;                     // a file of that name was read, or saved
    std::optional<setup::FileIdentity> file; // what it was then
    bool modified = false;                   // changed since read or saved
};

struct Editor
{
    explicit Editor(ui::Forms& f) : forms(f) {}
    ui::Forms& forms;

    bool opened = false; // a setup is in the fields
    setup::StationSetup record;
    Document setupFile;
    // Per field: why its text cannot be taken ("" when it was taken into the record).
    std::array<std::string, 31> fieldErrors{};

    setup::CorrectionTable corrections;
    Document correctionFile;
    std::array<std::string, 72> correctionErrors{}; // azimuth 0 ... 35, elevation 36 ... 71
    int correctionRefusals = 0;                     // values the reader refused at the open

    ui::FormId page{"FeuilleStation"};
    bool endRequested = false;

    // The controls every change writes, looked up once by connectHandlers.
    std::array<ui::Control*, 31> fieldBoxes{};
    std::array<ui::Control*, 31> fieldMarks{}; // null where the row's mark is another field's
    std::array<ui::Control*, 72> correctionBoxes{};
    std::array<ui::Control*, 36> correctionMarks{};
};

// The record of a new station: no interface, and antenna values the checks accept.
setup::StationSetup newStationRecord();

// Registers every handler. Afterwards `start` opens the command line's file (a new setup of
// that name when there is none) or the chooser.
void connectHandlers(Editor& e);
void start(Editor& e, const std::string& commandLineFile);

// Commands, as the menus and buttons call them.
void openChooser(Editor& e);
void openSetup(Editor& e, const std::string& path);
void askNewSetup(Editor& e);
bool newSetup(Editor& e, const std::string& name);
void save(Editor& e);
void saveAnyway(Editor& e);
void askQuit(Editor& e);
void showPage(Editor& e, ui::FormId page);

// Whether the fields can be saved at all (every text taken), and whether the tracker would
// accept them.
bool allFieldsTaken(const Editor& e);
bool trackerAccepts(const Editor& e);

// Field texts. `parse*` give the reason a text is refused, or "" and the value.
std::string numberFieldText(float value);
std::string parseWhole(const std::string& text, long long min, long long max, long long& value);
std::string parseReal(const std::string& text, float& value);

// A new setup's file name from what the operator typed: ".DAT" added when it has no ".dat"
// ending; "" and the reason in `why` when it cannot be a name in the current directory.
std::string newSetupName(const std::string& typed, std::string& why);

// Text of the model from a UTF-8 text (the checks' degree signs): Latin-1.
std::string modelText(const std::string& utf8);

} // namespace setuptool
