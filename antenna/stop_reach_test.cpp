// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/stop_reach.h"

#include <gtest/gtest.h>

namespace antenna
{
namespace
{

using Item = setup::SetupItem;

// A station whose four stops can all be reached: a BIN sensor of 360 degrees reads from 0 to 360 *
// 65535 / 65536 = 359.9945, which covers 0 ... 359 and 0 ... 90. The cases start from it and
// change only what they are about.
setup::StationSetup station()
{
    setup::StationSetup s;
    s.comPort = 1;
    s.azimuthEndStopCcw = 0;
    s.azimuthEndStopCw = 359;
    s.elevationEndStopLow = 0;
    s.elevationEndStopHigh = 90;
    s.azimuthFormat = s.elevationFormat = "BIN";
    s.azimuthRange = s.elevationRange = 360.0f;
    return s;
}

// Each case changes a fresh station, then compares the items found, in their order, and the
// nearest reading of the first one.
TEST(UnreachableStops, AStopBeyondEveryReadingOfItsSensor)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*change)(setup::StationSetup&);
        std::vector<Item> items;
        double nearest; // of the first
    };
    const Case cases[] = {
        {"0 ... 359 on a sensor of 360", [](setup::StationSetup&) {}, {}, 0},
        {"CW 360 on a sensor of 360: the place the readout reads as 0",
         [](setup::StationSetup& s) { s.azimuthEndStopCw = 360; },
         {},
         0},
        {"CW 360 on a sensor from 10 to 350",
         [](setup::StationSetup& s)
         {
             s.azimuthEndStopCw = 360;
             s.azimuthOffset = 10.0f;
             // Readings run from 10 to about 349.995, so neither 360 nor its folded place 0 is
             // ever read. The CCW stop moves to 10 as well, or it would be reported first.
             s.azimuthRange = 340.0f;
             s.azimuthEndStopCcw = 10;
         },
         {Item::AzimuthEndStopCw},
         10.0 + 340.0 * 65535 / 65536},
        {"CW 450 on a sensor of 450",
         [](setup::StationSetup& s)
         {
             s.azimuthEndStopCw = 450;
             // This travel passes 360 and is not folded, so no reading near 0 can stand in for the
             // stop; the highest one is 449.9931.
             s.azimuthRange = 450.0f;
         },
         {Item::AzimuthEndStopCw},
         450.0 * 65535 / 65536},
        {"CW 450 on a sensor of 460",
         [](setup::StationSetup& s)
         {
             s.azimuthEndStopCw = 450;
             // The ten degrees to spare put the highest reading at about 459.99, past the stop.
             s.azimuthRange = 460.0f;
         },
         {},
         0},
        {"across north, 190 ... 530 on a sensor from 180",
         [](setup::StationSetup& s)
         {
             s.azimuthEndStopCcw = 190;
             // CW below CCW means a travel across north, so the stop is judged as 530. Azimuths
             // under the offset of 180 are raised by 360, which lets the readings run from 180 to
             // almost 540 and take in both stops.
             s.azimuthEndStopCw = 170;
             s.azimuthOffset = 180.0f;
         },
         {},
         0},
        {"elevation high 90 on a sensor of 90",
         [](setup::StationSetup& s) { s.elevationRange = 90.0f; },
         {Item::ElevationEndStopHigh},
         90.0 * 65535 / 65536},
        {"elevation high 90 on a BCD sensor",
         [](setup::StationSetup& s) { s.elevationFormat = "BCD"; },
         {},
         0},
        {"elevation low 0 on a sensor from 2",
         [](setup::StationSetup& s)
         {
             // The offset is the lowest reading, so 2.0 is as near as the sensor comes to the stop
             // at 0.
             s.elevationOffset = 2.0f;
             s.elevationEndStopLow = 0;
         },
         {Item::ElevationEndStopLow},
         2.0},
        {"no interface: nothing is read",
         [](setup::StationSetup& s)
         {
             s.comPort = 0;
             // This range alone would make the high elevation stop unreachable, as in the case
             // above; COM port 0 returns before anything is judged.
             s.elevationRange = 90.0f;
         },
         {},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        setup::StationSetup s = station();
        c.change(s);
        const std::vector<UnreachableStop> found = unreachableStops(s);
        std::vector<Item> items;
        for (const UnreachableStop& u : found)
            items.push_back(u.item);
        EXPECT_EQ(items, c.items);
        // Cases without a finding have no first element to look at, and their nearest value of 0
        // is not used.
        if (!found.empty())
        {
            // The nearest angle the first unreachable stop allows.
            EXPECT_NEAR(found[0].nearest, c.nearest, 1e-3);
        }
    }
}

// Covers one upper and one lower stop, so both wordings are checked, along with the rounding to
// four decimals: 449.99313 is shown as 449.9931.
TEST(UnreachableStops, TheWarningSaysWhichStopAndHowNearTheSensorGets)
{
    EXPECT_EQ(unreachableStopText({Item::AzimuthEndStopCw, 450, 449.99313}),
              "the azimuth CW end stop 450 lies beyond every reading of its sensor (449.9931 at "
              "most): the program never sees it by itself");
    EXPECT_EQ(unreachableStopText({Item::ElevationEndStopLow, 0, 2}),
              "the elevation low end stop 0 lies below every reading of its sensor (2.0000 at "
              "least): the program never sees it by itself");
}

} // namespace
} // namespace antenna
