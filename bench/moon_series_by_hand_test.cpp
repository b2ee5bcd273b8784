// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/moon_series_by_hand.h"

#include <gtest/gtest.h>

namespace
{

TEST(MoonSeriesByHand, GivesTheProgramsBitsFrom1990To2040)
{
    // From the first days of 1990 on, every third day; a longitude of 2 degrees east.
    EXPECT_EQ(bench::firstDisagreement(32872.5, 51 * 366, 2.0 / 15.0), -1)
        << "astro/moon.cpp and bench/moon_series_by_hand.h differ: change both or neither";
}

} // namespace
