#pragma once
// Maidenhead locators.
#include <optional>
#include <string>

namespace ephem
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

} // namespace ephem
