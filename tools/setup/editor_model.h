// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editing model of velorin-setup, without any toolkit: the fields hold the setup record,
// every edit is checked at once with the tracker's own checks, and a file is written only when
// the operator saves. A view (tools/setup/editor.h) shows its state and hands it the
// operator's edits and commands; questions and notices go through an Operator.
//
// Saving: Save is offered only while the tracker would accept the setup; Save anyway (for a
// station being built) asks first. A file is written whole through a temporary beside it; a
// new setup never replaces another file without asking, and an opened one is replaced only
// while it is still the file that was opened. The correction file beside the setup is written
// only once one of its values was changed.
//
// Texts handed out (fields, status, captions, questions) are in the forms' character set,
// Latin-1 (modelText).
#include "base/message.h"
#include "setup/correction_file.h"
#include "setup/file_save.h"
#include "setup/station_setup.h"
#include "tools/setup/editor_fields.h"
#include "tools/setup/field_text.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace setuptool
{

constexpr const char* programTitle = "Velorin SetUp";

// A question whose Yes can lose work (the changes, another file): No is its default answer.
struct Question
{
    std::string text;
    std::string title;
    bool yesByDefault = false;
};

// A notice with an OK button, titled programTitle.
struct Notice
{
    std::string text;
    base::Icon icon = base::Icon::Exclamation;
};

// The operator's side: the view's message and input boxes, or a test's script.
class Operator
{
  public:
    virtual ~Operator() = default;
    virtual bool confirm(const Question& question) = 0; // true for Yes
    virtual void tell(const Notice& notice) = 0;
    virtual std::string input(const std::string& prompt, const std::string& title) = 0;
};

// One document: a setup file, or a correction file, as the editor holds it.
struct Document
{
    std::string path;                        // as opened or made; names the file in messages
    bool exists = false;                     // a file of that name was read, or saved
    std::optional<setup::FileIdentity> file; // what it was then
    bool modified = false;                   // changed since read or saved
};

// What a page's status area says: the refusals of its own fields, how many are refused on
// the other pages, then the summary (whether and how the setup can be saved).
struct PageStatus
{
    std::vector<std::string> lines;
    std::string summary;
    bool operator==(const PageStatus& o) const { return lines == o.lines && summary == o.summary; }
};

class EditorModel
{
  public:
    explicit EditorModel(Operator& op) : operator_(op) { update(); }

    // ---- Commands, as the menus, buttons and the command line give them ----
    // The command line's file (a new setup of that name when there is none), or the chooser.
    void start(const std::string& commandLineFile);
    void openChooser();
    void chooseFile(const std::string& name); // the chooser's O.K. (or a double click)
    void cancelChooser();
    void chooserNew(); // the chooser's New: asks a name; the chooser again without a setup
    void askOpen();    // File > Open: the chooser, once the changes may go
    void openSetup(const std::string& path);
    void askNewSetup();
    bool newSetup(const std::string& typed);
    void save();
    void saveAnyway();
    void askQuit();
    void showPage(Page page);
    // The operator's whole new text of a field or of a correction (0 ... 71).
    void editField(int field, const std::string& text);
    void editCorrection(int index, const std::string& text);

    // ---- State ----
    const bool& opened() const { return opened_; }
    const bool& endRequested() const { return endRequested_; }
    const setup::StationSetup& record() const { return record_; }
    const setup::CorrectionTable& corrections() const { return corrections_; }
    const Document& setupFile() const { return setupFile_; }
    const Document& correctionFile() const { return correctionFile_; }
    bool modified() const { return setupFile_.modified || correctionFile_.modified; }

    Page page() const { return page_; }
    bool chooserShown() const { return chooserShown_; }
    const std::vector<std::string>& chooserFiles() const { return chooserFiles_; }
    int chooserOpenings() const { return chooserOpenings_; } // the list is filled anew
    int setupOpenings() const { return setupOpenings_; }     // the fields are loaded anew
    // Counts the changes of what is shown, but for the captions (which follow `modified`).
    int revision() const { return revision_; }

    const std::string& fieldText(int field) const;
    const std::string& correctionText(int index) const;
    // Why the field's text cannot be taken into the record ("" when it was taken).
    const std::string& fieldError(int field) const;
    // The mark of the field's row: shown while a field of the row is refused.
    bool marked(int field) const;
    bool correctionMarked(int group) const;

    // Whether the fields can be saved at all (every text taken), whether the tracker would
    // accept the setup, and what the File menu offers.
    bool allFieldsTaken() const;
    bool trackerAccepts() const;
    bool saveOffered() const { return saveOffered_; }
    bool saveAnywayOffered() const { return saveAnywayOffered_; }

    const PageStatus& status(Page page) const;
    // The status area's text for rows x width (tools/setup/status_area.h).
    std::string statusText(Page page, int rows, int width) const;

    std::string windowCaption() const;     // the main window's title
    std::string pageCaption(Page p) const; // each page's, which covers the main window's
    std::string correctionFileLine() const;

  private:
    struct Refusal
    {
        int field; // the field to mark, or the correction group with a correction
        std::string text;
    };

    bool ask(const std::string& text, const std::string& title);
    void tell(const std::string& text, base::Icon icon = base::Icon::Exclamation);
    bool mayDiscardChanges();
    void openRecord(const std::string& path, bool exists);
    void makeNew(const std::string& path);
    void loadFields();
    bool correctionFieldsTaken() const;
    bool saveDocument(Document& doc, const std::string& text);
    void write();
    std::vector<Refusal> setupRefusals() const;
    std::vector<Refusal> correctionRefusals() const;
    std::string summaryLine(bool refused, bool correctionsRefused) const;
    // Recomputes the refusals, marks, statuses and what can be saved after every change.
    void update();

    Operator& operator_;

    bool opened_ = false;
    bool endRequested_ = false;
    setup::StationSetup record_;
    Document setupFile_;
    std::array<std::string, fieldCount> fieldTexts_{};
    std::array<std::string, fieldCount> fieldErrors_{};

    setup::CorrectionTable corrections_;
    Document correctionFile_;
    std::array<std::string, correctionFieldCount> correctionTexts_{};
    std::array<std::string, correctionFieldCount> correctionErrors_{};
    int correctionRefusalsAtOpen_ = 0; // values the reader refused at the open

    Page page_ = Page::Station;
    bool chooserShown_ = false;
    std::vector<std::string> chooserFiles_;
    int chooserOpenings_ = 0;
    int setupOpenings_ = 0;
    int revision_ = 0;

    // Derived by update.
    std::vector<Refusal> setupRefused_;
    std::vector<Refusal> correctionsRefused_;
    std::array<bool, fieldCount> marks_{};
    std::array<bool, correctionGroups> correctionMarks_{};
    std::array<PageStatus, pageCount> statuses_{};
    // The last status text made of each page, and for which area.
    struct StatusText
    {
        int rows = -1;
        int width = -1;
        std::string text;
    };
    mutable std::array<StatusText, pageCount> statusTexts_{};
    bool saveOffered_ = false;
    bool saveAnywayOffered_ = false;
};

// The record of a new station: no interface, and antenna values the checks accept.
setup::StationSetup newStationRecord();

// A new setup's file name from what the operator typed: ".DAT" added when it has no ".dat"
// ending; "" and the reason in `why` when it cannot be a name in the current directory.
std::string newSetupName(const std::string& typed, std::string& why);

} // namespace setuptool
