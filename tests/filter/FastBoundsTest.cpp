// The error bounds the fast paths' rounding tests trust, each checked against a 113-bit evaluation
// (libquadmath) over seeded arguments: the accurate kernels against their named bounds, and the
// long-double library functions the definition calls against LibraryError. A bound that does not
// hold lets Ziv's test accept a wrong double; these find that before a hard case does.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "filter/Arithmetic.h"
#include "filter/fast/AccurateFunctions.h"

namespace filter {
namespace {

using Quad = __float128;

Quad Value(dd::DoubleDouble x) { return static_cast<Quad>(x.hi) + static_cast<Quad>(x.lo); }

// A finite extended value exactly.
Quad QuadOf(Extended v) {
    const ExtendedBits bits = v.Bits();
    const int exponent = std::max(bits.signExponent & 0x7FFF, 1) - ExtendedBits::Bias - 63;
    const Quad magnitude = ldexpq(static_cast<Quad>(bits.significand), exponent);
    return v.SignBit() ? -magnitude : magnitude;
}

double Log2(Quad error) { return error == 0 ? -INFINITY : std::log2(static_cast<double>(error)); }

// Arguments over the sine and cosine kernel's domain: log-uniform magnitudes, and points next to the
// table grid and the quadrant boundaries where the reduction's remainder is largest or smallest.
double SinCosArgument(std::mt19937_64& rng, int i) {
    constexpr double Pi = 3.141592653589793;
    std::uniform_real_distribution<double> unit(0, 1);
    const double sign = rng() & 1 ? 1 : -1;
    switch (i % 3) {
        case 0: return sign * std::exp2(-26 + 38 * unit(rng));
        case 1: return sign * (static_cast<double>(rng() % 100000) + 0.5 + (unit(rng) - 0.5) * 1e-6) * (Pi / 128);
        default: return sign * static_cast<double>(rng() % 2000) * (Pi / 2) + (unit(rng) - 0.5) * 0.05;
    }
}

FILTER_WITH_FMA dd::SinCos SinCosOf(double x) { return dd::AccurateSinCos(x); }
FILTER_WITH_FMA dd::DoubleDouble Exp10Of(double y) { return dd::AccurateExp10(y); }
FILTER_WITH_FMA dd::DoubleDouble DecibelsOf(double m) { return dd::AccurateDecibels(m); }

TEST(FastBounds, SineAndCosineKernelIsWithinSinCosError) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    std::mt19937_64 rng(7);
    Quad worst = 0;
    for (int i = 0; i < 300000; ++i) {
        const double x = SinCosArgument(rng, i);
        if (!(std::fabs(x) >= dd::SinCosLow && std::fabs(x) < dd::SinCosHigh)) continue;
        const dd::SinCos v = SinCosOf(x);
        worst = fmaxq(worst, fabsq(Value(v.sin) - sinq(x)));
        worst = fmaxq(worst, fabsq(Value(v.cos) - cosq(x)));
    }
    EXPECT_LE(worst, static_cast<Quad>(dd::SinCosError)) << "largest error 2^" << Log2(worst);
    std::printf("sine and cosine kernel: largest error 2^%.1f\n", Log2(worst));
}

TEST(FastBounds, PowerAndDecibelKernelsAreWithinTheirRelativeErrors) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> unit(0, 1);
    Quad worstExp10 = 0;
    Quad worstDecibels = 0;
    for (int i = 0; i < 300000; ++i) {
        const double y = (unit(rng) * 2 - 1) * (i % 2 ? 32 : 2.5);
        const Quad power = expq(y * logq(10));
        worstExp10 = fmaxq(worstExp10, fabsq((Value(Exp10Of(y)) - power) / power));
        const double m = i % 2 ? std::exp2(-1000 + 2000 * unit(rng)) : 0.5 + 1.5 * unit(rng);
        if (m == 1) continue;
        const Quad decibels = 20 * log10q(m);
        worstDecibels = fmaxq(worstDecibels, fabsq((Value(DecibelsOf(m)) - decibels) / decibels));
    }
    EXPECT_LE(worstExp10, static_cast<Quad>(dd::Exp10Error)) << "largest error 2^" << Log2(worstExp10);
    EXPECT_LE(worstDecibels, static_cast<Quad>(dd::DecibelsError)) << "largest error 2^" << Log2(worstDecibels);
    std::printf("10^y kernel: largest relative error 2^%.1f; decibel kernel: 2^%.1f\n", Log2(worstExp10),
                Log2(worstDecibels));
}

// The definition's library functions, which Ziv's tests trust to LibraryError of their value.
TEST(FastBounds, LibraryFunctionsAreWithinLibraryError) {
    std::mt19937_64 rng(9);
    Quad worst = 0;
    auto relative = [](Extended got, Quad exact) { return exact == 0 ? Quad(0) : fabsq((QuadOf(got) - exact) / exact); };
    for (int i = 0; i < 200000; ++i) {
        const double x = SinCosArgument(rng, i);
        worst = fmaxq(worst, relative(Cos(x), cosq(x)));
        worst = fmaxq(worst, relative(Sin(x), sinq(x)));
        const double y = std::ldexp(static_cast<double>(rng() >> 11), -53) * 64 - 32;
        if (y != std::trunc(y)) worst = fmaxq(worst, relative(Pow(10.0, y), expq(y * logq(10))));
        const double m = std::exp2(std::ldexp(static_cast<double>(rng() >> 11), -53) * 2000 - 1000);
        if (m != 1) worst = fmaxq(worst, relative(Log10(m), log10q(m)));
    }
    EXPECT_LE(worst, static_cast<Quad>(dd::LibraryError)) << "largest error 2^" << Log2(worst);
    std::printf("long-double library: largest relative error 2^%.1f\n", Log2(worst));
}

}  // namespace
}  // namespace filter
