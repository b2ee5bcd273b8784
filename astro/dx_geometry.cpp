// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/dx_geometry.h"

#include "astro/coordinates.h"
#include "astro/path_quantities.h"
#include "astro/time_base.h"

#include <cmath>

namespace astro
{

namespace
{

constexpr double greatCircleEarthRadiusKm = 6368.0; // for the great-circle distance
constexpr float hourDegrees = 15.0f;

} // namespace

float foldPolarisationOffset(float offset)
{
    if (offset > 90.0f)
        offset -= 180.0f;
    if (offset < -90.0f)
        offset += 180.0f;
    return offset;
}

DxPath prepareDxPath(const HomeStation& home, float dxLatitude, float dxLongitude)
{
    DxPath path;
    path.home = home;
    path.dxLatitude = dxLatitude;
    path.dxLongitudeHours = dxLongitude / hourDegrees;
    path.homePlace = observerPlace(home.latitude, home.heightM);
    path.dxPlace = observerPlace(dxLatitude, home.heightM);
    const double phiHome = toRadians(home.latitude);
    const double lambdaHome = toRadians(home.longitudeHours * 15.0);
    const double phiDx = toRadians(dxLatitude);
    const double lambdaDx = toRadians(path.dxLongitudeHours * 15.0);
    const double cosC = std::cos(lambdaDx - lambdaHome) * std::cos(phiDx) * std::cos(phiHome) +
                        std::sin(phiDx) * std::sin(phiHome);
    const double c = arcCosine(cosC);
    path.distanceKm = toDegrees(toRadians(greatCircleEarthRadiusKm) * c);
    return path;
}

namespace
{

// The home station's half rotation term, from the state of its horizon conversion.
float halfRotation(const AstronomyState& state, const HomeStation& home)
{
    const double frequency = home.frequencyMHz;
    return static_cast<float>(state.rotationDopplerFactor * frequency / 2.0);
}

// The DX station's part, after the home station's: g holds homePosition and homeHalfRotation,
// the state the home station's horizon conversion and path quantities.
void completeDxGeometry(AstronomyState& state, const DxPath& path, bool homeSeesMoon,
                        const TimeOfDay& time, DxGeometry& g)
{
    g.homePolarisation =
        stationPolarisationAngle(path.homePlace, g.homePosition.azimuth, g.homePosition.elevation);

    // DX station as the observer, with the home station's height.
    g.observerLatitude = path.dxLatitude;
    g.observerLongitudeHours = path.dxLongitudeHours;
    updateSiderealTime(state, time, g.observerLongitudeHours);
    g.dxPosition = equatorialToHorizon(state, path.dxPlace);
    g.dxHalfRotation = halfRotation(state, path.home);
    g.dxPolarisation =
        stationPolarisationAngle(path.dxPlace, g.dxPosition.azimuth, g.dxPosition.elevation);

    g.bothSeeMoon = g.dxPosition.elevation >= 0.0 && homeSeesMoon;
    if (g.bothSeeMoon)
    {
        // The orbital term and half the home rotation term stay in dopplerHz; half the DX
        // station's rotation term replaces the other half.
        g.dxDopplerHz =
            static_cast<float>(state.dopplerHz) + (g.dxHalfRotation - g.homeHalfRotation);
        g.polarisationOffset = foldPolarisationOffset(g.homePolarisation - g.dxPolarisation);
    }
    g.distanceKm = path.distanceKm;
}

} // namespace

std::optional<DxGeometry> updateDxGeometry(AstronomyState& state, SourceKind kind,
                                           double sourceElevationOnEntry, const HomeStation& home,
                                           float dxLatitude, float dxLongitude,
                                           const TimeOfDay& time)
{
    if (kind != SourceKind::Moon)
        return std::nullopt;
    const DxPath path = prepareDxPath(home, dxLatitude, dxLongitude);
    DxGeometry g;

    // Home station: its rotation term and the path quantities.
    updateSiderealTime(state, time, home.longitudeHours);
    g.homePosition = equatorialToHorizon(state, path.homePlace);
    g.homeHalfRotation = halfRotation(state, home);
    updatePathQuantities(state, home.frequencyMHz);
    completeDxGeometry(state, path, sourceElevationOnEntry >= 0.0, time, g);
    return g;
}

DxGeometry dxGeometryAfterMoon(AstronomyState& state, const DxPath& path,
                               const HorizonPosition& homePosition, const TimeOfDay& time)
{
    // The state holds the home station's sidereal time, horizon values and path quantities.
    DxGeometry g;
    g.homePosition = homePosition;
    g.homeHalfRotation = halfRotation(state, path.home);
    completeDxGeometry(state, path, homePosition.elevation >= 0.0, time, g);
    return g;
}

} // namespace astro
