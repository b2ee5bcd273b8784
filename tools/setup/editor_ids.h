// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every form, control, menu title and menu item of velorin-setup, declared once.
#include "tools/setup/editor_fields.h"
#include "ui/forms.h"

namespace setuptool
{

// ---- Forms ----
constexpr ui::FormId FeuilleSetup{"FeuilleSetup"};               // the main window
constexpr ui::FormId FeuilleChoixFichier{"FeuilleChoixFichier"}; // the setup file chooser
constexpr ui::FormId FeuilleStation{"FeuilleStation"};           // station, place, radio, port
constexpr ui::FormId FeuilleAntenne{"FeuilleAntenne"};           // the two axes
constexpr ui::FormId FeuilleCorrection{"FeuilleCorrection"};     // the .tcv corrections
// The pages, in the order of Page (tools/setup/editor_fields.h).
constexpr ui::FormId pages[pageCount] = {FeuilleStation, FeuilleAntenne, FeuilleCorrection};

// ---- Setup fields ----
// One text box per field of tools/setup/editor_fields.h, indexed by its number.
// The field's text box, its mark (shown while the field is refused) on the page that holds it.
constexpr ui::ControlId field(ui::FormId page, int index)
{
    return {page, "Field", index};
}
constexpr ui::ControlId mark(ui::FormId page, int index)
{
    return {page, "Mark", index};
}
// Why the page's fields are refused, or that the setup can be saved.
constexpr ui::ControlId StationStatus{FeuilleStation, "Status"};
constexpr ui::ControlId AntennaStatus{FeuilleAntenne, "Status"};
constexpr ui::ControlId CorrectionStatus{FeuilleCorrection, "Status"};
constexpr ui::ControlId CorrectionFileLine{FeuilleCorrection, "FileLine"};

// ---- Correction fields: group i (azimuth 10 x i), i = 0 ... 35 ----
constexpr ui::ControlId azimuthCorrection(int i)
{
    return {FeuilleCorrection, "CorrAz", i};
}
constexpr ui::ControlId elevationCorrection(int i)
{
    return {FeuilleCorrection, "CorrEl", i};
}
constexpr ui::ControlId correctionMark(int i)
{
    return {FeuilleCorrection, "Mark", i};
}

// ---- FeuilleChoixFichier ----
constexpr ui::ControlId ChooserHint{FeuilleChoixFichier, "Hint"};
constexpr ui::ControlId ListeFichier{FeuilleChoixFichier, "ListeFichier"};
constexpr ui::ControlId BoutonNouveau{FeuilleChoixFichier, "BoutonNouveau"};
constexpr ui::ControlId BoutonOK{FeuilleChoixFichier, "BoutonOK"};
constexpr ui::ControlId BoutonAnnuler{FeuilleChoixFichier, "BoutonAnnuler"};

// ---- Menus ----
constexpr ui::TitleId MenuFichierP{"MenuFichierP"};
namespace MenuFichier
{
constexpr ui::ItemId New{"MenuFichier", 1};
constexpr ui::ItemId Open{"MenuFichier", 2};
constexpr ui::ItemId Save{"MenuFichier", 3};
constexpr ui::ItemId SaveAnyway{"MenuFichier", 4};
constexpr ui::ItemId Separator{"MenuFichier", 5};
constexpr ui::ItemId Quit{"MenuFichier", 6};
} // namespace MenuFichier
constexpr ui::TitleId MenuVueP{"MenuVueP"};
namespace MenuVue
{
constexpr ui::ItemId Station{"MenuVue", 1};
constexpr ui::ItemId Antenna{"MenuVue", 2};
constexpr ui::ItemId Corrections{"MenuVue", 3};
} // namespace MenuVue

} // namespace setuptool
