// The error bounds the rounding tests trust, each checked over seeded arguments against the
// multi-precision evaluation at 128 bits (within about 2^-118 of the value, and itself held to
// mpmath by CorrectlyRoundedTest): the accurate kernels of the stored values and the response, and
// the precise kernels of the correctly rounded functions. A bound that does not hold lets Ziv's
// test accept a wrong result; these find that before a hard case does.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>

#include "filter/MultiPrecision.h"
#include "filter/fast/AccurateFunctions.h"

namespace filter {
namespace {

using cr::mp::Function;

// The reference as three doubles.
std::array<double, 3> Reference(Function function, double x) {
    return cr::mp::ToDoubles(cr::mp::Evaluate(function, x, 2));
}

// v - reference: the leading parts agree to a few units, so their difference is exact, and the
// rest is far below the errors measured.
double ErrorOf(dd::DoubleDouble v, const std::array<double, 3>& reference) {
    return ((v.hi - reference[0]) + (v.lo - reference[1])) - reference[2];
}

double Uniform(std::mt19937_64& rng) { return std::uniform_real_distribution<double>(0, 1)(rng); }

double Log2(double error) { return error == 0 ? -INFINITY : std::log2(error); }

// Arguments over the sine and cosine kernels' domain: log-uniform magnitudes, and points next to the
// table grid and the quadrant boundaries where the reduction's remainder is largest or smallest.
double SinCosArgument(std::mt19937_64& rng, int i, double lowExponent) {
    constexpr double Pi = 3.141592653589793;
    std::uniform_real_distribution<double> unit(0, 1);
    const double sign = rng() & 1 ? 1 : -1;
    switch (i % 4) {
        case 0: return sign * std::exp2(lowExponent + (12 - lowExponent) * unit(rng));
        case 1: return sign * (static_cast<double>(rng() % 100000) + 0.5 + (unit(rng) - 0.5) * 1e-6) * (Pi / 128);
        case 2: return sign * std::exp2(-8 + 8 * unit(rng)) * (Pi / 256);  // the first table entry
        default: return sign * static_cast<double>(rng() % 2000) * (Pi / 2) + (unit(rng) - 0.5) * 0.05;
    }
}

FILTER_WITH_FMA dd::SinCos SinCosOf(double x) { return dd::AccurateSinCos(x); }
FILTER_WITH_FMA bool PreciseSinCosOf(double x, dd::SinCos& v, dd::SinCosErrors& errors) {
    return dd::PreciseSinCos(x, v, errors);
}
FILTER_WITH_FMA dd::DoubleDouble Exp10Of(double y) { return dd::AccurateExp10(y); }
FILTER_WITH_FMA dd::DoubleDouble Log10Of(double m) {
    const dd::DoubleDouble decibels = dd::AccurateDecibels(m);
    return dd::DividedBy(dd::FastTwoSum(decibels.hi, decibels.lo), 20);
}

TEST(FastBounds, SineAndCosineKernelIsWithinSinCosError) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    std::mt19937_64 rng(7);
    double worst = 0;
    for (int i = 0; i < 60000; ++i) {
        const double x = SinCosArgument(rng, i, -26);
        if (!(std::fabs(x) >= dd::SinCosLow && std::fabs(x) < dd::SinCosHigh)) continue;
        const dd::SinCos v = SinCosOf(x);
        worst = std::fmax(worst, std::fabs(ErrorOf(v.sin, Reference(Function::Sin, x))));
        worst = std::fmax(worst, std::fabs(ErrorOf(v.cos, Reference(Function::Cos, x))));
    }
    EXPECT_LE(worst, dd::SinCosError) << "largest error 2^" << Log2(worst);
    std::printf("sine and cosine kernel: largest error 2^%.1f\n", Log2(worst));
}

// The precise kernel: each result within the bound it gives, absolute or, for +-sin r next to a
// zero, relative; measured as a fraction of that bound, which must stay below 1.
TEST(FastBounds, PreciseSineAndCosineKernelIsWithinItsErrors) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    std::mt19937_64 rng(17);
    double worst = 0, worstRelative = 0;
    int relative = 0;
    for (int i = 0; i < 60000; ++i) {
        double x = SinCosArgument(rng, i, -32);
        if (i % 5 == 4) x = std::exp2(12 + 41 * Uniform(rng)) * (rng() & 1 ? 1 : -1);    // reduced by pi/2 first
        if (i % 7 == 6) x = static_cast<double>(rng() % 5000 + 1) * 1.5707963267948966;  // next to k pi/2
        if (!(std::fabs(x) >= dd::PreciseSinCosLow)) continue;
        dd::SinCos v;
        dd::SinCosErrors errors;
        if (!PreciseSinCosOf(x, v, errors)) continue;
        const double sinShare = std::fabs(ErrorOf(v.sin, Reference(Function::Sin, x))) / errors.sin;
        const double cosShare = std::fabs(ErrorOf(v.cos, Reference(Function::Cos, x))) / errors.cos;
        const bool sinRelative = errors.sin != dd::PreciseSinCosError,
                   cosRelative = errors.cos != dd::PreciseSinCosError;
        relative += sinRelative || cosRelative ? 1 : 0;
        worst = std::fmax(worst, std::fmax(sinRelative ? 0 : sinShare, cosRelative ? 0 : cosShare));
        worstRelative = std::fmax(worstRelative, std::fmax(sinRelative ? sinShare : 0, cosRelative ? cosShare : 0));
    }
    EXPECT_LE(worst, 1.0) << "largest error 2^" << Log2(worst * dd::PreciseSinCosError);
    EXPECT_LE(worstRelative, 1.0) << "largest relative error 2^" << Log2(worstRelative * dd::PreciseSinNearZeroError);
    EXPECT_GT(relative, 10000);
    std::printf("precise sine and cosine kernel: largest error 2^%.1f, relative next to zeros 2^%.1f\n",
                Log2(worst * dd::PreciseSinCosError), Log2(worstRelative * dd::PreciseSinNearZeroError));
}

TEST(FastBounds, PowerAndLogarithmKernelsAreWithinTheirRelativeErrors) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> unit(0, 1);
    double worstExp10 = 0;
    double worstLog10 = 0;
    for (int i = 0; i < 60000; ++i) {
        const double y = i % 3 == 0 ? std::exp2(-66 + 74.2 * unit(rng)) * (rng() & 1 ? 1 : -1)
                                    : (unit(rng) * 2 - 1) * (i % 3 == 1 ? 32 : 2.5);
        if (!(std::fabs(y) <= dd::Exp10High)) continue;
        const std::array<double, 3> power = Reference(Function::Exp10, y);
        worstExp10 = std::fmax(worstExp10, std::fabs(ErrorOf(Exp10Of(y), power) / power[0]));
        const double m = i % 2 ? std::exp2(-1000 + 2000 * unit(rng)) : 0.5 + 1.5 * unit(rng);
        if (m == 1) continue;
        const std::array<double, 3> logarithm = Reference(Function::Log10, m);
        worstLog10 = std::fmax(worstLog10, std::fabs(ErrorOf(Log10Of(m), logarithm) / logarithm[0]));
    }
    EXPECT_LE(worstExp10, dd::Exp10Error) << "largest error 2^" << Log2(worstExp10);
    EXPECT_LE(worstLog10, dd::Log10Error) << "largest error 2^" << Log2(worstLog10);
    std::printf("10^y kernel: largest relative error 2^%.1f; decibel kernel as log10: 2^%.1f\n", Log2(worstExp10),
                Log2(worstLog10));
}

}  // namespace
}  // namespace filter
