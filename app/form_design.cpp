// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form_design.h"

#include "app/form_ids.h"
#include "app/menu_table.h"
#include "base/program_info.h"

namespace app
{

using ui::Align;
using ui::ControlKind;
using ui::Shortcut;

namespace
{

// Builds the forms model in its starting state: the windows, their controls and the menu bar.
// defineForms runs one builder per form; each adds its form, then fills it through label, frame
// and button, which create a control and set its look. Labels are described by this aggregate,
// filled by position, so a change in field order must be carried into every initialiser. A form
// must exist before its controls, a frame before the labels inside it, and a menu title before its
// items.
struct LabelDesign
{
    ui::ControlId id;
    // Points at an id constant rather than at a control, so the entry can be written before any
    // lookup; label resolves it when it runs.
    const ui::ControlId* container; // the frame holding it, or null for the window
    // Top, left, height, width, counted from the container. The azimuth and elevation values of
    // one window can therefore share {0, 2, 1, 6}: each lies in its own frame.
    ui::Geometry g;
    // Background first, then text. Both are plain ints, so swapping them compiles without
    // complaint.
    int back, text;
    Align align;
    const char* caption;
    bool visible;
};

// Returns the new control so that a caller can set what LabelDesign has no field for, as the
// banner does with setBoxed.
ui::Control& label(ui::Form& f, const LabelDesign& d)
{
    // The frame is looked up in the same form, so it must have been added to f before this call.
    ui::Control* frame = d.container ? &f.control(*d.container) : nullptr;
    ui::Control& c = f.add(ControlKind::Label, d.id, d.g, frame);
    c.setBackColour(d.back);
    c.setTextColour(d.text);
    c.setAlign(d.align);
    c.setCaption(d.caption);
    c.setVisible(d.visible);
    return c;
}

// Adds the box without a parent, so its geometry counts from the window. Labels get into it by
// naming its id as their container.
ui::Control& frame(ui::Form& f, const ui::ControlId& id, ui::Geometry g, int back, int text,
                   const char* caption)
{
    ui::Control& c = f.add(ControlKind::Frame, id, g);
    c.setBackColour(back);
    c.setTextColour(text);
    c.setCaption(caption);
    return c;
}

// Colours are the same for all buttons here; only the enabled state differs at the start, and the
// returned reference allows further settings.
ui::Control& button(ui::Form& f, const ui::ControlId& id, ui::Geometry g, const char* caption,
                    bool enabled)
{
    ui::Control& c = f.add(ControlKind::Button, id, g);
    c.setBackColour(7);
    c.setTextColour(0);
    c.setCaption(caption);
    c.setEnabled(enabled);
    return c;
}

// Common look of the seven display windows. The position in g is only the design's:
// loadLayoutAtStart and loadLayout later move the windows through setTop and setLeft.
ui::Form& addDisplayWindow(ui::Forms& forms, ui::FormId id, const char* caption, ui::Geometry g)
{
    ui::Form& f = forms.addForm(id, g);
    f.setCaption(caption);
    f.setBackColour(7);
    f.setTextColour(0);
    f.closeBox = true;
    f.minimiseButton = true;
    f.maximiseButton = false;
    // Starts hidden, so that its controls can be added and its place set before it is shown.
    f.setVisible(false);
    return f;
}

void defineMainWindow(ui::Forms& forms)
{
    ui::Form& f = forms.addForm(Form2, {4, 25, 25, 78});
    // Maximised from the start, so the geometry given to addForm is not the size first shown.
    f.setWindowState(ui::WindowState::Maximised);
    f.setCaption(" ");
    f.setBackColour(11);
    f.setTextColour(0);
    f.framed = false;
    f.closeBox = false;
    f.minimiseButton = false;
    f.maximiseButton = false;
    // Of the forms defined here, this is the only one that starts visible.
    f.setVisible(true);

    // The menu bar, from the one menu table.
    for (const MenuTitleEntry& t : menuBar)
        forms.addTitle(t.title, t.caption);
    // Runs after the titles are added, since each item is attached through a lookup of its title.
    // Entries marked withVersion get the program version appended to their text.
    for (const MenuEntry& e : menuTable())
        forms.title(e.title).addItem(
            e.item, e.withVersion ? std::string(e.text) + base::projectVersion() : e.text,
            e.shortcutText, e.shortcut);
    // The items that carry a check mark: the modes of Sources, Traffic, AutoTrack and the
    // levels, and the seven windows.
    for (const MenuEntry& e : menuTable())
    {
        // Held as a std::string so that the comparisons below go by characters.
        const std::string array = e.item.array;
        const int i = e.item.index;
        // Needs the items to exist already, hence the second pass over the table. Every item is
        // assigned, true or false. In MenuControl, indexes 2 to 4 qualify and 1 does not; in
        // MenuFenetre, 1 to 8 qualify except 7, which is Save, a command and not a window.
        forms.item(e.item).checkable = array == "MenuSource" || array == "MenuPeriode" ||
                                       array == "MenuDuree" ||
                                       (array == "MenuControl" && i >= 2 && i <= 4) ||
                                       (array == "MenuFenetre" && i != MenuFenetre::Save.index &&
                                        i >= 1 && i <= MenuFenetre::Sked.index);
    }
}

void defineUtcWindow(ui::Forms& forms)
{
    ui::Form& f = addDisplayWindow(forms, FenetreUTC, " UTC ", {3, 16, 4, 18});
    label(f, {AffUTCDate, nullptr, {0, 1, 1, 14}, 11, 0, Align::Centre, "", true});
    label(f, {AffUTCTime, nullptr, {1, 1, 1, 14}, 11, 0, Align::Centre, "", true});
}

// Two boxes of 13 columns with one between them: 0 to 12 and 14 to 26. That fills the 27 columns
// inside a window 29 wide, and leaves row 3 free below the boxes.
void definePairOfBoxes(ui::Form& f, const ui::ControlId& leftBox, const char* left,
                       const ui::ControlId& rightBox, const char* right)
{
    frame(f, leftBox, {0, 0, 3, 13}, 11, 0, left);
    frame(f, rightBox, {0, 14, 3, 13}, 11, 0, right);
}

void defineSourceWindow(ui::Forms& forms)
{
    ui::Form& f = addDisplayWindow(forms, FenetreSource, " Source ", {6, 24, 6, 29});
    // Comes before the value labels, which name these two frames as containers.
    definePairOfBoxes(f, SourceZ1::Azimuth, "Azimuth", SourceZ1::Elevation, "Elevation");
    label(f, {AffSourceAzimut, &SourceZ1::Azimuth, {0, 2, 1, 6}, 15, 0, Align::Right, "", true});
    label(f,
          {AffSourceElevation, &SourceZ1::Elevation, {0, 2, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {SourcEtiq, nullptr, {3, 6, 1, 15}, 12, 0, Align::Centre, "Below horizon", false});
    // Covers columns 0 to 26 of row 3, and so also the cells of SourcEtiq at 6 to 20. Both start
    // hidden; shown together they would overlap.
    label(f, {AffRig, nullptr, {3, 0, 1, 27}, 7, 0, Align::Centre, "", false});
}

void defineAntennaWindow(ui::Forms& forms)
{
    ui::Form& f = addDisplayWindow(forms, FenetreAntenne, " Antenna ", {3, 16, 6, 29});
    definePairOfBoxes(f, AntenneZ1::Azimuth, "Azimuth", AntenneZ1::Elevation, "Elevation");
    label(f, {AffAntenneAzimut, &AntenneZ1::Azimuth, {0, 2, 1, 6}, 15, 0, Align::Right, "", true});
    label(
        f,
        {AffAntenneElevation, &AntenneZ1::Elevation, {0, 2, 1, 6}, 15, 0, Align::Right, "", true});
    // The three AntenEtiq labels occupy the same cells, row 3, columns 8 to 18, and start hidden.
    // They are alternatives: whoever shows one has to hide the others.
    label(f,
          {AntenEtiq::Tracking, nullptr, {3, 8, 1, 11}, 10, 0, Align::Centre, " TRACKING", false});
    label(f,
          {AntenEtiq::EndStop, nullptr, {3, 8, 1, 11}, 12, 0, Align::Centre, " End Stop", false});
    label(f, {AntenEtiq::Parking, nullptr, {3, 8, 1, 11}, 12, 0, Align::Centre, "Parking", false});
    // DirAzim and DirElev are one cell each, at columns 3 and 23, clear of the status labels
    // between them. They stay visible and are empty until given a caption.
    label(f, {DirAzim, nullptr, {3, 3, 1, 1}, 7, 0, Align::Left, "", true});
    label(f, {DirElev, nullptr, {3, 23, 1, 1}, 7, 0, Align::Left, "", true});
}

void defineSignalWindow(ui::Forms& forms)
{
    ui::Form& f = addDisplayWindow(forms, FenetreSignal, " Signal Level ", {3, 16, 6, 29});
    definePairOfBoxes(f, SignalZ1::Average, "Average", SignalZ1::Peak, "Peak");
    label(f, {AffLevelAverage, &SignalZ1::Average, {0, 2, 1, 6}, 15, 0, Align::Right, " ", true});
    label(f, {AffLevelPeak, &SignalZ1::Peak, {0, 2, 1, 6}, 15, 0, Align::Right, " ", true});
    label(f, {EtiqOffset, nullptr, {3, 5, 1, 9}, 11, 0, Align::Right, "Offset :", true});
    // Starts at column 14, right where EtiqOffset ends (5 + 9). The starting text is written with
    // a decimal comma.
    label(f, {AffOffset, nullptr, {3, 14, 1, 5}, 15, 0, Align::Right, "0,0", true});
}

void defineTrafficWindow(ui::Forms& forms)
{
    // Inside the border 19 columns remain, and each label and value pair adds up to that: 13 + 6
    // in the first two rows, 11 + 8 for Doppler, whose value is two columns wider.
    ui::Form& f = addDisplayWindow(forms, FenetreTrafic, " Traffic ", {3, 16, 6, 21});
    label(f, {EtiqLoss, nullptr, {0, 0, 1, 13}, 11, 0, Align::Right, "Ex Loss  dB", true});
    label(f, {AffExtraLoss, nullptr, {0, 13, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {EtiqFreq, nullptr, {1, 0, 1, 13}, 11, 0, Align::Left, "Frequency MHz", true});
    label(f, {AffFrequence, nullptr, {1, 13, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {EtiqDoppler, nullptr, {2, 0, 1, 11}, 11, 0, Align::Right, "Doppler Hz", true});
    label(f, {AffFreqDoppler, nullptr, {2, 11, 1, 8}, 15, 0, Align::Right, "", true});
    label(f, {AffPeriode, nullptr, {3, 5, 1, 9}, 12, 0, Align::Centre, "", true});
}

void defineCommonWindow(ui::Forms& forms)
{
    ui::Form& f = addDisplayWindow(forms, FenetreCommune, "Common Window", {3, 21, 7, 29});
    // Rows follow the screen, not the index: Elev is index 1 on row 0, Azim index 0 on row 1. Code
    // must address them by id.
    label(f, {EtiqCommune::Elev, nullptr, {0, 12, 1, 7}, 11, 0, Align::Right, "Elev", true});
    label(f, {AffElevDX, nullptr, {0, 20, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {AffDXCC, nullptr, {1, 3, 1, 6}, 11, 0, Align::Centre, "", true});
    label(f, {EtiqCommune::Azim, nullptr, {1, 12, 1, 7}, 11, 0, Align::Right, "Azim", true});
    label(f, {AffAzimDX, nullptr, {1, 20, 1, 6}, 15, 0, Align::Right, "", true});
    // Takes rows 2 to 4 and columns 1 to 10, so it stays clear of the labels that start at column
    // 12.
    ui::Control& dxcc = button(f, BoutonFenetreCommune, {2, 1, 3, 10}, "DXCC ", true);
    // Takes the button out of the Tab order; button has no parameter for it.
    dxcc.setTabStop(false);
    label(f, {EtiqCommune::Doppler, nullptr, {2, 12, 1, 7}, 11, 0, Align::Left, "Doppler", true});
    label(f, {AffDopplerDX, nullptr, {2, 20, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {EtiqCommune::Polar, nullptr, {3, 12, 1, 7}, 11, 0, Align::Right, "Polar", true});
    label(f, {AffPolarDX, nullptr, {3, 20, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {EtiqCommune::Dist, nullptr, {4, 12, 1, 7}, 11, 0, Align::Right, "Dist", true});
    label(f, {AffDistance, nullptr, {4, 20, 1, 6}, 15, 0, Align::Right, "", true});
}

void defineSkedWindow(ui::Forms& forms)
{
    // Apart from the design's windows at 80 x 25: the bottom right of the screen.
    ui::Form& f = addDisplayWindow(forms, FenetreSked, " Sked ", {17, 32, 7, 47});
    struct Row
    {
        ui::ControlId label;
        const char* caption;
        ui::ControlId value;
    };
    // Left and right entries with the same position share a screen row, so each rise stands beside
    // its set. The order therefore differs from the EtiqSked indexes.
    const Row left[] = {{EtiqSked::Declination, "Declination", AffDeclinaison},
                        {EtiqSked::Distance, "Distance km", AffDistanceLune},
                        {EtiqSked::EchoDelay, "Echo delay ms", AffEcho},
                        {EtiqSked::HomeRise, "Home rise UTC", AffLeverHome},
                        {EtiqSked::DxRise, "DX rise UTC", AffLeverDX}};
    const Row right[] = {{EtiqSked::PeriodLeft, "Period left s", AffResteP},
                         {EtiqSked::AzimuthError, "Azim error", AffErreurAzimut},
                         {EtiqSked::ElevationError, "Elev error", AffErreurElevation},
                         {EtiqSked::HomeSet, "Home set UTC", AffCoucherHome},
                         {EtiqSked::DxSet, "DX set UTC", AffCoucherDX}};
    // The bound must match the length of both arrays. Columns run 0 to 13, 15 to 21, 23 to 36 and
    // 38 to 44, with one blank between them, which uses up the 45 columns inside a width of 47.
    for (int row = 0; row < 5; ++row)
    {
        const Row& l = left[row];
        const Row& r = right[row];
        label(f, {l.label, nullptr, {row, 0, 1, 14}, 11, 0, Align::Right, l.caption, true});
        label(f, {l.value, nullptr, {row, 15, 1, 7}, 15, 0, Align::Right, "", true});
        label(f, {r.label, nullptr, {row, 23, 1, 14}, 11, 0, Align::Right, r.caption, true});
        label(f, {r.value, nullptr, {row, 38, 1, 7}, 15, 0, Align::Right, "", true});
    }
}

void defineChooser(ui::Forms& forms)
{
    // Set up by hand and not through addDisplayWindow, because this form has no close box.
    ui::Form& f = forms.addForm(FeuilleChoixFichier, {0, 0, 16, 35});
    f.setCaption(" Setup Filename ");
    f.setBackColour(7);
    f.setTextColour(0);
    f.closeBox = false;
    f.minimiseButton = true;
    f.maximiseButton = false;
    f.setVisible(false);
    label(f, {EtiqInterface::PlugOn,
              nullptr,
              {1, 2, 1, 29},
              15,
              12,
              Align::Centre,
              "Plug on the interface now !",
              true});
    // Two rows high, since the 44 characters of the caption do not fit in 25 columns.
    label(f, {EtiqInterface::NoInterface,
              nullptr,
              {2, 4, 2, 25},
              7,
              0,
              Align::Left,
              "If com=0, Tracking run without the interface",
              true});
    ui::Control& list = f.add(ControlKind::FileList, ListeFichier, {5, 1, 7, 16});
    list.setBackColour(15);
    list.setTextColour(0);
    list.setPattern("*.DAT");
    // The buttons stack without gaps from rows 4, 7 and 10, each 3 high, to the right of the list,
    // which ends at column 16. Home and OK start disabled; only Cancel can be used until they are
    // enabled.
    button(f, BoutonHome, {4, 19, 3, 13}, "Home.dat ", false);
    button(f, BoutonOK, {7, 19, 3, 13}, "O.K  ", false);
    button(f, BoutonAnnuler, {10, 19, 3, 13}, "Cancel ", true);
}

void defineBanner(ui::Forms& forms)
{
    ui::Form& f = forms.addForm(Logo, {0, 0, 11, 42});
    f.setCaption("Velorin - Tracking");
    f.setBackColour(14);
    f.setTextColour(9);
    f.closeBox = false;
    f.minimiseButton = false;
    f.maximiseButton = false;
    f.setVisible(false);
    label(f, {Etiquette::Version,
              nullptr,
              {1, 4, 3, 32},
              7,
              0,
              Align::Centre,
              "Velorin V 4.2 Eng for DOS",
              true})
        .setBoxed(true);
    // Must precede the labels below, which lie inside it.
    frame(f, Cadre1, {5, 5, 3, 30}, 7, 0, "");
    label(f, {Etiquette::Moonbounce,
              &Cadre1,
              {0, 0, 1, 20},
              7,
              0,
              Align::Centre,
              "Moonbounce EME",
              true});
    // With no caption, only the background colour shows, so each label appears as a two-column
    // block. They follow the text directly, at columns 20, 22 and 24.
    label(f, {Etiquette::Blue, &Cadre1, {0, 20, 1, 2}, 9, 0, Align::Left, "", true});
    label(f, {Etiquette::White, &Cadre1, {0, 22, 1, 2}, 15, 0, Align::Left, "", true});
    label(f, {Etiquette::Red, &Cadre1, {0, 24, 1, 2}, 12, 0, Align::Left, "", true});
}

} // namespace

// No builder looks up a form made by another, so each can be changed on its own. A new form needs
// its id in form_ids.h and a call here.
void defineForms(ui::Forms& forms)
{
    defineMainWindow(forms);
    defineUtcWindow(forms);
    defineSourceWindow(forms);
    defineAntennaWindow(forms);
    defineTrafficWindow(forms);
    defineCommonWindow(forms);
    defineSignalWindow(forms);
    defineSkedWindow(forms);
    defineChooser(forms);
    defineBanner(forms);
}

} // namespace app
