/*
 * Checks locatorCentre against centres written out as sums of cell widths, at each locator length,
 * and against texts it must refuse.
 */
#include "tools/ephem/locator.h"

#include <gtest/gtest.h>

namespace ephem
{
namespace
{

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
        // The expected sums group the fractions differently from the code, so the last bits may
        // differ.
        EXPECT_NEAR(centre->latitude, c.latitude, 1e-12);
        EXPECT_NEAR(centre->longitude, c.longitude, 1e-12);
    }
}

TEST(Locator, RefusesMalformedText)
{
    // Wrong lengths, letters past the level's last one (S for a field, Y for a subsquare), a
    // letter where a digit belongs, and a leading blank.
    const char* bad[] = {"",     "JN",   "JN1",    "JN18d",  "JN18du4",  "JN18du4x",  "SN18",
                         "JS18", "JNA8", "JN18yu", "JN18dy", "JN18du4a", "JN18du478", " JN18"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(locatorCentre(text).has_value());
    }
}

} // namespace
} // namespace ephem
