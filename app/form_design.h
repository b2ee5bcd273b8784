// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows of the program as data on the forms model: the main window Form2 with its menu
// bar, the seven display windows, the setup file chooser and the start-up banner.
#include "ui/forms.h"

namespace app
{

// Display windows, numbered as their Windows menu items.
enum class DisplayWindow
{
    FenetreUTC = 1,
    FenetreSource = 2,
    FenetreAntenne = 3,
    FenetreTrafic = 4,
    FenetreCommune = 5,
    FenetreSignal = 6,
    FenetreSked = 7,
};

// Defines every form, control, menu title and item, in their design state.
void defineForms(ui::Forms& forms);

} // namespace app
