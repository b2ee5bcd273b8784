#include "astro/dx_geometry.h"

#include "astro/coordinates.h"
#include "astro/path_quantities.h"
#include "astro/time_base.h"

#include <cmath>

namespace astro
{

namespace
{

constexpr double earthRadiusKm = 6368.0; // for the great-circle distance
constexpr float hourDegrees = 15.0f;

} // namespace

float foldPolarisationOffset(float offset)
{
    if (offset > 90.0f)
    {
        offset -= 180.0f;
    }
    if (offset < -90.0f)
    {
        offset += 180.0f;
    }
    return offset;
}

std::optional<DxGeometry> updateDxGeometry(AstronomyState& state, SourceKind kind,
                                           double sourceElevationOnEntry, const HomeStation& home,
                                           float dxLatitude, float dxLongitude,
                                           const TimeOfDay& time)
{
    if (kind != SourceKind::Moon)
    {
        return std::nullopt;
    }
    DxGeometry g;
    const bool homeSeesMoon = sourceElevationOnEntry >= 0.0;
    const double frequency = home.frequencyMHz;

    // Home station: its rotation term and the path quantities.
    updateSiderealTime(state, time, home.longitudeHours);
    g.homePosition = equatorialToHorizon(state, home.latitude, home.heightM);
    g.homeHalfRotation = static_cast<float>(state.rotationDopplerFactor * frequency / 2.0);
    updatePathQuantities(state, home.frequencyMHz);
    const double phiHome = toRadians(home.latitude);
    const double lambdaHome = toRadians(home.longitudeHours * 15.0);
    g.homePolarisation =
        stationPolarisationAngle(home.latitude, g.homePosition.azimuth, g.homePosition.elevation);

    // DX station as the observer, with the home station's height.
    g.observerLatitude = dxLatitude;
    g.observerLongitudeHours = dxLongitude / hourDegrees;
    updateSiderealTime(state, time, g.observerLongitudeHours);
    g.dxPosition = equatorialToHorizon(state, g.observerLatitude, home.heightM);
    g.dxHalfRotation = static_cast<float>(state.rotationDopplerFactor * frequency / 2.0);
    const double phiDx = toRadians(dxLatitude);
    const double lambdaDx = toRadians(g.observerLongitudeHours * 15.0);
    g.dxPolarisation =
        stationPolarisationAngle(dxLatitude, g.dxPosition.azimuth, g.dxPosition.elevation);

    g.bothSeeMoon = g.dxPosition.elevation >= 0.0 && homeSeesMoon;
    if (g.bothSeeMoon)
    {
        // The orbital term and half the home rotation term stay in dopplerHz; half the DX
        // station's rotation term replaces the other half.
        g.dxDopplerHz =
            static_cast<float>(state.dopplerHz) + (g.dxHalfRotation - g.homeHalfRotation);
        g.polarisationOffset = foldPolarisationOffset(g.homePolarisation - g.dxPolarisation);
    }

    const double cosC = std::cos(lambdaDx - lambdaHome) * std::cos(phiDx) * std::cos(phiHome) +
                        std::sin(phiDx) * std::sin(phiHome);
    const double c = arcCosine(cosC);
    g.distanceKm = toDegrees(toRadians(earthRadiusKm) * c);
    return g;
}

} // namespace astro
