// The steps of the response (PlainResponse.cpp) one by one in double arithmetic: each gives the very
// double the extended step stores, settled by an error-free transformation and a rounding test
// (DoubleDouble.h), or else by doing that step the extended way on the same operands.
#pragma once

#include <cmath>
#include <type_traits>

#include "filter/Arithmetic.h"
#include "filter/PlainResponse.h"
#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"

namespace filter::dd {

struct Complex {
    double re;
    double im;
};

using dd::DoubleDouble;

// ---- Error bounds and limits -------------------------------------------------------------------

// Products and sums of products from here up have an exact error term: the error of a product of
// magnitude 2^-900 is above 2^-1000, far from the subnormal range where it would be rounded.
constexpr double LowestExact = 0x1p-900;

// A quotient from here up is normal, and its error term, below half its unit but at least
// 2^-1053 where it matters (near that half), is carried to 2^-21 of it even as a subnormal.
constexpr double LowestSettledQuotient = 0x1p-1000;

// A sum of two products with each product and the sum rounded to the 64-bit significand is within
// 3 half-units, 3 * 2^-64 (|x1 y1| + |x2 y2|), of the exact value; the double-double sum holds it
// to about 2^-104 of the same. 2^-62 is above both with room.
constexpr double SumOfProductsError = 0x1p-62;

// The angle (c f) / fs with the product and the quotient each rounded to the 64-bit significand:
// within two half-units, 2^-63, of the exact quotient, and the double-double quotient within about
// 2^-104 of that; 2^-62 allows twice the sum.
constexpr double AngleError = 0x1p-62;

// The double angle from the sine and cosine of the angle: cos 2a = cos^2 a - sin^2 a and
// sin 2a = 2 sin a cos a. Each of the four inputs is within SinCosError (2^-70), so each result is
// within about 4 * 2^-70 = 2^-68 plus the double-double rounding of 2^-104; twice that.
constexpr double DoubleAngleError = 0x1p-67;

// The steps done the extended way when the fast test does not settle them; rare, so kept out of
// the way of the fast code.
#define FILTER_RARE [[gnu::noinline, gnu::cold]] inline
#define FILTER_FAST [[gnu::always_inline]] FILTER_WITH_FMA inline

FILTER_RARE double ExtendedProduct(double x, double y) { return Store(Checked(x) * y); }
FILTER_RARE double ExtendedSum(double x, double y) { return Store(Checked(x) + y); }
FILTER_RARE double ExtendedQuotient(double x, double y) { return Store(Checked(x) / y); }
FILTER_RARE double ExtendedSqrt(double x) { return Store(Sqrt(x)); }
FILTER_RARE double ExtendedSumOfProducts(double x1, double y1, double x2, double y2) {
    return Store(Checked(x1) * y1 + Checked(x2) * y2);
}
FILTER_RARE double ExtendedDifferenceOfProducts(double x1, double y1, double x2, double y2) {
    return Store(Checked(x1) * y1 - Checked(x2) * y2);
}
FILTER_RARE double ExtendedAngle(double f, double fs) { return Store(Checked(MinusTwoPi) * f / fs); }
FILTER_RARE double ExtendedCos(double angle) { return Store(Cos(angle)); }
FILTER_RARE double ExtendedSin(double angle) { return Store(Sin(angle)); }
FILTER_RARE double ExtendedDecibels(double m) { return Store(20 * Checked(Log10(m))); }

// Store(Checked(x) * y). A zero or tiny product is left to the extended evaluation: its error term
// may not be exact.
FILTER_FAST double StoredProduct(double x, double y) {
    const DoubleDouble p = dd::TwoProduct(x, y);
    if (std::fabs(p.hi) >= LowestExact && dd::DoubleRoundingIsHarmless(p.hi, p.lo)) [[likely]]
        return p.hi;
    return ExtendedProduct(x, y);
}

// Store(Checked(x) + y); the error term of a sum is always exact.
FILTER_FAST double StoredSum(double x, double y) {
    const DoubleDouble s = dd::TwoSum(x, y);
    if (dd::DoubleRoundingIsHarmless(s.hi, s.lo)) [[likely]]
        return s.hi;
    return ExtendedSum(x, y);
}

// Store(Checked(x) / y) for y > 0, given 1 / y: x = q y + r exactly, and the quotient's error is
// r / y. Below LowestSettledQuotient that error, itself below half the quotient's unit, would be
// rounded to the subnormal grid, too coarse for the test.
FILTER_FAST double StoredQuotient(double x, double y, double inverse) {
    const double q = x / y;
    if (std::fabs(x) >= LowestExact && std::fabs(q) >= LowestSettledQuotient &&
        dd::DoubleRoundingIsHarmlessLoose(q, dd::Fma(-q, y, x) * inverse)) [[likely]]
        return q;
    if (x == 0) return q;  // an exact zero
    return ExtendedQuotient(x, y);
}

// Store(Sqrt(x)) for x > 0: x = s^2 + r exactly, and the root's error is about r / 2s.
FILTER_FAST double StoredSqrt(double x) {
    const double s = __builtin_sqrt(x);
    if (x >= LowestExact && dd::DoubleRoundingIsHarmlessLoose(s, dd::Fma(-s, s, x) / (2 * s))) [[likely]]
        return s;
    return ExtendedSqrt(x);
}

// Two products of opposite signs that cancel: |a + b| <= |a| / 4 and |b| / 4, so that a and b are
// within a factor 5/4 of each other. Their roundings A and B to the 64-bit significand are then
// within a factor of 2, so A + B is exact in that format (Sterbenz), and the extended step stores
// A + B rounded once to double: a.hi + b.hi is exact for the same reason, the two rounded low parts
// (multiples of 64-bit units of neighbouring binades, below 2^-51 of the products) sum exactly,
// and the one rounding left is that of the last double sum. So the stored double is known exactly
// where Ziv's test, whose margin is relative to the products and not to their small difference,
// would fail.
template <class T>
FILTER_FAST auto Cancels(T sumHi, HiLo<T> a, HiLo<T> b) {
    const T quarter = T(4) * Abs(sumHi);
    return Both(Abs(a.hi) >= quarter, Abs(b.hi) >= quarter);
}

template <class T>
FILTER_FAST T CancellingSum(T sumHi, HiLo<T> a, HiLo<T> b) {
    return sumHi + (ExtendedGridLow(a) + ExtendedGridLow(b));
}

// x1 y1 + sign x2 y2 with each product and the sum rounded to the 64-bit significand, then the sum
// to double: within 2^-63 (|x1 y1| + |x2 y2|) of the exact value, which the double-double sum
// holds to about 2^-104. Products that cancel are summed exactly as the extended step does
// (CancellingSum). Gives false when that does not settle the double. Products that are zero
// or tiny are left to the extended evaluation.
FILTER_FAST bool FastSumOfProducts(double x1, double y1, double x2, double y2, double sign, double& stored) {
    const DoubleDouble a = dd::TwoProduct(x1, y1);
    const DoubleDouble b = dd::TwoProduct(sign * x2, y2);
    if (!(std::fabs(a.hi) >= LowestExact && std::fabs(b.hi) >= LowestExact)) return false;
    const DoubleDouble s = dd::TwoSum(a.hi, b.hi);
    if (Cancels(s.hi, a, b)) {
        stored = CancellingSum(s.hi, a, b);
        return true;
    }
    const double lo = s.lo + (a.lo + b.lo);
    return dd::RoundsUniquely({s.hi, lo}, (std::fabs(a.hi) + std::fabs(b.hi)) * SumOfProductsError, stored);
}

// Store(Checked(x1) * y1 + Checked(x2) * y2).
FILTER_FAST double StoredSumOfProducts(double x1, double y1, double x2, double y2) {
    double stored;
    if (FastSumOfProducts(x1, y1, x2, y2, 1, stored)) [[likely]]
        return stored;
    return ExtendedSumOfProducts(x1, y1, x2, y2);
}

// Store(Checked(x1) * y1 - Checked(x2) * y2).
FILTER_FAST double StoredDifferenceOfProducts(double x1, double y1, double x2, double y2) {
    double stored;
    if (FastSumOfProducts(x1, y1, x2, y2, -1, stored)) [[likely]]
        return stored;
    return ExtendedDifferenceOfProducts(x1, y1, x2, y2);
}

// Store(Checked(MinusTwoPi) * f / fs) for a positive fs: the product and the quotient are each
// rounded to the 64-bit significand, so the stored angle is the exact one within 2^-63 of it
// rounded to double. (c f) / fs = q + (r + p.lo) / fs with p = c f exactly, q = p.hi / fs and
// r = p.hi - q fs exactly.
FILTER_FAST double StoredAngle(double f, double fs) {
    const DoubleDouble p = dd::TwoProduct(MinusTwoPi, f);
    const double q = p.hi / fs;
    const double lo = (dd::Fma(-q, fs, p.hi) + p.lo) * (1 / fs);
    double stored;
    if (std::fabs(p.hi) >= LowestExact && dd::RoundsUniquely({q, lo}, std::fabs(q) * AngleError, stored)) [[likely]]
        return stored;
    return ExtendedAngle(f, fs);
}

// Store(Cos(angle)) or Store(Sin(angle)) from a value within `error` of it.
FILTER_FAST double StoredTrigonometric(DoubleDouble value, double error, double (*extended)(double), double angle) {
    double stored;
    if (dd::RoundsUniquelyThroughExtended<double>(value, error, stored)) [[likely]]
        return stored;
    return extended(angle);
}

FILTER_RARE Complex ExtendedRealProduct(double c, Complex z) {
    return {Store(Checked(c) * z.re - Checked(0.0) * z.im), Store(Checked(0.0) * z.re + Checked(c) * z.im)};
}

// Product(Real(c), z): the zero imaginary part of the real operand contributes 0 * z.im to the real
// part and 0 * z.re to the imaginary part, zeros that change a part only when its product is zero
// in the extended format. A stored zero may come from a product that is not (one too small for a
// double), so that case is left to the extended step.
FILTER_FAST Complex RealProduct(double c, Complex z) {
    const double re = StoredProduct(c, z.re);
    const double im = StoredProduct(c, z.im);
    if (re == 0 || im == 0) [[unlikely]]
        return ExtendedRealProduct(c, z);
    return {re, im};
}

FILTER_FAST Complex FastPolynomial(double c0, double c1, double c2, Complex z1, Complex z2) {
    const Complex term2 = RealProduct(c2, z2);
    const Complex term1 = RealProduct(c1, z1);
    const Complex first = {StoredSum(c0, term1.re), 0.0 + term1.im};
    return {StoredSum(first.re, term2.re), StoredSum(first.im, term2.im)};
}

// The double angle from the sine and cosine of the angle, each within DoubleAngleError.
template <class T>
FILTER_FAST SinCosOf<T> DoubleAngle(const SinCosOf<T>& a) {
    const HiLo<T> cc = TwoProduct(a.cos.hi, a.cos.hi);
    const HiLo<T> ss = TwoProduct(a.sin.hi, a.sin.hi);
    const HiLo<T> difference = TwoSum(cc.hi, -ss.hi);
    const T cosLo = difference.lo + cc.lo - ss.lo + 2 * (a.cos.hi * a.cos.lo) - 2 * (a.sin.hi * a.sin.lo);
    const HiLo<T> sc = TwoProduct(a.sin.hi, a.cos.hi);
    const T sinLo = sc.lo + a.sin.hi * a.cos.lo + a.sin.lo * a.cos.hi;
    return {FastTwoSum(2 * sc.hi, 2 * sinLo), TwoSum(difference.hi, cosLo)};
}

}  // namespace filter::dd
