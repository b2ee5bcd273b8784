// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/editor_model.h"

#include "astro/locator.h"
#include "setup/setup_checks.h"
#include "setup/setup_directory.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/setup_writer.h"
#include "tools/setup/status_area.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <type_traits>

namespace setuptool
{

using I = setup::SetupItem;
namespace fs = std::filesystem;

namespace
{

// Holds the state of the setup editor and carries out its commands. A command stores the typed
// text, takes what parses into the record or the correction table, then calls update, which
// derives the refusals, marks, status lines and save offers afresh. Opening or making a setup goes
// through openRecord, which reads the correction file and refills the fields from the record, so
// record_ must be set first. Saving writes the setup, then the corrections if they were edited.
// Questions and messages go through operator_.
bool isCoordinateItem(int i)
{
    return i >= static_cast<int>(I::LatitudeDegrees) &&
           i <= static_cast<int>(I::LongitudeHemisphere);
}

// A setup field's text from the record: numbers as the file gives them (a real with its 0
// before the point), texts as they are.
std::string fieldTextOf(const setup::StationSetup& s, int i)
{
    // The lambda is compiled once per member type, and the type of the item's member picks the
    // branch: text as it is, a float through numberFieldText, whole numbers through to_string.
    return setup::visitItem(
        s, setup::setupItemRow(fieldItem(i)),
        [](const auto& value) -> std::string
        {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return value;
            else if constexpr (std::is_same_v<T, float>)
                return numberFieldText(value);
            else
                return std::to_string(value);
        });
}

// Whether a value differs from another, bit for bit for a real (-0 is not 0 in the file).
template <typename T> bool differs(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, float>)
    {
        // Comparing the floats themselves would call 0 and -0 equal, though their bits are
        // 0x00000000 and 0x80000000. memcpy is the permitted way to read those bits as an integer.
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        return x != y;
    }
    else
    {
        return a != b;
    }
}

// Takes a setup field's text into the record: the reason it cannot (or ""), and whether the
// record changed.
std::pair<std::string, bool> takeField(setup::StationSetup& s, int i, const std::string& text)
{
    const setup::SetupItemRow& row = setup::setupItemRow(fieldItem(i));
    return setup::visitItem(s, row,
                            [&row, &text](auto& field) -> std::pair<std::string, bool>
                            {
                                using T = std::decay_t<decltype(field)>;
                                std::string why;
                                // The text is parsed into a separate value first, so a refused
                                // text leaves the record's old value in place.
                                T value{};
                                if constexpr (std::is_same_v<T, std::string>)
                                {
                                    if (!setup::isWritableText(text))
                                        return {"must not hold a double quote", false};
                                    value = text;
                                }
                                else if constexpr (std::is_same_v<T, float>)
                                {
                                    why = parseReal(text, value);
                                }
                                else
                                {
                                    long long whole = 0;
                                    why = parseWhole(text, row.min, row.max, whole);
                                    // The cast to the member's narrower type relies on parseWhole
                                    // having held the number to the row's limits; after a refusal
                                    // the result is dropped below.
                                    value = static_cast<T>(whole);
                                }
                                // A refusal and an equal value both report no change, and only the
                                // reason tells them apart.
                                if (!why.empty() || !differs(field, value))
                                    return {why, false};
                                field = std::move(value);
                                return {"", true};
                            });
}

// The locator of the coordinates, "" off the globe.
std::string locatorOfRecord(const setup::StationSetup& s)
{
    return astro::locatorOf(s.latitude, s.longitude, 6).value_or("");
}

// Degrees, minutes and seconds (rounded) of a coordinate; the letter by the sign.
setup::CoordinateItems coordinateItems(double degrees, const char* positive, const char* negative)
{
    // Rounding the whole angle to seconds before splitting it lets a carry run upwards: 10.9999
    // degrees is 39599.64 seconds, rounded to 39600, which gives 11 0 0 and not 60 seconds.
    const long total = std::lrint(std::fabs(degrees) * 3600.0);
    setup::CoordinateItems items;
    items.degrees = static_cast<std::int16_t>(total / 3600);
    items.minutes = static_cast<std::int16_t>(total / 60 % 60);
    items.seconds = static_cast<std::int16_t>(total % 60);
    // The sign lives in the letter alone, since the numbers come from the absolute value: -0.5
    // gives 0 30 0 with the negative letter. Zero takes the positive one.
    items.hemisphere = degrees < 0.0 ? negative : positive;
    return items;
}

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path of an entry beside `path` whose name is path's own in another letter case.
std::optional<std::string> otherCaseOf(const std::string& path)
{
    const fs::path p(path);
    const std::string name = p.filename().string();
    const auto taken =
        setup::nameTakenInAnyCase(name, p.has_parent_path() ? p.parent_path().string() : ".");
    // The same spelling is the file itself, not another one. For lab/home.dat beside lab/HOME.DAT
    // the result is lab/HOME.DAT.
    if (!taken || *taken == name)
        return std::nullopt;
    return p.has_parent_path() ? (p.parent_path() / *taken).string() : *taken;
}

// A new setup refused because `existing` has its name (in another case when they differ).
std::string takenText(const std::string& existing, const std::string& name)
{
    std::string text =
        existing + " already exists: open it with File > Open, or choose another name.";
    if (existing != name)
        text += "\r(" + name + " differs from it only in letter case.)";
    return text;
}

// Fields 0 to 35 are azimuth and 36 to 71 elevation, both folded to a group by the remainder: i =
// 40 gives group 4 of the elevations. The reference lets editCorrection write through it, and i
// must already be in range.
float& correctionEntry(setup::CorrectionTable& t, int i)
{
    const std::size_t group = static_cast<std::size_t>(i % correctionGroups);
    return i < correctionGroups ? t.azimuthCorrection[group] : t.elevationCorrection[group];
}

float correctionEntry(const setup::CorrectionTable& t, int i)
{
    const std::size_t group = static_cast<std::size_t>(i % correctionGroups);
    return i < correctionGroups ? t.azimuthCorrection[group] : t.elevationCorrection[group];
}

std::string capitalised(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for most negative values,
    // which a byte above 127 gives where char is signed.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

const char* pageName(Page page)
{
    switch (page)
    {
    case Page::Antenna:
        return "Antenna page (F3)";
    case Page::Corrections:
        return "Corrections page (F4)";
    case Page::Station:
        break;
    }
    return "Station page (F2)";
}

std::size_t at(Page p)
{
    return static_cast<std::size_t>(p);
}

} // namespace

// ---- Commands ----

void EditorModel::start(const std::string& commandLineFile)
{
    // No name shows the chooser, an existing file is opened, a name differing from an existing one
    // only in case is refused, and a free name begins a new setup. The exact name is tried first,
    // so the search in other cases runs only when no such file exists.
    if (commandLineFile.empty())
    {
        openChooser();
    }
    else if (setup::fileIdentity(commandLineFile))
    {
        openSetup(commandLineFile);
    }
    else if (const auto other = otherCaseOf(commandLineFile))
    {
        tell(takenText(*other, commandLineFile));
        openChooser();
    }
    else
    {
        makeNew(commandLineFile);
    }
    // makeNew leaves the refresh to its caller, while the other branches have already had one.
    update();
}

void EditorModel::openChooser()
{
    // The list is read afresh at each opening, so files made or removed since the last one are
    // noticed.
    chooserFiles_ = setup::listSetupFiles();
    chooserShown_ = true;
    ++chooserOpenings_;
    update();
}

// Asks nothing about unsaved changes, as askOpen does that before it shows the chooser. The
// chooser is hidden first because openSetup may have to show it again.
void EditorModel::chooseFile(const std::string& name)
{
    chooserShown_ = false;
    openSetup(name);
}

void EditorModel::cancelChooser()
{
    chooserShown_ = false;
    update();
}

void EditorModel::chooserNew()
{
    chooserShown_ = false;
    askNewSetup();
    // With no setup open there is nothing to go back to, so a blank or refused name brings the
    // chooser up again.
    if (!opened_)
        openChooser();
    update();
}

void EditorModel::askOpen()
{
    if (mayDiscardChanges())
        openChooser();
}

void EditorModel::openSetup(const std::string& path)
{
    // The file may have gone between the listing and the choice. A setup already open stays as it
    // was; without one the chooser returns with a fresh list.
    if (!setup::fileIdentity(path))
    {
        tell(path + " is no longer there: it was removed or renamed.", base::Icon::Critical);
        if (!opened_)
            openChooser();
        update();
        return;
    }
    // Read into a new object, so that nothing of the setup opened before remains in the record.
    setup::StationSetup s;
    if (setup::loadSetupFromFile(path, s) != setup::ReadStatus::Ok)
        tell(setup::readErrorText(path), base::Icon::Critical);
    record_ = s;
    openRecord(path, true);
    update();
}

void EditorModel::askNewSetup()
{
    if (!mayDiscardChanges())
        return;
    const std::string typed = operator_.input(
        "Name of the new setup file\r(.DAT is added when it is missing):", "New setup");
    // A blank answer ends the command quietly, whereas newSetup would complain of a missing name.
    if (!trimmed(typed).empty())
        newSetup(typed);
}

// Returns false, leaving the open setup untouched, when the name breaks a rule or is taken.
// Nothing is written to disk here: makeNew only fills the editor, and the first save creates the
// file.
bool EditorModel::newSetup(const std::string& typed)
{
    std::string why;
    const std::string name = newSetupName(typed, why);
    if (name.empty())
    {
        tell(why + " Nothing was made.");
        return false;
    }
    // A name in another case would stand beside the other file and share its .tcv.
    if (const auto taken = setup::nameTakenInAnyCase(name); taken || setup::fileIdentity(name))
    {
        tell(takenText(taken.value_or(name), name));
        return false;
    }
    makeNew(name);
    update();
    return true;
}

void EditorModel::save()
{
    // The offer was worked out by the last update, so a call does nothing while any refusal stands
    // in the way of a plain save.
    if (saveOffered_)
        write();
}

void EditorModel::saveAnyway()
{
    // Texts that could not be taken cannot be overridden, because the record still holds the
    // values before them. Only refusals by the checks can be, and a bad locator does not count
    // here.
    if (!opened_ || !allFieldsTaken() || !correctionFieldsTaken())
        return;
    // The question quotes one reason: the setup's first, passing over the locator's, or else the
    // corrections' first.
    std::string first;
    bool setupRefused = false;
    for (const Refusal& r : setupRefused_)
    {
        if (r.field != locatorField)
        {
            first = first.empty() ? r.text : first;
            setupRefused = true;
        }
    }
    if (first.empty() && !correctionsRefused_.empty())
        first = correctionsRefused_.front().text;
    const std::string question = setupRefused ? "The tracker would refuse this setup:\r" +
                                                    capitalised(first) + "\r\rSave it anyway?"
                                              : "The tracker would refuse these corrections:\r" +
                                                    capitalised(first) + "\r\rSave them anyway?";
    // With nothing refused there is no question, and the command saves as save does.
    if (!first.empty() && !ask(question, "Save anyway"))
        return;
    write();
}

void EditorModel::askQuit()
{
    // The tests run from left to right, so the question appears only when an open setup has
    // changes. Agreeing just raises the flag; nothing is closed here.
    if (!opened_ || !modified() ||
        ask("The changes are not saved.\r\rQuit without saving them?", programTitle))
        endRequested_ = true;
}

void EditorModel::showPage(Page page)
{
    // Before a setup is open there is no page to show, and the chooser stays up.
    if (!opened_)
        return;
    page_ = page;
    chooserShown_ = false;
    update();
}

void EditorModel::editField(int i, const std::string& text)
{
    // Called for its throw, since the arrays below are indexed without a check.
    editorField(i);
    fieldTexts_[at(i)] = text;
    setupFile_.modified = true;
    if (i == locatorField)
    {
        const std::string typed = trimmed(text);
        const auto centre = astro::locatorCentre(typed);
        // A text that is no locator leaves the record's coordinates alone. An empty one is not an
        // error, so the field may be cleared.
        if (!centre)
        {
            fieldErrors_[at(locatorField)] =
                typed.empty() ? "" : "a locator is 4, 6 or 8 characters: AA00, AA00aa or AA00aa00";
            update();
            return;
        }
        fieldErrors_[at(locatorField)].clear();
        // The centre of the square becomes the coordinates: JN18 spans 48 to 49 N and 2 to 4 E, so
        // it gives 48 30 0 N and 3 0 0 E. The locator keeps the text that was typed.
        record_.latitudeItems = coordinateItems(centre->latitude, "N", "S");
        record_.longitudeItems = coordinateItems(centre->longitude, "E", "W");
        setup::computeCoordinates(record_);
        // All eight coordinate fields are rewritten, so an error left by an earlier text in one of
        // them no longer applies.
        for (int c = static_cast<int>(I::LatitudeDegrees);
             c <= static_cast<int>(I::LongitudeHemisphere); ++c)
        {
            fieldTexts_[at(c)] = fieldTextOf(record_, c);
            fieldErrors_[at(c)].clear();
        }
        update();
        return;
    }
    auto [why, changed] = takeField(record_, i, text);
    const bool coordinateTaken = isCoordinateItem(i) && why.empty();
    // The reason must be the same too: retyping the old value after a refused text changes nothing
    // in the record but has to clear the error. For a coordinate, the locator must also match the
    // record already, because one typed by hand can differ from the record's own text and then has
    // to be replaced.
    if (!changed && why == fieldErrors_[at(i)] &&
        (!coordinateTaken || (fieldErrors_[at(locatorField)].empty() &&
                              fieldTexts_[at(locatorField)] == locatorOfRecord(record_))))
        return; // the same value again: nothing the checks look at has changed
    fieldErrors_[at(i)] = std::move(why);
    if (coordinateTaken)
    {
        // Comes first because the locator is made from the decimal coordinates. A coordinate that
        // is taken replaces the locator and clears its error, while a refused one leaves both
        // alone.
        setup::computeCoordinates(record_);
        fieldTexts_[at(locatorField)] = locatorOfRecord(record_);
        fieldErrors_[at(locatorField)].clear();
    }
    update();
}

void EditorModel::editCorrection(int i, const std::string& text)
{
    // The checked access throws for a bad index before anything is changed, which covers the
    // unchecked ones below.
    correctionTexts_.at(at(i)) = text;
    float value = 0.0f;
    const std::string why = parseReal(text, value);
    correctionErrors_[at(i)] = why;
    // Only the form of the number is judged here. A value out of range is stored all the same and
    // refused by correctionRefusals, so that Save anyway can still write it.
    if (why.empty())
    {
        correctionEntry(corrections_, i) = value;
        // Groups are 10 degrees apart, so entry 36 is 360 degrees, the same direction as 0, and
        // must follow entry 0 after an edit.
        corrections_.azimuthCorrection[36] = corrections_.azimuthCorrection[0];
        corrections_.elevationCorrection[36] = corrections_.elevationCorrection[0];
    }
    correctionFile_.modified = true;
    update();
}

// ---- State ----

const std::string& EditorModel::fieldText(int i) const
{
    editorField(i);
    return fieldTexts_[at(i)];
}

const std::string& EditorModel::correctionText(int i) const
{
    return correctionTexts_.at(at(i));
}

const std::string& EditorModel::fieldError(int i) const
{
    editorField(i);
    return fieldErrors_[at(i)];
}

bool EditorModel::marked(int i) const
{
    // Fields of one row share a mark: items 2 to 5, the latitude, all look at mark 2.
    return marks_[at(editorField(i).markField)];
}

bool EditorModel::correctionMarked(int group) const
{
    return correctionMarks_.at(at(group));
}

bool EditorModel::allFieldsTaken() const
{
    // The loop stops short of the locator, whose number is setupFieldCount, so a bad locator does
    // not hold up a save.
    for (int i = 0; i < setupFieldCount; ++i)
        if (!fieldErrors_[at(i)].empty())
            return false;
    return true;
}

bool EditorModel::trackerAccepts() const
{
    // The record is checked only once every item's text is taken, as it would otherwise hold
    // values that the fields no longer show. Corrections have no part in this answer.
    return opened_ && allFieldsTaken() && setup::setupProblems(record_).empty() &&
           setup::unwritableItems(record_).empty();
}

const PageStatus& EditorModel::status(Page page) const
{
    return statuses_[at(page)];
}

std::string EditorModel::statusText(Page page, int rows, int width) const
{
    StatusText& made = statusTexts_[at(page)];
    // The text is laid out again only for a new size; update empties this entry when the page's
    // status changes.
    if (made.rows != rows || made.width != width)
    {
        const PageStatus& s = status(page);
        made = {rows, width, statusAreaText(s.lines, s.summary, rows, width)};
    }
    return made.text;
}

std::string EditorModel::windowCaption() const
{
    std::string caption = programTitle;
    if (opened_)
        caption += " - " + modelText(setupFile_.path) + (modified() ? " *" : "");
    return caption;
}

std::string EditorModel::pageCaption(Page p) const
{
    // The star on this page follows the correction file alone, while the other two use modified().
    if (p == Page::Corrections)
    {
        return " Corrections - " + modelText(baseName(correctionFile_.path)) +
               (correctionFile_.modified ? " *" : "") + " ";
    }
    const std::string file = modelText(baseName(setupFile_.path)) + (modified() ? " *" : "");
    return (p == Page::Antenna ? " Antenna - " : " Station - ") + file + " ";
}

std::string EditorModel::correctionFileLine() const
{
    std::string line = "File: " + modelText(correctionFile_.path);
    if (!correctionFile_.exists)
    {
        line += " (none yet: written once a value is changed)";
    }
    else if (correctionRefusalsAtOpen_ > 0)
    {
        line += " (" + std::to_string(correctionRefusalsAtOpen_) +
                " values were refused when it was read, and read as 0)";
    }
    return line;
}

// ---- Inside ----

bool EditorModel::ask(const std::string& text, const std::string& title)
{
    // modelText is applied here and in tell, so callers pass their text without it.
    return operator_.confirm({modelText(text), title});
}

void EditorModel::tell(const std::string& text, base::Icon icon)
{
    operator_.tell({modelText(text), icon});
}

bool EditorModel::mayDiscardChanges()
{
    return !opened_ || !modified() ||
           ask("The changes are not saved.\r\rGo on without saving them?", programTitle);
}

void EditorModel::openRecord(const std::string& path, bool exists)
{
    opened_ = true;
    // A new setup starts as modified, so leaving it unsaved asks first, and it has no identity
    // yet. An existing one keeps its identity from the opening, which saveDocument hands to
    // saveFile to detect a change by another program.
    setupFile_ = {path, exists, exists ? setup::fileIdentity(path) : std::nullopt, !exists};
    // The one the tracker reads: the file of that name, or one whose name differs only in case.
    const std::string correctionPath = setup::correctionFilePath(path);
    // Reset before reading, so that no entry of the previous setup carries over when there is no
    // correction file.
    corrections_ = setup::CorrectionTable{};
    correctionRefusalsAtOpen_ = 0;
    const auto correctionIdentity = setup::fileIdentity(correctionPath);
    if (correctionIdentity)
    {
        const setup::CorrectionLoad load =
            setup::loadCorrectionFromFile(correctionPath, corrections_);
        correctionRefusalsAtOpen_ = static_cast<int>(load.refusals.size());
    }
    // Values refused while reading do not count as a change, so the correction file is rewritten
    // only after an edit.
    correctionFile_ = {correctionPath, correctionIdentity.has_value(), correctionIdentity, false};
    loadFields();
    ++setupOpenings_;
    page_ = Page::Station;
    chooserShown_ = false;
}

void EditorModel::makeNew(const std::string& path)
{
    record_ = newStationRecord();
    openRecord(path, false);
}

// The fields show the record and the corrections; nothing is refused.
void EditorModel::loadFields()
{
    for (int i = 0; i < setupFieldCount; ++i)
        fieldTexts_[at(i)] = fieldTextOf(record_, i); // file bytes, as they are
    fieldTexts_[at(locatorField)] = locatorOfRecord(record_);
    for (std::string& why : fieldErrors_)
        why.clear();
    for (int i = 0; i < correctionFieldCount; ++i)
        correctionTexts_[at(i)] = numberFieldText(correctionEntry(corrections_, i));
    for (std::string& why : correctionErrors_)
        why.clear();
}

bool EditorModel::correctionFieldsTaken() const
{
    for (const std::string& why : correctionErrors_)
        if (!why.empty())
            return false;
    return true;
}

// Writes one document; true when it was saved.
bool EditorModel::saveDocument(Document& doc, const std::string& text)
{
    const std::string name = doc.path;
    // The mode follows what is believed of the file: replace one that exists, create one that does
    // not. If the disk disagrees, the status says so and the operator decides.
    setup::SaveResult r = setup::saveFile(
        doc.path, text, doc.exists ? setup::SaveMode::Replace : setup::SaveMode::CreateNew,
        doc.file);
    // After a yes, the second call passes no identity and replaces whatever is there. After a no,
    // the chain goes on to its last branch and returns. Other failures skip the questions and
    // reach the message below.
    if (r.status == setup::SaveStatus::Exists &&
        ask(name + " already exists.\r\rReplace it?", "Save"))
        r = setup::saveFile(doc.path, text, setup::SaveMode::Replace);
    else if (r.status == setup::SaveStatus::Changed &&
             ask(name + " was changed by another program since it was opened.\r\rReplace it?",
                 "Save"))
        r = setup::saveFile(doc.path, text, setup::SaveMode::Replace);
    else if (r.status == setup::SaveStatus::Exists || r.status == setup::SaveStatus::Changed)
        return false; // the operator keeps the other file: nothing written
    if (r.status != setup::SaveStatus::Saved)
    {
        tell(setup::saveFailureText(name, r), base::Icon::Critical);
        if (r.status == setup::SaveStatus::Vanished)
        {
            doc.exists = false; // a next save makes it anew, asking if a file took the name
            doc.file.reset();
        }
        return false;
    }
    doc.exists = true;
    // Without the new identity, the next save would take this write for a change by another
    // program.
    doc.file = r.saved;
    doc.modified = false;
    return true;
}

void EditorModel::write()
{
    // A new setup beside a file of its name in another case: see newSetup.
    if (const auto other = setupFile_.exists ? std::nullopt : otherCaseOf(setupFile_.path))
    {
        tell(takenText(*other, setupFile_.path) + "\r\rNothing was written.");
        return;
    }
    // The setup goes first, and the corrections are not tried when it was not saved.
    if (!saveDocument(setupFile_, setup::setupFileText(record_)))
    {
        update();
        return;
    }
    // The closing message names the correction file only if it was written. When that part fails,
    // the setup stays saved and the corrections stay modified.
    std::string saved = setupFile_.path;
    if (correctionFile_.modified)
    {
        const std::string text =
            setup::correctionFileText(corrections_, record_.callsign, baseName(setupFile_.path));
        if (saveDocument(correctionFile_, text))
        {
            saved += " and " + correctionFile_.path;
            correctionRefusalsAtOpen_ = 0;
        }
    }
    update();
    tell("Saved: " + saved + ".", base::Icon::Information);
}

// Every refusal of the fields: texts that could not be taken, then the checks.
std::vector<EditorModel::Refusal> EditorModel::setupRefusals() const
{
    std::vector<Refusal> out;
    for (int i = 0; i < fieldCount; ++i)
    {
        const std::string& why = fieldErrors_[at(i)];
        if (!why.empty())
            out.push_back({i, std::string(fieldName(i)) + ": " + why});
    }
    // These run even while a text is refused. The problems below wait until every item is taken,
    // since they would otherwise judge the old value of a refused field.
    for (const auto& p : setup::unwritableItems(record_))
        out.push_back({static_cast<int>(p.item), p.text});
    if (allFieldsTaken())
        for (const auto& p : setup::setupProblems(record_))
            out.push_back({static_cast<int>(p.item), p.text});
    return out;
}

// Refusals of the correction fields, in the reader's words, with their group.
std::vector<EditorModel::Refusal> EditorModel::correctionRefusals() const
{
    std::vector<Refusal> problems;
    for (int i = 0; i < correctionFieldCount; ++i)
    {
        // Both corrections of a group share one mark, so the refusal carries the group and not the
        // field: field 40 is reported under group 4, as "[40] elevation".
        const int group = i % correctionGroups;
        const bool azimuth = i < correctionGroups;
        const std::string& why = correctionErrors_[at(i)];
        // A refused text is not checked for range as well, because the table still holds the value
        // before it.
        if (!why.empty())
        {
            problems.push_back({group, "[" + std::to_string(10 * group) + "] " +
                                           (azimuth ? "azimuth" : "elevation") +
                                           " correction: " + why});
        }
        else if (!setup::isCorrectionInRange(correctionEntry(corrections_, i)))
        {
            problems.push_back(
                {group, "[" + std::to_string(10 * group) + "] " +
                            (azimuth ? setup::refusedAzimuthText : setup::refusedElevationText)});
        }
    }
    return problems;
}

std::string EditorModel::summaryLine(bool refused, bool correctionsRefused) const
{
    // The order matters: texts that block both ways of saving come first, then the setup's
    // refusals, then those of the corrections, which Save anyway can pass.
    if (!allFieldsTaken() || !correctionFieldsTaken())
        return "Correct the marked fields: nothing can be saved before.";
    if (refused)
        return "The tracker would refuse this setup: File > Save anyway asks first.";
    if (correctionsRefused)
    {
        return "The tracker would refuse these corrections and track without them: File > "
               "Save anyway asks first.";
    }
    return "The tracker accepts this setup: File > Save (Ctrl+S) writes " +
           baseName(setupFile_.path) + ".";
}

// Works out all that depends on the texts, their errors, the record and the corrections. The
// revision rises at each call, even when no status line differs.
void EditorModel::update()
{
    ++revision_;
    setupRefused_ = opened_ ? setupRefusals() : std::vector<Refusal>{};
    correctionsRefused_ = opened_ ? correctionRefusals() : std::vector<Refusal>{};

    // Refusals that keep the setup from being saved: all but the locator's, which the file
    // does not hold.
    bool blocking = false;
    // Cleared before the loop, since a mark is only ever set in it and several refusals can set
    // the same one.
    marks_.fill(false);
    for (const Refusal& r : setupRefused_)
    {
        marks_[at(editorField(r.field).markField)] = true;
        blocking = blocking || r.field != locatorField;
    }
    correctionMarks_.fill(false);
    for (const Refusal& r : correctionsRefused_)
        correctionMarks_[at(r.field)] = true;

    // Each page: its own refusals, then how many are refused on each other page.
    std::array<std::vector<std::string>, pageCount> own;
    // Counted apart from the lists, because the loop below moves a page's lines away before later
    // pages ask how many it had.
    std::array<int, pageCount> count{};
    for (const Refusal& r : setupRefused_)
    {
        const Page p = editorField(r.field).page;
        own[at(p)].push_back("\x11 " + modelText(capitalised(r.text)));
        ++count[at(p)];
    }
    for (const Refusal& r : correctionsRefused_)
    {
        own[at(Page::Corrections)].push_back("\x11 " + modelText(capitalised(r.text)));
        ++count[at(Page::Corrections)];
    }
    const std::string summary = summaryLine(blocking, !correctionsRefused_.empty());
    for (int page = 0; page < pageCount; ++page)
    {
        PageStatus s{std::move(own[at(page)]), summary};
        // With two refusals on the Antenna page alone, the other pages each gain the line "2
        // refused on the Antenna page (F3)."
        for (int other = 0; other < pageCount; ++other)
        {
            if (other != page && count[at(other)] > 0)
            {
                s.lines.push_back(std::to_string(count[at(other)]) + " refused on the " +
                                  pageName(static_cast<Page>(other)) + ".");
            }
        }
        // Rewritten whole, and only when it says something else.
        if (!(s == statuses_[at(page)]))
        {
            statuses_[at(page)] = std::move(s);
            // Dropped together with the status it was made from, or statusText would go on
            // returning the old lines.
            statusTexts_[at(page)] = {};
        }
    }

    // The offers exclude each other: once all texts are taken, a plain save is offered if no check
    // refuses, and Save anyway if one does. A bad locator alone still leaves the plain save.
    const bool taken = opened_ && allFieldsTaken() && correctionFieldsTaken();
    saveOffered_ = taken && !blocking && correctionsRefused_.empty();
    saveAnywayOffered_ = taken && !saveOffered_;
}

// ---- Free functions ----

std::string newSetupName(const std::string& typed, std::string& why)
{
    const std::string name = trimmed(typed);
    why.clear();
    // The first rule broken gives the reason. Emptiness is tested first, so that name[0] below is
    // a real character.
    if (name.empty())
        why = "A file name is needed.";
    else if (name.find('/') != std::string::npos)
        why = "A setup file name must not hold '/': the setup is made in this directory.";
    else if (name[0] == '.')
        why = "A setup file name must not begin with a dot: the chooser would not list it.";
    else if (name.find_first_of("\"\r\n\t") != std::string::npos)
        why = "A setup file name must not hold a double quote or a control character.";
    if (!why.empty())
        return "";
    // A name that isSetupFileName accepts is kept as it is, and another gains the ending: home
    // becomes home.DAT.
    return setup::isSetupFileName(name) ? name : name + ".DAT";
}

setup::StationSetup newStationRecord()
{
    setup::StationSetup s;
    s.latitudeItems.hemisphere = "N";
    s.longitudeItems.hemisphere = "E";
    s.frequency = 144;
    s.comPort = 0;
    s.azimuthHysteresisStart = 2.0f;
    s.azimuthHysteresisStop = 0.5f;
    s.elevationHysteresisStart = 2.0f;
    s.elevationHysteresisStop = 0.5f;
    s.azimuthEndStopCcw = 0;
    s.azimuthEndStopCw = 360;
    s.elevationEndStopLow = 0;
    s.elevationEndStopHigh = 90;
    s.parkingAzimuth = 180;
    s.parkingElevation = 10;
    s.azimuthRange = 360.0f;
    s.elevationRange = 360.0f;
    s.azimuthFormat = "BIN";
    s.elevationFormat = "BIN";
    // Runs after the hemispheres are set, so that the decimal coordinates agree with the items
    // before loadFields makes the locator from them.
    setup::computeCoordinates(s);
    return s;
}

} // namespace setuptool
