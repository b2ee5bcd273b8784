/*
 * Turns a locator into the centre of its cell: pairs of characters are read from the coarsest
 * level to the finest, each moving the south-west corner, and the first pair with a character
 * outside its level's range ends the parse.
 */
#include "tools/ephem/locator.h"

#include <cctype>

namespace ephem
{

namespace
{

// Index of c in first ... last (letters case-insensitive), or -1.
int indexIn(char c, char first, char last)
{
    // toupper is undefined for a negative char, hence the cast; digits pass unchanged.
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u >= first && u <= last ? u - first : -1;
}

} // namespace

std::optional<GeoPosition> locatorCentre(const std::string& locator)
{
    const std::size_t n = locator.size();
    if (n != 4 && n != 6 && n != 8)
    {
        return std::nullopt;
    }
    // Width of each level's cell, degrees of longitude and latitude.
    struct Level
    {
        char first, last;
        double lonWidth, latWidth;
    };
    static constexpr Level levels[] = {{'A', 'R', 20.0, 10.0},
                                       {'0', '9', 2.0, 1.0},
                                       {'A', 'X', 2.0 / 24.0, 1.0 / 24.0},
                                       {'0', '9', 2.0 / 240.0, 1.0 / 240.0}};
    double longitude = -180.0;
    double latitude = -90.0;
    double lonWidth = 0.0;
    double latWidth = 0.0;
    for (std::size_t level = 0; level < n / 2; ++level)
    {
        const Level& l = levels[level];
        const int lon = indexIn(locator[2 * level], l.first, l.last);
        const int lat = indexIn(locator[2 * level + 1], l.first, l.last);
        if (lon < 0 || lat < 0)
        {
            return std::nullopt;
        }
        longitude += lon * l.lonWidth;
        latitude += lat * l.latWidth;
        lonWidth = l.lonWidth;
        latWidth = l.latWidth;
    }
    // Half of the finest cell read is added. For "JN18", J and N lead to 0 and 40, 1 and 8 to 2
    // and 48, and the halves give longitude 3, latitude 48.5.
    return GeoPosition{latitude + latWidth / 2.0, longitude + lonWidth / 2.0};
}

} // namespace ephem
