// SPDX-License-Identifier: GPL-3.0-or-later
// The Sked window: its values against the pass's own astronomy, the period countdown, the
// pointing error against the simulated box, and the next rise and set against the pass.
#include "antenna/fake_serial_device.h"
#include "app/test_program.h"
#include "astro/coordinates.h"
#include "astro/path_quantities.h"
#include "base/number_format.h"
#include "box/box_model.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace app
{
namespace
{

double number(const std::string& caption)
{
    return std::strtod(caption.c_str(), nullptr);
}

// Minutes of the day of an "hh:mm" caption.
int minuteOfDay(const std::string& hhmm)
{
    EXPECT_EQ(hhmm.size(), 5u) << hhmm;
    return std::atoi(hhmm.substr(0, 2).c_str()) * 60 + std::atoi(hhmm.substr(3, 2).c_str());
}

// The home station on 1994 January 1 at h:m:s, the Sked window switched on from its menu item.
void startWithSked(TestProgram& p, int h, int m, int s)
{
    p.clock.set(1994, 1, 1, h, m, s);
    p.start(TestProgram::homeStation());
    ASSERT_TRUE(p.ui.choose(MenuFenetre::Sked));
    ASSERT_TRUE(p.shown(FenetreSked));
    p.ui.runPasses(1);
}

TEST(SkedWindow, TheMoonOfThePassWhateverTheSource)
{
    TestProgram p;
    startWithSked(p, 4, 0, 30);
    const std::string declination = p.caption(AffDeclinaison);
    const std::string distance = p.caption(AffDistanceLune);
    const std::string echo = p.caption(AffEcho);
    // The Moon's geocentric values of the pass that shows it in the Source window.
    EXPECT_EQ(declination,
              base::formatPattern(astro::toDegrees(p.ctx.astro.declination), "##0.00"));
    EXPECT_NEAR(number(distance), astro::moonDistanceKm(p.ctx.astro), 0.5);
    EXPECT_GT(number(distance), 356000.0);
    EXPECT_LT(number(distance), 407000.0);
    // The echo: there and back at the speed of light, in ms.
    EXPECT_NEAR(number(echo), 2.0 * number(distance) / 299792.458 * 1000.0, 0.06);

    // The Sun selected: still the Moon, the same values at the same instant; not the Sun's
    // declination (-23.0 on this day).
    ASSERT_TRUE(p.ui.choose(MenuSource::Sun));
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffDeclinaison), declination);
    EXPECT_EQ(p.caption(AffDistanceLune), distance);
    EXPECT_EQ(p.caption(AffEcho), echo);
    EXPECT_NEAR(astro::toDegrees(p.ctx.astro.declination), -23.0, 0.1);
}

TEST(SkedWindow, WithPreciseTheMoonOfThePreciseModel)
{
    // The Moon's precise declination and distance at the pass's second, as velorin-ephem --json
    // --precise --lat 48 --lon 2 --height 100 --utc 1994-01-01T04:00:30 gives them, whichever
    // source is tracked; not the design's series.
    TestProgram p;
    p.ctx.precise = true;
    startWithSked(p, 4, 0, 30);
    // velorin-ephem: declination 9.8205, distance 375613.3 km.
    EXPECT_EQ(p.caption(AffDeclinaison), "9.82");
    EXPECT_EQ(p.caption(AffDistanceLune), "375613");
    EXPECT_NE(p.caption(AffDistanceLune),
              base::formatPattern(astro::moonDistanceKm(p.ctx.astro), "####0"))
        << "the design's series differs by more than a kilometre";
    const std::string declination = p.caption(AffDeclinaison);
    const std::string distance = p.caption(AffDistanceLune);
    ASSERT_TRUE(p.ui.choose(MenuSource::Sun));
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffDeclinaison), declination);
    EXPECT_EQ(p.caption(AffDistanceLune), distance);
}

TEST(SkedWindow, PeriodLeftCountsDownToTheNextPeriod)
{
    // 144 MHz: periods of two minutes from UTC midnight.
    TestProgram p;
    startWithSked(p, 4, 0, 0);
    struct Step
    {
        int h, m, s;
        const char* left;
    };
    const Step steps[] = {{4, 0, 0, "120"}, {4, 0, 1, "119"}, {4, 1, 0, "60"},
                          {4, 1, 59, "1"},  {4, 2, 0, "120"}, {23, 59, 59, "1"}};
    for (const Step& s : steps)
    {
        p.clock.set(1994, 1, 1, s.h, s.m, s.s);
        p.ui.runPasses(1);
        EXPECT_EQ(p.caption(AffResteP), s.left) << s.h << ":" << s.m << ":" << s.s;
    }
    // Periods of 2.5 minutes.
    ASSERT_TRUE(p.ui.choose(MenuDuree::TwoAndAHalfMinutes));
    p.clock.set(1994, 1, 1, 4, 2, 0);
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffResteP), "30");
}

TEST(SkedWindow, NextRiseAndSetAreWhereThePassSeesTheMoonCrossTheHorizon)
{
    TestProgram p;
    startWithSked(p, 4, 0, 30);
    const int rise = minuteOfDay(p.caption(AffLeverHome));
    const int set = minuteOfDay(p.caption(AffCoucherHome));
    EXPECT_TRUE(p.caption(AffLeverDX).empty()) << "no DX station chosen";
    // The Moon is up at 04:00: the set comes first, the same day; the rise after it.
    ASSERT_GT(set, 4 * 60);

    // The tracker itself, started a minute before and a minute after each event.
    const auto elevationAt = [](int minute)
    {
        TestProgram q;
        q.clock.set(1994, 1, 1, minute / 60, minute % 60, 0);
        q.start(TestProgram::homeStation());
        q.ui.runPasses(1);
        return q.ctx.tracking.sourceElevation;
    };
    EXPECT_GT(elevationAt(set - 1), 0.0);
    EXPECT_LT(elevationAt(set + 1), 0.0);
    if (rise > set)
    {
        EXPECT_LT(elevationAt(rise - 1), 0.0);
        EXPECT_GT(elevationAt(rise + 1), 0.0);
    }

    // A DX station chosen: its rise and set at the next pass, not a minute later.
    chooseDxStation(p.ctx, 40.0f, -75.0f, "K", "United States");
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffLeverDX).size(), 5u) << p.caption(AffLeverDX);
    EXPECT_EQ(p.caption(AffCoucherDX).size(), 5u) << p.caption(AffCoucherDX);
    EXPECT_NE(p.caption(AffLeverDX), p.caption(AffLeverHome));
}

TEST(SkedWindow, PointingErrorOnlyWhileAnInterfaceRuns)
{
    // Without an interface: blank.
    {
        TestProgram p;
        startWithSked(p, 4, 0, 30);
        EXPECT_TRUE(p.caption(AffErreurAzimut).empty());
        EXPECT_TRUE(p.caption(AffErreurElevation).empty());
    }
    // The simulated box's antenna at 180 / 10 and at 358 / 50: source minus antenna, the
    // azimuth the short way round.
    struct Case
    {
        double az, el;
    };
    for (const Case& c : {Case{180.0, 10.0}, Case{358.0, 50.0}, Case{30.0, 0.0}})
    {
        box::BoxConfig config;
        config.azimuth = {20.0, 0.0, 360.0, c.az, {box::SensorFormat::Bin, 360.0, 0.0}};
        config.elevation = {10.0, 0.0, 90.0, c.el, {box::SensorFormat::Bin, 360.0, 0.0}};
        box::BoxModel model(config);
        antenna::FakeSerialDevice device{model};
        TestProgram p{&device};
        p.clock.set(1994, 1, 1, 4, 0, 30);
        p.start(TestProgram::interfaceStation());
        ASSERT_TRUE(p.ui.choose(MenuFenetre::Sked));
        device.advanceTime(std::chrono::milliseconds(50));
        p.ui.runPasses(1);
        const double sourceAz = number(p.caption(AffSourceAzimut));
        const double sourceEl = number(p.caption(AffSourceElevation));
        const double antennaAz = number(p.caption(AffAntenneAzimut));
        const double antennaEl = number(p.caption(AffAntenneElevation));
        double expected = sourceAz - antennaAz;
        if (expected > 180.0)
            expected -= 360.0;
        if (expected <= -180.0)
            expected += 360.0;
        SCOPED_TRACE(c.az);
        EXPECT_NEAR(number(p.caption(AffErreurAzimut)), expected, 0.015);
        EXPECT_NEAR(number(p.caption(AffErreurElevation)), sourceEl - antennaEl, 0.015);
        EXPECT_LE(std::abs(number(p.caption(AffErreurAzimut))), 180.0);
    }
}

TEST(SkedWindow, CloseBoxHidesItAndUnchecksItsItem)
{
    TestProgram p;
    startWithSked(p, 4, 0, 30);
    EXPECT_TRUE(p.item(MenuFenetre::Sked).checked());
    EXPECT_TRUE(p.ui.closeWindow(FenetreSked) || !p.shown(FenetreSked));
    EXPECT_FALSE(p.shown(FenetreSked));
    EXPECT_FALSE(p.item(MenuFenetre::Sked).checked());
}

} // namespace
} // namespace app
