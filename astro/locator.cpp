// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/locator.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace astro
{

namespace
{

// Index of c in first ... last (letters case-insensitive), or -1.
int indexIn(char c, char first, char last)
{
    // toupper is undefined for negative values other than EOF, hence the cast through unsigned
    // char. Digits pass unchanged, so one helper serves letters and digits.
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u >= first && u <= last ? u - first : -1;
}

} // namespace

std::optional<GeoPosition> locatorCentre(const std::string& locator)
{
    const std::size_t n = locator.size();
    // The length check also bounds the loop below to the four entries of levels.
    if (n != 4 && n != 6 && n != 8)
        return std::nullopt;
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
    // Each pair gives longitude first, then latitude. For "JN18", J = 9 and 1 give -180 + 180 + 2
    // = 2, and N = 13 and 8 give -90 + 130 + 8 = 48; half of the last cell then makes 48.5, 3.0.
    for (std::size_t level = 0; level < n / 2; ++level)
    {
        const Level& l = levels[level];
        const int lon = indexIn(locator[2 * level], l.first, l.last);
        const int lat = indexIn(locator[2 * level + 1], l.first, l.last);
        if (lon < 0 || lat < 0)
            return std::nullopt;
        longitude += lon * l.lonWidth;
        latitude += lat * l.latWidth;
        lonWidth = l.lonWidth;
        latWidth = l.latWidth;
    }
    return GeoPosition{latitude + latWidth / 2.0, longitude + lonWidth / 2.0};
}

std::optional<std::string> locatorOf(double latitude, double longitude, int characters)
{
    if (characters != 4 && characters != 6 && characters != 8)
        return std::nullopt;
    // NaN fails every range comparison, so only the finite check catches it.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude < -90.0 ||
        latitude > 90.0 || longitude < -180.0 || longitude > 180.0)
        return std::nullopt;
    // Cells per level along longitude and latitude, and the first character of each level.
    struct Level
    {
        int cells;
        char first;
    };
    static constexpr Level levels[] = {{18, 'A'}, {10, '0'}, {24, 'a'}, {10, '0'}};
    // Fractions of the whole range, 0 <= x < 1; the north pole and +180 stay in the last cell.
    double x = (longitude + 180.0) / 360.0;
    double y = (latitude + 90.0) / 180.0;
    // Longitude +180 becomes the column of -180, while latitude +90 keeps y = 1 for the clamp
    // below.
    if (x >= 1.0)
        x = 0.0;
    std::string text;
    for (int level = 0; level < characters / 2; ++level)
    {
        const Level& l = levels[level];
        // At the pole y * 18 is 18, clamped to row 17, and the remainder is 1 again, so each
        // further level also takes its top row.
        const int column = std::min(static_cast<int>(std::floor(x * l.cells)), l.cells - 1);
        const int row = std::min(static_cast<int>(std::floor(y * l.cells)), l.cells - 1);
        text += static_cast<char>(l.first + column);
        text += static_cast<char>(l.first + row);
        // The remainder is the position within the cell, again as a fraction. Longitude 2.36 gives
        // 9.118, 1.18, 4.32 and 3.2 in turn, hence J, 1, e and 3.
        x = x * l.cells - column;
        y = y * l.cells - row;
    }
    return text;
}

} // namespace astro
