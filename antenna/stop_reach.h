// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// End stops the program's readout can never see. The end-stop rules compare the reading with
// the stops (at or below CCW and low, at or above CW and high); a stop beyond every reading
// the sensor can give is never reached, so the program never stops a drive there by itself.
// A 16-bit BIN sensor reads up to 65535/65536 of its range, so a stop at the range's end is
// one step too far. On a travel folded into 0 ... 360 (one that does not pass 360) the readout
// reads 360 as 0: a CW stop of 360 is reached where the sensor reads 0.
#include "setup/setup_checks.h"
#include "setup/station_setup.h"

#include <string>
#include <vector>

namespace antenna
{

struct UnreachableStop
{
    setup::SetupItem item; // the end stop
    double stop = 0;       // on the travel scale (the CW stop raised by 360 across north)
    double nearest = 0;    // the reading nearest to it
};

// The stops of a station with an interface (none for COM port 0) that no pair of sensor
// bytes reaches, in setup order; the correction table is not counted. The setup's formats
// must be "BIN" or "BCD" (a valid setup).
std::vector<UnreachableStop> unreachableStops(const setup::StationSetup& station);

// "the azimuth CW end stop 450 lies beyond every reading of its sensor (449.9931 at most): the
// program never sees it by itself".
std::string unreachableStopText(const UnreachableStop& u);

} // namespace antenna
