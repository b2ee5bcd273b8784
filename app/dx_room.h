// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DX station as the program holds it: chosen by its DXCC prefix in the common window
// (Station<=>DX), or named by the weak-signal program, and the common window's values.
#include "app/tracking_state.h"
#include "astro/dx_geometry.h"
#include "astro/precise.h"
#include "dx/prefix_database.h"
#include "ui/forms.h"
#include "wsjtx/link.h"

#include <string>

namespace app
{

// A window title cut to the room of its title bar, as the first characters and an ellipsis.
std::string fitTitle(const std::string& title, int windowWidth);

class DxRoom
{
  public:
    // The DX station is kept in `tracking` (dxLatitude, dxLongitude, dxChosen).
    DxRoom(ui::Forms& forms, TrackingState& tracking);

    // The prefix database read when the station's directory has none.
    std::string installedDatabase = dx::installedDatabasePath();

    // At the start of tracking: no DX station yet, the common window empty.
    void clear();
    // The DX station at (latitude, longitude), degrees north and east: the common window shows
    // `entry` in its DXCC field and "DX: name" as its title.
    void choose(float latitude, float longitude, const std::string& entry, const std::string& name);
    // The button of the common window: the prefix asked for until the database knows it, or
    // Cancel. True when a station was chosen.
    bool askPrefix();
    // A DX station the weak-signal program named: chosen when its grid of 4 or 6 characters
    // names a square; otherwise the DX station stays as it was. True when chosen.
    bool chooseHeard(const wsjtx::DxStation& heard);
    // The DX values of `geometry` in the common window.
    void showGeometry(const astro::DxGeometry& geometry);
    // The DX values of the precise model (--precise), as the planner writes them.
    void showPreciseGeometry(const astro::precise::DxValues& dx);
    // The common window offered while the Moon is the source (and shown again when its
    // Windows item is checked), hidden and out of reach otherwise.
    void offerWindow(bool sourceIsMoon);

  private:
    ui::Forms& forms_;
    TrackingState& tracking_;
};

} // namespace app
