// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/coordinates.h"

#include <cmath>

namespace astro
{

namespace
{

// Takes a source from geocentric ecliptic coordinates to azimuth and elevation for an observer,
// handing results on through AstronomyState. computeNutation needs the century fields set and runs
// before eclipticToEquatorial, which adds the nutation in obliquity and writes right ascension and
// declination. equatorialToHorizon combines those with sidereal time and parallax, stores the
// topocentric values and returns degrees. observerPlace splits off what depends on the station
// alone, so it can be reused. These functions keep angles in the state in radians, except
// obliquity and nutation, which are in degrees.
constexpr double earthEquatorialRadiusM = 6378140.0; // IAU 1976
// Single precision, widened to double where it is used; dropping the suffix would change the last
// digits of every observer place.
constexpr float polarToEquatorialRadius = 0.996647f; // b / a of the Earth's ellipsoid

// Rotation Doppler: 4 pi * 6370 km (Earth radius), and 25919.9993 * (1 + 0.034 cos H') split
// into its two single-precision terms.
constexpr double rotationNumerator = 80047.78081118;
constexpr double rotationCosineTerm = 881.2800245475756;
constexpr double rotationConstantTerm = 25919.999313354492;

// Refraction window (degrees, both exclusive) and the fixed atmosphere.
constexpr double refractionLowDeg = -5.0;
constexpr double refractionHighDeg = 15.0;
constexpr double refractionTemperatureC = 10.0;
constexpr double refractionPressureMbar = 1013.0;

// NaN fails both comparisons and passes through unchanged.
double clampUnit(double x)
{
    if (x > 1.0)
        return 1.0;
    if (x < -1.0)
        return -1.0;
    return x;
}

} // namespace

double toRadians(double x)
{
    return x * degreesToRadians;
}

double toDegrees(double x)
{
    return x * radiansToDegrees;
}

double arcSine(double x)
{
    const double s = clampUnit(x);
    // At s = 1 the root is 0, so the quotient is 1e20 and its arc tangent pi/2; without the guard
    // this would divide by zero.
    return std::atan(s / (std::sqrt(1.0 - s * s) + divisionGuard));
}

double arcCosine(double x)
{
    // halfPi is rounded up by about 2e-10, so arcCosine(1) gives about 2e-10, not 0.
    return halfPi - arcSine(x);
}

double normaliseOnce(double x)
{
    // Brings -2 pi ... 4 pi into range; -7 would only reach about -0.717. A tiny negative x can
    // round to exactly 2 pi.
    if (x > twoPi)
        x -= twoPi;
    if (x < 0.0)
        x += twoPi;
    return x;
}

double normaliseRepeated(double x)
{
    // After this loop has run x is at most 2 pi, so the second loop then has nothing to do.
    while (x < 0.0)
        x += twoPi;
    while (x > twoPi)
        x -= twoPi;
    return x;
}

double meanObliquityOfDate(double t)
{
    // Nested polynomial in arcseconds, divided by 3600: t = 1 takes off 46.84909 arcseconds and
    // gives about 23.43928 degrees.
    return 23.45229444 - (((-0.00181f * t + 0.0059f) * t + 46.845f) * t) / 3600.0;
}

void computeNutation(AstronomyState& state)
{
    const double t = state.centuries;
    const double t2 = state.centuriesSquared;
    // Whole turns are dropped before scaling to degrees: t = 0.94 gives 94.0020077 turns of the
    // Sun, of which about 0.7228 degrees remain. floor keeps the fraction positive for a negative
    // t too.
    auto frac = [](double x) { return x - std::floor(x); };

    // Fundamental arguments, degrees: base and T^2 coefficient single, rate (rev/century) double.
    const double sunLongitude =
        toRadians(279.6967f + 0.000303f * t2 + 360.0 * frac(100.0021358 * t));
    const double moonLongitude =
        toRadians(270.4342f - 0.001133f * t2 + 360.0 * frac(1336.855231 * t));
    const double sunAnomaly = toRadians(358.4758f - 0.00015f * t2 + 360.0 * frac(99.99736056 * t));
    const double moonAnomaly =
        toRadians(296.1046f + 0.009192f * t2 + 360.0 * frac(1325.552359 * t));
    // The node runs backwards, hence the subtraction: t = 1 leaves 0.372616667 turn, about 134.142
    // degrees, to take from 259.1833.
    const double node = toRadians(259.1833f + 0.002078f * t2 - 360.0 * frac(5.372616667 * t));

    const double l2 = 2.0 * sunLongitude;
    const double lp2 = 2.0 * moonLongitude;
    const double node2 = 2.0 * node;
    const double m = sunAnomaly;
    const double mp = moonAnomaly;

    // Arcseconds.
    const double dPsi = (-17.2327f - 0.01737f * t) * std::sin(node) +
                        (-1.2729f - 0.00013f * t) * std::sin(l2) + 0.2088f * std::sin(node2) -
                        0.2037f * std::sin(lp2) + (0.1261f - 0.00031f * t) * std::sin(m) +
                        0.0675f * std::sin(mp) - (0.0497f - 0.00012f * t) * std::sin(l2 + m) -
                        0.0342f * std::sin(lp2 - node) - 0.0261f * std::sin(lp2 + mp) +
                        0.0214f * std::sin(l2 - m) - 0.0149f * std::sin(l2 - lp2 + mp) +
                        0.0124f * std::sin(l2 - node) + 0.0114f * std::sin(lp2 - mp);
    const double dEps = (9.21f + 0.00091f * t) * std::cos(node) +
                        (0.5522f - 0.00029f * t) * std::cos(l2) - 0.0904f * std::cos(node2) +
                        0.0884f * std::cos(lp2) + 0.0216f * std::cos(l2 + m) +
                        0.0183f * std::cos(lp2 - node) + 0.0113f * std::cos(lp2 + mp) -
                        0.0093f * std::cos(l2 - m) - 0.0066f * std::cos(l2 - node);

    // Kept in degrees to match meanObliquity. eclipticToEquatorial reads only the obliquity part
    // and uses eclipticLongitude as it stands.
    state.nutationInLongitude = dPsi / 3600.0;
    state.nutationInObliquity = dEps / 3600.0;
}

void eclipticToEquatorial(AstronomyState& state)
{
    state.meanObliquity = meanObliquityOfDate(state.centuries);
    const double eps = toRadians(state.meanObliquity + state.nutationInObliquity);
    const double lambda = state.eclipticLongitude;
    const double beta = state.eclipticLatitude;

    // Near an ecliptic pole this cosine vanishes; the floor keeps the tangent below finite.
    double cb = std::cos(beta);
    if (std::fabs(cb) < divisionGuard)
        cb = divisionGuard;
    const double tb = std::sin(beta) / cb;

    state.declination =
        arcSine(std::sin(beta) * std::cos(eps) + cb * std::sin(eps) * std::sin(lambda));

    // cos(beta) has been divided out of both parts of the quotient, so the sign of cos(lambda)
    // alone picks the half circle.
    const double numerator = std::sin(lambda) * std::cos(eps) - tb * std::sin(eps);
    state.rightAscension = rightAscensionOf(numerator, std::cos(lambda));
}

double rightAscensionOf(double numerator, double cosLongitude)
{
    double alpha = 0.0;
    if (cosLongitude != 0.0)
    {
        alpha = std::atan(numerator / cosLongitude);
        // The arc tangent covers only -pi/2 ... pi/2. A numerator of 1 over -1 gives -pi/4, and
        // adding pi moves it to 3 pi/4. The total lies within -pi/2 ... 3 pi/2, so one correction
        // is enough.
        if (cosLongitude < 0.0)
            alpha += pi;
    }
    else if (numerator > 0.0)
    {
        alpha = halfPi;
    }
    else if (numerator < 0.0)
    {
        alpha = -halfPi;
    }
    return normaliseOnce(alpha);
}

double refraction(double elevation)
{
    const double e = elevation;
    // Written as a negated range so that NaN also returns 0.
    if (!(e > refractionLowDeg && e < refractionHighDeg))
        return 0.0;
    // At e = 0 this is 0.1594 / 283 * 1013 = 0.57057. The quadratic in the denominator has no real
    // root, so it cannot reach zero.
    return ((0.0196f * e + 0.1594f + 0.00002f * (e * e)) /
            ((0.505f * e + 1.0 + 0.0845f * (e * e)) * (refractionTemperatureC + 273.0))) *
           refractionPressureMbar;
}

ObserverPlace observerPlace(double observerLatitude, std::int16_t heightM)
{
    // Geocentric place of the observer, in Earth radii: rho sin phi' and rho cos phi'.
    ObserverPlace place;
    const double phi = toRadians(observerLatitude);
    place.sinPhi = std::sin(phi);
    place.cosPhi = std::cos(phi);
    const double heightRadii = heightM / earthEquatorialRadiusM;
    // Reduced latitude on the flattened ellipsoid; the height is then added along the vertical of
    // phi, not of u.
    const double u = std::atan((place.sinPhi / place.cosPhi) * polarToEquatorialRadius);
    place.rhoSin = polarToEquatorialRadius * std::sin(u) + heightRadii * place.sinPhi;
    place.rhoCos = std::cos(u) + heightRadii * place.cosPhi;
    return place;
}

HorizonPosition equatorialToHorizon(AstronomyState& state, double observerLatitude,
                                    std::int16_t heightM)
{
    return equatorialToHorizon(state, observerPlace(observerLatitude, heightM));
}

HorizonPosition equatorialToHorizon(AstronomyState& state, const ObserverPlace& place)
{
    const double delta = state.declination;
    const double hourAngle = normaliseOnce(state.localSiderealTime - state.rightAscension);
    const double sinPhi = place.sinPhi;
    const double cosPhi = place.cosPhi;
    const double rhoSin = place.rhoSin;
    const double rhoCos = place.rhoCos;

    // Parallax correction of hour angle and declination; r in Earth radii.
    const double r = 1.0 / std::sin(state.horizontalParallax);
    const double cosH = std::cos(hourAngle);
    const double deltaH =
        std::atan((std::sin(hourAngle) / (r * std::cos(delta) - rhoCos * cosH)) * rhoCos);
    double hp = hourAngle + deltaH;
    // Taken before the correction, while the sine comes after it; twoPi is rounded, so swapping
    // them changes the last digits.
    const double cosHp = std::cos(hp);
    hp = normaliseOnce(hp);
    state.topocentricHourAngle = hp;
    const double sinHp = std::sin(hp);
    const double deltaP =
        std::atan(((r * std::sin(delta) - rhoSin) / (r * std::cos(delta) * cosH - rhoCos)) * cosHp);
    state.topocentricDeclination = deltaP;
    const double sinDeltaP = std::sin(deltaP);
    const double cosDeltaP = std::cos(deltaP);

    // Negative west of the meridian, where the sine of the hour angle is positive, and positive
    // east of it.
    state.rotationDopplerFactor =
        static_cast<float>(-(cosPhi * sinHp * cosDeltaP * rotationNumerator) /
                           (cosHp * rotationCosineTerm + rotationConstantTerm));

    const double sinH = sinDeltaP * sinPhi + cosDeltaP * cosPhi * cosHp;
    const double h = arcSine(sinH);
    double c = cosPhi * std::cos(h);
    // Compares the signed value, so a slightly negative c, as when toRadians(90) lands just past
    // pi/2, is raised too.
    if (c < divisionGuard)
        c = divisionGuard;
    double a = arcCosine((sinDeltaP - sinPhi * sinH) / c);
    // The arc cosine cannot tell east from west. West of the meridian the angle is mirrored:
    // 147.349 degrees becomes 212.651.
    if (sinHp > 0.0)
        a = twoPi - a;

    HorizonPosition position;
    position.azimuth = toDegrees(a);
    const double e = toDegrees(h);
    // Sources a little below the horizon are lifted too: -1 becomes about -0.136.
    position.elevation = e + refraction(e);
    return position;
}

} // namespace astro
