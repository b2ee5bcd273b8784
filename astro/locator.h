// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Maidenhead locators.
#include <optional>
#include <string>

namespace astro
{

struct GeoPosition
{
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive
};

// Centre of the square of a 4, 6 or 8 character locator ("JN18", "JN18du", "JN18du47"),
// letters in either case: field A ... R, square 0 ... 9, subsquare A ... X, extended square
// 0 ... 9. nullopt for any other text.
std::optional<GeoPosition> locatorCentre(const std::string& locator);

// Locator of 4, 6 or 8 characters (field letters upper case, subsquare letters lower case:
// "JN18du47") of the square holding a position.
//   latitude   degrees, -90 ... +90 (+90 falls in the top row)
//   longitude  degrees, -180 ... +180 (+180 is the same meridian as -180)
// nullopt for a latitude or longitude outside these ranges, a non-finite one, or another length.
std::optional<std::string> locatorOf(double latitude, double longitude, int characters = 6);

} // namespace astro
