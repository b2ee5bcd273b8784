// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/locator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace astro
{
namespace
{

// Checks the conversion between locators and positions in both directions. Fixed cases pin down
// cell centres, cell edges and the ends of the globe, and lists of bad input must give no result.
// A final walk over all fields turns locators into centres and back, so that the two functions are
// held to the same cell layout.
TEST(Locator, CentreOfTheSquare)
{
    struct Case
    {
        const char* locator;
        double latitude, longitude;
    };
    // Squares of 1 x 2 degrees, subsquares of 2.5' x 5', extended squares of 15" x 30".
    const Case cases[] = {
        {"JN18", 48.5, 3.0},
        {"jn18", 48.5, 3.0},
        {"JN18du", 48.0 + 20 / 24.0 + 1 / 48.0, 2.0 + 3 / 12.0 + 1 / 24.0},
        {"JN18DU47", 48.0 + 20 / 24.0 + 7 / 240.0 + 1 / 480.0,
         2.0 + 3 / 12.0 + 4 / 120.0 + 1 / 240.0},
        {"AA00", -89.5, -179.0},
        {"RR99xx99", 90.0 - 1 / 480.0, 180.0 - 1 / 240.0},
        {"FN20", 40.5, -75.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locator);
        const auto centre = locatorCentre(c.locator);
        ASSERT_TRUE(centre.has_value());
        EXPECT_NEAR(centre->latitude, c.latitude, 1e-12);
        EXPECT_NEAR(centre->longitude, c.longitude, 1e-12);
    }
}

TEST(Locator, RefusesMalformedText)
{
    // Covers wrong lengths and, at valid lengths, a character outside its level's range in either
    // place of a pair. The leading space is refused by the length of five.
    const char* bad[] = {"",     "JN",   "JN1",    "JN18d",  "JN18du4",  "JN18du4x",  "SN18",
                         "JS18", "JNA8", "JN18yu", "JN18dy", "JN18du4a", "JN18du478", " JN18"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(locatorCentre(text).has_value());
    }
}

TEST(Locator, OfAPosition)
{
    struct Case
    {
        double latitude, longitude;
        int characters;
        const char* locator;
    };
    // A cell owns its south and west edges: 0, 0 lies in JJ00, and a millionth of a degree less on
    // both axes falls in the last cells of II99xx.
    const Case cases[] = {
        {48.86, 2.36, 6, "JN18eu"},
        {48.86, 2.36, 4, "JN18"},
        {48.86, 2.36, 8, "JN18eu36"},
        {40.5, -75.0, 4, "FN20"},
        {-90.0, -180.0, 6, "AA00aa"},
        {90.0, 180.0, 6, "AR09ax"}, // +180 is -180; the pole stays in the top row
        {0.0, 0.0, 4, "JJ00"},
        {-0.000001, -0.000001, 6, "II99xx"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locator);
        // A missing result becomes "?", which matches no locator, so the case fails with a
        // readable message.
        EXPECT_EQ(locatorOf(c.latitude, c.longitude, c.characters).value_or("?"), c.locator);
    }
}

TEST(Locator, RefusesAPositionOffTheGlobe)
{
    const double nan = std::nan("");
    // The values lie just outside each limit, since the limits themselves are valid.
    const double bad[][2] = {{90.001, 0.0}, {-90.001, 0.0}, {0.0, 180.001}, {0.0, -180.001},
                             {nan, 0.0},    {0.0, nan},     {0.0, HUGE_VAL}};
    for (const auto& p : bad)
        EXPECT_FALSE(locatorOf(p[0], p[1]).has_value()) << p[0] << " " << p[1];
    EXPECT_FALSE(locatorOf(48.0, 2.0, 5).has_value());
}

TEST(Locator, CentreOfALocatorGivesItBack)
{
    // Every field, a walk through squares, subsquares and extended squares.
    for (char f1 = 'A'; f1 <= 'R'; ++f1)
    {
        for (char f2 = 'A'; f2 <= 'R'; ++f2)
        {
            for (int s = 0; s < 100; s += 7)
            {
                // Letters and digits vary with s and the field. The case follows what locatorOf
                // writes, upper for the field and lower for the subsquare, because the texts are
                // compared exactly.
                const std::string loc{f1,
                                      f2,
                                      static_cast<char>('0' + s / 10),
                                      static_cast<char>('0' + s % 10),
                                      static_cast<char>('a' + (s + f1) % 24),
                                      static_cast<char>('a' + (s + f2) % 24),
                                      static_cast<char>('0' + s % 10),
                                      static_cast<char>('0' + s / 10)};
                const auto centre = locatorCentre(loc);
                ASSERT_TRUE(centre.has_value()) << loc;
                // A centre lies half a cell from every edge, so small rounding errors cannot move
                // it into a neighbouring cell.
                EXPECT_EQ(locatorOf(centre->latitude, centre->longitude, 8).value_or("?"), loc);
            }
        }
    }
}

} // namespace
} // namespace astro
