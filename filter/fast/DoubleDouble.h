// Double-double arithmetic and the rounding tests every fast path is built on.
//
// The program's results are defined by evaluation in the 80-bit extended format with the correctly
// rounded functions (filter/Arithmetic.h, filter/CorrectlyRounded.h), rounded to double where they
// are stored (Response.cpp). A stored result only depends on which double that gives, and a
// function's result only on which 64-bit number. The fast paths evaluate in double arithmetic with
// error-free transformations, values carried as an unevaluated sum hi + lo of about 106 bits:
//   - TwoSum (Knuth) and FastTwoSum (Dekker): a + b as the rounded sum plus its exact error;
//   - TwoProduct: a * b as the rounded product plus its exact error, the error by one fused
//     multiply-add;
// and then decide whether that settles the result, each a form of Ziv's rounding test (every real
// number within the error bound of the value rounds to the same result, so the exact value, which
// lies within that bound, does as well):
//   - RoundsUniquely: to double directly;
//   - RoundsUniquelyToExtended: to the 64-bit significand, the correctly rounded functions' result;
//   - RoundsUniquelyThroughExtended: to the 64-bit significand and then to double, a function's
//     result as it is stored;
//   - DoubleRoundingIsHarmless: an exact result known as p + e (p its double rounding) rounds the
//     same way when it is first rounded to the 64-bit significand and then to double.
// When a test fails, or a value is outside the domain a fast path is written for, the caller falls
// back to the extended evaluation, so the doubles produced are always exactly those it gives.
//
// Every product and sum here must be rounded on its own: the code that includes these headers is
// compiled with -ffp-contract=off (the filter target passes it on to everything linking it), and
// clang is told the same by the pragma below.
//
// The fast paths need IEEE doubles evaluated as such and a fused multiply-add; FastPathsAvailable()
// says whether both are there. Code using the helpers below is compiled for FMA where that is an
// extension of the instruction set (FILTER_WITH_FMA) and is only entered when it says so.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "filter/ExtendedBits.h"
#include "filter/UInt128.h"

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

// i386 as well: its doubles are in SSE2 registers there, or Extended.h stops the build.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define FILTER_FMA_BY_CPU 1
#define FILTER_WITH_FMA __attribute__((target("fma")))
#else
#define FILTER_WITH_FMA
#endif

namespace filter::dd {

// Doubles that are IEEE binary64 and evaluated in it (not in wider registers, as the x87 does),
// and a fused multiply-add in hardware: on x86 the FMA extension, asked of the processor; the
// other 64-bit targets this program builds for (aarch64, riscv64 with its D extension, ppc64le)
// always have one. Elsewhere __builtin_fma would be the library's software emulation: correct, but
// slower than the extended evaluation it would stand in for.
inline bool FastPathsAvailable() {
    if constexpr (!std::numeric_limits<double>::is_iec559 || FLT_EVAL_METHOD != 0) {
        return false;
    } else {
#if defined(FILTER_FMA_BY_CPU)
        static const bool available = __builtin_cpu_supports("fma");
        return available;
#elif defined(__aarch64__) || defined(__powerpc64__) || (defined(__riscv_flen) && __riscv_flen >= 64)
        return true;
#else
        return false;
#endif
    }
}

// Whether the AVX lanes of Lanes.h may run (they need AVX besides FMA).
inline bool AvxLanesAvailable() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool available = FastPathsAvailable() && __builtin_cpu_supports("avx");
    return available;
#else
    return false;
#endif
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
FILTER_WITH_FMA inline HiLo<T> Negated(HiLo<T> x) {
    return {-x.hi, -x.lo};
}

// The lane operations of Lanes.h for one double, so that a step written once serves both.
inline double Abs(double x) { return std::fabs(x); }
inline double Select(bool m, double a, double b) { return m ? a : b; }

// 2^e for a normal x with 2^e <= |x| < 2^(e+1): x with its sign and fraction cleared.
inline double Binade(double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & 0x7FF0000000000000u); }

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

// Both conditions, for one value (bools) or for lanes (masks).
template <class M>
[[gnu::always_inline]] inline M Both(M a, M b) {
    if constexpr (std::is_same_v<M, bool>) {
        return a && b;
    } else {
        return a & b;
    }
}

// The rounding of an exact value hi + lo to the 64-bit significand, as hi + ExtendedGridLow(hi, lo),
// for a normal hi above 2^-1011 and |lo| below half a unit of hi (a little more when lo comes with
// a margin far below the unit): hi is a multiple of the 64-bit unit u of the value's binade, so
// only lo is rounded, to the nearest multiple of u with ties to even (hi / u is even). Adding and
// taking away 1.5 * 2^52 u does that rounding, since the sum keeps the binade of that constant,
// whose unit is u. The value lies in the binade below hi's, with half the unit, when hi is a power
// of two and lo of the other sign.
template <class T>
[[gnu::always_inline]] FILTER_WITH_FMA inline T ExtendedGridLow(HiLo<T> x) {
    const T binade = Binade(x.hi);
    const auto beneath = Both(Abs(x.hi) == binade, Select(x.hi < T(0), -x.lo, x.lo) < T(0));
    const T shifter = binade * Select(beneath, T(0x1.8p-12), T(0x1.8p-11));
    return (x.lo + shifter) - shifter;
}

// Ziv's test for a result stored as a double after its rounding to the 64-bit significand: stores
// into `rounded` the double of the value x.hi + x.lo, and says whether every real within `margin`
// of it gives that double. The two roundings in turn are monotonic, so when both ends of the
// interval give the same double, everything between does. Each end, x.hi + (x.lo -+ margin), is
// rounded to 64 bits exactly as x.hi + ExtendedGridLow (above), and that sum of two doubles, a
// 64-bit number, is rounded to double once by the addition of the two, ties to even: so the test
// is exact for the two roundings, with no allowance for a double rounding.
//   The conditions: x normalised (|x.lo| at most half a unit of x.hi) and x.hi normal above
// 2^-1011; `margin` far above the rounding error of x.lo -+ margin (2^-53 of it, so above 2^-100
// |x.hi|, which every bound here is). A margin above MarginLimit |x.hi|, an eighth of x.hi's unit,
// fails the test: below it, each end stays in x.hi's binade (or the one beneath a power of two),
// where ExtendedGridLow rounds it.
inline constexpr double MarginLimit = 0x1p-56;
template <class T>
[[gnu::always_inline]] FILTER_WITH_FMA inline auto RoundsUniquelyThroughExtended(HiLo<T> x, T margin, T& rounded) {
    const T low = x.hi + ExtendedGridLow<T>({x.hi, x.lo - margin});
    const T high = x.hi + ExtendedGridLow<T>({x.hi, x.lo + margin});
    rounded = x.hi + ExtendedGridLow<T>(x);
    return Both(low == high, margin < Abs(x.hi) * T(MarginLimit));
}

// The bits of the 64-bit number hi + g, where g is a multiple of hi's 64-bit unit (of half of it
// beneath hi's binade) as ExtendedGridLow gives it and hi is normal; false for a sum that is no
// 64-bit number (which those never give).
inline bool PackExtended(double hi, double g, ExtendedBits& packed) {
    const std::uint64_t hiBits = std::bit_cast<std::uint64_t>(hi);
    const int hiExponent = static_cast<int>((hiBits >> 52) & 0x7FF);
    if (hiExponent == 0 || hiExponent == 0x7FF) return false;
    // In units of 2^(E - 64), E hi's exponent: hi is its 53-bit significand times 2^12. The sum
    // with g stays below 2^68 units, held in two 64-bit halves.
    wide::UInt128 units = wide::ShiftLeft({0, (hiBits & 0x000FFFFFFFFFFFFFu) | (std::uint64_t{1} << 52)}, 12);
    if (g != 0) {
        const std::uint64_t gBits = std::bit_cast<std::uint64_t>(g);
        const int gExponent = static_cast<int>((gBits >> 52) & 0x7FF);
        const std::uint64_t gSignificand =
            (gBits & 0x000FFFFFFFFFFFFFu) | (gExponent == 0 ? 0 : std::uint64_t{1} << 52);
        const int shift = (gExponent == 0 ? 1 : gExponent) - hiExponent + 12;  // g = gSignificand 2^shift units
        if (shift < -52 || shift > 14) return false;
        if (shift < 0 && (gSignificand & ((std::uint64_t{1} << -shift) - 1)) != 0) return false;
        const wide::UInt128 gUnits =
            shift >= 0 ? wide::ShiftLeft({0, gSignificand}, shift) : wide::UInt128{0, gSignificand >> -shift};
        if ((gBits >> 63) == (hiBits >> 63)) {
            units = units + gUnits;
        } else if (gUnits <= units) {
            units = units - gUnits;
        } else {
            return false;  // of the other sign
        }
    }
    int exponent = hiExponent - 1023;  // of the top bit, for units in [2^64, 2^65)
    if (units.hi >= 2) {               // at least 2^65
        if ((units.lo & 3) != 0) return false;
        units = wide::ShiftRightJam(units, 2);  // exact: the bits shifted out are zero
        exponent += 1;
    } else if (units.hi == 1) {
        if ((units.lo & 1) != 0) return false;
        units = wide::ShiftRightJam(units, 1);
    } else if ((units.lo >> 63) != 0) {
        exponent -= 1;
    } else {
        return false;
    }
    packed.significand = units.lo;
    packed.signExponent =
        static_cast<std::uint16_t>(((hiBits >> 63) << 15) | static_cast<unsigned>(exponent + ExtendedBits::Bias));
    return true;
}

// Ziv's test for a result rounded to the 64-bit significand: stores into `rounded` the 64-bit number
// that every real within `margin` of x.hi + x.lo rounds to, when there is one. The rounding of each
// end is ExtendedGridLow's, with the same conditions as above.
FILTER_WITH_FMA inline bool RoundsUniquelyToExtended(DoubleDouble x, double margin, ExtendedBits& rounded) {
    const double low = ExtendedGridLow<double>({x.hi, x.lo - margin});
    const double high = ExtendedGridLow<double>({x.hi, x.lo + margin});
    return low == high && margin < std::fabs(x.hi) * MarginLimit && PackExtended(x.hi, low, rounded);
}

}  // namespace filter::dd
