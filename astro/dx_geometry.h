// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Geometry of a Moon path from the home station to a DX station: the Moon at the DX station,
// the Doppler over the path, the polarisation offset and the distance between the stations.
#include "astro/astronomy_state.h"
#include "astro/coordinates.h"

#include <cstdint>
#include <optional>

namespace astro
{

// The home station as the setup holds it.
struct HomeStation
{
    double latitude = 0.0;       // degrees, north positive
    double longitudeHours = 0.0; // longitude / 15, east positive
    std::int16_t heightM = 0;    // metres; also used for the DX station
    std::int32_t frequencyMHz = 0;
};

struct DxGeometry
{
    // The DX station, left as the observer of the astronomy: the sidereal time and the
    // topocentric values of the state belong to it until the next pass.
    double observerLatitude = 0.0;       // degrees
    double observerLongitudeHours = 0.0; // dxLongitude / 15 (single precision quotient)
    HorizonPosition dxPosition;          // the Moon at the DX station: the new source position
    HorizonPosition homePosition;        // the Moon at the home station at the same instant
    // Working values, single precision.
    float homeHalfRotation = 0.0f; // Hz
    float dxHalfRotation = 0.0f;   // Hz
    float homePolarisation = 0.0f; // degrees
    float dxPolarisation = 0.0f;   // degrees
    float dxDopplerHz = 0.0f;      // Hz, home -> Moon -> DX; valid when both stations see the Moon
    float polarisationOffset = 0.0f; // degrees, folded into -90 ... 90; valid likewise
    bool bothSeeMoon = false;
    double distanceKm = 0.0; // great-circle distance between the stations
};

// Polarisation offset brought toward -90 ... 90: above 90 loses 180 once, then below -90 gains
// 180 once; exactly +-90 stays.
float foldPolarisationOffset(float offset);

// DX geometry at the instant, on the Moon's stored geocentric position (last Moon refresh).
//   kind                    selected source: only the Moon is served; otherwise nothing is
//                           computed and the result is empty
//   sourceElevationOnEntry  degrees, the home station's Moon elevation of the last pass
//   home                    the home station
//   dxLatitude, dxLongitude degrees, single precision, north and east positive
//   time                    the UTC instant
// Renews, as side effects, dopplerHz and extraPathLoss for the home station whenever it returns
// a geometry, and leaves the sidereal time and topocentric values of the state set
// for the DX station.
std::optional<DxGeometry> updateDxGeometry(AstronomyState& state, SourceKind kind,
                                           double sourceElevationOnEntry, const HomeStation& home,
                                           float dxLatitude, float dxLongitude,
                                           const TimeOfDay& time);

// What a path's geometry takes from the two stations alone, prepared once for many instants.
struct DxPath
{
    HomeStation home;
    float dxLatitude = 0.0f;       // degrees, single precision
    double dxLongitudeHours = 0.0; // dxLongitude / 15 (single precision quotient)
    ObserverPlace homePlace;       // the home station, for its horizon and polarisation
    ObserverPlace dxPlace;         // the DX station with the home station's height
    double distanceKm = 0.0;       // great-circle distance between the stations
};
DxPath prepareDxPath(const HomeStation& home, float dxLatitude, float dxLongitude);

// updateDxGeometry for the Moon called right after the full Moon computation for the home
// station at the same instant (updateSourcePosition with that station as the observer, which
// gave homePosition, also as the elevation on entry): the same geometry and side effects, bit
// for bit, without repeating the home station's horizon conversion and path quantities.
DxGeometry dxGeometryAfterMoon(AstronomyState& state, const DxPath& path,
                               const HorizonPosition& homePosition, const TimeOfDay& time);

} // namespace astro
