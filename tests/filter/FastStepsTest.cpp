// The settled steps of the fast response (filter/fast/ResponseSteps.h), each held to the extended
// step it stands for on operands where a rounding test could be fooled: results near the bottom of
// the double range, zeros whose sign depends on a product too small to store, and sums of two
// products that cancel, whose stored double hangs on how each product rounds to 64 bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "filter/Arithmetic.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/Lanes.h"
#include "filter/fast/ResponseSteps.h"

namespace filter {
namespace {

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The steps are inlined into code built for FMA; these are such code.
FILTER_WITH_FMA double FastQuotient(double x, double y) { return dd::StoredQuotient(x, y, 1 / y); }
FILTER_WITH_FMA double FastDifference(double x1, double y1, double x2, double y2) {
    return dd::StoredDifferenceOfProducts(x1, y1, x2, y2);
}
FILTER_WITH_FMA double FastSum(double x1, double y1, double x2, double y2) {
    return dd::StoredSumOfProducts(x1, y1, x2, y2);
}
FILTER_WITH_FMA dd::Complex FastRealProduct(double c, dd::Complex z) { return dd::RealProduct(c, z); }

TEST(FastSteps, QuotientStoresWhatTheExtendedQuotientStores) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    struct Row {
        double x, y;
    };
    constexpr Row rows[] = {
        {0x1.0000180155602p-898, 0x1.00000001556p+156},  // a subnormal quotient, rounded twice
        {0x1.8p-899, 0x1.0000000000001p+150},
        {0x1.fffffffffffffp-900, 0x1.3p+90},
        {1.0, 3.0},
        {-0x1.5555555555555p-2, 0x1.8p+1},
        {0.0, 0x1.8p+1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << row.x << " / " << row.y);
        EXPECT_EQ(Bits(FastQuotient(row.x, row.y)), Bits(Store(Checked(row.x) / row.y)));
    }
}

TEST(FastSteps, RealProductKeepsTheSignOfAZeroFromATinyProduct) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    struct Row {
        double c, re, im;
    };
    // c * z.re (or c * z.im) is far below the double range but not zero in the extended format,
    // so the extended step subtracts 0 * z.im from a tiny value, not from a zero.
    constexpr Row rows[] = {
        {0x1p-600, -0x1p-600, -0.5}, {0x1p-600, 0x1p-600, 0.5}, {-0x1p-600, 0.5, 0x1p-600}, {0x1p-600, -0.5, -0x1p-600},
        {0.0, -0.5, 0.25},           {-0.0, 0.5, -0.25},        {0x1p-1074, 0.75, -0.5},    {3.0, 0.5, -0.25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << row.c << " * (" << row.re << ", " << row.im << ")");
        const dd::Complex fast = FastRealProduct(row.c, {row.re, row.im});
        const double re = Store(Checked(row.c) * row.re - Checked(0.0) * row.im);
        const double im = Store(Checked(0.0) * row.re + Checked(row.c) * row.im);
        EXPECT_EQ(Bits(fast.re), Bits(re));
        EXPECT_EQ(Bits(fast.im), Bits(im));
    }
}

// x1 y1 - x2 y2 with x = 1 + i 2^-32: each product's last bits, i j 2^-64, lie below the 64-bit unit
// of [1, 2) (2^-63), on either side of a power of two (1 - i^2 2^-64, where the unit halves), and on
// its half-units (ties to even), while the products cancel down to those bits. Also random products
// brought within a few units of each other, either sign, at scales from 2^-800 to 2^800.
TEST(FastSteps, CancellingProductsStoreWhatTheExtendedStepStores) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    std::mt19937_64 rng(2024);
    int compared = 0;
    auto check = [&](double x1, double y1, double x2, double y2) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << x1 << " " << y1 << " " << x2 << " " << y2);
        ASSERT_EQ(Bits(FastDifference(x1, y1, x2, y2)), Bits(Store(Checked(x1) * y1 - Checked(x2) * y2)));
        ASSERT_EQ(Bits(FastSum(x1, y1, -x2, y2)), Bits(Store(Checked(x1) * y1 + Checked(-x2) * y2)));
        // the same products with equal signs, which add up
        ASSERT_EQ(Bits(FastSum(x1, y1, x2, y2)), Bits(Store(Checked(x1) * y1 + Checked(x2) * y2)));
        ++compared;
    };
    auto near1 = [](int i) { return 1 + i * 0x1p-32; };
    for (int i = -12; i <= 12; ++i) {
        for (int j = -12; j <= 12; ++j) {
            for (int k = -12; k <= 12; ++k) {
                const int l = i + j - k;  // equal first-order terms: only i j - k l is left
                for (const double scale : {1.0, -0x1p-700, 0x1p+600}) {
                    check(near1(i) * scale, near1(j), near1(k) * scale, near1(l));
                    check(near1(i) * scale, near1(-i), near1(k) * scale, near1(-k));  // below 1
                }
            }
        }
    }
    std::uniform_real_distribution<double> unit(1, 2);
    for (int n = 0; n < 200000; ++n) {
        const double scale = std::ldexp(1.0, static_cast<int>(rng() % 1601) - 800);
        const double x1 = unit(rng) * scale * (rng() & 1 ? 1 : -1), y1 = unit(rng);
        const double y2 = unit(rng);
        double x2 = x1 * y1 / y2;
        for (int u = static_cast<int>(rng() % 7) - 3; u != 0; u += u > 0 ? -1 : 1)
            x2 = std::nextafter(x2, u > 0 ? INFINITY : -INFINITY);
        check(x1, y1, x2, y2);
    }
    EXPECT_GT(compared, 200000);
}

// The lanes round each product's low part to the 64-bit grid as the one-double step does (which the
// test above holds to the extended step), on every side of a power of two and at any scale.
template <class L>
FILTER_WITH_FMA void ExpectLanesRoundLowPartsAsOneDouble(const char* kernel) {
    SCOPED_TRACE(kernel);
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> unit(1, 2);
    for (int n = 0; n < 20000; ++n) {
        double x[L::Count], y[L::Count];
        for (int i = 0; i < L::Count; ++i) {
            const double scale = std::ldexp(rng() & 1 ? 1.0 : -1.0, static_cast<int>(rng() % 1601) - 800);
            const int k = static_cast<int>(rng() % 2001) - 1000;
            // every fourth lane a product next to a power of two, from either side
            x[i] = (i % 4 == 0 ? 1 + k * 0x1p-32 : unit(rng)) * scale;
            y[i] = i % 4 == 0 ? 1 - k * 0x1p-32 : unit(rng);
        }
        const dd::HiLo<L> p = dd::TwoProduct(L::Load(x), L::Load(y));
        double lanes[L::Count];
        dd::ExtendedGridLow(p).Store(lanes);
        for (int i = 0; i < L::Count; ++i) {
            const dd::DoubleDouble one = dd::TwoProduct(x[i], y[i]);
            ASSERT_EQ(Bits(lanes[i]), Bits(dd::ExtendedGridLow(one))) << std::hexfloat << x[i] << " * " << y[i];
        }
    }
}

TEST(FastSteps, LanesRoundLowPartsToTheExtendedGridAsOneDoubleDoes) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    ExpectLanesRoundLowPartsAsOneDouble<dd::PortableLanes>("portable");
#if defined(FILTER_WITH_AVX_LANES)
    ExpectLanesRoundLowPartsAsOneDouble<dd::AvxLanes>("avx");
    ExpectLanesRoundLowPartsAsOneDouble<dd::PairedLanes<dd::AvxLanes>>("paired avx");
#endif
}

}  // namespace
}  // namespace filter
