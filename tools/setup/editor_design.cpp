// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/setup/editor_design.h"

#include "setup/setup_checks.h"
#include "tools/setup/editor_ids.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace setuptool
{

using ui::Align;
using ui::ControlKind;
using ui::Shortcut;
using I = setup::SetupItem;

namespace
{

// Builds every window of the setup editor: the main window with its menus, the file chooser and
// the three pages. The field rows are plain data, and addRow turns each into a caption, text
// boxes, units, a mark and a meaning. While doing so it records every field's page, kind, name and
// mark owner in one shared table, which fieldInfo hands out. So defineForms must run once before
// anything asks fieldInfo, as connectHandlers does. Geometries are given as top, left, height,
// width.
constexpr int pageTop = 1;     // below the menu bar
constexpr int pageHeight = 23; // 21 rows of interior
constexpr int pageWidth = 80;

// Columns of a field row inside its page or frame interior. A text box shows two characters
// fewer than its width (the cursor cells).
constexpr int captionColumn = 1;
constexpr int captionWidth = 17;
// The columns depend on each other: the caption fills 1 to 17, so the box starts at 18, and a box
// of the usual width ends at 27 with its unit right behind it.
constexpr int boxColumn = 18;
constexpr int boxWidth = 10;
constexpr int unitColumn = 29;
constexpr int markColumn = 33;
constexpr int meaningColumn = 35;
// 35 + 41 = 76, the interior width of a frame 78 wide; a longer meaning does not fit.
constexpr int meaningWidth = 41; // to the end of a frame's interior

// One box of a row: the field, where, and the unit printed after it.
struct Box
{
    // The editor's field number: a SetupItem's value, or locatorField, which is passed as it is.
    int field;
    int column;
    int width;
    const char* unit;
};

// A row of boxes; what each box takes, and the name the status lines give it, come from its
// field (tools/setup/editor_fields.h).
struct Row
{
    const char* caption;
    std::vector<Box> boxes;
    const char* meaning;
    int markAt = markColumn;
    int meaningAt = meaningColumn;
};

// Created on first use with one placeholder per field. addRow overwrites the entries as the pages
// are built; until then each one claims to be on the Station page with mark 0.
std::vector<FieldInfo>& fieldTable()
{
    static std::vector<FieldInfo> table(fieldCount,
                                        FieldInfo{FeuilleStation, FieldKind::Text, "", 0});
    return table;
}

// A setup item's enum value is its field number, so the order of the enum, the table and the
// model's fields must agree.
int index(I item)
{
    return static_cast<int>(item);
}

// The default background 7 is the one that pages and frames set, so a plain label blends in;
// section headings pass their own pair of colours.
ui::Control& label(ui::Form& f, const ui::ControlId& id, ui::Geometry g, const char* caption,
                   ui::Control* frame, int back = 7, int text = 0, Align align = Align::Left)
{
    ui::Control& c = f.add(ControlKind::Label, id, g, frame);
    c.setCaption(caption);
    c.setBackColour(back);
    c.setTextColour(text);
    c.setAlign(align);
    return c;
}

ui::Control& frame(ui::Form& f, const ui::ControlId& id, ui::Geometry g, const char* caption)
{
    ui::Control& c = f.add(ControlKind::Frame, id, g);
    c.setCaption(caption);
    c.setBackColour(7);
    c.setTextColour(0);
    return c;
}

// Made without a caption: the text comes from the model at the first render.
ui::Control& textBox(ui::Form& f, const ui::ControlId& id, ui::Geometry g, ui::Control* frame)
{
    ui::Control& c = f.add(ControlKind::TextBox, id, g, frame);
    c.setBackColour(15);
    c.setTextColour(0);
    return c;
}

// The row's controls at row `top` of the form or of `holder`'s interior.
void addRow(ui::Form& f, ui::FormId page, int top, const Row& r, ui::Control* holder)
{
    // The first box stands for the whole row: its number identifies the caption, mark and meaning,
    // so a row needs at least one box.
    const int first = r.boxes.front().field;
    label(f, {page, "Caption", first}, {top, captionColumn, 1, captionWidth}, r.caption, holder);
    for (const Box& b : r.boxes)
    {
        textBox(f, field(page, b.field), {top, b.column, 1, b.width}, holder);
        // Counts bytes, which equals screen columns because the texts use one byte per character:
        // "\xB0" is 1 wide and "MHz" is 3. An empty unit gets no label.
        const int unitWidth = static_cast<int>(std::char_traits<char>::length(b.unit));
        if (unitWidth > 0)
        {
            label(f, {page, "Unit", b.field}, {top, b.column + b.width, 1, unitWidth}, b.unit,
                  holder);
        }
        // Checks the layout against the field's own description: it must name this page and this
        // row's first field as its mark. For longitude minutes that is the longitude degrees
        // field.
        const EditorField& info = editorField(b.field);
        if (std::strcmp(pages[static_cast<int>(info.page)].name, page.name) != 0 ||
            info.markField != first)
        {
            // Thrown while the forms are being built, so a row moved to another page without its
            // field description stops the program at the start and not at the first edit.
            throw std::logic_error("setup field " + std::to_string(b.field) +
                                   " is not where its page and row say");
        }
        // The mark owner stored here is what connectHandlers compares with the field's own number
        // to decide which fields get a mark control.
        fieldTable()[static_cast<std::size_t>(b.field)] = {page, fieldKind(b.field),
                                                           fieldName(b.field), first};
    }
    label(f, mark(page, first), {top, markColumn, 1, 1}, "\x11", holder, 7, 12).setVisible(false);
    label(f, {page, "Meaning", first}, {top, meaningColumn, 1, meaningWidth}, r.meaning, holder, 7,
          1);
}

// A single box of the usual width with its unit.
Row single(const char* caption, I item, const char* unit, const char* meaning)
{
    return {caption, {{index(item), boxColumn, boxWidth, unit}}, meaning};
}

// A text without a unit, in a box up to the mark: 13 characters stand whole ("Paris JN18").
Row text(const char* caption, I item, const char* meaning)
{
    return {caption, {{index(item), boxColumn, markColumn - boxColumn, ""}}, meaning};
}

// Degrees, minutes, seconds and the hemisphere letter on one row.
Row coordinate(const char* caption, I degrees, const char* meaning)
{
    // The four parts must be consecutive setup items in the order degrees, minutes, seconds,
    // hemisphere, since only the first is named. With two cells lost to the cursor, the boxes show
    // 3, 2, 2 and 1 characters, enough for 180 degrees, 59 minutes, 59 seconds and a letter.
    const int d = index(degrees);
    return {
        caption,
        {{d, boxColumn, 5, "\xB0"}, {d + 1, 24, 4, "'"}, {d + 2, 29, 4, "\""}, {d + 3, 34, 3, ""}},
        meaning,
        38,
        40};
}

ui::Form& page(ui::Forms& forms, ui::FormId id, const char* caption)
{
    // Pages share the same place and size, one on top of the other; showWindows picks the one to
    // be seen.
    ui::Form& f = forms.addForm(id, {pageTop, 0, pageHeight, pageWidth});
    f.setCaption(caption);
    f.setBackColour(7);
    f.setTextColour(0);
    f.closeBox = false;
    f.minimiseButton = false;
    f.maximiseButton = false;
    // Hidden until a setup is opened.
    f.setVisible(false);
    return f;
}

void defineMainWindow(ui::Forms& forms)
{
    ui::Form& f = forms.addForm(FeuilleSetup, {4, 25, 25, 78});
    f.setWindowState(ui::WindowState::Maximised);
    f.setCaption("Velorin SetUp");
    f.setBackColour(11);
    f.setTextColour(0);
    f.framed = false;
    f.closeBox = false;
    f.minimiseButton = false;
    f.maximiseButton = false;
    // The one form that is visible from the start; the chooser and the pages wait for the model.
    f.setVisible(true);

    ui::MenuTitle& file = forms.addTitle(MenuFichierP, "&File");
    file.addItem(MenuFichier::New, "New...", "Ctrl+N", Shortcut::ctrl('N'));
    file.addItem(MenuFichier::Open, "Open...", "Ctrl+O", Shortcut::ctrl('O'));
    file.addItem(MenuFichier::Save, "Save", "Ctrl+S", Shortcut::ctrl('S'));
    // Has no shortcut, so it is reached through the menu; render enables it only while the model
    // offers it.
    file.addItem(MenuFichier::SaveAnyway, "Save anyway...");
    file.addItem(MenuFichier::Separator, "");
    file.addItem(MenuFichier::Quit, "Quit", "Ctrl+Q", Shortcut::ctrl('Q'));
    ui::MenuTitle& view = forms.addTitle(MenuVueP, "&View");
    view.addItem(MenuVue::Station, "Station", "F2", Shortcut::fn(2));
    view.addItem(MenuVue::Antenna, "Antenna", "F3", Shortcut::fn(3));
    view.addItem(MenuVue::Corrections, "Corrections", "F4", Shortcut::fn(4));
}

void defineChooser(ui::Forms& forms)
{
    // The position 0, 0 is provisional: showWindows places the chooser each time it opens.
    ui::Form& f = forms.addForm(FeuilleChoixFichier, {0, 0, 16, 35});
    f.setCaption(" Setup Filename ");
    f.setBackColour(7);
    f.setTextColour(0);
    f.closeBox = false;
    f.minimiseButton = false;
    f.maximiseButton = false;
    f.setVisible(false);
    label(f, ChooserHint, {1, 2, 2, 29}, "Choose a setup to edit, or make a new station with New",
          nullptr, 7, 0, Align::Left);
    ui::Control& list = f.add(ControlKind::FileList, ListeFichier, {5, 1, 7, 16});
    list.setBackColour(15);
    list.setTextColour(0);
    list.setPattern("*.DAT");
    const std::pair<ui::ControlId, const char*> buttons[] = {
        {BoutonNouveau, "New "}, {BoutonOK, "O.K  "}, {BoutonAnnuler, "Cancel "}};
    // Each button is 3 rows high, so they follow without a gap at rows 4, 7 and 10.
    int top = 4;
    for (const auto& [id, caption] : buttons)
    {
        ui::Control& b = f.add(ControlKind::Button, id, {top, 19, 3, 13});
        b.setCaption(caption);
        top += 3;
    }
    // Matches the empty selection: a click on a list entry enables it.
    f.control(BoutonOK).setEnabled(false);
}

void defineStationPage(ui::Forms& forms)
{
    ui::Form& f = page(forms, FeuilleStation, " Station ");
    // One frame of the page with its rows; the order of the groups below is their order on the
    // screen.
    struct Group
    {
        const char* caption;
        std::vector<Row> rows;
    };
    const Group groups[] = {
        {"Station",
         {text("Call sign", I::Callsign, "the station's call sign"),
          text("Location", I::Location, "place name or locator, shown in the title"),
          {"Locator",
           {{locatorField, boxColumn, boxWidth, ""}},
           "Maidenhead locator: fills the coordinates"}}},
        {"Position",
         {coordinate("Latitude", I::LatitudeDegrees, "N north or S south of the equator"),
          coordinate("Longitude", I::LongitudeDegrees, "E east or W west of Greenwich"),
          single("Height", I::Height, "m", "station height above sea level")}},
        {"Clock",
         {single("Clock - UTC", I::UtcOffset, "h", "computer clock hour minus the UTC hour")}},
        {"Radio",
         {single("Frequency", I::Frequency, "MHz", "operating frequency, up to 99999 MHz")}},
        {"Interface",
         {single("COM port", I::ComPort, "", "0 no antenna interface, 1 COM1, 2 COM2")}},
    };
    int top = 0;
    int number = 0;
    for (const Group& g : groups)
    {
        // One line for each row plus the frame's top and bottom border: the Station group with 3
        // rows is 5 high.
        const int height = static_cast<int>(g.rows.size()) + 2;
        // The running number keeps the identifiers of the frames apart, as they share one name.
        ui::Control& box =
            frame(f, {FeuilleStation, "Group", number++}, {top, 0, height, 78}, g.caption);
        int row = 0;
        // Rows count from 0 inside the frame, not from the top of the page, because the frame is
        // passed as their holder.
        for (const Row& r : g.rows)
            addRow(f, FeuilleStation, row++, r, &box);
        top += height;
    }
    // The status area takes what is left of the 21 interior rows. The groups use 5 + 5 + 3 + 3 + 3
    // = 19, which leaves 2, so each further row takes one away.
    label(f, StationStatus, {top, 1, 21 - top, 76}, "", nullptr, 7, 0);
}

void defineAntennaPage(ui::Forms& forms)
{
    ui::Form& f = page(forms, FeuilleAntenne, " Antenna ");
    const char* const deg = "\xB0";
    const Row azimuth[] = {
        single("Start hysteresis", I::AzimuthHysteresisStart, deg,
               "a drive starts at this pointing error"),
        single("Stop hysteresis", I::AzimuthHysteresisStop, deg,
               "tracking stops this far past the source"),
        single("CCW end stop", I::AzimuthEndStopCcw, deg, "start of the travel, turning clockwise"),
        single("CW end stop", I::AzimuthEndStopCw, deg,
               "where it ends; smaller than CCW: across N"),
        single("Parking", I::ParkingAzimuth, deg, "parking azimuth, inside the travel"),
        single("Offset", I::AzimuthOffset, deg, "azimuth at sensor reading 0, in dead arc"),
        single("Range", I::AzimuthRange, deg, "degrees of the full 16-bit sensor scale"),
        single("Format", I::AzimuthFormat, "", "BIN or BCD: how the sensor reports"),
    };
    const Row elevation[] = {
        single("Start hysteresis", I::ElevationHysteresisStart, deg,
               "a drive starts at this pointing error"),
        single("Stop hysteresis", I::ElevationHysteresisStop, deg,
               "tracking stops this far past the source"),
        single("Low end stop", I::ElevationEndStopLow, deg, "lowest elevation of the travel"),
        single("High end stop", I::ElevationEndStopHigh, deg,
               "highest elevation of the travel, above 0"),
        single("Parking", I::ParkingElevation, deg, "parking elevation, between the end stops"),
        single("Offset", I::ElevationOffset, deg, "elevation at sensor 0, at most low stop"),
        single("Range", I::ElevationRange, deg, "degrees of the full 16-bit sensor scale"),
        single("Format", I::ElevationFormat, "", "BIN or BCD: how the sensor reports"),
    };
    // Headings take one row each, where a frame would take two for its border; the rows below
    // therefore go straight onto the form, without a holder.
    label(f, {FeuilleAntenne, "Heading", 0}, {0, 0, 1, 78}, " Azimuth", nullptr, 1, 15);
    int top = 1;
    for (const Row& r : azimuth)
        addRow(f, FeuilleAntenne, top++, r, nullptr);
    // The increment moves past the heading: azimuth fills rows 1 to 8, this heading is row 9 and
    // elevation starts at row 10.
    label(f, {FeuilleAntenne, "Heading", 1}, {top++, 0, 1, 78}, " Elevation", nullptr, 1, 15);
    for (const Row& r : elevation)
        addRow(f, FeuilleAntenne, top++, r, nullptr);
    // Two headings and 16 field rows end at row 17, so the status area starts at 18 and has 3
    // rows.
    label(f, AntennaStatus, {top, 1, 21 - top, 76}, "", nullptr, 7, 0);
}

void defineCorrectionPage(ui::Forms& forms)
{
    ui::Form& f = page(forms, FeuilleCorrection, " Corrections ");
    // Three columns of 12 rows cover the 36 directions. They start at 0, 26 and 52, and the last
    // ends at 77, inside the 78 columns of the interior.
    for (int column = 0; column < 3; ++column)
    {
        const int left = column * 26;
        label(f, {FeuilleCorrection, "Heading", column}, {0, left, 1, 25},
              "  Az    Az corr El corr", nullptr, 1, 15);
        for (int row = 0; row < 12; ++row)
        {
            // Counts down each column before going to the next: column 2, row 3 gives 27,
            // captioned [270]. The same number identifies the azimuth box, the elevation box and
            // the mark, so render can find them by group.
            const int i = column * 12 + row;
            const std::string azimuth = "[" + std::to_string(10 * i) + "]";
            label(f, {FeuilleCorrection, "Caption", i}, {row + 1, left, 1, 6}, azimuth.c_str(),
                  nullptr, 7, 0, Align::Right);
            // 7 wide, so 5 characters can be seen, enough for a value such as -4.99.
            textBox(f, azimuthCorrection(i), {row + 1, left + 7, 1, 7}, nullptr);
            textBox(f, elevationCorrection(i), {row + 1, left + 15, 1, 7}, nullptr);
            // One mark serves both values of the row, so it does not tell which of the two is
            // meant.
            label(f, correctionMark(i), {row + 1, left + 23, 1, 1}, "\x11", nullptr, 7, 12)
                .setVisible(false);
        }
    }
    label(f, {FeuilleCorrection, "Meaning", 0}, {14, 1, 1, 76},
          "Degrees added to the antenna reading at each 10\xB0 of azimuth, -5 to 5 each.", nullptr,
          7, 1);
    label(f, CorrectionFileLine, {15, 1, 1, 76}, "", nullptr, 7, 0);
    // Rows 17 to 20, the last of the interior; the table and the two lines above it leave no more.
    label(f, CorrectionStatus, {17, 1, 4, 76}, "", nullptr, 7, 0);
}

} // namespace

// The reference stays valid for the whole run, since the table is static and keeps its size. A
// number outside 0 to fieldCount - 1 throws instead of reading past the end.
const FieldInfo& fieldInfo(int i)
{
    if (i < 0 || i >= fieldCount)
        throw std::out_of_range("no setup field " + std::to_string(i));
    return fieldTable()[static_cast<std::size_t>(i)];
}

void defineForms(ui::Forms& forms)
{
    forms.setScreenColour(16, 5);
    forms.setScreenColour(9, 15);
    forms.setScreenColour(1, 7);
    defineMainWindow(forms);
    defineChooser(forms);
    // The Station and Antenna pages fill the field table through addRow. The correction page does
    // not use it, as its boxes are numbered separately.
    defineStationPage(forms);
    defineAntennaPage(forms);
    defineCorrectionPage(forms);
}

} // namespace setuptool
