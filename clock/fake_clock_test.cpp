// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/fake_clock.h"

#include <gtest/gtest.h>

TEST(FakeClock, RollsOverMidnightIntoTheNextDay)
{
    clocks::FakeClock c;
    c.set(2100, 2, 28, 23, 59, 59);
    EXPECT_EQ(c.localTime(), "23:59:59");
    EXPECT_EQ(c.localDate().weekday, 1); // a Sunday
    // 86399 + 1 is exactly 86400, so this checks that the day changes on reaching the limit, not
    // only past it.
    c.advance(1.0);
    EXPECT_EQ(c.localTime(), "00:00:00");
    // 2100 is no leap year in the real calendar.
    EXPECT_EQ(c.localDate().month, 3);
    EXPECT_EQ(c.localDate().day, 1);
    EXPECT_EQ(c.localDate().weekday, 2);
}

TEST(FakeClock, RollsOverTheYearEnd)
{
    clocks::FakeClock c;
    c.set(2026, 12, 31, 23, 0, 0);
    // 82800 + 7200 = 90000 seconds; taking off one day leaves 3600, and both month and year must
    // carry.
    c.advance(7200.0);
    EXPECT_EQ(c.localTime(), "01:00:00");
    EXPECT_EQ(c.localDate().year, 2027);
    EXPECT_EQ(c.localDate().month, 1);
    EXPECT_EQ(c.localDate().day, 1);
}
