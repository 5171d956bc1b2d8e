// The correctly rounded functions: the exact and tiny cases, the fast double-double kernels with
// Ziv's test at the 64-bit significand, and the multi-precision slow path for what the test leaves.
//
// The kernels are those of the fast paths (filter/fast/AccurateFunctions.h), compiled for FMA
// where that is an extension of the instruction set, and only run when FastPathsAvailable() says
// the machine has what they need; the slow path runs everywhere and gives the same results, so the
// choice changes the time a call takes, never its bits.
#include "filter/CorrectlyRounded.h"

#include <cmath>

#include "filter/MultiPrecision.h"
#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"

namespace filter::cr {

namespace {

using dd::DoubleDouble;

FILTER_WITH_FMA bool FastExp10(double y, ExtendedBits& result) {
    if (!(std::fabs(y) <= dd::Exp10High)) return false;
    const DoubleDouble v = dd::AccurateExp10(y);
    return dd::RoundsUniquelyToExtended(v, v.hi * dd::Exp10Error, result);
}

FILTER_WITH_FMA bool InPreciseSinCosDomain(double x) {
    const double magnitude = std::fabs(x);
    return magnitude >= dd::PreciseSinCosLow && magnitude < 0x1p53;
}

FILTER_WITH_FMA bool FastSin(double x, ExtendedBits& result) {
    if (!InPreciseSinCosDomain(x)) return false;
    dd::SinCos v;
    dd::SinCosErrors errors;
    return dd::PreciseSinCos(x, v, errors) && dd::RoundsUniquelyToExtended(v.sin, errors.sin, result);
}

FILTER_WITH_FMA bool FastCos(double x, ExtendedBits& result) {
    if (!InPreciseSinCosDomain(x)) return false;
    dd::SinCos v;
    dd::SinCosErrors errors;
    return dd::PreciseSinCos(x, v, errors) && dd::RoundsUniquelyToExtended(v.cos, errors.cos, result);
}

// tan x = sin x / cos x: the relative errors of the two add, and the quotient's own; the margin is
// |tan x| times their sum, es / |sin x| + ec / |cos x| + TanQuotientError. Where neither is near
// zero that is about 2^-86; near the zeros away from 0 and near the poles it grows large and the
// slow path takes over, but for those next to a multiple of pi/2 the kernel's relative bound holds.
FILTER_WITH_FMA bool FastTan(double x, ExtendedBits& result) {
    if (!InPreciseSinCosDomain(x)) return false;
    dd::SinCos v;
    dd::SinCosErrors errors;
    if (!dd::PreciseSinCos(x, v, errors)) return false;
    const DoubleDouble tan = dd::Quotient(v.sin, v.cos);
    // (1 + 2^-40) covers the roundings of the margin's own arithmetic.
    const double relative =
        (errors.sin / std::fabs(v.sin.hi) + errors.cos / std::fabs(v.cos.hi)) * (1 + 0x1p-40) + dd::TanQuotientError;
    return dd::RoundsUniquelyToExtended(tan, std::fabs(tan.hi) * relative, result);
}

// log10 x = (20 log10 x) / 20 for a normal x other than 1.
FILTER_WITH_FMA bool FastLog10(double x, ExtendedBits& result) {
    if (!(x >= 0x1p-1022 && x <= 0x1.fffffffffffffp+1023 && x != 1)) return false;
    const DoubleDouble decibels = dd::AccurateDecibels(x);
    const DoubleDouble v = dd::DividedBy(dd::FastTwoSum(decibels.hi, decibels.lo), 20);
    return dd::RoundsUniquelyToExtended(v, std::fabs(v.hi) * dd::Log10Error, result);
}

template <class Fast>
ExtendedBits Evaluate(mp::Function function, double x, Fast fast) {
    ExtendedBits result;
    if (mp::SettledWithoutEvaluation(function, x, result)) return result;
    if (dd::FastPathsAvailable() && fast(x, result)) return result;
    return mp::CorrectlyRounded(function, x);
}

}  // namespace

ExtendedBits Exp10(double y) { return Evaluate(mp::Function::Exp10, y, FastExp10); }
ExtendedBits Tan(double x) { return Evaluate(mp::Function::Tan, x, FastTan); }
ExtendedBits Cos(double x) { return Evaluate(mp::Function::Cos, x, FastCos); }
ExtendedBits Sin(double x) { return Evaluate(mp::Function::Sin, x, FastSin); }
ExtendedBits Log10(double x) { return Evaluate(mp::Function::Log10, x, FastLog10); }

}  // namespace filter::cr
