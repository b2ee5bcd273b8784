// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/moon.h"

#include "astro/coordinates.h"
#include "astro/path_quantities.h"

#include <array>
#include <cmath>
#include <math.h>
#include <utility>

namespace astro
{

namespace
{

// Mean elements: period of one revolution (days) and value at the epoch (degrees).
constexpr double moonLongitudePeriod = 27.32158213;
constexpr double sunAnomalyPeriod = 365.2596407;
constexpr double moonAnomalyPeriod = 27.55455094;
constexpr double elongationPeriod = 29.53058868;
constexpr double nodeDistancePeriod = 27.21222039;
constexpr double nodePeriod = 6798.363307;
constexpr double moonLongitudeBase = 270.434164;
constexpr double sunAnomalyBase = 358.475833;
constexpr double moonAnomalyBase = 296.104608;
constexpr double elongationBase = 350.737486;
constexpr double nodeDistanceBase = 11.250889;
constexpr double nodeBase = 259.183275;

constexpr float parallaxConstantDeg = 0.950724f;

// Elements an argument is built from.
enum class Element : std::uint8_t
{
    D,  // mean elongation of the Moon
    M,  // mean anomaly of the Sun
    Mp, // mean anomaly of the Moon
    F,  // mean distance of the Moon from its ascending node
};

// Which power of the eccentricity factor E multiplies a term.
enum class Eccentricity : std::uint8_t
{
    None,
    E,
    E2,
};

struct ArgumentPart
{
    std::int8_t multiple;
    Element element;
};

// One periodic term: coefficient (degrees, single precision), eccentricity factor and the
// argument as up to four multiples of elements, summed in the order written.
struct Term
{
    float coefficient;
    Eccentricity eccentricity;
    ArgumentPart parts[4];
};

constexpr Element D = Element::D;
constexpr Element M = Element::M;
constexpr Element Mp = Element::Mp;
constexpr Element F = Element::F;
constexpr Eccentricity none = Eccentricity::None;
constexpr Eccentricity e1 = Eccentricity::E;
constexpr Eccentricity e2 = Eccentricity::E2;

// Longitude: coefficient (deg) x factor x sin(argument).
constexpr Term longitudeTerms[] = {
    {+6.288750f, none, {{1, Mp}}},
    {+1.274018f, none, {{2, D}, {-1, Mp}}},
    {+0.658309f, none, {{2, D}}},
    {+0.213616f, none, {{2, Mp}}},
    {-0.185596f, e1, {{1, M}}},
    {-0.114336f, none, {{2, F}}},
    {+0.058793f, none, {{2, D}, {-2, Mp}}},
    {+0.057212f, e1, {{2, D}, {-1, M}, {-1, Mp}}},
    {+0.053320f, none, {{2, D}, {1, Mp}}},
    {+0.045874f, e1, {{2, D}, {-1, M}}},
    // 11
    {+0.041024f, e1, {{1, Mp}, {-1, M}}},
    {-0.034718f, none, {{1, D}}},
    {-0.030465f, e1, {{1, M}, {1, Mp}}},
    {+0.015326f, none, {{2, D}, {-2, F}}},
    {-0.012528f, none, {{1, Mp}, {2, F}}},
    {-0.010980f, none, {{2, F}, {-1, Mp}}},
    {+0.010674f, none, {{4, D}, {-1, Mp}}},
    {+0.010034f, none, {{3, Mp}}},
    {+0.008548f, none, {{4, D}, {-2, Mp}}},
    {-0.007910f, e1, {{2, D}, {1, M}, {-1, Mp}}},
    // 21
    {-0.006783f, e1, {{2, D}, {1, M}}},
    {+0.005162f, none, {{1, Mp}, {-1, D}}},
    {+0.005000f, e1, {{1, D}, {1, M}}},
    {+0.003862f, none, {{4, D}}},
    {+0.004049f, e1, {{2, D}, {-1, M}, {1, Mp}}},
    {+0.003996f, none, {{2, D}, {2, Mp}}},
    {+0.003665f, none, {{2, D}, {-3, Mp}}},
    {+0.002695f, e1, {{2, Mp}, {-1, M}}},
    {+0.002602f, none, {{1, Mp}, {-2, F}, {-2, D}}},
    {+0.002396f, e1, {{2, D}, {-1, M}, {-2, Mp}}},
    // 31
    {-0.002349f, none, {{1, D}, {1, Mp}}},
    {+0.002249f, e2, {{2, D}, {-2, M}}},
    {-0.002125f, e1, {{1, M}, {2, Mp}}},
    {-0.002079f, e2, {{2, M}}},
    {+0.002059f, e2, {{2, D}, {-2, M}, {-1, Mp}}},
    {-0.001773f, none, {{2, D}, {1, Mp}, {-2, F}}},
    {-0.001595f, none, {{2, D}, {2, F}}},
    {+0.001220f, e1, {{4, D}, {-1, M}, {-1, Mp}}},
    {-0.001110f, none, {{2, Mp}, {2, F}}},
    {+0.000892f, none, {{1, Mp}, {-3, D}}},
    // 41
    {-0.000811f, e1, {{2, D}, {1, M}, {1, Mp}}},
    {+0.000761f, e1, {{4, D}, {-1, M}, {-2, Mp}}},
    {+0.000704f, e2, {{1, Mp}, {-2, D}, {-2, M}}},
    {+0.000693f, e1, {{2, D}, {1, M}, {-2, Mp}}},
    {+0.000598f, e1, {{2, D}, {-1, M}, {-2, F}}},
    {+0.000550f, none, {{4, D}, {1, Mp}}},
    {+0.000538f, none, {{4, Mp}}},
    {+0.000521f, e1, {{4, D}, {-1, M}}},
    {+0.000486f, none, {{2, Mp}, {-1, D}}},
    {+0.000717f, e2, {{1, Mp}, {-2, M}}},
};

// Latitude: coefficient (deg) x factor x sin(argument).
constexpr Term latitudeTerms[] = {
    {+5.128189f, none, {{1, F}}},
    {+0.280606f, none, {{1, Mp}, {1, F}}},
    {+0.277693f, none, {{1, Mp}, {-1, F}}},
    {+0.173238f, none, {{2, D}, {-1, F}}},
    {+0.055413f, none, {{2, D}, {-1, Mp}, {1, F}}},
    {+0.046272f, none, {{2, D}, {-1, Mp}, {-1, F}}},
    {+0.032573f, none, {{2, D}, {1, F}}},
    {+0.017198f, none, {{2, Mp}, {1, F}}},
    {+0.009267f, none, {{2, D}, {1, Mp}, {-1, F}}},
    {+0.008823f, none, {{2, Mp}, {-1, F}}},
    // 11
    {+0.008247f, e1, {{2, D}, {-1, M}, {-1, F}}},
    {+0.004323f, none, {{2, D}, {-2, Mp}, {-1, F}}},
    {+0.004200f, none, {{2, D}, {1, Mp}, {1, F}}},
    {+0.003372f, e1, {{1, F}, {-2, D}, {-1, M}}},
    {+0.002472f, e1, {{2, D}, {-1, M}, {-1, Mp}, {1, F}}},
    {+0.002222f, e1, {{2, D}, {-1, M}, {1, F}}},
    {+0.002072f, e1, {{2, D}, {-1, M}, {-1, Mp}, {-1, F}}},
    {+0.001877f, e1, {{1, Mp}, {1, F}, {-1, M}}},
    {+0.001828f, none, {{4, D}, {-1, Mp}, {-1, F}}},
    {-0.001803f, e1, {{1, M}, {1, F}}},
    // 21
    {-0.001750f, none, {{3, F}}},
    {+0.001570f, e1, {{1, Mp}, {-1, F}, {-1, M}}},
    {-0.001487f, none, {{1, D}, {1, F}}},
    {-0.001481f, e1, {{1, M}, {1, Mp}, {1, F}}},
    {+0.001417f, e1, {{1, F}, {-1, M}, {-1, Mp}}},
    {+0.001350f, e1, {{1, F}, {-1, M}}},
    {+0.001330f, none, {{1, F}, {-1, D}}},
    {+0.001106f, none, {{3, Mp}, {1, F}}},
    {+0.001020f, none, {{4, D}, {-1, F}}},
    {+0.000833f, none, {{4, D}, {-1, Mp}, {1, F}}},
    // 31
    {+0.000781f, none, {{1, Mp}, {-3, F}}},
    {+0.000670f, none, {{4, D}, {-2, Mp}, {1, F}}},
    {+0.000606f, none, {{2, D}, {-3, F}}},
    {+0.000597f, none, {{2, D}, {2, Mp}, {-1, F}}},
    {+0.000492f, e1, {{2, D}, {-1, M}, {1, Mp}, {-1, F}}},
    {+0.000450f, none, {{2, Mp}, {-1, F}, {-2, D}}},
    {+0.000439f, none, {{3, Mp}, {-1, F}}},
    {+0.000423f, none, {{2, D}, {2, Mp}, {1, F}}},
    {+0.000422f, none, {{2, D}, {-3, Mp}, {-1, F}}},
    {-0.000367f, e1, {{2, D}, {1, M}, {-1, Mp}, {1, F}}},
    // 41
    {-0.000353f, e1, {{2, D}, {1, M}, {1, F}}},
    {+0.000331f, none, {{4, D}, {1, F}}},
    {+0.000317f, e1, {{2, D}, {-1, M}, {1, Mp}, {1, F}}},
    {+0.000306f, e2, {{2, D}, {-2, M}, {-1, F}}},
    {-0.000283f, none, {{1, Mp}, {3, F}}},
};

// Parallax: 0.950724 deg + coefficient (deg) x factor x cos(argument).
constexpr Term parallaxTerms[] = {
    {+0.051818f, none, {{1, Mp}}},
    {+0.009531f, none, {{2, D}, {-1, Mp}}},
    {+0.007843f, none, {{2, D}}},
    {+0.002824f, none, {{2, Mp}}},
    {+0.000857f, none, {{2, D}, {1, Mp}}},
    {+0.000533f, e1, {{2, D}, {-1, M}}},
    {+0.000401f, e1, {{2, D}, {-1, M}, {-1, Mp}}},
    {+0.000320f, e1, {{1, Mp}, {-1, M}}},
    {-0.000271f, none, {{1, D}}},
    {-0.000264f, e1, {{1, M}, {1, Mp}}},
    // 11
    {-0.000198f, none, {{2, F}, {-1, Mp}}},
    {+0.000173f, none, {{3, Mp}}},
    {+0.000167f, none, {{4, D}, {-1, Mp}}},
    {-0.000111f, e1, {{1, M}}},
    {+0.000103f, none, {{4, D}, {-2, Mp}}},
    {-0.000084f, none, {{2, Mp}, {-2, D}}},
    {-0.000083f, e1, {{2, D}, {1, M}}},
    {+0.000079f, none, {{2, D}, {2, Mp}}},
    {+0.000072f, none, {{4, D}}},
    {+0.000064f, e1, {{2, D}, {-1, M}, {1, Mp}}},
    // 21
    {-0.000063f, e1, {{2, D}, {1, M}, {-1, Mp}}},
    {+0.000041f, e1, {{1, D}, {1, M}}},
    {+0.000035f, e1, {{2, Mp}, {-1, M}}},
    {-0.000033f, none, {{3, Mp}, {-2, D}}},
    {-0.000030f, none, {{1, D}, {1, Mp}}},
    {-0.000029f, none, {{2, F}, {-2, D}}},
    {-0.000029f, e1, {{1, M}, {2, Mp}}},
    {+0.000026f, e2, {{2, D}, {-2, M}}},
    {-0.000023f, none, {{1, Mp}, {2, F}, {-2, D}}},
    {+0.000019f, e1, {{4, D}, {-1, M}, {-1, Mp}}},
};

static_assert(sizeof(longitudeTerms) / sizeof(Term) == 50, "50 longitude terms");
static_assert(sizeof(latitudeTerms) / sizeof(Term) == 45, "45 latitude terms");
static_assert(sizeof(parallaxTerms) / sizeof(Term) == 30, "30 parallax terms");

// The tables as the summing loop reads them: the argument as four (multiple, element) pairs in
// the order written (an unused pair has multiple 0, which adds a zero and leaves the sum's bits
// alone), the coefficient widened, and for a parallax term the longitude term with the very same
// argument, whose cosine comes with its sine from one sincos.
struct PreparedTerm
{
    double coefficient;
    std::uint8_t factor; // 0: 1, 1: E, 2: E^2
    double multiple[4];
    std::uint8_t element[4]; // index into {D, M, Mp, F}
    int sameArgumentAs;      // index into the longitude terms, or -1
};

constexpr bool sameArgument(const Term& a, const Term& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.parts[i].multiple != b.parts[i].multiple ||
            (a.parts[i].multiple != 0 && a.parts[i].element != b.parts[i].element))
            return false;
    return true;
}

template <std::size_t N, std::size_t L>
constexpr std::array<PreparedTerm, N> prepare(const Term (&terms)[N], const Term (&longitude)[L],
                                              bool shareCosines)
{
    std::array<PreparedTerm, N> prepared{};
    for (std::size_t i = 0; i < N; ++i)
    {
        const Term& t = terms[i];
        PreparedTerm& p = prepared[i];
        p.coefficient = static_cast<double>(t.coefficient);
        p.factor = static_cast<std::uint8_t>(t.eccentricity);
        for (int k = 0; k < 4; ++k)
        {
            p.multiple[k] = t.parts[k].multiple;
            p.element[k] = t.parts[k].multiple != 0 ? static_cast<std::uint8_t>(t.parts[k].element)
                                                    : std::uint8_t{0};
        }
        p.sameArgumentAs = -1;
        for (std::size_t j = 0; shareCosines && j < L; ++j)
        {
            if (sameArgument(t, longitude[j]))
            {
                p.sameArgumentAs = static_cast<int>(j);
                break;
            }
        }
    }
    return prepared;
}

constexpr auto longitudeSeries = prepare(longitudeTerms, longitudeTerms, false);
constexpr auto latitudeSeries = prepare(latitudeTerms, longitudeTerms, false);
constexpr auto parallaxSeries = prepare(parallaxTerms, longitudeTerms, true);

// Elements in radians, indexed as the prepared terms name them, and the eccentricity factors.
struct Elements
{
    double value[4];  // D, M, Mp, F
    double factor[3]; // 1, E, E^2
};

// The argument of term I of a prepared series: its parts in the order written. The multiples
// are constants here, so the compiler writes each term out (a part of multiple 0 is left out).
template <const auto& series, std::size_t I> double argumentAt(const Elements& el)
{
    constexpr const PreparedTerm& t = series[I];
    double argument = t.multiple[0] * el.value[t.element[0]];
    if constexpr (t.multiple[1] != 0.0)
        argument += t.multiple[1] * el.value[t.element[1]];
    if constexpr (t.multiple[2] != 0.0)
        argument += t.multiple[2] * el.value[t.element[2]];
    if constexpr (t.multiple[3] != 0.0)
        argument += t.multiple[3] * el.value[t.element[3]];
    return argument;
}

// Coefficient times eccentricity factor of term I.
template <const auto& series, std::size_t I> double amplitudeAt(const Elements& el)
{
    constexpr const PreparedTerm& t = series[I];
    if constexpr (t.factor == 0)
        return t.coefficient;
    else
        return t.coefficient * el.factor[t.factor];
}

// Longitude terms summed in table order (a comma fold runs left to right), keeping each
// argument's cosine.
template <std::size_t... I>
double sumLongitude(const Elements& el, double* cosines, std::index_sequence<I...>)
{
    double sum = 0.0;
    double sine = 0.0;
    ((::sincos(argumentAt<longitudeSeries, I>(el), &sine, &cosines[I]),
      sum += amplitudeAt<longitudeSeries, I>(el) * sine),
     ...);
    return sum;
}

template <std::size_t... I> double sumLatitude(const Elements& el, std::index_sequence<I...>)
{
    double sum = 0.0;
    ((sum += amplitudeAt<latitudeSeries, I>(el) * std::sin(argumentAt<latitudeSeries, I>(el))),
     ...);
    return sum;
}

template <std::size_t I> double parallaxCosine(const Elements& el, const double* cosines)
{
    if constexpr (parallaxSeries[I].sameArgumentAs >= 0)
        return cosines[parallaxSeries[I].sameArgumentAs];
    else
        return std::cos(argumentAt<parallaxSeries, I>(el));
}

template <std::size_t... I>
double sumParallax(double start, const Elements& el, const double* cosines,
                   std::index_sequence<I...>)
{
    double sum = start;
    ((sum += amplitudeAt<parallaxSeries, I>(el) * parallaxCosine<I>(el, cosines)), ...);
    return sum;
}

} // namespace

void computeMoonSeries(AstronomyState& state)
{
    const double days = state.currentDayNumber;
    const double t = state.centuries;
    const double t2 = state.centuriesSquared;

    // Revolutions since the epoch, degrees.
    const double aLp = frac(days / moonLongitudePeriod) * 360.0;
    const double aM = frac(days / sunAnomalyPeriod) * 360.0;
    const double aMp = frac(days / moonAnomalyPeriod) * 360.0;
    const double aD = frac(days / elongationPeriod) * 360.0;
    const double aF = frac(days / nodeDistancePeriod) * 360.0;
    const double aNode = frac(days / nodePeriod) * 360.0;

    // Mean elements, degrees; the node runs backward.
    double lp = aLp - (0.001133f - 0.0000019f * t) * t2 + moonLongitudeBase;
    double m = aM - (0.000150f + 0.0000033f * t) * t2 + sunAnomalyBase;
    double mp = aMp + (0.009192f + 0.0000144f * t) * t2 + moonAnomalyBase;
    double d = aD - (0.001436f - 0.0000019f * t) * t2 + elongationBase;
    double f = aF - (0.003211f + 0.0000003f * t) * t2 + nodeDistanceBase;
    double node = nodeBase - aNode + (0.002078f + 0.0000022f * t) * t2;

    // Additive terms, all from the same s1, sNode, s2 and s3.
    // The node's and the s3 argument's cosines serve the latitude below.
    const double s1 = std::sin(toRadians(51.2f + 20.2f * t));
    double sNode = 0.0;
    double cosNode = 0.0;
    ::sincos(toRadians(node), &sNode, &cosNode);
    const double s2 = 0.003964f * std::sin(toRadians(346.56f + (132.87f - 0.0091731f * t) * t));
    double s3 = 0.0;
    double cosS3 = 0.0;
    ::sincos(toRadians(275.05f - 2.3f * t + node), &s3, &cosS3);
    lp += 0.000233f * s1 + s2 + 0.001964f * sNode;
    m -= 0.001778f * s1;
    mp += 0.000817f * s1 + s2 + 0.002541f * sNode;
    f += s2 - 0.024691f * sNode - 0.004328f * s3;
    d += 0.002011f * s1 + s2 + 0.001964f * sNode;

    // Eccentricity factor of the Earth's orbit.
    const double e = 1.0 - (0.002495f + 0.00000752f * t) * t;

    lp = toRadians(lp);
    m = toRadians(m);
    d = toRadians(d);
    f = toRadians(f);
    mp = toRadians(mp);
    const Elements el{{d, m, mp, f}, {1.0, e, e * e}};

    double cosines[longitudeSeries.size()];
    const double longitude =
        sumLongitude(el, cosines, std::make_index_sequence<longitudeSeries.size()>{});
    state.eclipticLongitude = normaliseRepeated(lp + toRadians(longitude));

    const double latitude = sumLatitude(el, std::make_index_sequence<latitudeSeries.size()>{});
    const double omega1 = 0.0004664f * cosNode;
    const double omega2 = 0.0000754f * cosS3;
    state.eclipticLatitude = (1.0 - omega1 - omega2) * toRadians(latitude);

    const double parallax = sumParallax(parallaxConstantDeg, el, cosines,
                                        std::make_index_sequence<parallaxSeries.size()>{});
    state.horizontalParallax = toRadians(parallax);
}

HorizonPosition computeMoonPosition(AstronomyState& state, const Observer& observer,
                                    std::int32_t frequencyMHz)
{
    return computeMoonPositionAt(state, observerPlace(observer.latitude, observer.heightM),
                                 frequencyMHz);
}

HorizonPosition computeMoonPositionAt(AstronomyState& state, const ObserverPlace& place,
                                      std::int32_t frequencyMHz)
{
    computeMoonSeries(state);
    computeNutation(state);
    eclipticToEquatorial(state);
    const HorizonPosition position = equatorialToHorizon(state, place);
    updatePathQuantities(state, frequencyMHz);
    return position;
}

} // namespace astro
