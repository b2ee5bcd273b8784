// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The display windows' layout: which of them are shown, where they stand, their Windows menu
// items and their close boxes, and the layout file that keeps all this between runs.
#include "ui/forms.h"

namespace app
{

class LayoutRoom
{
  public:
    explicit LayoutRoom(ui::Forms& forms);

    // A display window's close box only hides it and unchecks its Windows item: the windows
    // stay loaded for the life of the program.
    void connectCloseBoxes();
    // Windows > 1 ... 6: display window `number` shown or hidden, its item checked or not.
    void toggleWindow(int number);
    // At the start of tracking: the display windows whose Windows items are checked shown.
    void showCheckedWindows();
    // The setup chooser opens: every display window hidden; the check marks stay, so that the
    // next start of tracking shows the same windows again.
    void hideWindows();

    // Windows > Save: the layout file written from the windows; a box when it failed.
    void save();
    // The layout file applied as far as it was read: a window reached is restored from
    // minimised, and a window stored as shown leaves its check mark set. A box when the file
    // was not read whole.
    void load();
    // At program start: as load, and with no layout file each display window first goes to a
    // place of its own.
    void loadAtStart();

  private:
    ui::Forms& forms_;
};

} // namespace app
