// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks of a station setup, one rule at a time, each refusal naming its item and saying
// why in the operator's words. The tracker's verdict (checkSetup) is "no refusal"; the setup
// editor marks the refused items with the same texts.
#include "setup/setup_items.h"
#include "setup/station_setup.h"

#include <string>
#include <vector>

namespace setup
{

struct SetupProblem
{
    SetupItem item;   // the item to correct
    std::string text; // why, in one sentence without a final stop
};

// Every refusal of the checks, in the order the tracker checks (each rule of the item table,
// setup/setup_items.h, once, where it first appears):
//  0. every real finite (a number beyond the single range reads as an infinity), whatever
//     the port;
//  1. frequency not 0 and at most 99999 (a negative one passes);
//  2. COM port 0, 1 or 2;
//  3. COM port 0: nothing more is checked (no interface, the antenna values are not used);
//  4. hysteresis of each axis: 0 <= stop <= start, start not 0 and below 10;
//  5. azimuth end stops differ; parking within the travel (clockwise from CCW to CW, across
//     north when CW is the smaller number); offset in the dead arc, its ends included;
//  6. elevation: high above 0, low below high, parking between them, offset at most low;
//  7. formats exactly "BIN" or "BCD"; ranges below 1000, not 0 with "BIN".
// A comparison with a NaN fails, so a NaN is refused wherever it appears in a rule.
std::vector<SetupProblem> setupProblems(const StationSetup& setup);

} // namespace setup
