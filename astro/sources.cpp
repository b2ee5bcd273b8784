// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/sources.h"

#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/time_base.h"

#include <cmath>

namespace astro
{

namespace
{

// Radio sources have no measurable parallax (single precision).
constexpr float catalogueParallax = 1e-12f;

// Sun: parallax at 1 AU, 8.794 arcseconds (single) in degrees; aberration in degrees.
constexpr double sunParallaxAtOneAuDeg = 0.0024427776866488985;
// About 20.5 arcseconds, held constant: the eccentricity of the Earth's orbit changes it by less
// than 2 percent over the year.
constexpr float aberrationDeg = 0.00569f;

// Newton's method on Kepler's equation stops below this residual or step (single).
constexpr float keplerTolerance = 1e-6f;
// It converges in a few steps for the Earth's orbit; the cap only bounds a pathological e.
constexpr int keplerMaxSteps = 100;

// 1950.0 as a day number, and in centuries from 1900 January 0.5 (18262.423 / 36525).
constexpr double epoch1950DayNumber = 18262.423;
constexpr float tropicalYearDays = 365.2425f;
constexpr double epoch1950Centuries = 0.49999789185489385;
constexpr float radiansPerSecondOfTime = 7.272205e-5f;
constexpr float radiansPerArcsecond = 4.848137e-6f;

} // namespace

const char* sourceName(SourceKind kind)
{
    switch (kind)
    {
    case SourceKind::Moon:
        return "Moon";
    case SourceKind::Sun:
        return "Sun";
    case SourceKind::CassiopeiaA:
        return "Cassiopeia-A";
    case SourceKind::SagittariusA:
        return "Sagittarius-A";
    case SourceKind::CygnusA:
        return "Cygnus-A";
    case SourceKind::Omega17:
        return "Omega17";
    case SourceKind::TaurusA:
        return "Taurus-A";
    case SourceKind::PictorA:
        return "Pictor-A";
    case SourceKind::ColdSky:
        return "Cold Sky";
    }
    // Reached only by a value outside the enumeration. With no default label, the compiler can
    // warn when a new source lacks a name.
    return "";
}

// Degrees for the equinox of 1950, so a right ascension is its time times 15: 23h 21m is 23.35 h,
// or 350.25. Callers must precess the result before use.
CataloguePosition cataloguePosition(SourceKind kind)
{
    // Right ascensions exact; declinations single precision except 40.
    switch (kind)
    {
    case SourceKind::CassiopeiaA:
        return {350.25, 58.5333f}; // 23h 21m
    case SourceKind::SagittariusA:
        return {265.75, -28.9333f}; // 17h 43m
    case SourceKind::CygnusA:
        return {299.5, 40.5833f}; // 19h 58m
    case SourceKind::Omega17:
        return {274.5, -16.1666f}; // 18h 18m
    case SourceKind::TaurusA:
        return {83.0, 21.9833f}; // 5h 32m
    case SourceKind::PictorA:
        return {79.5, -45.8167f}; // 5h 18m
    case SourceKind::ColdSky:
        return {142.5, 40.0}; // 9h 30m
    // These two move and have no fixed place; they get the 0, 0 below, which is no real position.
    case SourceKind::Moon:
    case SourceKind::Sun:
        break;
    }
    return {0.0, 0.0};
}

// Takes the mean anomaly (radians) and the eccentricity from the state, so both must be set first,
// and leaves the eccentric and true anomaly there. Needs 0 <= e < 1: at 1 the square root below
// divides by zero.
void solveKepler(AstronomyState& state)
{
    const double m = state.sunMeanAnomaly;
    const double e = state.orbitEccentricity;
    // floor rather than truncation brings negative anomalies into 0 ... 2 pi too: -1 becomes
    // 5.2832.
    const double m0 = m - std::floor(m / twoPi) * twoPi;
    double ea = m0;
    for (int step = 0; step < keplerMaxSteps; ++step)
    {
        double d = ea - e * std::sin(ea) - m0;
        if (std::fabs(d) < keplerTolerance)
            break;
        // The divisor is the derivative of the residual and stays at least 1 - e, so it cannot
        // vanish for an ellipse. With m0 = pi / 2 and e = 0.0167 the first residual is -0.0167 and
        // ea moves to 1.5875.
        d = d / (1.0 - e * std::cos(ea));
        ea = ea - d;
        if (std::fabs(d) < keplerTolerance)
            break;
    }
    state.eccentricAnomaly = ea;
    // The result lies in -pi ... pi, so an eccentric anomaly past pi gives a negative angle, a
    // full turn below the expected one. The Sun's longitude is normalised after adding it.
    state.trueAnomaly = 2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(ea / 2.0));
}

HorizonPosition computeSunPosition(AstronomyState& state, const Observer& observer)
{
    const double t = state.centuries;
    const double t2 = state.centuriesSquared;

    // Degrees. frac drops the whole revolutions before scaling, which keeps the angles small.
    const double meanLongitude = 0.0003025f * t2 + 279.69668 + 360.0 * frac(100.0021359 * t);
    const double meanAnomaly =
        358.47583 - (0.000150f + 0.0000033f * t) * t2 + 360.0 * frac(99.99736042 * t);
    const double e = 0.01675104f - 0.0000418f * t - 0.000000126f * t2;
    state.orbitEccentricity = e;
    state.sunMeanAnomaly = toRadians(meanAnomaly);
    solveKepler(state);

    // Perturbations by Venus (A, B), Jupiter (C), the Moon (D), a long-period term (J) and
    // Venus again (H).
    const double a = toRadians(360.0 * frac(62.55209472 * t) + 153.23f);
    const double b = toRadians(360.0 * frac(125.1041894 * t) + 216.57f);
    const double c = toRadians(360.0 * frac(91.56766028 * t) + 312.69f);
    const double d = toRadians(350.74f - 0.00144f * t2 + 360.0 * frac(1236.853095 * t));
    const double j = toRadians(231.19f + 20.2f * t);
    const double h = toRadians(360.0 * frac(183.1353208 * t) + 353.4f);
    // dL is in degrees and dR in astronomical units, matching the sums they join below.
    const double dL = 0.00134f * std::cos(a) + 0.00154f * std::cos(b) + 0.002f * std::cos(c) +
                      0.00179f * std::sin(d) + 0.00178f * std::sin(j);
    const double dR = 0.00000543f * std::sin(a) + 0.00001575f * std::sin(b) +
                      0.00001627f * std::sin(c) + 0.00003076f * std::cos(d) +
                      0.00000927f * std::sin(h);

    // Mean longitude minus mean anomaly is the longitude of perigee. When only one of the two frac
    // terms has wrapped, it comes near 279.7 - 718.5 = -438.8 degrees, more than one turn below
    // zero, hence the repeated normalisation.
    const double trueLongitude =
        normaliseRepeated(toRadians(meanLongitude - meanAnomaly + dL) + state.trueAnomaly);
    const double radius = 1.0000002 * (1.0 - e * std::cos(state.eccentricAnomaly)) + dR;
    state.horizontalParallax = toRadians(sunParallaxAtOneAuDeg / radius);

    // Must come before the longitude, which adds the nutation (degrees) it leaves in the state.
    computeNutation(state);
    state.eclipticLongitude =
        toRadians(state.nutationInLongitude - aberrationDeg + toDegrees(trueLongitude));
    state.eclipticLatitude = 0.0;
    eclipticToEquatorial(state);
    return equatorialToHorizon(state, observer.latitude, observer.heightM);
}

// Inverts the parallax stored by computeSunPosition, so it holds only while the state's last
// computed source is the Sun.
double sunDistanceAu(const AstronomyState& state)
{
    return sunParallaxAtOneAuDeg / toDegrees(state.horizontalParallax);
}

// Moves the state's position in place, so it must hold 1950 coordinates on entry; a second call
// would precess twice. The first-order formula grows without bound near the poles through
// tan(delta), but the catalogue stays within 59 degrees of the equator.
void precessFrom1950(AstronomyState& state)
{
    const double t = state.centuries;
    const double years = (state.currentDayNumber - epoch1950DayNumber) / tropicalYearDays;
    // Yearly rates averaged between 1950 and the date, mRate in seconds of time and nRate in
    // arcseconds; hence the division by 15 below.
    const double mRate =
        ((3.07234f + 0.00186f * epoch1950Centuries) + (3.07234f + 0.00186f * t)) / 2.0;
    const double nRate =
        ((20.0468f - 0.0085f * epoch1950Centuries) + (20.0468f - 0.0085f * t)) / 2.0;
    const double alpha = state.rightAscension;
    const double delta = state.declination;
    // Cassiopeia A over 74 years: (-0.37 + 3.07) s a year gives about 200 s, or 0.83 degrees, and
    // the declination gains about 0.41 degrees.
    const double dAlpha = ((std::sin(alpha) * std::tan(delta) * nRate) / 15.0 + mRate) * years *
                          radiansPerSecondOfTime;
    const double dDelta = std::cos(alpha) * nRate * years * radiansPerArcsecond;
    state.rightAscension = normaliseOnce(alpha + dAlpha);
    state.declination = delta + dDelta;
}

HorizonPosition computeCatalogueSource(AstronomyState& state, SourceKind kind,
                                       const Observer& observer)
{
    // Reloaded on every call, because precession overwrites the position in the state.
    const CataloguePosition catalogue = cataloguePosition(kind);
    state.rightAscension = toRadians(catalogue.rightAscension);
    state.declination = toRadians(catalogue.declination);
    state.horizontalParallax = catalogueParallax;
    precessFrom1950(state);
    return equatorialToHorizon(state, observer.latitude, observer.heightM);
}

// The state holds one position shared by all sources. A caller switching to the Moon or the Sun
// must therefore set that source's refresh flag, or the previous source's coordinates are
// converted instead. The flag is cleared here once used; catalogue sources touch neither flag.
HorizonPosition updateSourcePosition(AstronomyState& state, SourceKind kind,
                                     const Observer& observer, const TimeOfDay& time,
                                     bool& moonRefresh, bool& sunRefresh, std::int32_t frequencyMHz)
{
    updateSiderealTime(state, time, observer.longitudeHours);
    switch (kind)
    {
    case SourceKind::Moon:
        if (moonRefresh)
        {
            moonRefresh = false;
            return computeMoonPosition(state, observer, frequencyMHz);
        }
        // Between refreshes the stored right ascension and declination are kept, and only the
        // turning of the Earth is followed.
        return equatorialToHorizon(state, observer.latitude, observer.heightM);
    case SourceKind::Sun:
        if (sunRefresh)
        {
            sunRefresh = false;
            return computeSunPosition(state, observer);
        }
        return equatorialToHorizon(state, observer.latitude, observer.heightM);
    case SourceKind::CassiopeiaA:
    case SourceKind::SagittariusA:
    case SourceKind::CygnusA:
    case SourceKind::Omega17:
    case SourceKind::TaurusA:
    case SourceKind::PictorA:
    case SourceKind::ColdSky:
        break;
    }
    return computeCatalogueSource(state, kind, observer);
}

} // namespace astro
