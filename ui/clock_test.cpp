#include "ui/clock.h"

#include <gtest/gtest.h>

TEST(FakeClock, RollsOverMidnightIntoTheNextDay)
{
    ui::FakeClock c;
    c.set(2100, 2, 28, 23, 59, 59);
    EXPECT_EQ(c.localTime(), "23:59:59");
    c.advance(1.0);
    EXPECT_EQ(c.localTime(), "00:00:00");
    // 2100 is no leap year in the real calendar.
    EXPECT_EQ(c.localDate().month, 3);
    EXPECT_EQ(c.localDate().day, 1);
}

TEST(FakeClock, WeekdaysCountFromSunday)
{
    EXPECT_EQ(ui::weekdayOf(1994, 1, 2), 1); // a Sunday
    EXPECT_EQ(ui::weekdayOf(1994, 1, 1), 7); // a Saturday
    EXPECT_EQ(ui::weekdayOf(2026, 12, 23), 4);
}
