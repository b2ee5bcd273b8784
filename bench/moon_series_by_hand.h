// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Moon series written out by hand, term by term, for the benchmark that compares it with
// astro::computeMoonSeries: the same arithmetic in the same order (bit for bit the same
// results), each longitude argument's cosine kept for the parallax term with that argument.
// It is the benchmark's yardstick only: the program's series is astro/moon.cpp, and
// bench_tests checks that the two agree, so a change to one that is not made to the other fails.
#include "astro/astronomy_state.h"
#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/time_base.h"

#include <cmath>
#include <cstring>
#include <math.h>

namespace bench
{

// Evaluates three trigonometric series for the Moon from a state's day number and centuries, and
// checks them bit for bit against astro::computeMoonSeries. The day number is reduced to mean
// angles in degrees, these are corrected and turned into radians, and the longitude, latitude and
// parallax sums are built from them in that order, because the parallax reuses cosines saved by
// the longitude. The comparison fills one state, copies it and runs one routine on each copy.
// Since bits are compared, the order of additions, the grouping of products and the float
// constants all count as part of the result.
inline double fraction(double x)
{
    // floor rounds towards minus infinity, so days before the epoch also give a positive part:
    // -0.25 yields 0.75, where truncation would leave -0.25. A tiny negative x can round up to
    // exactly 1.0.
    return x - std::floor(x);
}

// Needs currentDayNumber, centuries and centuriesSquared set beforehand, and writes only
// eclipticLongitude, eclipticLatitude and horizontalParallax.
inline void moonSeriesByHand(astro::AstronomyState& state)
{
    const double days = state.currentDayNumber;
    const double t = state.centuries;
    // Read from the state rather than formed as t * t, so the two fields must belong to the same
    // moment.
    const double t2 = state.centuriesSquared;

    // Revolutions since the epoch, degrees.
    const double aLp = fraction(days / 27.32158213) * 360.0;
    // Whole turns are dropped before scaling to degrees, which keeps the angle small and its low
    // digits intact: 400 days are 1.09511 turns, leaving 0.09511, or about 34.24 degrees.
    const double aM = fraction(days / 365.2596407) * 360.0;
    const double aMp = fraction(days / 27.55455094) * 360.0;
    const double aD = fraction(days / 29.53058868) * 360.0;
    const double aF = fraction(days / 27.21222039) * 360.0;
    const double aNode = fraction(days / 6798.363307) * 360.0;

    // Mean elements, degrees; the node runs backward.
    double lp = aLp - (0.001133f - 0.0000019f * t) * t2 + 270.434164;
    // The f suffixes matter: each constant is rounded to float and then widened when it meets the
    // double t. Without the suffix the low bits of the result would change.
    double m = aM - (0.000150f + 0.0000033f * t) * t2 + 358.475833;
    double mp = aMp + (0.009192f + 0.0000144f * t) * t2 + 296.104608;
    double d = aD - (0.001436f - 0.0000019f * t) * t2 + 350.737486;
    double f = aF - (0.003211f + 0.0000003f * t) * t2 + 11.250889;
    // May come out negative, such as -40.8 when aNode is 300. It is left so, because it only feeds
    // sines and cosines.
    double node = 259.183275 - aNode + (0.002078f + 0.0000022f * t) * t2;

    // Additive terms, all from the same s1, sNode, s2 and s3.
    // The node's and the s3 argument's cosines serve the latitude below.
    const double s1 = std::sin(astro::toRadians(51.2f + 20.2f * t));
    double sNode = 0.0;
    double cosNode = 0.0;
    sincos(astro::toRadians(node), &sNode, &cosNode);
    // Unlike s1, sNode and s3, which are bare sines scaled at each use, s2 already carries its
    // amplitude in degrees. That is why it is added below without a factor.
    const double s2 =
        0.003964f * std::sin(astro::toRadians(346.56f + (132.87f - 0.0091731f * t) * t));
    double s3 = 0.0;
    double cosS3 = 0.0;
    // node is still in degrees here, like the rest of the argument, and the whole sum is converted
    // once.
    sincos(astro::toRadians(275.05f - 2.3f * t + node), &s3, &cosS3);
    // These corrections are in degrees, so they must be added before the conversion to radians
    // below. The right side is summed first and then added to lp; splitting it into several
    // additions could round differently.
    lp += 0.000233f * s1 + s2 + 0.001964f * sNode;
    m -= 0.001778f * s1;
    mp += 0.000817f * s1 + s2 + 0.002541f * sNode;
    f += s2 - 0.024691f * sNode - 0.004328f * s3;
    d += 0.002011f * s1 + s2 + 0.001964f * sNode;

    // Eccentricity factor of the Earth's orbit.
    const double e = 1.0 - (0.002495f + 0.00000752f * t) * t;

    // From here on the elements are radians, still not reduced to one turn.
    lp = astro::toRadians(lp);
    m = astro::toRadians(m);
    d = astro::toRadians(d);
    f = astro::toRadians(f);
    mp = astro::toRadians(mp);
    const double D = d;
    const double M = m;
    const double Mp = mp;
    const double F = f;
    const double E = e;
    // The multiple of M in an argument picks the factor in all three sums: none without M, E for
    // one M, E2 for two. At t = 1, E is about 0.997497 and E2 about 0.995001.
    const double E2 = e * e;
    // Scratch for the sine: every sincos overwrites it, so a term must be added before the next
    // call. The cosines get a variable each because they are needed later.
    double s = 0.0;
    // The number is the term's place in the longitude sum, so inserting a term in the middle would
    // shift the meaning of the later ones in the parallax sum.
    double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0, c5 = 0.0, c6 = 0.0, c7 = 0.0, c8 = 0.0,
           c9 = 0.0, c10 = 0.0, c11 = 0.0, c12 = 0.0, c13 = 0.0, c14 = 0.0, c15 = 0.0, c16 = 0.0,
           c17 = 0.0, c18 = 0.0, c19 = 0.0, c20 = 0.0, c21 = 0.0, c22 = 0.0, c23 = 0.0, c24 = 0.0,
           c25 = 0.0, c26 = 0.0, c27 = 0.0, c28 = 0.0, c29 = 0.0, c30 = 0.0, c31 = 0.0, c32 = 0.0,
           c33 = 0.0, c34 = 0.0, c35 = 0.0, c36 = 0.0, c37 = 0.0, c38 = 0.0, c39 = 0.0, c40 = 0.0,
           c41 = 0.0, c42 = 0.0, c43 = 0.0, c44 = 0.0, c45 = 0.0, c46 = 0.0, c47 = 0.0, c48 = 0.0,
           c49 = 0.0;
    // Collected in degrees, one term at a time. Floating-point addition is not associative, so
    // reordering or pairing terms can change the last bits.
    double sumLongitude = 0.0;
    sincos(Mp, &s, &c0);
    sumLongitude += static_cast<double>(+6.288750f) * s;
    sincos(2.0 * D - Mp, &s, &c1);
    sumLongitude += static_cast<double>(+1.274018f) * s;
    sincos(2.0 * D, &s, &c2);
    sumLongitude += static_cast<double>(+0.658309f) * s;
    sincos(2.0 * Mp, &s, &c3);
    sumLongitude += static_cast<double>(+0.213616f) * s;
    sincos(M, &s, &c4);
    // Evaluated from the left as (coefficient * E) * s; forming E * s first could round
    // differently.
    sumLongitude += static_cast<double>(-0.185596f) * E * s;
    sincos(2.0 * F, &s, &c5);
    sumLongitude += static_cast<double>(-0.114336f) * s;
    sincos(2.0 * D - 2.0 * Mp, &s, &c6);
    sumLongitude += static_cast<double>(+0.058793f) * s;
    sincos(2.0 * D - M - Mp, &s, &c7);
    sumLongitude += static_cast<double>(+0.057212f) * E * s;
    sincos(2.0 * D + Mp, &s, &c8);
    sumLongitude += static_cast<double>(+0.053320f) * s;
    sincos(2.0 * D - M, &s, &c9);
    sumLongitude += static_cast<double>(+0.045874f) * E * s;
    sincos(Mp - M, &s, &c10);
    sumLongitude += static_cast<double>(+0.041024f) * E * s;
    sincos(D, &s, &c11);
    sumLongitude += static_cast<double>(-0.034718f) * s;
    sincos(M + Mp, &s, &c12);
    sumLongitude += static_cast<double>(-0.030465f) * E * s;
    sincos(2.0 * D - 2.0 * F, &s, &c13);
    sumLongitude += static_cast<double>(+0.015326f) * s;
    sincos(Mp + 2.0 * F, &s, &c14);
    sumLongitude += static_cast<double>(-0.012528f) * s;
    sincos(2.0 * F - Mp, &s, &c15);
    sumLongitude += static_cast<double>(-0.010980f) * s;
    sincos(4.0 * D - Mp, &s, &c16);
    sumLongitude += static_cast<double>(+0.010674f) * s;
    sincos(3.0 * Mp, &s, &c17);
    sumLongitude += static_cast<double>(+0.010034f) * s;
    sincos(4.0 * D - 2.0 * Mp, &s, &c18);
    sumLongitude += static_cast<double>(+0.008548f) * s;
    sincos(2.0 * D + M - Mp, &s, &c19);
    sumLongitude += static_cast<double>(-0.007910f) * E * s;
    sincos(2.0 * D + M, &s, &c20);
    sumLongitude += static_cast<double>(-0.006783f) * E * s;
    sincos(Mp - D, &s, &c21);
    sumLongitude += static_cast<double>(+0.005162f) * s;
    sincos(D + M, &s, &c22);
    sumLongitude += static_cast<double>(+0.005000f) * E * s;
    sincos(4.0 * D, &s, &c23);
    sumLongitude += static_cast<double>(+0.003862f) * s;
    sincos(2.0 * D - M + Mp, &s, &c24);
    sumLongitude += static_cast<double>(+0.004049f) * E * s;
    sincos(2.0 * D + 2.0 * Mp, &s, &c25);
    sumLongitude += static_cast<double>(+0.003996f) * s;
    sincos(2.0 * D - 3.0 * Mp, &s, &c26);
    sumLongitude += static_cast<double>(+0.003665f) * s;
    sincos(2.0 * Mp - M, &s, &c27);
    sumLongitude += static_cast<double>(+0.002695f) * E * s;
    // The direction of the argument is tied to the coefficient's sign: written as 2D + 2F - Mp,
    // the sine would flip and the coefficient would have to be negative.
    sincos(Mp - 2.0 * F - 2.0 * D, &s, &c28);
    sumLongitude += static_cast<double>(+0.002602f) * s;
    sincos(2.0 * D - M - 2.0 * Mp, &s, &c29);
    sumLongitude += static_cast<double>(+0.002396f) * E * s;
    sincos(D + Mp, &s, &c30);
    sumLongitude += static_cast<double>(-0.002349f) * s;
    sincos(2.0 * D - 2.0 * M, &s, &c31);
    sumLongitude += static_cast<double>(+0.002249f) * E2 * s;
    sincos(M + 2.0 * Mp, &s, &c32);
    sumLongitude += static_cast<double>(-0.002125f) * E * s;
    sincos(2.0 * M, &s, &c33);
    sumLongitude += static_cast<double>(-0.002079f) * E2 * s;
    sincos(2.0 * D - 2.0 * M - Mp, &s, &c34);
    sumLongitude += static_cast<double>(+0.002059f) * E2 * s;
    sincos(2.0 * D + Mp - 2.0 * F, &s, &c35);
    sumLongitude += static_cast<double>(-0.001773f) * s;
    sincos(2.0 * D + 2.0 * F, &s, &c36);
    sumLongitude += static_cast<double>(-0.001595f) * s;
    sincos(4.0 * D - M - Mp, &s, &c37);
    sumLongitude += static_cast<double>(+0.001220f) * E * s;
    sincos(2.0 * Mp + 2.0 * F, &s, &c38);
    sumLongitude += static_cast<double>(-0.001110f) * s;
    sincos(Mp - 3.0 * D, &s, &c39);
    sumLongitude += static_cast<double>(+0.000892f) * s;
    sincos(2.0 * D + M + Mp, &s, &c40);
    sumLongitude += static_cast<double>(-0.000811f) * E * s;
    sincos(4.0 * D - M - 2.0 * Mp, &s, &c41);
    sumLongitude += static_cast<double>(+0.000761f) * E * s;
    // Two multiples of M, hence E2, even though they are subtracted.
    sincos(Mp - 2.0 * D - 2.0 * M, &s, &c42);
    sumLongitude += static_cast<double>(+0.000704f) * E2 * s;
    sincos(2.0 * D + M - 2.0 * Mp, &s, &c43);
    sumLongitude += static_cast<double>(+0.000693f) * E * s;
    sincos(2.0 * D - M - 2.0 * F, &s, &c44);
    sumLongitude += static_cast<double>(+0.000598f) * E * s;
    sincos(4.0 * D + Mp, &s, &c45);
    sumLongitude += static_cast<double>(+0.000550f) * s;
    sincos(4.0 * Mp, &s, &c46);
    sumLongitude += static_cast<double>(+0.000538f) * s;
    sincos(4.0 * D - M, &s, &c47);
    sumLongitude += static_cast<double>(+0.000521f) * E * s;
    sincos(2.0 * Mp - D, &s, &c48);
    sumLongitude += static_cast<double>(+0.000486f) * s;
    // Its coefficient, 0.000717, is larger than that of several terms before it, but the term
    // stays last: moving it would alter both the rounding and the numbering of the cosines.
    sincos(Mp - 2.0 * M, &s, &c49);
    sumLongitude += static_cast<double>(+0.000717f) * E2 * s;
    // The sum is converted on its own and added to lp in radians. lp may be well past one turn by
    // now, since an aLp of 350 degrees plus the offset of 270.4 makes about 620, so the total is
    // normalised only here.
    state.eclipticLongitude = astro::normaliseRepeated(lp + astro::toRadians(sumLongitude));
    double sumLatitude = 0.0;
    // No later term needs a cosine of these arguments, so a plain sine is enough.
    sumLatitude += static_cast<double>(+5.128189f) * std::sin(F);
    sumLatitude += static_cast<double>(+0.280606f) * std::sin(Mp + F);
    sumLatitude += static_cast<double>(+0.277693f) * std::sin(Mp - F);
    sumLatitude += static_cast<double>(+0.173238f) * std::sin(2.0 * D - F);
    sumLatitude += static_cast<double>(+0.055413f) * std::sin(2.0 * D - Mp + F);
    sumLatitude += static_cast<double>(+0.046272f) * std::sin(2.0 * D - Mp - F);
    sumLatitude += static_cast<double>(+0.032573f) * std::sin(2.0 * D + F);
    sumLatitude += static_cast<double>(+0.017198f) * std::sin(2.0 * Mp + F);
    sumLatitude += static_cast<double>(+0.009267f) * std::sin(2.0 * D + Mp - F);
    sumLatitude += static_cast<double>(+0.008823f) * std::sin(2.0 * Mp - F);
    sumLatitude += static_cast<double>(+0.008247f) * E * std::sin(2.0 * D - M - F);
    sumLatitude += static_cast<double>(+0.004323f) * std::sin(2.0 * D - 2.0 * Mp - F);
    sumLatitude += static_cast<double>(+0.004200f) * std::sin(2.0 * D + Mp + F);
    // Arguments are evaluated from the left too, here (F - 2D) - M; regrouping them may change the
    // last bit passed to the sine.
    sumLatitude += static_cast<double>(+0.003372f) * E * std::sin(F - 2.0 * D - M);
    sumLatitude += static_cast<double>(+0.002472f) * E * std::sin(2.0 * D - M - Mp + F);
    sumLatitude += static_cast<double>(+0.002222f) * E * std::sin(2.0 * D - M + F);
    sumLatitude += static_cast<double>(+0.002072f) * E * std::sin(2.0 * D - M - Mp - F);
    sumLatitude += static_cast<double>(+0.001877f) * E * std::sin(Mp + F - M);
    sumLatitude += static_cast<double>(+0.001828f) * std::sin(4.0 * D - Mp - F);
    sumLatitude += static_cast<double>(-0.001803f) * E * std::sin(M + F);
    sumLatitude += static_cast<double>(-0.001750f) * std::sin(3.0 * F);
    sumLatitude += static_cast<double>(+0.001570f) * E * std::sin(Mp - F - M);
    sumLatitude += static_cast<double>(-0.001487f) * std::sin(D + F);
    sumLatitude += static_cast<double>(-0.001481f) * E * std::sin(M + Mp + F);
    sumLatitude += static_cast<double>(+0.001417f) * E * std::sin(F - M - Mp);
    sumLatitude += static_cast<double>(+0.001350f) * E * std::sin(F - M);
    sumLatitude += static_cast<double>(+0.001330f) * std::sin(F - D);
    sumLatitude += static_cast<double>(+0.001106f) * std::sin(3.0 * Mp + F);
    sumLatitude += static_cast<double>(+0.001020f) * std::sin(4.0 * D - F);
    sumLatitude += static_cast<double>(+0.000833f) * std::sin(4.0 * D - Mp + F);
    sumLatitude += static_cast<double>(+0.000781f) * std::sin(Mp - 3.0 * F);
    sumLatitude += static_cast<double>(+0.000670f) * std::sin(4.0 * D - 2.0 * Mp + F);
    sumLatitude += static_cast<double>(+0.000606f) * std::sin(2.0 * D - 3.0 * F);
    sumLatitude += static_cast<double>(+0.000597f) * std::sin(2.0 * D + 2.0 * Mp - F);
    sumLatitude += static_cast<double>(+0.000492f) * E * std::sin(2.0 * D - M + Mp - F);
    sumLatitude += static_cast<double>(+0.000450f) * std::sin(2.0 * Mp - F - 2.0 * D);
    sumLatitude += static_cast<double>(+0.000439f) * std::sin(3.0 * Mp - F);
    sumLatitude += static_cast<double>(+0.000423f) * std::sin(2.0 * D + 2.0 * Mp + F);
    sumLatitude += static_cast<double>(+0.000422f) * std::sin(2.0 * D - 3.0 * Mp - F);
    sumLatitude += static_cast<double>(-0.000367f) * E * std::sin(2.0 * D + M - Mp + F);
    sumLatitude += static_cast<double>(-0.000353f) * E * std::sin(2.0 * D + M + F);
    sumLatitude += static_cast<double>(+0.000331f) * std::sin(4.0 * D + F);
    sumLatitude += static_cast<double>(+0.000317f) * E * std::sin(2.0 * D - M + Mp + F);
    sumLatitude += static_cast<double>(+0.000306f) * E2 * std::sin(2.0 * D - 2.0 * M - F);
    sumLatitude += static_cast<double>(-0.000283f) * std::sin(Mp + 3.0 * F);
    // The factor has no unit and stays within about 0.99946 and 1.00054, the lower end when both
    // cosines are 1. It multiplies the sum after its conversion to radians; scaling before
    // converting could round differently.
    state.eclipticLatitude =
        (1.0 - 0.0004664f * cosNode - 0.0000754f * cosS3) * astro::toRadians(sumLatitude);
    // The constant part in degrees, around which the cosine terms swing: c0 = 1 alone raises it to
    // 1.002542.
    double parallax = static_cast<double>(0.950724f);
    parallax += static_cast<double>(+0.051818f) * c0;
    parallax += static_cast<double>(+0.009531f) * c1;
    parallax += static_cast<double>(+0.007843f) * c2;
    parallax += static_cast<double>(+0.002824f) * c3;
    // The terms run by falling size of coefficient, not by cosine number, hence the jump from c3
    // to c8 and c9 ahead of c7.
    parallax += static_cast<double>(+0.000857f) * c8;
    parallax += static_cast<double>(+0.000533f) * E * c9;
    parallax += static_cast<double>(+0.000401f) * E * c7;
    parallax += static_cast<double>(+0.000320f) * E * c10;
    parallax += static_cast<double>(-0.000271f) * c11;
    parallax += static_cast<double>(-0.000264f) * E * c12;
    parallax += static_cast<double>(-0.000198f) * c15;
    parallax += static_cast<double>(+0.000173f) * c17;
    parallax += static_cast<double>(+0.000167f) * c16;
    parallax += static_cast<double>(-0.000111f) * E * c4;
    parallax += static_cast<double>(+0.000103f) * c18;
    // The longitude has this argument with the opposite sign, 2D - 2Mp. Cosine is even, so the
    // angle's sign does not affect the value, but the term is evaluated here as written.
    parallax += static_cast<double>(-0.000084f) * std::cos(2.0 * Mp - 2.0 * D);
    parallax += static_cast<double>(-0.000083f) * E * c20;
    parallax += static_cast<double>(+0.000079f) * c25;
    parallax += static_cast<double>(+0.000072f) * c23;
    parallax += static_cast<double>(+0.000064f) * E * c24;
    parallax += static_cast<double>(-0.000063f) * E * c19;
    parallax += static_cast<double>(+0.000041f) * E * c22;
    parallax += static_cast<double>(+0.000035f) * E * c27;
    parallax += static_cast<double>(-0.000033f) * std::cos(3.0 * Mp - 2.0 * D);
    parallax += static_cast<double>(-0.000030f) * c30;
    parallax += static_cast<double>(-0.000029f) * std::cos(2.0 * F - 2.0 * D);
    parallax += static_cast<double>(-0.000029f) * E * c32;
    parallax += static_cast<double>(+0.000026f) * E2 * c31;
    // No longitude term has this argument under either sign, so there is no saved cosine for it.
    parallax += static_cast<double>(-0.000023f) * std::cos(Mp + 2.0 * F - 2.0 * D);
    parallax += static_cast<double>(+0.000019f) * E * c37;
    // No normalising here: with E near 1 the terms add up to less than 0.08 degrees around the
    // constant.
    state.horizontalParallax = astro::toRadians(parallax);
}

// The first day (counted from `firstDay`, every third day over `days`) on which the series and
// the one written out by hand give other bits for the ecliptic longitude, latitude or the
// horizontal parallax; -1 when they agree throughout.
inline int firstDisagreement(double firstDay, int days, double longitudeHours)
{
    // The result is an offset from firstDay, not a day number. With `days` zero or negative
    // nothing is compared and -1 comes back.
    for (int day = 0; day < days; day += 3)
    {
        astro::AstronomyState a;
        astro::updateSiderealTime(a, {firstDay + day, 0.37, 8.88}, longitudeHours);
        // Copied after the time fields are filled and before either series runs, so both start
        // from identical input and neither sees the other's results.
        astro::AstronomyState b = a;
        astro::computeMoonSeries(a);
        moonSeriesByHand(b);
        // Comparing bytes is stricter than ==: it tells 0.0 from -0.0, and it accepts a NaN only
        // when both sides hold the same bits.
        if (std::memcmp(&a.eclipticLongitude, &b.eclipticLongitude, sizeof(double)) != 0 ||
            std::memcmp(&a.eclipticLatitude, &b.eclipticLatitude, sizeof(double)) != 0 ||
            std::memcmp(&a.horizontalParallax, &b.horizontalParallax, sizeof(double)) != 0)
            return day;
    }
    return -1;
}

} // namespace bench
