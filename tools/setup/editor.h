// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The view of velorin-setup's editor on the forms (ui/forms.h): it shows the editing model's
// state (tools/setup/editor_model.h) in the controls and hands it the operator's edits, menu
// commands and answers. The rules live in the model; here only the wiring.
#include "tools/setup/editor_model.h"
#include "ui/forms.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

namespace setuptool
{

// The model's questions and notices as message boxes; a question's default button is No.
// Before each box the forms show the model as it is then.
class FormsOperator : public Operator
{
  public:
    FormsOperator(ui::Forms& f, std::function<void()> show) : forms(f), beforeBox(std::move(show))
    {
    }
    bool confirm(const Question& question) override;
    void tell(const Notice& notice) override;
    std::string input(const std::string& prompt, const std::string& title) override;

  private:
    ui::Forms& forms;
    std::function<void()> beforeBox;
};

struct Editor
{
    explicit Editor(ui::Forms& f);
    ui::Forms& forms;
    FormsOperator boxes;
    EditorModel model;

    // The model's state, as main and the tests look at it.
    const setup::StationSetup& record{model.record()};
    const bool& opened{model.opened()};
    const bool& endRequested{model.endRequested()};

    // The controls every change writes, looked up once by connectHandlers.
    std::array<ui::Control*, fieldCount> fieldBoxes{};
    std::array<ui::Control*, fieldCount> fieldMarks{}; // null where the row's mark is another's
    std::array<ui::Control*, correctionFieldCount> correctionBoxes{};
    std::array<ui::Control*, correctionGroups> correctionMarks{};
    std::array<ui::Control*, pageCount> statusAreas{};
    ui::Control* correctionFileLine = nullptr;
    ui::Form* mainWindow = nullptr;
    std::array<ui::Form*, pageCount> pageForms{};
    ui::MenuItem* saveItem = nullptr;
    ui::MenuItem* saveAnywayItem = nullptr;
    std::array<ui::MenuItem*, pageCount> viewItems{};

    // What the forms last showed of the model's windows: shown again when it changes.
    struct Shown
    {
        bool opened = false;
        bool chooser = false;
        Page page = Page::Station;
        int setupOpenings = 0;
        int chooserOpenings = 0;
    } shown;
    int shownRevision = -1; // of the model, in the controls
};

// Registers every handler and shows the model. Afterwards `start` opens the command line's
// file (a new setup of that name when there is none) or the chooser.
void connectHandlers(Editor& e);
void start(Editor& e, const std::string& commandLineFile);

// Commands, as the menus and buttons call them; each shows the model's state afterwards.
void openChooser(Editor& e);
void openSetup(Editor& e, const std::string& path);
void askNewSetup(Editor& e);
bool newSetup(Editor& e, const std::string& name);
void save(Editor& e);
void saveAnyway(Editor& e);
void askQuit(Editor& e);
void showPage(Editor& e, ui::FormId page);

bool allFieldsTaken(const Editor& e);
bool trackerAccepts(const Editor& e);

} // namespace setuptool
