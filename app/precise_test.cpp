// SPDX-License-Identifier: GPL-3.0-or-later
// --precise: the Source, Traffic and Station <=> DX windows show what velorin-ephem --precise
// computes for the same station and second; without it, what the program's own series give.
#include "app/test_program.h"

#include <gtest/gtest.h>
#include <string>

namespace app
{
namespace
{

// The captions of the three windows.
struct Shown
{
    std::string azimuth, elevation, doppler, extraLoss;
    std::string azimDx, elevDx, dopplerDx, polarDx, distance;
};

Shown shown(TestProgram& p)
{
    return {p.caption(AffSourceAzimut), p.caption(AffSourceElevation), p.caption(AffFreqDoppler),
            p.caption(AffExtraLoss),    p.caption(AffAzimDX),          p.caption(AffElevDX),
            p.caption(AffDopplerDX),    p.caption(AffPolarDX),         p.caption(AffDistance)};
}

void expectShown(TestProgram& p, const Shown& want)
{
    const Shown got = shown(p);
    EXPECT_EQ(got.azimuth, want.azimuth);
    EXPECT_EQ(got.elevation, want.elevation);
    EXPECT_EQ(got.doppler, want.doppler);
    EXPECT_EQ(got.extraLoss, want.extraLoss);
    EXPECT_EQ(got.azimDx, want.azimDx);
    EXPECT_EQ(got.elevDx, want.elevDx);
    EXPECT_EQ(got.dopplerDx, want.dopplerDx);
    EXPECT_EQ(got.polarDx, want.polarDx);
    EXPECT_EQ(got.distance, want.distance);
}

// The test station (48 N 2 E, 100 m) on 2027 January 16 at the given time, tracking the Moon
// with the common window shown, and a DX station chosen after the first pass.
void startAt(TestProgram& p, bool precise, std::int32_t frequencyMHz, int hour, int minute,
             float dxLatitude, float dxLongitude)
{
    p.ctx.precise = precise;
    p.item(MenuFenetre::StationDx).setChecked(true);
    p.clock.set(2027, 1, 16, hour, minute, 0);
    setup::StationSetup station = TestProgram::homeStation();
    station.frequency = frequencyMHz;
    p.start(station);
    p.ui.runPasses(1);
    chooseDxStation(p.ctx, dxLatitude, dxLongitude, "DX", "DX");
}

// Expected captions: the "captions" of velorin-ephem --json --lat 48 --lon 2 --height 100
// --freq F --dx-lat LAT --dx-lon LON --utc 2027-01-16Thh:mm:00, with --precise or without.
TEST(PreciseWindows, ShowThePlannersValuesForTheSameSecondAndStations)
{
    struct Case
    {
        const char* name;
        bool precise;
        std::int32_t frequencyMHz;
        int hour, minute;
        float dxLatitude, dxLongitude;
        Shown want;
    };
    const Case cases[] = {
        {"both stations see the Moon",
         true,
         1296,
         14,
         0,
         35.7f,
         139.7f,
         {"97.35", "30.20", "2839", "-0.84", "276.32", "22.04", "271", "78.1", "9805"}},
        {"the DX station does not: no path Doppler, no polarisation offset",
         true,
         1296,
         14,
         0,
         40.0f,
         -75.0f,
         {"97.35", "30.20", "2839", "-0.84", "40.60", "-22.13", "", "", "5963"}},
        {"10368 MHz, the Moon near the meridian",
         true,
         10368,
         18,
         30,
         40.0f,
         -75.0f,
         {"183.52", "60.43", "4214", "-0.69", "84.18", "22.34", "15474", "55.9", "5963"}},
        {"without --precise: the program's own series",
         false,
         1296,
         14,
         0,
         35.7f,
         139.7f,
         {"97.37", "30.18", "2717", "-0.99", "276.32", "21.99", "101", "78.1", "9801"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestProgram p;
        startAt(p, c.precise, c.frequencyMHz, c.hour, c.minute, c.dxLatitude, c.dxLongitude);
        expectShown(p, c.want);
        p.ui.runPasses(3);
        expectShown(p, c.want);
    }
}

TEST(PreciseWindows, FollowTheClockAtEveryPass)
{
    TestProgram p;
    startAt(p, true, 1296, 14, 0, 35.7f, 139.7f);
    // 90 s on: velorin-ephem --precise at 14:01:30, whatever the periods renewed meanwhile.
    p.clock.set(2027, 1, 16, 14, 1, 30);
    p.ui.runPasses(1);
    expectShown(p, {"97.64", "30.45", "2832", "-0.84", "276.52", "21.75", "265", "78.1", "9805"});
    EXPECT_EQ(p.ctx.tracking.sourceElevation, p.ctx.preciseOfPass->values.home.elevation)
        << "the antenna follows the source shown";

    // Another DX station within the same second: its values, not those kept of the first.
    chooseDxStation(p.ctx, 40.0f, -75.0f, "DX", "DX");
    expectShown(p, {"97.64", "30.45", "2832", "-0.84", "40.91", "-21.94", "", "", "5963"});

    // Another source: the Source window alone (velorin-ephem --precise --source sun).
    selectSource(p.ctx, MenuSource::Sun.index);
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffSourceAzimut), "209.03");
    EXPECT_EQ(p.caption(AffSourceElevation), "16.10");
}

} // namespace
} // namespace app
