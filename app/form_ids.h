// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every form, control, menu title and menu item of the program, declared once under the
// design's name. form_design.cpp builds the model from these and the program addresses it
// through them, so a misspelt name does not compile. An index computed at run time (the
// `at` functions) is checked at the lookup, which throws ui::UnknownName with the name.
#include "ui/forms.h"

#include <string>

namespace app
{

// ---- Forms ----
constexpr ui::FormId Form2{"Form2"}; // the main window
constexpr ui::FormId FenetreUTC{"FenetreUTC"};
constexpr ui::FormId FenetreSource{"FenetreSource"};
constexpr ui::FormId FenetreAntenne{"FenetreAntenne"};
constexpr ui::FormId FenetreTrafic{"FenetreTrafic"};
constexpr ui::FormId FenetreCommune{"FenetreCommune"};
constexpr ui::FormId FenetreSignal{"FenetreSignal"};
constexpr ui::FormId FenetreSked{"FenetreSked"}; // what the operator checks during a sked
constexpr ui::FormId FeuilleChoixFichier{"FeuilleChoixFichier"}; // the setup file chooser
constexpr ui::FormId Logo{"Logo"};                               // the start-up banner

// The display windows in the order of their Windows menu items 1 ... 7.
constexpr ui::FormId displayWindows[] = {FenetreUTC,    FenetreSource,  FenetreAntenne,
                                         FenetreTrafic, FenetreCommune, FenetreSignal,
                                         FenetreSked};
constexpr int displayWindowCount = 7;
// Display window `number` (1 ... 7); any other number is ui::UnknownName.
constexpr ui::FormId displayWindow(int number)
{
    if (number < 1 || number > displayWindowCount)
        throw ui::UnknownName("no display window " + std::to_string(number));
    return displayWindows[number - 1];
}

// ---- FenetreUTC ----
constexpr ui::ControlId AffUTCDate{FenetreUTC, "AffUTCDate"};
constexpr ui::ControlId AffUTCTime{FenetreUTC, "AffUTCTime"};

// ---- FenetreSource ----
namespace SourceZ1
{
constexpr ui::ControlId Azimuth{FenetreSource, "Z1", 0};
constexpr ui::ControlId Elevation{FenetreSource, "Z1", 1};
} // namespace SourceZ1
constexpr ui::ControlId AffSourceAzimut{FenetreSource, "AffSourceAzimut"};
constexpr ui::ControlId AffSourceElevation{FenetreSource, "AffSourceElevation"};
constexpr ui::ControlId SourcEtiq{FenetreSource, "SourcEtiq"}; // "Below horizon"
// The rig's Doppler correction or trouble (--rigctld), on the free line below the boxes.
constexpr ui::ControlId AffRig{FenetreSource, "AffRig"};

// ---- FenetreAntenne ----
namespace AntenneZ1
{
constexpr ui::ControlId Azimuth{FenetreAntenne, "Z1", 0};
constexpr ui::ControlId Elevation{FenetreAntenne, "Z1", 1};
} // namespace AntenneZ1
constexpr ui::ControlId AffAntenneAzimut{FenetreAntenne, "AffAntenneAzimut"};
constexpr ui::ControlId AffAntenneElevation{FenetreAntenne, "AffAntenneElevation"};
namespace AntenEtiq
{
constexpr ui::ControlId Tracking{FenetreAntenne, "AntenEtiq", 0};
constexpr ui::ControlId EndStop{FenetreAntenne, "AntenEtiq", 1};
constexpr ui::ControlId Parking{FenetreAntenne, "AntenEtiq", 2};
} // namespace AntenEtiq
constexpr ui::ControlId DirAzim{FenetreAntenne, "DirAzim"};
constexpr ui::ControlId DirElev{FenetreAntenne, "DirElev"};

// ---- FenetreSignal ----
namespace SignalZ1
{
constexpr ui::ControlId Average{FenetreSignal, "Z1", 0};
constexpr ui::ControlId Peak{FenetreSignal, "Z1", 1};
} // namespace SignalZ1
constexpr ui::ControlId AffLevelAverage{FenetreSignal, "AffLevelAverage"};
constexpr ui::ControlId AffLevelPeak{FenetreSignal, "AffLevelPeak"};
constexpr ui::ControlId EtiqOffset{FenetreSignal, "EtiqOffset"};
constexpr ui::ControlId AffOffset{FenetreSignal, "AffOffset"};

// ---- FenetreTrafic ----
constexpr ui::ControlId EtiqLoss{FenetreTrafic, "EtiqLoss"};
constexpr ui::ControlId AffExtraLoss{FenetreTrafic, "AffExtraLoss"};
constexpr ui::ControlId EtiqFreq{FenetreTrafic, "EtiqFreq"};
constexpr ui::ControlId AffFrequence{FenetreTrafic, "AffFrequence"};
constexpr ui::ControlId EtiqDoppler{FenetreTrafic, "EtiqDoppler"};
constexpr ui::ControlId AffFreqDoppler{FenetreTrafic, "AffFreqDoppler"};
constexpr ui::ControlId AffPeriode{FenetreTrafic, "AffPeriode"}; // the traffic indicator

// ---- FenetreCommune ----
namespace EtiqCommune
{
constexpr ui::ControlId Azim{FenetreCommune, "EtiqCommune", 0};
constexpr ui::ControlId Elev{FenetreCommune, "EtiqCommune", 1};
constexpr ui::ControlId Doppler{FenetreCommune, "EtiqCommune", 2};
constexpr ui::ControlId Polar{FenetreCommune, "EtiqCommune", 3};
constexpr ui::ControlId Dist{FenetreCommune, "EtiqCommune", 4};
} // namespace EtiqCommune
constexpr ui::ControlId AffAzimDX{FenetreCommune, "AffAzimDX"};
constexpr ui::ControlId AffElevDX{FenetreCommune, "AffElevDX"};
constexpr ui::ControlId AffDopplerDX{FenetreCommune, "AffDopplerDX"};
constexpr ui::ControlId AffPolarDX{FenetreCommune, "AffPolarDX"};
constexpr ui::ControlId AffDistance{FenetreCommune, "AffDistance"};
constexpr ui::ControlId AffDXCC{FenetreCommune, "AffDXCC"};
constexpr ui::ControlId BoutonFenetreCommune{FenetreCommune, "BoutonFenetreCommune"};

// ---- FenetreSked ----
// Labels and values in two columns: the Moon's declination, distance and echo delay, the
// seconds left in the period, the pointing error, the next rise and set at home and at the DX
// station.
namespace EtiqSked
{
constexpr ui::ControlId Declination{FenetreSked, "EtiqSked", 0};
constexpr ui::ControlId Distance{FenetreSked, "EtiqSked", 1};
constexpr ui::ControlId EchoDelay{FenetreSked, "EtiqSked", 2};
constexpr ui::ControlId PeriodLeft{FenetreSked, "EtiqSked", 3};
constexpr ui::ControlId AzimuthError{FenetreSked, "EtiqSked", 4};
constexpr ui::ControlId ElevationError{FenetreSked, "EtiqSked", 5};
constexpr ui::ControlId HomeRise{FenetreSked, "EtiqSked", 6};
constexpr ui::ControlId HomeSet{FenetreSked, "EtiqSked", 7};
constexpr ui::ControlId DxRise{FenetreSked, "EtiqSked", 8};
constexpr ui::ControlId DxSet{FenetreSked, "EtiqSked", 9};
} // namespace EtiqSked
constexpr ui::ControlId AffDeclinaison{FenetreSked, "AffDeclinaison"};
constexpr ui::ControlId AffDistanceLune{FenetreSked, "AffDistanceLune"};
constexpr ui::ControlId AffEcho{FenetreSked, "AffEcho"};
constexpr ui::ControlId AffResteP{FenetreSked, "AffResteP"};
constexpr ui::ControlId AffErreurAzimut{FenetreSked, "AffErreurAzimut"};
constexpr ui::ControlId AffErreurElevation{FenetreSked, "AffErreurElevation"};
constexpr ui::ControlId AffLeverHome{FenetreSked, "AffLeverHome"};
constexpr ui::ControlId AffCoucherHome{FenetreSked, "AffCoucherHome"};
constexpr ui::ControlId AffLeverDX{FenetreSked, "AffLeverDX"};
constexpr ui::ControlId AffCoucherDX{FenetreSked, "AffCoucherDX"};

// ---- FeuilleChoixFichier ----
namespace EtiqInterface
{
constexpr ui::ControlId PlugOn{FeuilleChoixFichier, "EtiqInterface", 0};
constexpr ui::ControlId NoInterface{FeuilleChoixFichier, "EtiqInterface", 1};
} // namespace EtiqInterface
constexpr ui::ControlId ListeFichier{FeuilleChoixFichier, "ListeFichier"};
constexpr ui::ControlId BoutonHome{FeuilleChoixFichier, "BoutonHome"};
constexpr ui::ControlId BoutonOK{FeuilleChoixFichier, "BoutonOK"};
constexpr ui::ControlId BoutonAnnuler{FeuilleChoixFichier, "BoutonAnnuler"};

// ---- Logo ----
constexpr ui::ControlId Cadre1{Logo, "Cadre1"};
namespace Etiquette
{
constexpr ui::ControlId Version{Logo, "Etiquette", 0};
constexpr ui::ControlId Moonbounce{Logo, "Etiquette", 1};
// The three colour squares after the text.
constexpr ui::ControlId Blue{Logo, "Etiquette", 2};
constexpr ui::ControlId White{Logo, "Etiquette", 3};
constexpr ui::ControlId Red{Logo, "Etiquette", 4};
} // namespace Etiquette

// ---- Menu titles ----
constexpr ui::TitleId MenuFichierP{"MenuFichierP"};
constexpr ui::TitleId MenuSourceP{"MenuSourceP"};
constexpr ui::TitleId MenuTraficP{"MenuTraficP"};
constexpr ui::TitleId MenuControlP{"MenuControlP"};
constexpr ui::TitleId MenuFenetreP{"MenuFenetreP"};
constexpr ui::TitleId MenuParametreP{"MenuParametreP"};
constexpr ui::TitleId MenuAboutP{"MenuAboutP"};

// ---- Menu items ----
namespace MenuFichier
{
constexpr ui::ItemId New{"MenuFichier", 1};
constexpr ui::ItemId Parking{"MenuFichier", 2};
constexpr ui::ItemId Quit{"MenuFichier", 3};
} // namespace MenuFichier

// The sources, by their index in TrackingState::sourceIndex.
namespace MenuSource
{
constexpr ui::ItemId Moon{"MenuSource", 0};
constexpr ui::ItemId Sun{"MenuSource", 1};
constexpr ui::ItemId CassiopeiaA{"MenuSource", 2};
constexpr ui::ItemId SagittariusA{"MenuSource", 3};
constexpr ui::ItemId CygnusA{"MenuSource", 4};
constexpr ui::ItemId Omega17{"MenuSource", 5};
constexpr ui::ItemId TaurusA{"MenuSource", 6};
constexpr ui::ItemId PictorA{"MenuSource", 7};
constexpr ui::ItemId ColdSky{"MenuSource", 8};
constexpr int first = 0;
constexpr int last = 8;
constexpr ui::ItemId at(int index)
{
    return {"MenuSource", index};
}
} // namespace MenuSource

namespace MenuPeriode
{
constexpr ui::ItemId OnePeriod{"MenuPeriode", 0};
constexpr ui::ItemId TwoPeriods{"MenuPeriode", 1};
} // namespace MenuPeriode

namespace MenuDuree
{
constexpr ui::ItemId OneMinute{"MenuDuree", 0};
constexpr ui::ItemId TwoMinutes{"MenuDuree", 1};
constexpr ui::ItemId TwoAndAHalfMinutes{"MenuDuree", 2};
} // namespace MenuDuree

namespace MenuControl
{
constexpr ui::ItemId AzElPosition{"MenuControl", 1};
constexpr ui::ItemId AutoTrack{"MenuControl", 2};
constexpr ui::ItemId NormalLevel{"MenuControl", 3};
constexpr ui::ItemId ResetLevel{"MenuControl", 4};
} // namespace MenuControl

// Items 1 ... 7 show and hide the display windows, in the order of displayWindows.
namespace MenuFenetre
{
constexpr ui::ItemId Utc{"MenuFenetre", 1};
constexpr ui::ItemId Source{"MenuFenetre", 2};
constexpr ui::ItemId Antenna{"MenuFenetre", 3};
constexpr ui::ItemId Traffic{"MenuFenetre", 4};
constexpr ui::ItemId StationDx{"MenuFenetre", 5};
constexpr ui::ItemId LevelMeasurement{"MenuFenetre", 6};
// Save keeps its place as item 7; the Sked window, added after the six, is item 8.
constexpr ui::ItemId Save{"MenuFenetre", 7};
constexpr ui::ItemId Sked{"MenuFenetre", 8};
// The item of display window `number` (1 ... 7).
constexpr ui::ItemId at(int number)
{
    return {"MenuFenetre", number < Save.index ? number : number + 1};
}
// The display window of a window's item (1 ... 6, 8).
constexpr int windowNumber(int item)
{
    return item < Save.index ? item : item - 1;
}
} // namespace MenuFenetre

namespace MenuParametre
{
constexpr ui::ItemId GeneralSetup{"MenuParametre", 1};
constexpr ui::ItemId TrackingSetup{"MenuParametre", 2};
} // namespace MenuParametre

namespace MenuAbout
{
constexpr ui::ItemId Version{"MenuAbout", 1};
constexpr ui::ItemId ForDos{"MenuAbout", 2};
constexpr ui::ItemId Programs{"MenuAbout", 3};
constexpr ui::ItemId Separator{"MenuAbout", 4};
constexpr ui::ItemId Description{"MenuAbout", 5};
} // namespace MenuAbout

} // namespace app
