// Double-double evaluation for the fast paths of the mathematical functions and the response.
//
// The program's results are defined by evaluation in the 80-bit extended format and the long-double
// library functions, rounded to double where they are stored. Those are slow, but a result only
// depends on which double they round to. The fast paths evaluate in double arithmetic with
// error-free transformations (values carried as an unevaluated sum hi + lo, about 106 bits) and
// then decide whether that settles the stored double:
//   - RoundsUniquely: every real number within the error bound of the value rounds to the same
//     double, so the extended-format result, which lies within that bound, rounds to it as well;
//   - DoubleRoundingIsHarmless: an exact result known as p + e (p its double rounding) rounds the
//     same way when it is first rounded to the 64-bit significand and then to double.
// When a test fails, or a value is outside the domain a fast path is written for, the caller falls
// back to the extended evaluation, so the doubles produced are always exactly those it gives.
// AccurateFunctions.h builds the sine, cosine, powers of ten and decibels on these helpers, and
// the response's fast evaluation (Response.cpp) its steps.
//
// The fast paths need a fused multiply-add, and the extended format with a 64-bit significand as
// the evaluation they reproduce; FastPathsAvailable() says whether both are there. Code using the
// helpers below is compiled for FMA (FILTER_WITH_FMA) and is only entered when it says so.
#pragma once

#include <limits>

#include "filter/Arithmetic.h"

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

// hi + lo with |lo| small beside hi; not necessarily normalised.
struct DoubleDouble {
    double hi;
    double lo;
};

FILTER_WITH_FMA inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }

// a + b exactly.
FILTER_WITH_FMA inline DoubleDouble TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, for |a| >= |b| (or a == 0).
FILTER_WITH_FMA inline DoubleDouble FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly, unless the product is close to the bottom of the double range.
FILTER_WITH_FMA inline DoubleDouble TwoProduct(double a, double b) {
    const double p = a * b;
    return {p, Fma(a, b, -p)};
}

FILTER_WITH_FMA inline DoubleDouble Negated(DoubleDouble x) { return {-x.hi, -x.lo}; }

// Stores into `rounded` the double that every real within `margin` of x rounds to, when there is
// one: rounding is monotonic, so when both ends of the interval round alike, everything between
// does. `margin` must be far above the rounding error of x.lo +- margin, which it is whenever it
// is above 2^-100 |x.hi|.
FILTER_WITH_FMA inline bool RoundsUniquely(DoubleDouble x, double margin, double& rounded) {
    rounded = x.hi + x.lo;  // the same double then, and sooner at hand
    return x.hi + (x.lo - margin) == x.hi + (x.lo + margin);
}

// The double p of an exact value p + e, |e| <= ulp(p) / 2, is also what rounding the value to the
// 64-bit significand and then to double gives, unless the first rounding lands on a midpoint
// between p and a neighbour: that needs |e| within half a 64-bit unit (1/2^12 of the spacing) of
// half the spacing to that neighbour, without being exactly half of it (an exact midpoint is kept
// by the first rounding and goes to even, as it did for p). So p stays p when e, enlarged by a
// factor a little above 1 + 2^-12, still rounds back to p when added to it, or when p + 2e is the
// neighbour exactly; the test works on either side of a power of two, and fails safely for
// infinities and NaNs. e must be exact: for a product that means p is not near the bottom of the
// range.
FILTER_WITH_FMA inline bool DoubleRoundingIsHarmless(double p, double e) {
    return Fma(e, 1 + 0x1p-10, p) == p || Fma(2, e, p) - p == 2 * e;
}

// The same for an e that is itself rounded (by about 2^-50 of it): the zone is widened, and exact
// midpoints cannot be told.
FILTER_WITH_FMA inline bool DoubleRoundingIsHarmlessLoose(double p, double e) {
    return Fma(e, 1 + 0x1p-9, p) == p;
}

}  // namespace filter::dd
