// Double-double arithmetic and the two rounding tests every fast path is built on.
//
// The program's results are defined by evaluation in the 80-bit extended format and the long-double
// library functions, rounded to double where they are stored (filter/Arithmetic.h, Response.cpp).
// Those are slow, but a result only depends on which double they round to. The fast paths evaluate
// in double arithmetic with error-free transformations, values carried as an unevaluated sum
// hi + lo of about 106 bits:
//   - TwoSum (Knuth) and FastTwoSum (Dekker): a + b as the rounded sum plus its exact error;
//   - TwoProduct: a * b as the rounded product plus its exact error, the error by one fused
//     multiply-add;
// and then decide whether that settles the stored double:
//   - RoundsUniquely, Ziv's rounding test: every real number within the error bound of the value
//     rounds to the same double, so the extended-format result, which lies within that bound,
//     rounds to it as well;
//   - DoubleRoundingIsHarmless: an exact result known as p + e (p its double rounding) rounds the
//     same way when it is first rounded to the 64-bit significand and then to double.
// When a test fails, or a value is outside the domain a fast path is written for, the caller falls
// back to the extended evaluation, so the doubles produced are always exactly those it gives.
//
// Every product and sum here must be rounded on its own: the code that includes these headers is
// compiled with -ffp-contract=off (the filter target passes it on to everything linking it), and
// clang is told the same by the pragma below.
//
// The fast paths need a fused multiply-add, and the extended format with a 64-bit significand as
// the evaluation they reproduce; FastPathsAvailable() says whether both are there. Code using the
// helpers below is compiled for FMA (FILTER_WITH_FMA) and is only entered when it says so.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "filter/Arithmetic.h"

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FILTER_WITH_FMA __attribute__((target("fma")))
#else
#define FILTER_WITH_FMA
#endif

namespace filter::dd {

inline bool FastPathsAvailable() {
    if constexpr (std::numeric_limits<Extended>::digits != 64) {
        return false;
    } else {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        static const bool available = __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx");
        return available;
#else
        return true;
#endif
    }
}

// hi + lo with |lo| small beside hi; not necessarily normalised. T is double, or a group of
// doubles evaluated side by side (Lanes.h), for which the same code below runs lane by lane.
template <class T>
struct HiLo {
    T hi;
    T lo;
};
using DoubleDouble = HiLo<double>;

FILTER_WITH_FMA inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }

// TwoSum: a + b exactly.
template <class T>
FILTER_WITH_FMA inline HiLo<T> TwoSum(T a, T b) {
    const T s = a + b;
    const T bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// FastTwoSum: a + b exactly, for |a| >= |b| (or a == 0).
template <class T>
FILTER_WITH_FMA inline HiLo<T> FastTwoSum(T a, T b) {
    const T s = a + b;
    return {s, b - (s - a)};
}

// TwoProduct: a * b exactly, unless the product is close to the bottom of the double range (its
// error term would then fall below the smallest subnormal).
template <class T>
FILTER_WITH_FMA inline HiLo<T> TwoProduct(T a, T b) {
    const T p = a * b;
    return {p, Fma(a, b, -p)};
}

template <class T>
FILTER_WITH_FMA inline HiLo<T> Negated(HiLo<T> x) { return {-x.hi, -x.lo}; }

// The lane operations of Lanes.h for one double, so that a step written once serves both.
inline double Abs(double x) { return std::fabs(x); }
inline double Select(bool m, double a, double b) { return m ? a : b; }

// 2^e for a normal x with 2^e <= |x| < 2^(e+1): x with its sign and fraction cleared.
inline double Binade(double x) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & 0x7FF0000000000000u);
}

// Ziv's rounding test. Stores into `rounded` the double that every real within `margin` of x
// rounds to, when there is one: rounding is monotonic, so when both ends of the interval round
// alike, everything between does. `margin` must be far above the rounding error of x.lo +- margin,
// which it is whenever it is above 2^-100 |x.hi|.
FILTER_WITH_FMA inline bool RoundsUniquely(DoubleDouble x, double margin, double& rounded) {
    rounded = x.hi + x.lo;  // the same double then, and sooner at hand
    return x.hi + (x.lo - margin) == x.hi + (x.lo + margin);
}

// The double p of an exact value p + e, |e| <= ulp(p) / 2, is also what rounding the value to the
// 64-bit significand and then to double gives, unless the first rounding lands on a midpoint
// between p and a neighbour: that needs |e| within half a 64-bit unit (1/2^12 of the spacing) of
// half the spacing to that neighbour, without being exactly half of it (an exact midpoint is kept
// by the first rounding and goes to even, as it did for p). So p stays p when e, enlarged by
// MidpointZone (above 1 + 2^-12), still rounds back to p when added to it, or when p + 2e is the
// neighbour exactly; the test works on either side of a power of two, and fails safely for
// infinities and NaNs. e must be exact: for a product that means p is not near the bottom of the
// range, for a quotient that its error term is not itself rounded to the subnormal grid.
//   MidpointZone: 2^-12 is the 64-bit unit against the double spacing; 2^-10 is four times that.
inline constexpr double MidpointZone = 1 + 0x1p-10;
FILTER_WITH_FMA inline bool DoubleRoundingIsHarmless(double p, double e) {
    return Fma(e, MidpointZone, p) == p || Fma(2, e, p) - p == 2 * e;
}

// The same for an e that is itself rounded (by about 2^-50 of it): the zone is widened, and exact
// midpoints cannot be told.
//   LooseMidpointZone: twice MidpointZone's margin, far above e's own rounding of 2^-50.
inline constexpr double LooseMidpointZone = 1 + 0x1p-9;
FILTER_WITH_FMA inline bool DoubleRoundingIsHarmlessLoose(double p, double e) {
    return Fma(e, LooseMidpointZone, p) == p;
}

}  // namespace filter::dd
