// The settled steps of the fast response (filter/fast/ResponseSteps.h), each held to the extended
// step it stands for on operands where a rounding test could be fooled: results near the bottom of
// the double range and zeros whose sign depends on a product too small to store.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "filter/Arithmetic.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/ResponseSteps.h"

namespace filter {
namespace {

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The steps are inlined into code built for FMA; these are such code.
FILTER_WITH_FMA double FastQuotient(double x, double y) { return dd::StoredQuotient(x, y, 1 / y); }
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
        {0x1p-600, -0x1p-600, -0.5}, {0x1p-600, 0x1p-600, 0.5}, {-0x1p-600, 0.5, 0x1p-600},
        {0x1p-600, -0.5, -0x1p-600}, {0.0, -0.5, 0.25},        {-0.0, 0.5, -0.25},
        {0x1p-1074, 0.75, -0.5},     {3.0, 0.5, -0.25},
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

}  // namespace
}  // namespace filter
