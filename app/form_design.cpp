#include "app/form_design.h"

namespace app
{

using ui::Align;
using ui::ControlKind;
using ui::Shortcut;

const char* displayWindowName(int number)
{
    static const char* const names[] = {"",
                                        "FenetreUTC",
                                        "FenetreSource",
                                        "FenetreAntenne",
                                        "FenetreTrafic",
                                        "FenetreCommune",
                                        "FenetreSignal"};
    return number >= 1 && number <= 6 ? names[number] : "";
}

namespace
{

struct LabelDesign
{
    const char* name;
    int index;
    const char* container; // frame name, or null for the window
    int containerIndex;
    ui::Geometry g;
    int back, text;
    Align align;
    const char* caption;
    bool visible;
};

ui::Control& label(ui::Form& f, const LabelDesign& d)
{
    ui::Control* frame = d.container ? &f.control(d.container, d.containerIndex) : nullptr;
    ui::Control& c = f.add(ControlKind::Label, d.name, d.index, d.g, frame);
    c.setBackColour(d.back);
    c.setTextColour(d.text);
    c.setAlign(d.align);
    c.setCaption(d.caption);
    c.setVisible(d.visible);
    return c;
}

ui::Control& frame(ui::Form& f, const char* name, int index, ui::Geometry g, int back, int text,
                   const char* caption)
{
    ui::Control& c = f.add(ControlKind::Frame, name, index, g);
    c.setBackColour(back);
    c.setTextColour(text);
    c.setCaption(caption);
    return c;
}

ui::Control& button(ui::Form& f, const char* name, ui::Geometry g, const char* caption,
                    bool enabled)
{
    ui::Control& c = f.add(ControlKind::Button, name, -1, g);
    c.setBackColour(7);
    c.setTextColour(0);
    c.setCaption(caption);
    c.setEnabled(enabled);
    return c;
}

ui::Form& displayWindow(ui::Forms& forms, const char* name, const char* caption, ui::Geometry g)
{
    ui::Form& f = forms.addForm(name, g);
    f.setCaption(caption);
    f.setBackColour(7);
    f.setTextColour(0);
    f.closeBox = true;
    f.minimiseButton = true;
    f.maximiseButton = false;
    f.setVisible(false);
    return f;
}

void defineMainWindow(ui::Forms& forms)
{
    ui::Form& f = forms.addForm("Form2", {4, 25, 25, 78});
    f.setWindowState(ui::WindowState::Maximised);
    f.setCaption(" ");
    f.setBackColour(11);
    f.setTextColour(0);
    f.framed = false;
    f.closeBox = false;
    f.minimiseButton = false;
    f.maximiseButton = false;
    f.setVisible(true);

    ui::MenuTitle& file = forms.addTitle("MenuFichierP", "&File");
    file.addItem("MenuFichier", 1, "New", "Ctrl+N", Shortcut::ctrl('N'));
    file.addItem("MenuFichier", 2, "Parking", "Ctrl+P", Shortcut::ctrl('P'));
    file.addItem("MenuFichier", 3, "Quit", "Ctrl+Q", Shortcut::ctrl('Q'));

    ui::MenuTitle& sources = forms.addTitle("MenuSourceP", "&Sources");
    sources.addItem("MenuSource", 0, "Moon", "Ctrl+M", Shortcut::ctrl('M'));
    sources.addItem("MenuSource", 1, "Sun", "Ctrl+S", Shortcut::ctrl('S'));
    sources.addItem("MenuSource", 2, "Cassiopeia-A", "Ctrl+C", Shortcut::ctrl('C'));
    sources.addItem("MenuSource", 3, "Sagittarius-A");
    sources.addItem("MenuSource", 4, "Cygnus-A");
    sources.addItem("MenuSource", 5, "Omega17");
    sources.addItem("MenuSource", 6, "Taurus-A");
    sources.addItem("MenuSource", 7, "Pictor-A");
    sources.addItem("MenuSource", 8, "Cold Sky");

    ui::MenuTitle& traffic = forms.addTitle("MenuTraficP", "&Traffic");
    traffic.addItem("MenuPeriode", 0, "1 Period");
    traffic.addItem("MenuPeriode", 1, "2 P\xE9riod");
    traffic.addItem("MenuDuree", 0, "1 mn");
    traffic.addItem("MenuDuree", 1, "2 mn");
    traffic.addItem("MenuDuree", 2, "2,5 mn");

    ui::MenuTitle& control = forms.addTitle("MenuControlP", "&Control");
    control.addItem("MenuControl", 1, "Az/El Position", "F1", Shortcut::fn(1));
    control.addItem("MenuControl", 2, "AutoTrack", "F3", Shortcut::fn(3));
    control.addItem("MenuControl", 3, "Normal Level", "F5", Shortcut::fn(5));
    control.addItem("MenuControl", 4, "Reset Level", "F8", Shortcut::fn(8));

    ui::MenuTitle& windows = forms.addTitle("MenuFenetreP", "&Windows");
    windows.addItem("MenuFenetre", 1, "U.T.C");
    windows.addItem("MenuFenetre", 2, "Source");
    windows.addItem("MenuFenetre", 3, "Antenna");
    windows.addItem("MenuFenetre", 4, "Traffic");
    windows.addItem("MenuFenetre", 5, "Station<=>DX");
    windows.addItem("MenuFenetre", 6, "Level Measurment");
    windows.addItem("MenuFenetre", 7, "Save (Track.ini)");

    ui::MenuTitle& parameters = forms.addTitle("MenuParametreP", "&Parameters");
    parameters.addItem("MenuParametre", 1, "General setup");
    parameters.addItem("MenuParametre", 2, "Tracking setup");

    ui::MenuTitle& about = forms.addTitle("MenuAboutP", "&About ...");
    about.addItem("MenuAbout", 1, "Velorin V4.2 Eng");
    about.addItem("MenuAbout", 2, "     For DOS");
    about.addItem("MenuAbout", 3, "Tracking / VelorinSetup");
    about.addItem("MenuAbout", 4, "");
    about.addItem("MenuAbout", 5, "Moonbounce station control");
}

void defineUtcWindow(ui::Forms& forms)
{
    ui::Form& f = displayWindow(forms, "FenetreUTC", " UTC ", {3, 16, 4, 18});
    label(f, {"AffUTCDate", -1, nullptr, 0, {0, 1, 1, 14}, 11, 0, Align::Centre, "", true});
    label(f, {"AffUTCTime", -1, nullptr, 0, {1, 1, 1, 14}, 11, 0, Align::Centre, "", true});
}

void definePairOfBoxes(ui::Form& f, const char* left, const char* right)
{
    frame(f, "Z1", 0, {0, 0, 3, 13}, 11, 0, left);
    frame(f, "Z1", 1, {0, 14, 3, 13}, 11, 0, right);
}

void defineSourceWindow(ui::Forms& forms)
{
    ui::Form& f = displayWindow(forms, "FenetreSource", " Source ", {6, 24, 6, 29});
    definePairOfBoxes(f, "Azimuth", "Elevation");
    label(f, {"AffSourceAzimut", -1, "Z1", 0, {0, 2, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {"AffSourceElevation", -1, "Z1", 1, {0, 2, 1, 6}, 15, 0, Align::Right, "", true});
    label(
        f,
        {"SourcEtiq", -1, nullptr, 0, {3, 6, 1, 15}, 12, 0, Align::Centre, "Below horizon", false});
}

void defineAntennaWindow(ui::Forms& forms)
{
    ui::Form& f = displayWindow(forms, "FenetreAntenne", " Antenna ", {3, 16, 6, 29});
    definePairOfBoxes(f, "Azimuth", "Elevation");
    label(f, {"AffAntenneAzimut", -1, "Z1", 0, {0, 2, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {"AffAntenneElevation", -1, "Z1", 1, {0, 2, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {"AntenEtiq", 0, nullptr, 0, {3, 8, 1, 11}, 10, 0, Align::Centre, " TRACKING", false});
    label(f, {"AntenEtiq", 1, nullptr, 0, {3, 8, 1, 11}, 12, 0, Align::Centre, " End Stop", false});
    label(f, {"AntenEtiq", 2, nullptr, 0, {3, 8, 1, 11}, 12, 0, Align::Centre, "Parking", false});
    label(f, {"DirAzim", -1, nullptr, 0, {3, 3, 1, 1}, 7, 0, Align::Left, "", true});
    label(f, {"DirElev", -1, nullptr, 0, {3, 23, 1, 1}, 7, 0, Align::Left, "", true});
}

void defineSignalWindow(ui::Forms& forms)
{
    ui::Form& f = displayWindow(forms, "FenetreSignal", " Signal Level ", {3, 16, 6, 29});
    definePairOfBoxes(f, "Average", "Peak");
    label(f, {"AffLevelAverage", -1, "Z1", 0, {0, 2, 1, 6}, 15, 0, Align::Right, " ", true});
    label(f, {"AffLevelPeak", -1, "Z1", 1, {0, 2, 1, 6}, 15, 0, Align::Right, " ", true});
    label(f, {"EtiqOffset", -1, nullptr, 0, {3, 5, 1, 9}, 11, 0, Align::Right, "Offset :", true});
    label(f, {"AffOffset", -1, nullptr, 0, {3, 14, 1, 5}, 15, 0, Align::Right, "0,0", true});
}

void defineTrafficWindow(ui::Forms& forms)
{
    ui::Form& f = displayWindow(forms, "FenetreTrafic", " Traffic ", {3, 16, 6, 21});
    label(f, {"EtiqLoss", -1, nullptr, 0, {0, 0, 1, 13}, 11, 0, Align::Right, "Ex Loss  dB", true});
    label(f, {"AffExtraLoss", -1, nullptr, 0, {0, 13, 1, 6}, 15, 0, Align::Right, "", true});
    label(f,
          {"EtiqFreq", -1, nullptr, 0, {1, 0, 1, 13}, 11, 0, Align::Left, "Frequency MHz", true});
    label(f, {"AffFrequence", -1, nullptr, 0, {1, 13, 1, 6}, 15, 0, Align::Right, "", true});
    label(f,
          {"EtiqDoppler", -1, nullptr, 0, {2, 0, 1, 11}, 11, 0, Align::Right, "Doppler Hz", true});
    label(f, {"AffFreqDoppler", -1, nullptr, 0, {2, 11, 1, 8}, 15, 0, Align::Right, "", true});
    label(f, {"AffPeriode", -1, nullptr, 0, {3, 5, 1, 9}, 12, 0, Align::Centre, "", true});
}

void defineCommonWindow(ui::Forms& forms)
{
    ui::Form& f = displayWindow(forms, "FenetreCommune", "Common Window", {3, 21, 7, 29});
    label(f, {"EtiqCommune", 1, nullptr, 0, {0, 12, 1, 7}, 11, 0, Align::Right, "Elev", true});
    label(f, {"AffElevDX", -1, nullptr, 0, {0, 19, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {"AffDXCC", -1, nullptr, 0, {1, 3, 1, 6}, 11, 0, Align::Centre, "", true});
    label(f, {"EtiqCommune", 0, nullptr, 0, {1, 12, 1, 7}, 11, 0, Align::Right, "Azim", true});
    label(f, {"AffAzimDX", -1, nullptr, 0, {1, 19, 1, 6}, 15, 0, Align::Right, "", true});
    ui::Control& dxcc = button(f, "BoutonFenetreCommune", {2, 1, 3, 10}, "DXCC ", true);
    dxcc.setTabStop(false);
    label(f, {"EtiqCommune", 2, nullptr, 0, {2, 12, 1, 7}, 11, 0, Align::Left, "Doppler", true});
    label(f, {"AffDopplerDX", -1, nullptr, 0, {2, 19, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {"EtiqCommune", 3, nullptr, 0, {3, 12, 1, 7}, 11, 0, Align::Right, "Polar", true});
    label(f, {"AffPolarDX", -1, nullptr, 0, {3, 19, 1, 6}, 15, 0, Align::Right, "", true});
    label(f, {"EtiqCommune", 4, nullptr, 0, {4, 12, 1, 7}, 11, 0, Align::Right, "Dist", true});
    label(f, {"AffDistance", -1, nullptr, 0, {4, 19, 1, 6}, 15, 0, Align::Right, "", true});
}

void defineChooser(ui::Forms& forms)
{
    ui::Form& f = forms.addForm("FeuilleChoixFichier", {0, 0, 16, 35});
    f.setCaption(" Setup Filename ");
    f.setBackColour(7);
    f.setTextColour(0);
    f.closeBox = false;
    f.minimiseButton = true;
    f.maximiseButton = false;
    f.setVisible(false);
    label(f, {"EtiqInterface",
              0,
              nullptr,
              0,
              {1, 2, 1, 29},
              15,
              12,
              Align::Centre,
              "Plug on the interface now !",
              true});
    label(f, {"EtiqInterface",
              1,
              nullptr,
              0,
              {2, 4, 2, 25},
              7,
              0,
              Align::Left,
              "If com=0, Tracking run without the interface",
              true});
    ui::Control& list = f.add(ControlKind::FileList, "ListeFichier", -1, {5, 1, 7, 16});
    list.setBackColour(15);
    list.setTextColour(0);
    list.setPattern("*.DAT");
    button(f, "BoutonHome", {4, 19, 3, 13}, "Home.dat ", false);
    button(f, "BoutonOK", {7, 19, 3, 13}, "O.K  ", false);
    button(f, "BoutonAnnuler", {10, 19, 3, 13}, "Cancel ", true);
}

void defineBanner(ui::Forms& forms)
{
    ui::Form& f = forms.addForm("Logo", {0, 0, 11, 42});
    f.setCaption("Velorin - Tracking");
    f.setBackColour(14);
    f.setTextColour(9);
    f.closeBox = false;
    f.minimiseButton = false;
    f.maximiseButton = false;
    f.setVisible(false);
    label(f, {"Etiquette",
              0,
              nullptr,
              0,
              {1, 4, 3, 32},
              7,
              0,
              Align::Centre,
              "Velorin V 4.2 Eng for DOS",
              true})
        .setBoxed(true);
    frame(f, "Cadre1", -1, {5, 5, 3, 30}, 7, 0, "");
    label(
        f,
        {"Etiquette", 1, "Cadre1", -1, {0, 0, 1, 20}, 7, 0, Align::Centre, "Moonbounce EME", true});
    label(f, {"Etiquette", 2, "Cadre1", -1, {0, 20, 1, 2}, 9, 0, Align::Left, "", true});
    label(f, {"Etiquette", 3, "Cadre1", -1, {0, 22, 1, 2}, 15, 0, Align::Left, "", true});
    label(f, {"Etiquette", 4, "Cadre1", -1, {0, 24, 1, 2}, 12, 0, Align::Left, "", true});
}

} // namespace

void defineForms(ui::Forms& forms)
{
    defineMainWindow(forms);
    defineUtcWindow(forms);
    defineSourceWindow(forms);
    defineAntennaWindow(forms);
    defineTrafficWindow(forms);
    defineCommonWindow(forms);
    defineSignalWindow(forms);
    defineChooser(forms);
    defineBanner(forms);
}

} // namespace app
