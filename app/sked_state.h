// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Sked window keeps between passes: the Moon's next rise and set at the two stations,
// searched rarely, and the Moon of its own while another source is selected.
#include "astro/elevation_events.h"

#include <cstdint>
#include <optional>

namespace app
{

// The stations and the minute a rise and set search was made for.
struct SkedSearchKey
{
    std::int64_t minute = 0; // seconds since 1900 of the minute's start
    double latitude = 0.0;
    double longitudeHours = 0.0;
    std::int16_t heightM = 0;
    bool dxChosen = false;
    float dxLatitude = 0.0f;
    float dxLongitude = 0.0f;
    bool operator==(const SkedSearchKey& o) const
    {
        return minute == o.minute && latitude == o.latitude && longitudeHours == o.longitudeHours &&
               heightM == o.heightM && dxChosen == o.dxChosen && dxLatitude == o.dxLatitude &&
               dxLongitude == o.dxLongitude;
    }
};

// The Moon's geocentric declination (degrees) and distance (km).
struct MoonOfPass
{
    double declination = 0.0;
    double distanceKm = 0.0;
};

struct SkedState
{
    std::optional<SkedSearchKey> searched; // none until the window is first shown
    astro::NextRiseAndSet home;
    astro::NextRiseAndSet dx;
    // The Moon for the window while the pass computes another source: its values, their
    // second and whether the precise model gave them.
    MoonOfPass moonValues;
    std::optional<std::int64_t> moonSecond;
    bool moonPrecise = false;
};

} // namespace app
