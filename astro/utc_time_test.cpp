// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/utc_time.h"

#include <gtest/gtest.h>

namespace astro
{
namespace
{

// Checks UTC texts, calendar stepping and the clock fields made from an instant. The parsing tests
// run good and bad texts through parseUtc and readUtc, first for acceptance alone and then for the
// kind of problem reported. The later tests start from UtcTime values and check formatting, the
// round trip through seconds since 1900, weekdays and the time of day. The leap second cases rest
// on the table built into ERFA, so they depend on the linked library as well as on this code.
TEST(ParseUtc, AcceptsTheFormOnly)
{
    const auto t = parseUtc("1994-01-02T05:00:09");
    ASSERT_TRUE(t.has_value());
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // macro arguments.
    EXPECT_EQ(*t, (UtcTime{1994, 1, 2, 5, 0, 9}));
    EXPECT_TRUE(parseUtc("1996-02-29T23:59:59Z").has_value());
    EXPECT_TRUE(parseUtc("2000-02-29T00:00:00").has_value());
    // An empty optional compares unequal to a value, so a failed parse shows up here without a
    // separate has_value check.
    EXPECT_EQ(parseUtc("1994-01-02"), (UtcTime{1994, 1, 2, 0, 0, 0}));
    EXPECT_EQ(parseUtc("2027-01-15T03:07"), (UtcTime{2027, 1, 15, 3, 7, 0}));

    // Some rows fail on form and others on value. "1994-01-02T05:0" has 15 characters and so gets
    // no seconds added, while "+994-01-02T05:00:00" has the right length and separators and fails
    // only because the sign is not a digit.
    const char* bad[] = {"",
                         "1994-01-02 05:00:00",
                         "1994-1-02T05:00:00",
                         "1994-01-02T05:0",
                         "1994-01-02T05:00:00.5",
                         "1994-13-01T00:00:00",
                         "1994-02-29T00:00:00",
                         "1900-02-29T00:00:00",
                         "1994-04-31T00:00:00",
                         "1994-01-02T24:00:00",
                         "1994-01-02T05:60:00",
                         "1994-01-02T05:00:60",
                         "0000-01-01T00:00:00",
                         "+994-01-02T05:00:00"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseUtc(text).has_value());
    }
}

TEST(ParseUtc, TellsAMalformedTextFromADayThatDoesNotExist)
{
    struct Case
    {
        const char* text;
        UtcProblem problem;
    };
    // The form is judged first, then the date, then the time. "2024-00-10" is therefore well
    // formed with no such date, and "2024-1-01", at 9 characters, is malformed. The leap second
    // rows vary one part at a time around 2016-12-31T23:59:60: the minute, the day, the year and
    // the second.
    const Case cases[] = {{"2024-02-29", UtcProblem::None},
                          {"2024-02-30", UtcProblem::NoSuchDate},
                          {"2023-02-29T12:00:00", UtcProblem::NoSuchDate},
                          {"2024-00-10", UtcProblem::NoSuchDate},
                          {"0000-01-01", UtcProblem::NoSuchDate},
                          {"2024-01-01T24:00:00", UtcProblem::NoSuchTime},
                          {"2024-01-01T23:59:60", UtcProblem::NoSuchTime},
                          // A leap second exists where ERFA's table has one, and only there.
                          {"2016-12-31T23:59:60", UtcProblem::None},
                          {"1972-06-30T23:59:60Z", UtcProblem::None},
                          {"2015-06-30T23:59:60", UtcProblem::None},
                          {"2016-12-31T23:58:60", UtcProblem::NoSuchTime},
                          {"2016-12-30T23:59:60", UtcProblem::NoSuchTime},
                          {"2017-06-30T23:59:60", UtcProblem::NoSuchTime},
                          {"1971-12-31T23:59:60", UtcProblem::NoSuchTime},
                          {"2016-12-31T23:59:61", UtcProblem::NoSuchTime},
                          {"2027-01-15T03:00", UtcProblem::None},
                          {"2027-01-15T03:00Z", UtcProblem::None},
                          {"2027-01-15T03:60", UtcProblem::NoSuchTime},
                          {"2027-01-15T03", UtcProblem::Malformed},
                          {"2027-01-15T03:0", UtcProblem::Malformed},
                          {"2024-1-01", UtcProblem::Malformed},
                          {"2024-01-01 12:00:00", UtcProblem::Malformed}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const UtcParse p = readUtc(c.text);
        EXPECT_EQ(p.problem, c.problem);
        // A time is present exactly when no problem is reported, so callers may test either one.
        EXPECT_EQ(p.time.has_value(), c.problem == UtcProblem::None);
    }
}

TEST(UtcTime, FormatsAndSteps)
{
    EXPECT_EQ(formatUtc({1994, 1, 2, 5, 0, 9}), "1994-01-02T05:00:09");
    EXPECT_EQ(secondsSince1900({1900, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(secondsSince1900({1900, 1, 2, 0, 0, 1}), 86401);
    // Chosen for the edges of the calendar arithmetic: one second before the origin, where the
    // remainder is negative, a leap day in a century year, the day after February in 2100, which
    // has no leap day, and a date centuries before 1900.
    const UtcTime cases[] = {{1994, 1, 2, 5, 0, 9},
                             {1899, 12, 31, 23, 59, 59},
                             {2000, 2, 29, 12, 0, 0},
                             {2100, 3, 1, 0, 0, 0},
                             {1600, 1, 1, 0, 0, 0}};
    for (const UtcTime& t : cases)
    {
        SCOPED_TRACE(formatUtc(t));
        EXPECT_EQ(fromSecondsSince1900(secondsSince1900(t)), t);
    }
    // Ten minutes from 23:50 on December 31 must carry through the hour, day, month and year at
    // once.
    EXPECT_EQ(fromSecondsSince1900(secondsSince1900({1994, 12, 31, 23, 50, 0}) + 600),
              (UtcTime{1995, 1, 1, 0, 0, 0}));
}

TEST(UtcTime, Weekday)
{
    EXPECT_EQ(weekdayOf({1900, 1, 1, 0, 0, 0}), 2); // Monday
    EXPECT_EQ(weekdayOf({1994, 1, 1, 0, 0, 0}), 7); // Saturday
    EXPECT_EQ(weekdayOf({1994, 1, 2, 0, 0, 0}), 1); // Sunday
    // The day before the Monday above, on the far side of the 1900 origin.
    EXPECT_EQ(weekdayOf({1899, 12, 31, 0, 0, 0}), 1);
}

// The clock fields of a pass: whole seconds of the day over 86400 and over 3600.
TEST(UtcTime, TimeOfDayAsTheClockStepFormsIt)
{
    // 22 x 3600 + 7 = 79207 seconds. The expected values repeat the same single division, so they
    // must match exactly.
    const astro::TimeOfDay time = timeOfDay({1994, 1, 1, 22, 0, 7});
    EXPECT_EQ(time.dayNumber, 34333.5);
    EXPECT_EQ(time.utcDayFraction, 79207.0 / 86400.0);
    EXPECT_EQ(time.utcHours, 79207.0 / 3600.0);
}

} // namespace
} // namespace astro
