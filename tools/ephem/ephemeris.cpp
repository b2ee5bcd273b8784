// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ephem/ephemeris.h"

#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/sources.h"
#include "astro/time_base.h"
#include "base/number_format.h"

#include <cmath>
#include <utility>

namespace ephem
{
namespace
{

// The common window's captions of a DX geometry, the distance's given (formatted once per
// path by the planner).
DxCaptions captionsOf(const astro::DxGeometry& g, std::string distance)
{
    DxCaptions c;
    c.azimDx = caption(g.dxPosition.azimuth, "##0.00");
    c.elevDx = caption(g.dxPosition.elevation, "##0.00");
    // Without common visibility the Doppler and polarisation texts stay empty, while azimuth,
    // elevation and distance are still filled.
    if (g.bothSeeMoon)
    {
        c.dopplerDx = caption(g.dxDopplerHz, "####0");
        c.polarDx = caption(g.polarisationOffset, "##0.0");
    }
    // Taken by value and moved: dxValues hands in a copy of its stored text, computeInstant a
    // fresh temporary.
    c.distance = std::move(distance);
    return c;
}

} // namespace

// Starts from an empty state and keeps nothing between calls. The steps depend on their order: the
// home computation fills result.state, the captions read it, and the DX geometry then works from a
// copy of it together with the home elevation.
Instant computeInstant(const astro::HomeStation& home, astro::SourceKind source,
                       const std::optional<DxStation>& dx, const astro::UtcTime& utc)
{
    Instant result;
    result.utc = utc;
    result.source = source;
    const astro::TimeOfDay time = astro::timeOfDay(utc);
    result.dayNumber = time.dayNumber;

    // A full computation, as after a refresh request.
    bool moonRefresh = true;
    bool sunRefresh = true;
    const astro::Observer observer{home.latitude, home.longitudeHours, home.heightM};
    result.home = astro::updateSourcePosition(result.state, source, observer, time, moonRefresh,
                                              sunRefresh, home.frequencyMHz);
    result.sourceAzimuthCaption = caption(result.home.azimuth, "##0.00");
    result.sourceElevationCaption = caption(result.home.elevation, "##0.00");
    if (source == astro::SourceKind::Moon)
    {
        result.path = PathCaptions{caption(static_cast<double>(result.state.dopplerHz), "####0"),
                                   caption(result.state.extraPathLoss, "#0.00")};
    }
    if (dx)
    {
        // On a copy: the values shown for the instant stay the home station's.
        astro::AstronomyState forDx = result.state;
        result.dx = astro::updateDxGeometry(forDx, source, result.home.elevation, home,
                                            dx->latitude, dx->longitude, time);
        // The geometry is optional, so its captions are made only when there is one; otherwise
        // both fields stay empty.
        if (result.dx)
            result.dxCaptions = captionsOf(*result.dx, caption(result.dx->distanceKm, "####0"));
    }
    return result;
}

namespace
{

constexpr double auKm = 149597870.7;
constexpr std::int64_t sunGridS = 600;

double wrap360(double degrees)
{
    // fmod keeps the sign of its argument, hence the correction: 725 gives 5, while -30 stays -30
    // and becomes 330. A negative value too small to change 360 in the addition gives 360 itself.
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0.0 ? wrapped + 360.0 : wrapped;
}

// Illuminated fraction of the Moon from its geocentric elongation from the Sun (degrees) and
// the two geocentric distances.
double illuminated(double elongation, double moonKm, double sunKm)
{
    const double psi = elongation * M_PI / 180.0;
    // The angle at the Moon between the Sun and the Earth. Elongation 0 makes the second argument
    // negative, so the phase is 180 degrees and the fraction 0; elongation 180 gives phase 0 and
    // fraction 1. At 90 degrees, with 384400 km and 149.6 million km, the fraction is about 0.501,
    // just over half because the Sun is not infinitely far.
    const double phase = std::atan2(sunKm * std::sin(psi), moonKm - sunKm * std::cos(psi));
    return (1.0 + std::cos(phase)) / 2.0;
}

// The columns a design-mode row takes from the state after the source's computation.
Sample designColumns(const astro::AstronomyState& a, const astro::HorizonPosition& home,
                     double dayNumber, double longitudeHours)
{
    // Distance, captions, time, source and the Moon-only columns keep their defaults here; the
    // caller fills in those that apply.
    Sample s;
    s.dayNumber = dayNumber;
    s.localSiderealTime = astro::toDegrees(a.localSiderealTime);
    s.eclipticLongitude = astro::toDegrees(a.eclipticLongitude);
    s.eclipticLatitude = astro::toDegrees(a.eclipticLatitude);
    s.horizontalParallax = astro::toDegrees(a.horizontalParallax);
    s.rightAscension = astro::toDegrees(a.rightAscension);
    s.declination = astro::toDegrees(a.declination);
    // Taking the longitude (hours times 15) off the local sidereal time leaves Greenwich's, and
    // taking off the right ascension gives the hour angle. Sidereal time 100, longitude 1 h and
    // right ascension 200 give 100 - 15 - 200 = -115, wrapped to 245.
    s.greenwichHourAngle = wrap360(s.localSiderealTime - longitudeHours * 15.0 - s.rightAscension);
    s.azimuth = home.azimuth;
    s.elevation = home.elevation;
    s.rotationDopplerFactor = static_cast<double>(a.rotationDopplerFactor);
    s.dopplerHz = a.dopplerHz;
    s.extraPathLoss = static_cast<double>(a.extraPathLoss);
    return s;
}

} // namespace

// Everything prepared here derives from the object's own copy of the settings, which is exposed
// only as const, so the prepared parts cannot drift from it. Other settings need a new object.
Ephemeris::Ephemeris(const PlanSettings& settings) : settings_(settings)
{
    // model_ stays null in design mode, so code that uses it must first be sure that precise is
    // set.
    if (settings_.precise)
        model_ = std::make_unique<astro::precise::Model>(settings_.preciseSettings);
    const astro::HomeStation& h = settings_.home;
    homePlace_ = astro::observerPlace(h.latitude, h.heightM);
    if (settings_.dx)
    {
        dxPath_ = astro::prepareDxPath(h, settings_.dx->latitude, settings_.dx->longitude);
        distanceCaption_ = caption(dxPath_->distanceKm, "####0");
    }
}

// Not const: both modes change members, the Sun grid in one and the model's instant in the other.
// Threads therefore need an Ephemeris each.
Sample Ephemeris::sample(const astro::UtcTime& utc)
{
    return settings_.precise ? preciseSample(utc) : designSample(utc);
}

// The rows of the Moon, computed as computeInstant does with the stations prepared once.
Sample Ephemeris::moonSample(const astro::UtcTime& utc)
{
    const PlanSettings& p = settings_;
    const astro::TimeOfDay time = astro::timeOfDay(utc);
    astro::AstronomyState a;
    // homePlace_ is built from latitude and height alone, so the longitude enters through the
    // sidereal time. This has to come before the Moon's position.
    astro::updateSiderealTime(a, time, p.home.longitudeHours);
    const astro::HorizonPosition home =
        astro::computeMoonPositionAt(a, homePlace_, p.home.frequencyMHz);
    Sample s = designColumns(a, home, time.dayNumber, p.home.longitudeHours);
    s.utc = utc;
    s.source = p.source;
    s.azimuthCaption = caption(home.azimuth, "##0.00");
    s.elevationCaption = caption(home.elevation, "##0.00");
    s.path = PathCaptions{caption(static_cast<double>(a.dopplerHz), "####0"),
                          caption(a.extraPathLoss, "#0.00")};
    s.distanceKm = astro::moonDistanceKm(a);
    // Reads the distance, right ascension and declination of the row, so it must follow the lines
    // that set them.
    moonAndSun(s, utc);
    if (dxPath_)
    {
        // Last: the DX station becomes the observer of the state.
        const astro::DxGeometry g = astro::dxGeometryAfterMoon(a, *dxPath_, home, time);
        s.dx = dxValues(g, s.elevation);
    }
    return s;
}

Sample Ephemeris::designSample(const astro::UtcTime& utc)
{
    const PlanSettings& p = settings_;
    if (p.source == astro::SourceKind::Moon)
        return moonSample(utc);
    // No DX station is passed because these sources have no DX columns. The Moon has already left
    // through moonSample.
    Instant i = computeInstant(p.home, p.source, std::nullopt, utc);
    const astro::AstronomyState& a = i.state;
    Sample s = designColumns(a, i.home, i.dayNumber, p.home.longitudeHours);
    s.utc = utc;
    s.source = p.source;
    s.azimuthCaption = std::move(i.sourceAzimuthCaption);
    s.elevationCaption = std::move(i.sourceElevationCaption);
    s.path = std::move(i.path);
    // For the remaining sources distanceKm keeps its default of 0.
    if (p.source == astro::SourceKind::Sun)
        s.distanceKm = astro::sunDistanceAu(a) * auKm;
    return s;
}

// Expects distanceKm, rightAscension and declination already set in s, and updates the cached pair
// of Sun positions as a side effect.
void Ephemeris::moonAndSun(Sample& s, const astro::UtcTime& utc)
{
    const PlanSettings& p = settings_;
    s.pathLossDb = moonPathLossDb(s.distanceKm, p.home.frequencyMHz);
    const std::int64_t seconds = astro::secondsSince1900(utc);
    // The double remainder rounds down for negative times too, where a plain % would round towards
    // zero. 1250 gives 1200, and -50 gives -600.
    const std::int64_t grid = seconds - ((seconds % sunGridS) + sunGridS) % sunGridS;
    // An empty optional differs from every number, so the first call always fills the grid.
    if (sunGridSeconds_ != grid)
    {
        // When rows move on to the next cell, the old end is the new start and only one Sun
        // position is computed; a step back or a longer jump computes both. The start must be
        // taken before the end is overwritten below.
        sunGridStart_ = sunGridSeconds_ == grid - sunGridS ? sunGridEnd_ : sunAt(grid);
        sunGridEnd_ = sunAt(grid + sunGridS);
        sunGridSeconds_ = grid;
    }
    // The weight runs from 0 up to but not including 1: 1250 s in the cell from 1200 gives 50 /
    // 600, about 0.083. Blending vectors instead of angles avoids the jump of right ascension from
    // 360 to 0.
    const double w = static_cast<double>(seconds - grid) / static_cast<double>(sunGridS);
    const double x = sunGridStart_.x + (sunGridEnd_.x - sunGridStart_.x) * w;
    const double y = sunGridStart_.y + (sunGridEnd_.y - sunGridStart_.y) * w;
    const double z = sunGridStart_.z + (sunGridEnd_.z - sunGridStart_.z) * w;
    const double sunKm = std::sqrt(x * x + y * y + z * z);
    // The row's coordinates are in degrees, so the interpolated vector is turned back into right
    // ascension and declination in degrees.
    s.sunMoonAngle = astro::precise::angularSeparation(s.rightAscension, s.declination,
                                                       std::atan2(y, x) * 180.0 / M_PI,
                                                       std::asin(z / sunKm) * 180.0 / M_PI);
    s.illuminatedFraction = illuminated(s.sunMoonAngle, s.distanceKm, sunKm);
}

DxValues Ephemeris::dxValues(const astro::DxGeometry& g, double homeElevation) const
{
    const double minElevation = settings_.minElevation;
    DxValues d;
    d.azimuth = g.dxPosition.azimuth;
    d.elevation = g.dxPosition.elevation;
    d.captions = captionsOf(g, distanceCaption_);
    // This condition is separate from bothUp below, which compares the two elevations with the
    // plan's minimum. One can hold without the other.
    if (g.bothSeeMoon)
    {
        d.dopplerHz = static_cast<double>(g.dxDopplerHz);
        d.polarisationOffset = static_cast<double>(g.polarisationOffset);
    }
    d.stationDistanceKm = g.distanceKm;
    // The limit is inclusive: with a minimum of 5, elevations 5.0 and 7.0 count as up, 5.0 and 4.9
    // do not.
    d.bothUp = homeElevation >= minElevation && d.elevation >= minElevation;
    return d;
}

// Uses a state of its own and leaves the cached grid to moonAndSun. The x axis points to right
// ascension 0 and z to the north pole, so declination 0 and right ascension 90 degrees give (0,
// km, 0).
Ephemeris::SunPlace Ephemeris::sunAt(std::int64_t secondsSince1900) const
{
    const PlanSettings& p = settings_;
    astro::AstronomyState sun;
    astro::updateSiderealTime(sun, astro::timeOfDay(astro::fromSecondsSince1900(secondsSince1900)),
                              p.home.longitudeHours);
    astro::computeSunPosition(
        sun, astro::Observer{p.home.latitude, p.home.longitudeHours, p.home.heightM});
    const double km = astro::sunDistanceAu(sun) * auKm;
    return {km * std::cos(sun.declination) * std::cos(sun.rightAscension),
            km * std::cos(sun.declination) * std::sin(sun.rightAscension),
            km * std::sin(sun.declination)};
}

astro::precise::Station Ephemeris::homeStation() const
{
    return astro::precise::homeStation(settings_.home);
}

// Needs settings_.dx to be set, as it is dereferenced without a test; preciseSample checks it
// before calling.
astro::precise::Station Ephemeris::dxStation() const
{
    return astro::precise::dxStation(settings_.home, settings_.dx->latitude,
                                     settings_.dx->longitude);
}

Sample Ephemeris::preciseSample(const astro::UtcTime& utc)
{
    const PlanSettings& p = settings_;
    // The model holds the instant, so it must be set before any value is asked of it.
    model_->setInstant(utc);
    const std::optional<astro::precise::Station> dx =
        p.dx ? std::optional(dxStation()) : std::nullopt;
    const astro::precise::SourceValues v =
        astro::precise::sourceValues(*model_, p.source, p.home, dx);

    Sample s;
    s.utc = utc;
    s.source = p.source;
    s.dayNumber = astro::timeOfDay(utc).dayNumber;
    s.localSiderealTime = v.localSiderealTime;
    s.eclipticLongitude = v.geocentric.eclipticLongitude;
    s.eclipticLatitude = v.geocentric.eclipticLatitude;
    s.horizontalParallax = v.geocentric.horizontalParallax;
    s.rightAscension = v.geocentric.rightAscension;
    s.declination = v.geocentric.declination;
    s.greenwichHourAngle = v.greenwichHourAngle;
    s.azimuth = v.home.azimuth;
    s.elevation = v.home.elevation;
    s.distanceKm = v.geocentric.distanceKm;
    s.azimuthCaption = caption(s.azimuth, "##0.00");
    s.elevationCaption = caption(s.elevation, "##0.00");
    // Sun and radio source rows end here, with the Moon-only columns at their defaults and path
    // and dx empty.
    if (p.source != astro::SourceKind::Moon)
        return s;

    s.dopplerHz = v.ownEchoDopplerHz;
    s.rotationDopplerFactor = v.rotationDopplerFactor;
    s.extraPathLoss = static_cast<double>(v.extraPathLossDb);
    s.pathLossDb = v.pathLossDb;
    s.sunMoonAngle = v.sunMoonAngle;
    s.illuminatedFraction = v.illuminatedFraction;
    // Only the caption goes through a 32-bit integer; the row keeps the Doppler as computed.
    s.path = PathCaptions{caption(static_cast<double>(base::toInt32(s.dopplerHz)), "####0"),
                          caption(v.extraPathLossDb, "#0.00")};

    if (v.dx)
    {
        const astro::precise::DxValues& x = *v.dx;
        DxValues d;
        d.azimuth = x.moon.azimuth;
        d.elevation = x.moon.elevation;
        d.bothUp = s.elevation >= p.minElevation && d.elevation >= p.minElevation;
        d.captions.azimDx = caption(d.azimuth, "##0.00");
        d.captions.elevDx = caption(d.elevation, "##0.00");
        d.dopplerHz = x.dopplerHz;
        if (x.polarisationOffset)
        {
            d.polarisationOffset = static_cast<double>(*x.polarisationOffset);
            d.captions.dopplerDx =
                caption(static_cast<double>(base::toInt32(*x.dopplerHz)), "####0");
            d.captions.polarDx = caption(*x.polarisationOffset, "##0.0");
        }
        d.stationDistanceKm = x.stationDistanceKm;
        d.captions.distance = caption(d.stationDistanceKm, "####0");
        s.dx = d;
    }
    return s;
}

// With atDx true a DX station must be configured, in either mode. In design mode, asking for home
// first and then for DX at the same second saves the second Moon computation.
double Ephemeris::moonElevation(bool atDx, std::int64_t secondsSince1900)
{
    const PlanSettings& p = settings_;
    if (p.precise)
    {
        // Moves the shared model to this instant. Rows are not disturbed, since preciseSample sets
        // its own instant each time.
        model_->setInstant(secondsSince1900);
        return model_->topocentric(astro::SourceKind::Moon, atDx ? dxStation() : homeStation())
            .elevation;
    }
    // As the DX geometry holds the DX station: single-precision coordinates, the home height.
    const double longitudeHours = atDx ? dxPath_->dxLongitudeHours : p.home.longitudeHours;
    const astro::ObserverPlace& place = atDx ? dxPath_->dxPlace : homePlace_;
    const astro::TimeOfDay time = astro::timeOfDay(astro::fromSecondsSince1900(secondsSince1900));
    if (atDx && moonSeconds_ == secondsSince1900)
    {
        // The geocentric Moon does not depend on the observer: only the horizon conversion.
        astro::AstronomyState state = moonState_;
        // The stored state carries the home station's sidereal time, so the copy needs the DX
        // longitude's before the horizon conversion.
        astro::updateSiderealTime(state, time, longitudeHours);
        return astro::equatorialToHorizon(state, place).elevation;
    }
    astro::AstronomyState state;
    astro::updateSiderealTime(state, time, longitudeHours);
    const double elevation =
        astro::computeMoonPositionAt(state, place, p.home.frequencyMHz).elevation;
    // Only home calls are stored. A DX call that finds no match computes the Moon in full and
    // leaves the stored one as it was.
    if (!atDx)
    {
        moonSeconds_ = secondsSince1900;
        moonState_ = state;
    }
    return elevation;
}

} // namespace ephem
