// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/test_program.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace app
{
namespace
{

// Checks how the tracking program turns the computer clock into a UTC date and time, when that
// date steps, and which menus and windows a start sets. A test sets the clock and the station,
// calls start, runs a given number of passes, then reads captions, items and the tracking state.
// The clock has to be set before start, because start works out the first UTC date from it. Later
// date changes come from passes that compare successive times, so a pass must run before and after
// a clock change. The fixture gives each test a new program; the table tests build another for
// each row, so no date or latch carries over.
struct TrackingTest : ::testing::Test
{
    TestProgram p;
};

TEST_F(TrackingTest, ComputerClockBecomesTheUtcDateAtStart)
{
    struct Case
    {
        const char* name;
        int year, month, day, hour, minute;
        // Whole hours by which local time is ahead of UTC, so it is subtracted: 00:30 with 1 gives
        // 23:30 the day before, and 23:30 with -2 gives 01:30 the day after.
        int utcOffset;
        const char* date;
        int utcHour;
    };
    // Rows cross a month, a year and a week end, then go beyond one day. For 32767: 1365 days take
    // 32760 hours, the other 7 turn 12:00 into 05:00.
    const Case cases[] = {
        {"one hour back across 1 March", 1994, 3, 1, 0, 30, 1, "Mon 28.02.1994", 23},
        {"back into a leap day", 1996, 3, 1, 0, 30, 1, "Thu 29.02.1996", 23},
        {"2100 counts as a leap year", 2100, 3, 1, 0, 30, 1, "Sun 29.02.2100", 23},
        {"back into the old year", 1994, 1, 1, 0, 30, 1, "Fri 31.12.1993", 23},
        {"forward into the new year, Saturday to Sunday", 1994, 12, 31, 23, 30, -2,
         "Sun 01.01.1995", 1},
        {"same day", 1994, 6, 15, 12, 0, 2, "Wed 15.06.1994", 10},
        {"an offset of 60 h: two days and a half back", 1994, 3, 2, 10, 0, 60, "Sun 27.02.1994",
         22},
        {"an offset of -30 h: a day and six hours on", 1994, 12, 31, 20, 0, -30, "Mon 02.01.1995",
         2},
        {"an offset of exactly -24 h", 1994, 6, 15, 0, 0, -24, "Thu 16.06.1994", 0},
        {"an offset of exactly 24 h", 1994, 6, 15, 0, 0, 24, "Tue 14.06.1994", 0},
        // 1365 days before 15 June 1994 (counted with a proleptic Gregorian calendar).
        {"the largest offset a file can give", 1994, 6, 15, 12, 0, 32767, "Wed 19.09.1990", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestProgram q;
        q.clock.set(c.year, c.month, c.day, c.hour, c.minute, 0);
        auto station = TestProgram::homeStation();
        // The station holds the offset in 16 bits, so 32767 is the highest value the cast keeps
        // unchanged.
        station.utcOffset = static_cast<std::int16_t>(c.utcOffset);
        q.start(station);
        EXPECT_EQ(q.caption(AffUTCDate), c.date);
        EXPECT_EQ(q.ctx.tracking.utcHour, c.utcHour);
        // Start has already applied the offset to the date; a pass that applied it again would
        // show a different day here.
        q.ui.runPasses(1);
        EXPECT_EQ(q.caption(AffUTCDate), c.date) << "the first pass keeps the date";
        char time[16];
        // Whole-hour offsets leave the minutes alone, and the clock has not moved since it was
        // set, so the seconds stay 00.
        std::snprintf(time, sizeof time, "%02d:%02d:00", c.utcHour, c.minute);
        EXPECT_EQ(q.caption(AffUTCTime), time);
        EXPECT_EQ(q.ctx.tracking.utcHour, c.utcHour);
    }
}

TEST_F(TrackingTest, ComputerYearBefore1993EndsTheProgram)
{
    p.clock.set(1992, 12, 31, 10, 0, 0);
    // Has to come before start, since the box opens while start is running.
    p.ui.expectMessageBox();
    p.start(TestProgram::homeStation());
    // Stops the test here if no box came, as the next lines index the first one.
    ASSERT_EQ(p.ui.boxes().size(), 1u);
    EXPECT_EQ(p.ui.boxes()[0].text, "Quit the Tracking program now !!!");
    EXPECT_EQ(p.ui.boxes()[0].title, " - Computer Date ERROR -");
    EXPECT_EQ(p.ui.boxes()[0].type, ui::box::critical);
    EXPECT_EQ(p.clock.beeps, 1);
    EXPECT_FALSE(p.shown(Form2));
    EXPECT_TRUE(p.ctx.endRequested);
    // Three passes are asked for and one is counted, because the end request is already set when
    // the loop begins.
    EXPECT_EQ(p.ui.runPasses(3), 1) << "the loop stops at once";

    // The first day of 1993 is the lower edge that is still accepted. It needs its own program, as
    // the end request stays with the first.
    TestProgram q;
    q.clock.set(1993, 1, 1, 10, 0, 0);
    q.start(TestProgram::homeStation());
    EXPECT_FALSE(q.ctx.endRequested);
    EXPECT_EQ(q.caption(AffUTCDate), "Fri 01.01.1993");
}

TEST_F(TrackingTest, TheCycleWritesUtcDateAndTime)
{
    p.clock.set(1994, 1, 3, 7, 5, 9);
    p.start(TestProgram::homeStation());
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffUTCDate), "Mon 03.01.1994");
    EXPECT_EQ(p.caption(AffUTCTime), "07:05:09");
    EXPECT_EQ(p.caption(AffFrequence), "144");
    EXPECT_EQ(p.forms.form(FenetreSource).caption(), "Moon");
    EXPECT_FALSE(p.caption(AffSourceAzimut).empty());
    p.clock.advance(1);
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffUTCTime), "07:05:10");
}

TEST_F(TrackingTest, MidnightStepsTheDateOnceUntilTheLatchIsFreed)
{
    p.clock.set(1994, 1, 1, 23, 59, 58);
    p.start(TestProgram::homeStation());
    // Two passes on each side of midnight: the first records or steps, the second shows that an
    // unchanged time does not step again.
    p.ui.runPasses(2);
    p.clock.advance(3); // 00:00:01
    p.ui.runPasses(2);
    EXPECT_EQ(p.caption(AffUTCDate), "Sun 02.01.1994");

    // The computer clock jumps back before 11:06:40 UTC: a step back on the same day, no
    // second step (nor an attempt at one).
    p.clock.advance(29); // 00:00:30
    // Makes 00:00:30 the previous time, so that the next pass sees a drop of 20 seconds.
    p.ui.runPasses(1);
    p.clock.secondOfDay = 10;
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffUTCDate), "Sun 02.01.1994");
    // 1 means one step was taken; 2 would mean that the small drop had been tried as a second
    // midnight and refused.
    EXPECT_EQ(p.ctx.tracking.dateStepLatch, 1);

    // After 11:06:40 the latch is free, and the next midnight steps the date.
    p.clock.secondOfDay = 40001;
    // The latch is released by a pass, so one has to run after 40000 s (11:06:40) and before the
    // next midnight.
    p.ui.runPasses(1);
    EXPECT_EQ(p.ctx.tracking.dateStepLatch, 0);
    p.clock.secondOfDay = 86399;
    p.ui.runPasses(1);
    p.clock.advance(2);
    p.ui.runPasses(1);
    EXPECT_EQ(p.caption(AffUTCDate), "Mon 03.01.1994");
}

TEST_F(TrackingTest, ABackwardStepOfTheClockKeepsTheDate)
{
    // From the time of day before the step to the one after it, UTC; the date as shown then.
    struct Case
    {
        const char* name;
        int fromSecond, toSecond;
        const char* date;
        int day;
    };
    // The size of the drop decides. 23:00 to 11:00 is exactly 43200 s and keeps the day, while
    // 23:00 to 00:10 drops 82200 s and counts as midnight. 40001 to 40000 lies on the edge where
    // the latch is freed.
    const Case cases[] = {
        {"a minute back at 14:06", 14 * 3600 + 360, 14 * 3600 + 300, "Sat 02.01.2027", 2},
        {"a second back after 11:06:40", 40001, 40000, "Sat 02.01.2027", 2},
        {"twelve hours back exactly", 23 * 3600, 11 * 3600, "Sat 02.01.2027", 2},
        {"midnight", 86399, 1, "Sun 03.01.2027", 3},
        {"a step forward across midnight", 23 * 3600, 600, "Sun 03.01.2027", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestProgram q;
        q.clock.set(2027, 1, 2, 0, 0, 0);
        // Replaces the midnight set above with the row's time of day; the date stays 2 January.
        q.clock.secondOfDay = c.fromSecond;
        q.start(TestProgram::homeStation());
        q.ui.runPasses(2);
        ASSERT_EQ(q.caption(AffUTCDate), "Sat 02.01.2027");
        q.clock.secondOfDay = c.toSecond;
        // The second pass would reveal a date that goes on stepping after the change.
        q.ui.runPasses(2);
        EXPECT_EQ(q.caption(AffUTCDate), c.date);
        EXPECT_EQ(q.ctx.tracking.utcDay, c.day) << "the Moon's day, too";
    }
}

TEST_F(TrackingTest, StartWithoutInterfaceSwitchesAntennaAndLevelOff)
{
    // All six are checked beforehand, so items 3 and 6 can end up unchecked only if start clears
    // them.
    for (int i = 1; i <= 6; ++i)
        p.item(MenuFenetre::at(i)).setChecked(true);
    p.start(TestProgram::homeStation());
    for (int i : {3, 6})
    {
        EXPECT_FALSE(p.item(MenuFenetre::at(i)).checked());
        EXPECT_FALSE(p.item(MenuFenetre::at(i)).enabled());
    }
    EXPECT_FALSE(p.shown(FenetreAntenne));
    EXPECT_FALSE(p.shown(FenetreSignal));
    for (const ui::FormId& w : {FenetreUTC, FenetreSource, FenetreTrafic, FenetreCommune})
        EXPECT_TRUE(p.shown(w)) << w.name;
    EXPECT_FALSE(p.item(MenuParametre::TrackingSetup).enabled());
    EXPECT_TRUE(p.item(MenuFenetre::StationDx).enabled());

    // Start leaves this title enabled and the first pass disables it, so the two checks must stay
    // on either side of the pass.
    EXPECT_TRUE(p.forms.title(MenuControlP).enabled());
    p.ui.runPasses(1);
    EXPECT_FALSE(p.forms.title(MenuControlP).enabled());
    EXPECT_FALSE(p.item(MenuFichier::Parking).enabled());

    // The menus a start sets.
    EXPECT_TRUE(p.item(MenuSource::Moon).checked());
    EXPECT_TRUE(p.item(MenuPeriode::OnePeriod).checked());
    EXPECT_TRUE(p.item(MenuDuree::TwoMinutes).checked());
    EXPECT_FALSE(p.item(MenuDuree::TwoAndAHalfMinutes).checked());
    EXPECT_TRUE(p.item(MenuControl::NormalLevel).checked());
    EXPECT_FALSE(p.item(MenuControl::ResetLevel).checked());
    EXPECT_EQ(p.caption(AffOffset), "0.0");
    EXPECT_EQ(p.forms.form(FenetreTrafic).caption(), "Calibration");
    EXPECT_EQ(p.forms.form(FenetreCommune).caption(), "Station <=> DX");
    EXPECT_EQ(p.forms.form(Form2).caption(), "Velorin - Tracking  << >>  F6XYZ / JN18");
}

TEST_F(TrackingTest, StartWithInterfaceKeepsTheAntennaAndLevelItems)
{
    p.item(MenuFenetre::Antenna).setChecked(true);
    auto station = TestProgram::homeStation();
    // Setting a port is what makes this a station with an interface; the start then leaves the
    // user's choice of windows as it was.
    station.comPort = 1;
    // One above the limit: 401 selects periods of 150 s, where 400 still gives 120 s.
    station.frequency = 401;
    p.start(station);
    EXPECT_TRUE(p.item(MenuFenetre::Antenna).checked());
    EXPECT_TRUE(p.item(MenuFenetre::Antenna).enabled());
    EXPECT_TRUE(p.item(MenuFenetre::LevelMeasurement).enabled());
    // Enabled but still unchecked: start makes the item available without opening its window.
    EXPECT_FALSE(p.item(MenuFenetre::LevelMeasurement).checked());
    EXPECT_TRUE(p.shown(FenetreAntenne));
    EXPECT_FALSE(p.shown(FenetreSignal));
    EXPECT_TRUE(p.item(MenuParametre::TrackingSetup).enabled());
    EXPECT_TRUE(p.item(MenuDuree::TwoAndAHalfMinutes).checked())
        << "above 400 MHz: 2.5 minute periods";
    EXPECT_EQ(p.ctx.traffic.sequencer.periodLength, 150);
}

TEST_F(TrackingTest, FourHundredMegahertzKeepsTwoMinutePeriods)
{
    auto station = TestProgram::homeStation();
    // The limit itself belongs to the lower range, so a comparison that included 400 would fail
    // here.
    station.frequency = 400;
    p.start(station);
    EXPECT_EQ(p.ctx.traffic.sequencer.periodLength, 120);
    EXPECT_TRUE(p.item(MenuDuree::TwoMinutes).checked());
}

} // namespace
} // namespace app
