// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/precise.h"

#include "astro/path_quantities.h"
#include "astro/sources.h"
#include "astro/utc_time.h"

#include <algorithm>
#include <cmath>
#include <erfa.h>
#include <erfam.h>
#include <iterator>

namespace astro::precise
{

namespace
{

// Computes positions, distances, range rates and echo Doppler of the Moon, the Sun and radio
// sources with ERFA. Setting an instant on a Model derives its time scales, renews the slowly
// changing quantities once per hour of TT and places the Moon and Sun in the GCRS. The const
// methods then read that shared state: apparent turns a source to the true equator and equinox of
// date, and geocentric and topocentric build on it. sourceValues gathers the results for the home
// station and an optional second one, so the instant has to be set before it is called.
constexpr double auM = 149597870700.0;          // astronomical unit, m (IAU 2012)
constexpr double speedOfLightMps = 299792458.0; // m/s
constexpr double dayS = static_cast<double>(secondsPerDay);
constexpr double earthRotationRate = 7.292115855306589e-5; // rad/s, d(ERA)/dt in SI seconds
constexpr double earthEquatorialRadiusKm = 6378.137;       // WGS84
constexpr double julianDate1900 = 2415020.5;               // 1900 January 1, 0h
constexpr double ttMinusTaiS = 32.184;
// Length of the cache interval, one hour in days.
constexpr double cacheDays = 1.0 / 24.0;
constexpr double apparentHorizonLimit = -1.0;   // geometric elevation, degrees
constexpr double meanEarthRadiusKm = 6371.0088; // great circle between the stations

// TT - UT1 in seconds at the start of a year (IERS/USNO observed values).
struct DeltaT
{
    double year;
    double seconds;
};
// Years must ascend, since deltaTSeconds searches forward and interpolates between neighbours; the
// last entry also sets the end of the covered range.
constexpr DeltaT deltaTTable[] = {
    {1970.0, 40.18},
    {1975.0, 45.48},
    {1980.0, 50.54},
    {1985.0, 54.34},
    {1990.0, 56.86},
    {1991.0, 57.57},
    {1992.0, 58.31},
    {1993.0, 59.12},
    {1994.0, 59.98},
    {1995.0, 60.79},
    {1996.0, 61.63},
    {1997.0, 62.30},
    {1998.0, 62.97},
    {1999.0, 63.47},
    {2000.0, 63.83},
    // 2001
    {2001.0, 64.09},
    {2002.0, 64.30},
    {2003.0, 64.47},
    {2004.0, 64.57},
    {2005.0, 64.69},
    {2006.0, 64.85},
    {2007.0, 65.15},
    {2008.0, 65.46},
    {2009.0, 65.78},
    {2010.0, 66.07},
    // 2011
    {2011.0, 66.32},
    {2012.0, 66.60},
    {2013.0, 66.91},
    {2014.0, 67.28},
    {2015.0, 67.64},
    {2016.0, 68.10},
    {2017.0, 68.59},
    {2018.0, 68.97},
    {2019.0, 69.22},
    {2020.0, 69.36},
    // 2021
    {2021.0, 69.36},
    {2022.0, 69.29},
    {2023.0, 69.20},
    {2024.0, 69.18},
    {2025.0, 69.14},
};
constexpr std::size_t deltaTCount = std::size(deltaTTable);
constexpr double slopeBefore = (50.54 - 40.18) / 10.0; // s/year, 1970 ... 1980

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double norm(const double a[3])
{
    return std::sqrt(dot(a, a));
}

// Angle between two vectors, radians, robust near 0 and pi.
double angleBetween(const double a[3], const double b[3])
{
    double cross[3];
    // ERFA's parameters are not const, hence the casts; eraPxp only reads its two inputs.
    eraPxp(const_cast<double*>(a), const_cast<double*>(b), cross);
    return std::atan2(norm(cross), dot(a, b));
}

void multiply(const double m[3][3], const double in[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

// Rotation about the z axis into a frame turned by angle (radians): ERFA's Rz.
void rotateZ(double angle, const double in[3], double out[3])
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    out[0] = c * in[0] + s * in[1];
    out[1] = -s * in[0] + c * in[1];
    out[2] = in[2];
}

double degrees(double radians)
{
    return radians * ERFA_DR2D;
}

double radians(double degreesValue)
{
    return degreesValue * ERFA_DD2R;
}

double wrap360(double degreesValue)
{
    // fmod keeps the sign of its argument, so -30 stays -30 and becomes 330 in the next step.
    const double wrapped = std::fmod(degreesValue, 360.0);
    return wrapped < 0.0 ? wrapped + 360.0 : wrapped;
}

// Unit vector of a radio source in the GCRS: the 1950.0 catalogue position (FK4) to FK5 J2000,
// taken as ICRS.
void radioSourceDirection(astro::SourceKind kind, double u[3])
{
    const astro::CataloguePosition c = astro::cataloguePosition(kind);
    double ra2000 = 0.0;
    double dec2000 = 0.0;
    // eraFk45z assumes no proper motion in the inertial frame, which suits distant radio sources;
    // 1950.0 is the epoch of the position.
    eraFk45z(radians(c.rightAscension), radians(c.declination), 1950.0, &ra2000, &dec2000);
    eraS2c(ra2000, dec2000, u);
}

} // namespace

std::optional<double> deltaTSeconds(double year)
{
    const DeltaT& first = deltaTTable[0];
    const DeltaT& last = deltaTTable[deltaTCount - 1];
    // Extrapolates backwards along the slope of the 1970s: 1960 gives 40.18 - 10 * 1.036 = 29.82
    // s.
    if (year <= first.year)
        return first.seconds + (year - first.year) * slopeBefore;
    if (year == last.year)
        return last.seconds;
    // Nothing is extrapolated forwards; the caller chooses the substitute.
    if (year > last.year)
        return std::nullopt;
    std::size_t i = 1;
    // Stops inside the table because year is now known to lie below the last entry.
    while (deltaTTable[i].year < year)
        ++i;
    const DeltaT& a = deltaTTable[i - 1];
    const DeltaT& b = deltaTTable[i];
    // For 1990.5 this is 56.86 + 0.71 * 0.5 = 57.215 s.
    return a.seconds + (b.seconds - a.seconds) * (year - a.year) / (b.year - a.year);
}

double decimalYear(std::int64_t secondsSince1900)
{
    const UtcTime t = fromSecondsSince1900(secondsSince1900);
    const std::int64_t start = ::astro::secondsSince1900({t.year, 1, 1, 0, 0, 0});
    const std::int64_t next = ::astro::secondsSince1900({t.year + 1, 1, 1, 0, 0, 0});
    // Dividing by the real length of the year makes the fraction right for 365 and 366 days.
    return t.year +
           static_cast<double>(secondsSince1900 - start) / static_cast<double>(next - start);
}

double refractionDegrees(double geometricElevation, double pressureHPa, double temperatureC)
{
    if (pressureHPa <= 0.0)
        return 0.0;
    // Below the apparent horizon's limit no ray reaches the station.
    if (geometricElevation < apparentHorizonLimit)
        return 0.0;
    const double h = geometricElevation;
    // Arc minutes; the constant makes it 0 at 90 degrees.
    const double arcMinutes = 1.02 / std::tan(radians(h + 10.3 / (h + 5.11))) + 0.0019279;
    // The factor is 1 at 1010 hPa and 10 degrees C; denser air, from higher pressure or lower
    // temperature, bends the ray more.
    const double scale = (pressureHPa / 1010.0) * (283.0 / (273.0 + temperatureC));
    return arcMinutes / 60.0 * scale;
}

Model::Model(const Settings& settings) : settings_(settings) {}

void Model::setInstant(std::int64_t secondsSince1900)
{
    // A leap second stores the number of the second before it, so equal numbers alone don't prove
    // that the state is current.
    if (instant_ == secondsSince1900 && !leapSecond_)
        return;
    instant_ = secondsSince1900;
    leapSecond_ = false;
    // Division rounding down, so that the second of the day is never negative: -1 gives day -1 and
    // second 86399.
    const std::int64_t day =
        secondsSince1900 >= 0 ? secondsSince1900 / 86400 : -((-secondsSince1900 + 86399) / 86400);
    setDaySecond(day, static_cast<double>(secondsSince1900 - day * 86400));
}

void Model::setInstant(const UtcTime& utc)
{
    // Ordinary times go through the overload above; only second 60 needs the separate treatment
    // below.
    if (utc.second < 60)
    {
        setInstant(::astro::secondsSince1900(utc));
        return;
    }
    // 23:59:60: the day's 86400th second, with the day's TAI - UTC.
    const std::int64_t previous = ::astro::secondsSince1900(utc) - 1;
    if (instant_ == previous && leapSecond_)
        return;
    instant_ = previous;
    leapSecond_ = true;
    // Taking the day from the preceding second keeps the leap second on the day it ends, not on
    // the next one.
    const std::int64_t day = previous >= 0 ? previous / 86400 : -((-previous + 86399) / 86400);
    setDaySecond(day, 86400.0);
}

// Does the work of both setInstant overloads. The order matters: time scales first, then the
// hourly cache, then the Sun and Moon, and last the sidereal time, which needs the cached equation
// of origins.
void Model::setDaySecond(std::int64_t day, double second)
{
    const UtcTime t = fromSecondsSince1900(day * 86400);
    double taiMinusUtc = 0.0;
    // Negative status means an error and leaves no usable offset; a positive one is only a
    // warning, and its value is kept.
    if (eraDat(t.year, t.month, t.day, second / dayS, &taiMinusUtc) < 0)
        taiMinusUtc = 0.0;
    const std::optional<double> observed =
        deltaTSeconds(decimalYear(day * 86400 + static_cast<std::int64_t>(second)));
    // A configured value wins over the table. Past the table's end, TT - UTC stands in, which
    // amounts to taking UT1 equal to UTC.
    deltaT_ = settings_.deltaTSeconds ? *settings_.deltaTSeconds
                                      : observed.value_or(taiMinusUtc + ttMinusTaiS);
    utc1_ = julianDate1900 + static_cast<double>(day);
    // Fractions of a day beside the whole Julian date in utc1_, kept apart for precision. On 1994
    // January 1, 0h UTC, TAI - UTC is 28 s, so tt2_ holds 60.184 s and ut12_ 60.184 - 59.98 =
    // 0.204 s.
    tt2_ = (second + taiMinusUtc + ttMinusTaiS) / dayS;
    ut12_ = tt2_ - deltaT_ / dayS;

    // Renewed at the start of each hour of TT, so that a value depends on its instant only,
    // not on the instants computed before it.
    const double hourStart = std::floor(tt2_ / cacheDays) * cacheDays;
    // The day is compared as well, because the hour start is only a fraction counted from that
    // day's 0h UTC.
    if (!cached_ || cacheUtc1_ != utc1_ || cacheTt2_ != hourStart)
    {
        cached_ = true;
        cacheUtc1_ = utc1_;
        cacheTt2_ = hourStart;
        // Bias, precession and nutation in one matrix, from the GCRS to the true equator and
        // equinox of date.
        eraPnm06a(cacheUtc1_, cacheTt2_, npb_);
        double x = 0.0;
        double y = 0.0;
        eraBpn2xy(npb_, &x, &y);
        // The difference between Earth rotation angle and apparent sidereal time, used for gast_
        // below.
        equationOfOrigins_ = eraEors(npb_, eraS06(cacheUtc1_, cacheTt2_, x, y));
        // Leads from the GCRS to the mean ecliptic and equinox of date, thus without nutation.
        eraEcm06(cacheUtc1_, cacheTt2_, ecliptic_);

        // The Sun: minus the heliocentric Earth (the Sun moves under 10 km in the light time),
        // with the annual aberration of the Earth's barycentric velocity.
        double heliocentric[2][3];
        double barycentric[2][3];
        eraEpv00(cacheUtc1_, cacheTt2_, heliocentric, barycentric);
        double sun[3];
        for (int i = 0; i < 3; ++i)
        {
            sun[i] = -heliocentric[0][i];
            // As a fraction of the speed of light, the unit eraAb expects; au per day becomes m/s
            // on the way.
            earthVelocityC_[i] = barycentric[1][i] * auM / dayS / speedOfLightMps;
            sunVelocity_[i] = -heliocentric[1][i] * auM / dayS;
        }
        double direction[3];
        double sunDistance = 0.0;
        eraPn(sun, &sunDistance, direction);
        const double v2 = dot(earthVelocityC_, earthVelocityC_);
        double aberrated[3];
        // eraAb takes a unit vector and returns one, so the distance in au is split off here and
        // multiplied back below.
        eraAb(direction, earthVelocityC_, sunDistance, std::sqrt(1.0 - v2), aberrated);
        for (int i = 0; i < 3; ++i)
            sunPosition_[i] = aberrated[i] * sunDistance * auM;
    }
    const double fromCacheS = ((utc1_ - cacheUtc1_) + (tt2_ - cacheTt2_)) * dayS;
    // Moves the Sun linearly from the hour's start, over less than 3600 s, so the costly Earth
    // ephemeris runs once per hour.
    for (int i = 0; i < 3; ++i)
        sunNow_[i] = sunPosition_[i] + sunVelocity_[i] * fromCacheS;

    double pv[2][3];
    // The Moon is computed afresh for each new instant, unlike the Sun.
    eraMoon98(utc1_, tt2_, pv);
    for (int i = 0; i < 3; ++i)
    {
        moonPosition_[i] = pv[0][i] * auM;
        moonVelocity_[i] = pv[1][i] * auM / dayS;
    }
    // Earth rotation follows UT1, so this takes ut12_ where the ephemerides take tt2_.
    gast_ = eraAnp(eraEra00(utc1_, ut12_) - equationOfOrigins_);
}

double Model::greenwichSiderealTime() const
{
    return degrees(gast_);
}

// Gives position and velocity in the true equator and equinox of date: metres and m/s for the Moon
// and Sun, a plain direction with zero velocity for other sources.
void Model::apparent(astro::SourceKind kind, double p[3], double v[3]) const
{
    double gcrs[3] = {0.0, 0.0, 0.0};
    double velocity[3] = {0.0, 0.0, 0.0};
    if (kind == astro::SourceKind::Moon)
    {
        for (int i = 0; i < 3; ++i)
        {
            gcrs[i] = moonPosition_[i];
            velocity[i] = moonVelocity_[i];
        }
    }
    else if (kind == astro::SourceKind::Sun)
    {
        for (int i = 0; i < 3; ++i)
        {
            gcrs[i] = sunNow_[i];
            velocity[i] = sunVelocity_[i];
        }
    }
    else
    {
        double u[3];
        radioSourceDirection(kind, u);
        double aberrated[3];
        const double v2 = dot(earthVelocityC_, earthVelocityC_);
        // The huge solar distance makes the Sun's gravitational term in eraAb negligible.
        eraAb(u, const_cast<double*>(earthVelocityC_), 1e10, std::sqrt(1.0 - v2), aberrated);
        eraCp(aberrated, gcrs);
    }
    multiply(npb_, gcrs, p);
    multiply(npb_, velocity, v);
}

Geocentric Model::geocentric(astro::SourceKind kind) const
{
    double p[3];
    double v[3];
    apparent(kind, p, v);
    Geocentric g;
    double ra = 0.0;
    double dec = 0.0;
    eraC2s(p, &ra, &dec);
    g.rightAscension = degrees(eraAnp(ra));
    g.declination = degrees(dec);

    double gcrs[3];
    // The transposed matrix undoes npb_ and returns to the GCRS, where the ecliptic matrix starts.
    eraTrxp(const_cast<double(*)[3]>(npb_), p, gcrs);
    double ecliptic[3];
    multiply(ecliptic_, gcrs, ecliptic);
    double lon = 0.0;
    double lat = 0.0;
    eraC2s(ecliptic, &lon, &lat);
    g.eclipticLongitude = degrees(eraAnp(lon));
    g.eclipticLatitude = degrees(lat);
    // Radio sources have only a direction, so their distance and parallax keep the defaults of
    // Geocentric.
    if (kind == astro::SourceKind::Moon || kind == astro::SourceKind::Sun)
    {
        g.distanceKm = norm(p) / 1000.0;
        g.horizontalParallax = degrees(std::asin(earthEquatorialRadiusKm / g.distanceKm));
    }
    return g;
}

// Subtracts the station from the source's position and velocity, takes distance and rates from the
// difference, then turns the direction into local azimuth and refracted elevation.
Topocentric Model::topocentric(astro::SourceKind kind, const Station& station) const
{
    double p[3];
    double v[3];
    apparent(kind, p, v);
    const double longitude = radians(station.longitude);
    const double latitude = radians(station.latitude);

    // The station on the true equator and equinox of date, and its velocity.
    double terrestrial[3];
    eraGd2gc(ERFA_WGS84, longitude, latitude, station.heightM, terrestrial);
    double site[3];
    // The negative angle turns Earth-fixed axes back to the equinox, so the station shares the
    // frame of p.
    rotateZ(-gast_, terrestrial, site);
    // Cross product of the Earth's rotation with the site vector, about 465 m/s on the equator at
    // sea level.
    const double siteVelocity[3] = {-earthRotationRate * site[1], earthRotationRate * site[0], 0.0};

    Topocentric t;
    double r[3];
    const bool atDistance = kind == astro::SourceKind::Moon || kind == astro::SourceKind::Sun;
    if (atDistance)
    {
        double rate[3];
        for (int i = 0; i < 3; ++i)
        {
            r[i] = p[i] - site[i];
            rate[i] = v[i] - siteVelocity[i];
        }
        // Distance and both rates use the geometric vector; the light-time shift further down
        // changes only the direction.
        const double distance = norm(r);
        t.distanceKm = distance / 1000.0;
        t.rangeRateMps = dot(r, rate) / distance;
        // The part of rangeRateMps that comes from the station's own motion; the rest is the
        // source's motion.
        t.rotationRangeRateMps = -dot(r, siteVelocity) / distance;
        if (kind == astro::SourceKind::Moon)
        {
            // Light time: where the Moon was when the light left it.
            const double lightTime = distance / speedOfLightMps;
            for (int i = 0; i < 3; ++i)
                r[i] -= v[i] * lightTime;
        }
    }
    else
    {
        // The station's offset is negligible at such distances, so there is no parallax to apply.
        eraCp(p, r);
    }

    // Local east, north and up.
    double e[3];
    // Back to Earth-fixed axes, where the station's latitude and longitude define east, north and
    // up.
    rotateZ(gast_, r, e);
    const double sinLat = std::sin(latitude);
    const double cosLat = std::cos(latitude);
    const double sinLon = std::sin(longitude);
    const double cosLon = std::cos(longitude);
    const double east = -sinLon * e[0] + cosLon * e[1];
    const double north = -sinLat * cosLon * e[0] - sinLat * sinLon * e[1] + cosLat * e[2];
    const double up = cosLat * cosLon * e[0] + cosLat * sinLon * e[1] + sinLat * e[2];
    // Counted from north through east: a source due east has north = 0 and gives 90.
    t.azimuth = degrees(eraAnp(std::atan2(east, north)));
    const double geometric = degrees(std::atan2(up, std::sqrt(east * east + north * north)));
    t.elevation =
        geometric + refractionDegrees(geometric, settings_.pressureHPa, settings_.temperatureC);
    return t;
}

double Model::sunMoonAngle() const
{
    // Seen from the Earth's centre: near 0 at new Moon and near 180 at full Moon.
    return degrees(angleBetween(moonPosition_, sunNow_));
}

double Model::illuminatedFraction() const
{
    // Phase angle at the Moon between the Sun and the Earth.
    double toSun[3];
    double toEarth[3];
    for (int i = 0; i < 3; ++i)
    {
        toSun[i] = sunNow_[i] - moonPosition_[i];
        toEarth[i] = -moonPosition_[i];
    }
    // A phase angle of 0 gives 1 (full), 90 degrees 0.5 and 180 degrees 0 (new).
    return (1.0 + std::cos(angleBetween(toSun, toEarth))) / 2.0;
}

double ownEchoDopplerHz(const Topocentric& home, double frequencyHz)
{
    // A growing range lowers the echo: +100 m/s at 1296 MHz gives about -864.6 Hz.
    return -2.0 * frequencyHz / speedOfLightMps * home.rangeRateMps;
}

double dxPathDopplerHz(const Topocentric& home, const Topocentric& dx, double frequencyHz)
{
    // One leg to each station; with dx equal to home this is ownEchoDopplerHz.
    return -frequencyHz / speedOfLightMps * (home.rangeRateMps + dx.rangeRateMps);
}

Station homeStation(const astro::HomeStation& home)
{
    // An hour of longitude is 15 degrees. East is positive, as eraGd2gc requires.
    return {home.latitude, home.longitudeHours * 15.0, static_cast<double>(home.heightM)};
}

Station dxStation(const astro::HomeStation& home, float dxLatitude, float dxLongitude)
{
    // The DX station takes the home station's height, as only its latitude and longitude are
    // passed in.
    return {static_cast<double>(dxLatitude), static_cast<double>(dxLongitude),
            static_cast<double>(home.heightM)};
}

double angularSeparation(double lon1, double lat1, double lon2, double lat2)
{
    const double a1 = lon1 * M_PI / 180.0;
    const double d1 = lat1 * M_PI / 180.0;
    const double a2 = lon2 * M_PI / 180.0;
    const double d2 = lat2 * M_PI / 180.0;
    const double x = std::cos(d1) * std::sin(d2) - std::sin(d1) * std::cos(d2) * std::cos(a2 - a1);
    const double y = std::cos(d2) * std::sin(a2 - a1);
    const double z = std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * std::cos(a2 - a1);
    // hypot(x, y) is the sine of the separation and z its cosine, so atan2 stays accurate for
    // stations close together and for antipodes.
    return std::atan2(std::hypot(x, y), z) * 180.0 / M_PI;
}

// Fills the common values for any source, then the echo values for the Moon alone, and the DX part
// only when a second station is given.
SourceValues sourceValues(const Model& model, astro::SourceKind kind,
                          const astro::HomeStation& home, const std::optional<Station>& dx)
{
    SourceValues v;
    v.kind = kind;
    v.geocentric = model.geocentric(kind);
    const Station station = homeStation(home);
    v.home = model.topocentric(kind, station);
    v.greenwichSiderealTime = model.greenwichSiderealTime();
    v.localSiderealTime = wrap360(v.greenwichSiderealTime + station.longitude);
    // Hour angle grows westwards, hence sidereal time minus right ascension: 10 - 350 = -340 wraps
    // to 20.
    v.greenwichHourAngle = wrap360(v.greenwichSiderealTime - v.geocentric.rightAscension);
    if (kind != astro::SourceKind::Moon)
        return v;

    const double frequencyHz = home.frequencyMHz * 1e6;
    v.ownEchoDopplerHz = ownEchoDopplerHz(v.home, frequencyHz);
    // Hz per MHz, two-way, from the station's rotation only; positive when rotation carries the
    // station towards the Moon.
    v.rotationDopplerFactor = -2.0 * 1e6 / speedOfLightMps * v.home.rotationRangeRateMps;
    // Uses the distance from the station, whereas updatePathQuantities uses the one from the
    // Earth's centre.
    v.extraPathLossDb = astro::extraPathLossDb(v.home.distanceKm);
    v.pathLossDb = astro::moonPathLossDb(v.home.distanceKm, home.frequencyMHz);
    v.sunMoonAngle = model.sunMoonAngle();
    v.illuminatedFraction = model.illuminatedFraction();
    if (!dx)
        return v;

    DxValues d;
    d.moon = model.topocentric(astro::SourceKind::Moon, *dx);
    // Both stations must see the Moon, judged by refracted elevation; otherwise Doppler and
    // polarisation offset keep their defaults while the rest of d is still filled.
    if (v.home.elevation >= 0.0 && d.moon.elevation >= 0.0)
    {
        d.dopplerHz = dxPathDopplerHz(v.home, d.moon, frequencyHz);
        const float homePolarisation =
            astro::stationPolarisationAngle(station.latitude, v.home.azimuth, v.home.elevation);
        const float dxPolarisation =
            astro::stationPolarisationAngle(dx->latitude, d.moon.azimuth, d.moon.elevation);
        d.polarisationOffset = astro::foldPolarisationOffset(homePolarisation - dxPolarisation);
    }
    // Independent of the Moon's visibility; one degree of arc is about 111.2 km.
    d.stationDistanceKm =
        meanEarthRadiusKm *
        angularSeparation(station.longitude, station.latitude, dx->longitude, dx->latitude) * M_PI /
        180.0;
    v.dx = d;
    return v;
}

} // namespace astro::precise
