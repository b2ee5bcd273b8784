// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/stop_reach.h"

#include "antenna/antenna_state.h"
#include "antenna/position_readout.h"
#include "antenna/tracking_controller.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace antenna
{

// Finds end stops that no sensor reading gets to, by running all 65536 byte pairs through
// decoding, storing and the travel scale and keeping the lowest and highest result of each axis.
// prepareTracking has to come first, as it sets the raised CW stop and the flags travelAzimuth
// reads. Each stop is then compared with the extreme on its own side, and unreachableStopText puts
// one finding into words.
std::vector<UnreachableStop> unreachableStops(const setup::StationSetup& station)
{
    if (station.comPort == 0)
        return {};
    // Every pair of bytes read as the readout reads it, on the scales the stops are judged on.
    AntennaControlState s;
    prepareTracking(s, station);
    // The lows start at plus infinity and the highs at minus infinity, so the first reading
    // replaces them all.
    double azimuthLow = std::numeric_limits<double>::infinity();
    double azimuthHigh = -azimuthLow;
    double elevationLow = azimuthLow;
    double elevationHigh = -azimuthLow;
    for (int high = 0; high < 256; ++high)
    {
        for (int low = 0; low < 256; ++low)
        {
            const auto h = static_cast<std::uint8_t>(high);
            const auto l = static_cast<std::uint8_t>(low);
            // Both axes get the same pair. That is enough, since only the extremes of each axis
            // count and not how the two combine.
            storeReadout(s,
                         decodeSensor(station.azimuthFormat, h, l, station.azimuthRange,
                                      station.azimuthOffset),
                         decodeSensor(station.elevationFormat, h, l, station.elevationRange,
                                      station.elevationOffset),
                         setup::CorrectionTable{});
            const double a = travelAzimuth(s);
            azimuthLow = std::min(azimuthLow, a);
            azimuthHigh = std::max(azimuthHigh, a);
            elevationLow = std::min(elevationLow, static_cast<double>(s.elevation));
            elevationHigh = std::max(elevationHigh, static_cast<double>(s.elevation));
        }
    }
    std::vector<UnreachableStop> out;
    const double ccw = station.azimuthEndStopCcw;
    // Taken from the prepared state and not from the station, because a travel across north has
    // its CW stop raised there: 170 becomes 530.
    const double cw = s.azimuthEndStopCw;
    // The comparisons are strict, since a reading equal to the stop already counts as reaching it.
    if (azimuthLow > ccw)
        out.push_back({setup::SetupItem::AzimuthEndStopCcw, ccw, azimuthLow});
    // On a travel folded into 0 ... 360 a CW stop of 360 is the place read as 0.
    const bool folded = s.azimuthTravelContinuous && !s.azimuthTravelBeyondNorth;
    // With CW 360 and readings from 0 to 359.99 the lowest reading, 0, is not above 360 - 360, so
    // the stop is reached. With readings from 10 upwards it is not, and the stop is reported.
    if (azimuthHigh < cw && !(folded && azimuthLow <= cw - 360.0))
        out.push_back({setup::SetupItem::AzimuthEndStopCw, cw, azimuthHigh});
    if (elevationLow > station.elevationEndStopLow)
    {
        out.push_back({setup::SetupItem::ElevationEndStopLow,
                       static_cast<double>(station.elevationEndStopLow), elevationLow});
    }
    if (elevationHigh < station.elevationEndStopHigh)
    {
        out.push_back({setup::SetupItem::ElevationEndStopHigh,
                       static_cast<double>(station.elevationEndStopHigh), elevationHigh});
    }
    return out;
}

std::string unreachableStopText(const UnreachableStop& u)
{
    const char* name = "";
    // Picks the wording: an upper stop lies "beyond" the readings, given "at most", a lower one
    // "below" them, given "at least".
    bool upper = true;
    switch (u.item)
    {
    case setup::SetupItem::AzimuthEndStopCcw:
        name = "azimuth CCW";
        upper = false;
        break;
    case setup::SetupItem::AzimuthEndStopCw:
        name = "azimuth CW";
        break;
    case setup::SetupItem::ElevationEndStopLow:
        name = "elevation low";
        upper = false;
        break;
    // unreachableStops reports four items, so what is left here is the high elevation stop.
    default:
        name = "elevation high";
        break;
    }
    char text[200];
    // The nearest reading needs its four decimals to show how small the gap may be: 449.9931
    // against a stop of 450.
    std::snprintf(text, sizeof text,
                  "the %s end stop %g lies %s every reading of its sensor (%.4f at %s): the "
                  "program never sees it by itself",
                  name, u.stop, upper ? "beyond" : "below", u.nearest, upper ? "most" : "least");
    return text;
}

} // namespace antenna
