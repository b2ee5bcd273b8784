// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/editor.h"

#include "astro/locator.h"
#include "base/item_reader.h"
#include "setup/setup_checks.h"
#include "setup/setup_directory.h"
#include "setup/setup_file.h"
#include "setup/setup_writer.h"
#include "tools/setup/editor_design.h"
#include "tools/setup/editor_ids.h"
#include "tools/setup/status_area.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <regex>
#include <vector>

namespace setuptool
{

using I = setup::SetupItem;
namespace fs = std::filesystem;

namespace
{

const char* const programTitle = "Velorin SetUp";

// The record field behind a setup item: exactly one pointer is set.
struct FieldRef
{
    std::int16_t* whole16 = nullptr;
    std::int32_t* whole32 = nullptr;
    float* real = nullptr;
    std::string* text = nullptr;
};

FieldRef fieldRef(setup::StationSetup& s, I item)
{
    switch (item)
    {
    case I::Callsign:
        return {nullptr, nullptr, nullptr, &s.callsign};
    case I::Location:
        return {nullptr, nullptr, nullptr, &s.location};
    case I::LatitudeDegrees:
        return {&s.latitudeItems.degrees};
    case I::LatitudeMinutes:
        return {&s.latitudeItems.minutes};
    case I::LatitudeSeconds:
        return {&s.latitudeItems.seconds};
    case I::LatitudeHemisphere:
        return {nullptr, nullptr, nullptr, &s.latitudeItems.hemisphere};
    case I::LongitudeDegrees:
        return {&s.longitudeItems.degrees};
    case I::LongitudeMinutes:
        return {&s.longitudeItems.minutes};
    case I::LongitudeSeconds:
        return {&s.longitudeItems.seconds};
    case I::LongitudeHemisphere:
        return {nullptr, nullptr, nullptr, &s.longitudeItems.hemisphere};
    case I::Height:
        return {&s.height};
    case I::UtcOffset:
        return {&s.utcOffset};
    case I::Frequency:
        return {nullptr, &s.frequency};
    case I::ComPort:
        return {&s.comPort};
    case I::AzimuthHysteresisStop:
        return {nullptr, nullptr, &s.azimuthHysteresisStop};
    case I::AzimuthHysteresisStart:
        return {nullptr, nullptr, &s.azimuthHysteresisStart};
    case I::ElevationHysteresisStop:
        return {nullptr, nullptr, &s.elevationHysteresisStop};
    case I::ElevationHysteresisStart:
        return {nullptr, nullptr, &s.elevationHysteresisStart};
    case I::AzimuthEndStopCcw:
        return {&s.azimuthEndStopCcw};
    case I::AzimuthEndStopCw:
        return {&s.azimuthEndStopCw};
    case I::ElevationEndStopLow:
        return {&s.elevationEndStopLow};
    case I::ElevationEndStopHigh:
        return {&s.elevationEndStopHigh};
    case I::ParkingAzimuth:
        return {&s.parkingAzimuth};
    case I::ParkingElevation:
        return {&s.parkingElevation};
    case I::AzimuthOffset:
        return {nullptr, nullptr, &s.azimuthOffset};
    case I::ElevationOffset:
        return {nullptr, nullptr, &s.elevationOffset};
    case I::AzimuthRange:
        return {nullptr, nullptr, &s.azimuthRange};
    case I::ElevationRange:
        return {nullptr, nullptr, &s.elevationRange};
    case I::AzimuthFormat:
        return {nullptr, nullptr, nullptr, &s.azimuthFormat};
    case I::ElevationFormat:
        return {nullptr, nullptr, nullptr, &s.elevationFormat};
    }
    return {};
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isCoordinateItem(int i)
{
    return i >= static_cast<int>(I::LatitudeDegrees) &&
           i <= static_cast<int>(I::LongitudeHemisphere);
}

ui::Control& fieldControl(Editor& e, int i)
{
    ui::Control* box = e.fieldBoxes[static_cast<std::size_t>(i)];
    return box ? *box : e.forms.control(field(fieldInfo(i).page, i));
}

std::string fieldTextOf(setup::StationSetup& s, int i)
{
    const FieldRef r = fieldRef(s, static_cast<I>(i));
    if (r.whole16)
        return std::to_string(*r.whole16);
    if (r.whole32)
        return std::to_string(*r.whole32);
    if (r.real)
        return numberFieldText(*r.real);
    return *r.text;
}

// Takes a field's text into the record; the reason it cannot, or "".
std::string takeField(setup::StationSetup& s, int i, const std::string& text)
{
    const FieldRef r = fieldRef(s, static_cast<I>(i));
    long long whole = 0;
    if (r.whole16)
    {
        std::string why = parseWhole(text, -32768, 32767, whole);
        if (why.empty())
            *r.whole16 = static_cast<std::int16_t>(whole);
        return why;
    }
    if (r.whole32)
    {
        std::string why = parseWhole(text, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max(), whole);
        if (why.empty())
            *r.whole32 = static_cast<std::int32_t>(whole);
        return why;
    }
    if (r.real)
    {
        float value = 0.0f;
        std::string why = parseReal(text, value);
        if (why.empty())
            *r.real = value;
        return why;
    }
    if (!setup::isWritableText(text))
        return "must not hold a double quote";
    *r.text = text;
    return "";
}

// The locator of the coordinates, "" off the globe.
std::string locatorOfRecord(const setup::StationSetup& s)
{
    return astro::locatorOf(s.latitude, s.longitude, 6).value_or("");
}

// Degrees, minutes and seconds (rounded) of a coordinate; the letter by the sign.
setup::CoordinateItems coordinateItems(double degrees, const char* positive, const char* negative)
{
    const long total = std::lrint(std::fabs(degrees) * 3600.0);
    setup::CoordinateItems items;
    items.degrees = static_cast<std::int16_t>(total / 3600);
    items.minutes = static_cast<std::int16_t>(total / 60 % 60);
    items.seconds = static_cast<std::int16_t>(total % 60);
    items.hemisphere = degrees < 0.0 ? negative : positive;
    return items;
}

bool modified(const Editor& e)
{
    return e.setupFile.modified || e.correctionFile.modified;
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

// ---- Corrections ----

float& correctionEntry(Editor& e, int i)
{
    const std::size_t group = static_cast<std::size_t>(i % correctionGroups);
    return i < correctionGroups ? e.corrections.azimuthCorrection[group]
                                : e.corrections.elevationCorrection[group];
}

ui::Control& correctionControl(Editor& e, int i)
{
    ui::Control* box = e.correctionBoxes[static_cast<std::size_t>(i)];
    return box ? *box
               : e.forms.control(i < correctionGroups ? azimuthCorrection(i)
                                                      : elevationCorrection(i - correctionGroups));
}

// Refusals of the correction fields, in the reader's words: (group, text).
std::vector<std::pair<int, std::string>> correctionProblems(Editor& e)
{
    std::vector<std::pair<int, std::string>> problems;
    for (int i = 0; i < 2 * correctionGroups; ++i)
    {
        const int group = i % correctionGroups;
        auto azimuth = [group] { return "[" + std::to_string(10 * group) + "] "; };
        if (!e.correctionErrors[static_cast<std::size_t>(i)].empty())
        {
            problems.emplace_back(
                group, azimuth() + (i < correctionGroups ? "azimuth" : "elevation") +
                           " correction: " + e.correctionErrors[static_cast<std::size_t>(i)]);
        }
        else if (!setup::isCorrectionInRange(correctionEntry(e, i)))
        {
            problems.emplace_back(group,
                                  azimuth() + (i < correctionGroups ? setup::refusedAzimuthText
                                                                    : setup::refusedElevationText));
        }
    }
    return problems;
}

bool correctionFieldsTaken(const Editor& e)
{
    for (const std::string& why : e.correctionErrors)
        if (!why.empty())
            return false;
    return true;
}

// ---- Showing the state ----

struct Refusal
{
    int field; // the field to mark
    std::string text;
};

// Every refusal of the fields: texts that could not be taken, then the checks.
std::vector<Refusal> refusals(const Editor& e)
{
    std::vector<Refusal> out;
    for (int i = 0; i < fieldCount; ++i)
    {
        const std::string& why = e.fieldErrors[static_cast<std::size_t>(i)];
        if (!why.empty())
            out.push_back({i, std::string(fieldInfo(i).name) + ": " + why});
    }
    for (const auto& p : setup::unwritableItems(e.record))
        out.push_back({static_cast<int>(p.item), p.text});
    if (allFieldsTaken(e))
        for (const auto& p : setup::setupProblems(e.record))
            out.push_back({static_cast<int>(p.item), p.text});
    return out;
}

// Refusals that keep the setup from being saved: all but the locator's, which the file does
// not hold.
int blocking(const std::vector<Refusal>& refusals)
{
    int n = 0;
    for (const Refusal& r : refusals)
        n += r.field == locatorField ? 0 : 1;
    return n;
}

std::string capitalised(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

const char* pageName(ui::FormId page)
{
    if (page.name == FeuilleAntenne.name)
        return "Antenna page (F3)";
    if (page.name == FeuilleCorrection.name)
        return "Corrections page (F4)";
    return "Station page (F2)";
}

bool samePage(ui::FormId a, ui::FormId b)
{
    return std::strcmp(a.name, b.name) == 0;
}

int pageNumber(ui::FormId page)
{
    for (int p = 0; p < pageCount; ++p)
        if (samePage(page, pages[p]))
            return p;
    return 0;
}

std::string summaryLine(const Editor& e, bool refused, bool correctionsRefused)
{
    const std::string name = baseName(e.setupFile.path);
    if (!allFieldsTaken(e) || !correctionFieldsTaken(e))
        return "Correct the marked fields: nothing can be saved before.";
    if (refused)
        return "The tracker would refuse this setup: File > Save anyway asks first.";
    if (correctionsRefused)
    {
        return "The tracker would refuse these corrections and track without them: File > "
               "Save anyway asks first.";
    }
    return "The tracker accepts this setup: File > Save (Ctrl+S) writes " + name + ".";
}

// Each page's status area, written whole: the refusals of its own fields, how many are
// refused on the other pages, then the summary.
void showStatus(Editor& e, const std::vector<Refusal>& setupRefusals,
                const std::vector<std::pair<int, std::string>>& correctionRefusals)
{
    const std::string summary =
        summaryLine(e, blocking(setupRefusals) > 0, !correctionRefusals.empty());
    // Each refusal's line and the page of its field.
    std::vector<std::pair<int, std::string>> refused;
    for (const Refusal& r : setupRefusals)
    {
        refused.emplace_back(pageNumber(fieldInfo(r.field).page),
                             "\x11 " + modelText(capitalised(r.text)));
    }
    for (const auto& c : correctionRefusals)
    {
        refused.emplace_back(pageNumber(FeuilleCorrection),
                             "\x11 " + modelText(capitalised(c.second)));
    }
    const ui::ControlId statuses[pageCount] = {StationStatus, AntennaStatus, CorrectionStatus};
    for (int page = 0; page < pageCount; ++page)
    {
        std::vector<std::string> lines;
        int elsewhere[pageCount] = {};
        for (const auto& [where, line] : refused)
            if (where == page)
                lines.push_back(line);
            else
                ++elsewhere[where];
        for (int p = 0; p < pageCount; ++p)
        {
            if (elsewhere[p] > 0)
            {
                lines.push_back(std::to_string(elsewhere[p]) + " refused on the " +
                                pageName(pages[p]) + ".");
            }
        }
        ui::Control& area = e.forms.control(statuses[page]);
        area.setCaption(
            statusAreaText(lines, summary, area.geometry().height, area.geometry().width));
    }
}

void refresh(Editor& e)
{
    ui::Forms& forms = e.forms;
    const std::vector<Refusal> setupRefusals = e.opened ? refusals(e) : std::vector<Refusal>{};
    const auto correctionRefusals =
        e.opened ? correctionProblems(e) : std::vector<std::pair<int, std::string>>{};

    std::array<bool, fieldCount> marked{};
    for (const Refusal& r : setupRefusals)
        marked[static_cast<std::size_t>(fieldInfo(r.field).markIndex)] = true;
    for (int i = 0; i < fieldCount; ++i)
    {
        if (fieldInfo(i).markIndex == i)
        {
            ui::Control* m = e.fieldMarks[static_cast<std::size_t>(i)];
            (m ? *m : forms.control(mark(fieldInfo(i).page, i)))
                .setVisible(marked[static_cast<std::size_t>(i)]);
        }
    }
    std::array<bool, correctionGroups> groupMarked{};
    for (const auto& c : correctionRefusals)
        groupMarked[static_cast<std::size_t>(c.first)] = true;
    for (int g = 0; g < correctionGroups; ++g)
    {
        ui::Control* m = e.correctionMarks[static_cast<std::size_t>(g)];
        (m ? *m : forms.control(correctionMark(g)))
            .setVisible(groupMarked[static_cast<std::size_t>(g)]);
    }
    showStatus(e, setupRefusals, correctionRefusals);

    const bool taken = e.opened && allFieldsTaken(e) && correctionFieldsTaken(e);
    const bool accepted = taken && blocking(setupRefusals) == 0 && correctionRefusals.empty();
    forms.item(MenuFichier::Save).setEnabled(accepted);
    forms.item(MenuFichier::SaveAnyway).setEnabled(taken && !accepted);
    for (const ui::ItemId item : {MenuVue::Station, MenuVue::Antenna, MenuVue::Corrections})
        forms.item(item).setEnabled(e.opened);
    forms.item(MenuVue::Station).setChecked(e.opened && samePage(e.page, FeuilleStation));
    forms.item(MenuVue::Antenna).setChecked(e.opened && samePage(e.page, FeuilleAntenne));
    forms.item(MenuVue::Corrections).setChecked(e.opened && samePage(e.page, FeuilleCorrection));

    std::string caption = programTitle;
    if (e.opened)
        caption += " - " + modelText(e.setupFile.path) + (modified(e) ? " *" : "");
    forms.form(FeuilleSetup).setCaption(caption);

    std::string fileLine = "File: " + modelText(e.correctionFile.path);
    if (!e.correctionFile.exists)
    {
        fileLine += " (none yet: written once a value is changed)";
    }
    else if (e.correctionRefusals > 0)
    {
        fileLine += " (" + std::to_string(e.correctionRefusals) +
                    " values were refused when it was read, and read as 0)";
    }
    forms.control(CorrectionFileLine).setCaption(fileLine);
    // The pages cover the main window's title: each names the file.
    const std::string file = modelText(baseName(e.setupFile.path)) + (modified(e) ? " *" : "");
    forms.form(FeuilleStation).setCaption(" Station - " + file + " ");
    forms.form(FeuilleAntenne).setCaption(" Antenna - " + file + " ");
    forms.form(FeuilleCorrection)
        .setCaption(" Corrections - " + modelText(baseName(e.correctionFile.path)) +
                    (e.correctionFile.modified ? " *" : "") + " ");
}

// The fields show the record and the corrections; nothing is refused.
void loadFields(Editor& e)
{
    for (int i = 0; i < setupFieldCount; ++i)
        fieldControl(e, i).setCaption(fieldTextOf(e.record, i)); // file bytes, as they are
    fieldControl(e, locatorField).setCaption(locatorOfRecord(e.record));
    e.fieldErrors.fill("");
    for (int i = 0; i < 2 * correctionGroups; ++i)
        correctionControl(e, i).setCaption(numberFieldText(correctionEntry(e, i)));
    e.correctionErrors.fill("");
}

// A question whose Yes can lose work (the changes, another file): No is the default button.
int ask(Editor& e, const std::string& text, const std::string& title)
{
    return e.forms.messageBox(modelText(text), ui::box::criticalYesNo + ui::box::defaultSecond,
                              title);
}

void tell(Editor& e, const std::string& text, int type = ui::box::exclamation)
{
    e.forms.messageBox(modelText(text), type, programTitle);
}

bool mayDiscardChanges(Editor& e)
{
    return !e.opened || !modified(e) ||
           ask(e, "The changes are not saved.\r\rGo on without saving them?", programTitle) ==
               ui::box::answerYes;
}

// ---- Handlers of the fields ----

void fieldChanged(Editor& e, int i)
{
    const std::string text = fieldControl(e, i).caption();
    e.setupFile.modified = true;
    if (i == locatorField)
    {
        const std::string typed = trimmed(text);
        const auto centre = astro::locatorCentre(typed);
        if (!centre)
        {
            e.fieldErrors[locatorField] =
                typed.empty() ? "" : "a locator is 4, 6 or 8 characters: AA00, AA00aa or AA00aa00";
            refresh(e);
            return;
        }
        e.fieldErrors[locatorField] = "";
        e.record.latitudeItems = coordinateItems(centre->latitude, "N", "S");
        e.record.longitudeItems = coordinateItems(centre->longitude, "E", "W");
        setup::computeCoordinates(e.record);
        for (int c = static_cast<int>(I::LatitudeDegrees);
             c <= static_cast<int>(I::LongitudeHemisphere); ++c)
        {
            fieldControl(e, c).setCaption(fieldTextOf(e.record, c));
            e.fieldErrors[static_cast<std::size_t>(c)] = "";
        }
        refresh(e);
        return;
    }
    e.fieldErrors[static_cast<std::size_t>(i)] = takeField(e.record, i, text);
    if (isCoordinateItem(i) && e.fieldErrors[static_cast<std::size_t>(i)].empty())
    {
        setup::computeCoordinates(e.record);
        fieldControl(e, locatorField).setCaption(locatorOfRecord(e.record));
        e.fieldErrors[locatorField] = "";
    }
    refresh(e);
}

void correctionChanged(Editor& e, int i)
{
    float value = 0.0f;
    const std::string why = parseReal(correctionControl(e, i).caption(), value);
    e.correctionErrors[static_cast<std::size_t>(i)] = why;
    if (why.empty())
    {
        correctionEntry(e, i) = value;
        e.corrections.azimuthCorrection[36] = e.corrections.azimuthCorrection[0];
        e.corrections.elevationCorrection[36] = e.corrections.elevationCorrection[0];
    }
    e.correctionFile.modified = true;
    refresh(e);
}

// ---- Opening ----

void openRecord(Editor& e, const std::string& path, bool exists)
{
    e.opened = true;
    e.setupFile = {path, exists, exists ? setup::fileIdentity(path) : std::nullopt, !exists};
    // The one the tracker reads: the file of that name, or one whose name differs only in case.
    const std::string correctionPath = setup::correctionFilePath(path);
    e.corrections = setup::CorrectionTable{};
    e.correctionRefusals = 0;
    const auto correctionIdentity = setup::fileIdentity(correctionPath);
    if (correctionIdentity)
    {
        const setup::CorrectionLoad load =
            setup::loadCorrectionFromFile(correctionPath, e.corrections);
        e.correctionRefusals = static_cast<int>(load.refusals.size());
    }
    e.correctionFile = {correctionPath, correctionIdentity.has_value(), correctionIdentity, false};
    loadFields(e);
    // Typing goes at once into the first field of whichever page is shown.
    for (const ui::FormId page : pages)
        e.forms.form(page).focusFirst();
    showPage(e, FeuilleStation);
}

void makeNew(Editor& e, const std::string& path)
{
    e.record = newStationRecord();
    openRecord(e, path, false);
}

void chooserOk(Editor& e)
{
    const ui::Control& list = e.forms.control(ListeFichier);
    const int i = list.listIndex();
    if (i < 0 || i >= static_cast<int>(list.items().size()))
        return;
    const std::string name = list.items()[static_cast<std::size_t>(i)];
    e.forms.form(FeuilleChoixFichier).setVisible(false);
    openSetup(e, name);
}

void chooserCancel(Editor& e)
{
    e.forms.form(FeuilleChoixFichier).setVisible(false);
    if (e.opened)
        showPage(e, e.page);
}

// ---- Saving ----

// Writes one document; true when it was saved.
bool saveDocument(Editor& e, Document& doc, const std::string& text)
{
    const std::string name = doc.path;
    setup::SaveResult r = setup::saveFile(
        doc.path, text, doc.exists ? setup::SaveMode::Replace : setup::SaveMode::CreateNew,
        doc.file);
    if (r.status == setup::SaveStatus::Exists &&
        ask(e, name + " already exists.\r\rReplace it?", "Save") == ui::box::answerYes)
        r = setup::saveFile(doc.path, text, setup::SaveMode::Replace);
    else if (r.status == setup::SaveStatus::Changed &&
             ask(e, name + " was changed by another program since it was opened.\r\rReplace it?",
                 "Save") == ui::box::answerYes)
        r = setup::saveFile(doc.path, text, setup::SaveMode::Replace);
    else if (r.status == setup::SaveStatus::Exists || r.status == setup::SaveStatus::Changed)
        return false; // the operator keeps the other file: nothing written
    if (r.status != setup::SaveStatus::Saved)
    {
        tell(e, setup::saveFailureText(name, r), ui::box::critical);
        if (r.status == setup::SaveStatus::Vanished)
        {
            doc.exists = false; // a next save makes it anew, asking if a file took the name
            doc.file.reset();
        }
        return false;
    }
    doc.exists = true;
    doc.file = r.saved;
    doc.modified = false;
    return true;
}

void write(Editor& e)
{
    // A new setup beside a file of its name in another case: see newSetup.
    if (const auto other = e.setupFile.exists ? std::nullopt : otherCaseOf(e.setupFile.path))
    {
        tell(e, takenText(*other, e.setupFile.path) + "\r\rNothing was written.");
        return;
    }
    std::string saved;
    if (saveDocument(e, e.setupFile, setup::setupFileText(e.record)))
    {
        saved = e.setupFile.path;
    }
    else
    {
        refresh(e);
        return;
    }
    if (e.correctionFile.modified)
    {
        const std::string text =
            setup::correctionFileText(e.corrections, e.record.callsign, baseName(e.setupFile.path));
        if (saveDocument(e, e.correctionFile, text))
        {
            saved += " and " + e.correctionFile.path;
            e.correctionRefusals = 0;
        }
    }
    refresh(e);
    tell(e, "Saved: " + saved + ".", ui::box::information);
}

} // namespace

// ---- Public ----

std::string modelText(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
        {
            const unsigned code =
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            out += code < 0x100 ? static_cast<char>(code) : '?';
            ++i;
        }
        else
        {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string numberFieldText(float value)
{
    std::string text = setup::fileNumberText(value);
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    if (text.compare(0, 1, ".") == 0)
        text.insert(0, "0");
    else if (text.compare(0, 2, "-.") == 0)
        text.insert(1, "0");
    return text;
}

std::string parseWhole(const std::string& typed, long long min, long long max, long long& value)
{
    const std::string text = trimmed(typed);
    static const std::regex whole("[+-]?[0-9]+");
    if (!std::regex_match(text, whole))
        return text.empty() ? "a number is needed" : "must be a whole number, digits only";
    const std::string range =
        "must lie between " + std::to_string(min) + " and " + std::to_string(max);
    const std::size_t digits = text.find_first_not_of("+-0");
    if (digits != std::string::npos && text.size() - digits > 18)
        return range;
    const long long v = std::stoll(text);
    if (v < min || v > max)
        return range;
    value = v;
    return "";
}

std::string parseReal(const std::string& typed, float& value)
{
    const std::string text = trimmed(typed);
    static const std::regex real("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?");
    if (!std::regex_match(text, real))
        return text.empty() ? "a number is needed" : "must be a number such as 2, -0.5 or 1E+3";
    // The reader's own conversion, so that the file gives back what was typed.
    const double v = base::leadingNumber(text);
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
        return "lies beyond the single range (about 3.4E+38)";
    value = static_cast<float>(v);
    return "";
}

std::string newSetupName(const std::string& typed, std::string& why)
{
    const std::string name = trimmed(typed);
    why.clear();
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
    setup::computeCoordinates(s);
    return s;
}

bool allFieldsTaken(const Editor& e)
{
    for (int i = 0; i < setupFieldCount; ++i)
        if (!e.fieldErrors[static_cast<std::size_t>(i)].empty())
            return false;
    return true;
}

bool trackerAccepts(const Editor& e)
{
    return e.opened && allFieldsTaken(e) && setup::setupProblems(e.record).empty() &&
           setup::unwritableItems(e.record).empty();
}

void connectHandlers(Editor& e)
{
    ui::Forms& forms = e.forms;
    Editor* ed = &e;
    for (int i = 0; i < fieldCount; ++i)
    {
        const FieldInfo& info = fieldInfo(i);
        e.fieldBoxes[static_cast<std::size_t>(i)] = &forms.control(field(info.page, i));
        e.fieldMarks[static_cast<std::size_t>(i)] =
            info.markIndex == i ? &forms.control(mark(info.page, i)) : nullptr;
    }
    for (int i = 0; i < 2 * correctionGroups; ++i)
    {
        e.correctionBoxes[static_cast<std::size_t>(i)] =
            &forms.control(i < correctionGroups ? azimuthCorrection(i)
                                                : elevationCorrection(i - correctionGroups));
    }
    for (int g = 0; g < correctionGroups; ++g)
        e.correctionMarks[static_cast<std::size_t>(g)] = &forms.control(correctionMark(g));
    for (int i = 0; i < fieldCount; ++i)
        fieldControl(e, i).onChange = [ed, i] { fieldChanged(*ed, i); };
    for (int i = 0; i < 2 * correctionGroups; ++i)
        correctionControl(e, i).onChange = [ed, i] { correctionChanged(*ed, i); };
    forms.item(MenuFichier::New).onClick = [ed] { askNewSetup(*ed); };
    forms.item(MenuFichier::Open).onClick = [ed]
    {
        if (mayDiscardChanges(*ed))
            openChooser(*ed);
    };
    forms.item(MenuFichier::Save).onClick = [ed] { save(*ed); };
    forms.item(MenuFichier::SaveAnyway).onClick = [ed] { saveAnyway(*ed); };
    forms.item(MenuFichier::Quit).onClick = [ed] { askQuit(*ed); };
    forms.item(MenuVue::Station).onClick = [ed] { showPage(*ed, FeuilleStation); };
    forms.item(MenuVue::Antenna).onClick = [ed] { showPage(*ed, FeuilleAntenne); };
    forms.item(MenuVue::Corrections).onClick = [ed] { showPage(*ed, FeuilleCorrection); };

    ui::Control& list = forms.control(ListeFichier);
    list.onClick = [ed]
    {
        const ui::Control& l = ed->forms.control(ListeFichier);
        if (l.listIndex() >= 0)
            ed->forms.control(BoutonOK).setEnabled(true);
    };
    list.onDoubleClick = [ed] { chooserOk(*ed); };
    forms.control(BoutonOK).onClick = [ed] { chooserOk(*ed); };
    forms.control(BoutonNouveau).onClick = [ed]
    {
        ed->forms.form(FeuilleChoixFichier).setVisible(false);
        askNewSetup(*ed);
        if (!ed->opened)
            openChooser(*ed);
    };
    forms.control(BoutonAnnuler).onClick = [ed] { chooserCancel(*ed); };
    refresh(e);
}

void start(Editor& e, const std::string& commandLineFile)
{
    if (commandLineFile.empty())
    {
        openChooser(e);
    }
    else if (setup::fileIdentity(commandLineFile))
    {
        openSetup(e, commandLineFile);
    }
    else if (const auto other = otherCaseOf(commandLineFile))
    {
        tell(e, takenText(*other, commandLineFile));
        openChooser(e);
    }
    else
    {
        makeNew(e, commandLineFile);
    }
    refresh(e);
}

void openChooser(Editor& e)
{
    ui::Forms& forms = e.forms;
    for (const ui::FormId page : pages)
        forms.form(page).setVisible(false);
    ui::Control& list = forms.control(ListeFichier);
    list.setItems(setup::listSetupFiles());
    list.setListIndex(-1);
    forms.control(BoutonOK).setEnabled(false);
    ui::Form& chooser = forms.form(FeuilleChoixFichier);
    chooser.setLeft((forms.screenWidth - chooser.width()) / 2);
    chooser.setTop((forms.screenHeight - chooser.height()) / 3);
    chooser.setVisible(true);
}

void openSetup(Editor& e, const std::string& path)
{
    if (!setup::fileIdentity(path))
    {
        tell(e, path + " is no longer there: it was removed or renamed.", ui::box::critical);
        if (!e.opened)
            openChooser(e);
        return;
    }
    setup::StationSetup s;
    if (setup::loadSetupFromFile(path, s) != setup::ReadStatus::Ok)
        tell(e, setup::readErrorText(path), ui::box::critical);
    e.record = s;
    openRecord(e, path, true);
    refresh(e);
}

void askNewSetup(Editor& e)
{
    if (!mayDiscardChanges(e))
        return;
    const std::string typed = e.forms.inputBox(
        "Name of the new setup file\r(.DAT is added when it is missing):", "New setup", "");
    if (!trimmed(typed).empty())
        newSetup(e, typed);
}

bool newSetup(Editor& e, const std::string& typed)
{
    std::string why;
    const std::string name = newSetupName(typed, why);
    if (name.empty())
    {
        tell(e, why + " Nothing was made.");
        return false;
    }
    if (const auto taken = setup::nameTakenInAnyCase(name); taken || setup::fileIdentity(name))
    {
        tell(e, takenText(taken.value_or(name), name));
        return false;
    }
    makeNew(e, name);
    refresh(e);
    return true;
}

void save(Editor& e)
{
    if (!trackerAccepts(e) || !correctionFieldsTaken(e) || !correctionProblems(e).empty())
        return;
    write(e);
}

void saveAnyway(Editor& e)
{
    if (!e.opened || !allFieldsTaken(e) || !correctionFieldsTaken(e))
        return;
    const std::vector<Refusal> r = refusals(e);
    const auto c = correctionProblems(e);
    const bool setupRefused = blocking(r) > 0;
    std::string first;
    for (const Refusal& refusal : r)
        if (first.empty() && refusal.field != locatorField)
            first = refusal.text;
    first = !first.empty() ? first : (!c.empty() ? c.front().second : "");
    const std::string question = setupRefused ? "The tracker would refuse this setup:\r" +
                                                    capitalised(first) + "\r\rSave it anyway?"
                                              : "The tracker would refuse these corrections:\r" +
                                                    capitalised(first) + "\r\rSave them anyway?";
    if (!first.empty() && ask(e, question, "Save anyway") != ui::box::answerYes)
        return;
    write(e);
}

void askQuit(Editor& e)
{
    if (!e.opened || !modified(e) ||
        ask(e, "The changes are not saved.\r\rQuit without saving them?", programTitle) ==
            ui::box::answerYes)
        e.endRequested = true;
}

void showPage(Editor& e, ui::FormId page)
{
    if (!e.opened)
        return;
    e.page = page;
    e.forms.form(FeuilleChoixFichier).setVisible(false);
    for (const ui::FormId p : pages)
        e.forms.form(p).setVisible(samePage(p, page));
    refresh(e);
}

} // namespace setuptool
