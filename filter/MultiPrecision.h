// The slow path of the correctly rounded functions: 10^y, log10 x, sin x, cos x and tan x evaluated
// in fixed point on 64-bit limbs with an error bound, in a Ziv loop that raises the precision
// (128, 256, 512, 1024 bits) until the bound settles the rounding to the 64-bit significand.
//
// Our own code, on integers alone, so that it gives the same bits on every platform and needs no
// library the Windows and WebAssembly builds lack. Each evaluation is a short chain of fixed-point
// operations whose errors are counted in units of the last limb as the chain goes (the rules are
// beside each operation in MultiPrecision.cpp), so the bound the rounding test trusts is the one the
// code actually incurred; a test holds the evaluations to an independent reference.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "filter/ExtendedBits.h"

namespace filter::cr::mp {

// The highest precision of the loop, in fraction limbs. A test shows that no argument it tries needs
// more than the second level.
inline constexpr int MaxFractionLimbs = 16;

// A non-negative fixed-point number with n fraction limbs: sum of limb[i] 2^(64 (i - n)) for
// i = 0 .. n, so limb[n] is the integer part and limb[0] the least significant. Room for two more
// fraction limbs than the highest level, which the argument reduction uses.
struct Fixed {
    int n = 0;
    std::array<std::uint64_t, MaxFractionLimbs + 3> limb{};

    // Limb i by a signed index, as the loops that run down to limb 0 and the sums of offsets want.
    std::uint64_t& Limb(int i) { return limb[static_cast<std::size_t>(i)]; }
    std::uint64_t Limb(int i) const { return limb[static_cast<std::size_t>(i)]; }
};

// A value known to lie within `error` units of 2^(-64 n) of (-1)^negative magnitude, times 2^scale.
struct Approximation {
    bool negative = false;
    Fixed magnitude;
    int scale = 0;
    std::uint64_t error = 0;
};

enum class Function { Exp10, Log10, Sin, Cos, Tan };

// The function at precision `fractionLimbs` (2 .. MaxFractionLimbs), for an argument of the
// ordinary cases that is not one of the exact ones handled by CorrectlyRounded below (10^y for
// 2^-67 <= |y| <= 310; log10 x for a positive finite x that is not a power of ten; sin, cos and
// tan for 2^-32 <= |x| < 2^53).
Approximation Evaluate(Function function, double x, int fractionLimbs);

// The 64-bit rounding (to nearest, ties to even) of every value the approximation allows, when they
// all round alike: Ziv's rounding test on the interval.
bool RoundsUniquely(const Approximation& a, ExtendedBits& rounded);

// The results that need no evaluation: the exact ones, and those of arguments so small that the
// result rounds to the argument or to 1 (see MultiPrecision.cpp).
bool SettledWithoutEvaluation(Function function, double x, ExtendedBits& result);

// The correctly rounded result of the function for an argument of its ordinary cases, exact ones
// included, by the Ziv loop alone.
ExtendedBits CorrectlyRounded(Function function, double x);

// How the loop has gone: the calls, and the calls settled at each level (1 for 128 bits, 2 for 256,
// 3 for 512, 4 for 1024); for tests and benchmarks.
struct SlowPathCounts {
    std::uint64_t calls = 0;
    std::array<std::uint64_t, 5> settledAtLevel{};
};
const SlowPathCounts& Counts();

// The approximation as three doubles whose sum is within about 2^-150 of it relative to it, for
// the tests that measure the fast kernels against it.
std::array<double, 3> ToDoubles(const Approximation& a);

}  // namespace filter::cr::mp
