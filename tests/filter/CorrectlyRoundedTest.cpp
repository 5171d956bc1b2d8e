// The correctly rounded functions against mpmath's results for a table of arguments
// (CorrectlyRoundedCases.h, which the reference script regenerates in another test): ordinary
// arguments, the exact cases, and the hard cases next to a midpoint between two 64-bit numbers,
// each through the functions and through the slow path alone. The seeded random comparison with
// mpmath runs in the script (correctly-rounded-reference compare).
#include "filter/CorrectlyRounded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "CorrectlyRoundedCases.h"
#include "filter/MultiPrecision.h"

namespace filter {
namespace {

using cr::mp::Function;
using test_cases::CorrectlyRoundedCase;
using test_cases::Kind;

struct Named {
    std::string_view name;
    Function function;
    ExtendedBits (*correctlyRounded)(double);
};

constexpr Named Functions[] = {
    {"exp10", Function::Exp10, cr::Exp10}, {"log10", Function::Log10, cr::Log10}, {"sin", Function::Sin, cr::Sin},
    {"cos", Function::Cos, cr::Cos},       {"tan", Function::Tan, cr::Tan},
};

const Named& Find(std::string_view name) {
    for (const Named& f : Functions)
        if (f.name == name) return f;
    throw std::invalid_argument("no such function");
}

ExtendedBits Expected(const CorrectlyRoundedCase& c) { return {c.significand, c.signExponent}; }

testing::Message Describe(const CorrectlyRoundedCase& c) {
    return testing::Message() << c.function << " " << std::hexfloat << c.argument;
}

::testing::AssertionResult SameBits(ExtendedBits got, ExtendedBits want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "got " << got.significand << ":" << got.signExponent
                                         << ", want " << want.significand << ":" << want.signExponent;
}

TEST(CorrectlyRounded, EveryCaseOfTheTableGivesTheReferenceBits) {
    for (const CorrectlyRoundedCase& c : test_cases::CorrectlyRoundedCases) {
        SCOPED_TRACE(Describe(c));
        const Named& f = Find(c.function);
        EXPECT_TRUE(SameBits(f.correctlyRounded(c.argument), Expected(c)));
        EXPECT_TRUE(SameBits(cr::mp::CorrectlyRounded(f.function, c.argument), Expected(c)));
    }
}

// The exact cases never reach the loop, which could not settle them; every hard case is beyond the
// fast kernels' tests, goes to the slow path and settles there within 256 bits, so the loop's cap
// is never reached; some need more than the first 128 bits, which shows the loop raising the
// precision.
TEST(CorrectlyRounded, ExactCasesSkipTheSlowPathAndHardCasesSettleInIt) {
    int hard = 0;
    std::uint64_t beyond128 = 0;
    for (const CorrectlyRoundedCase& c : test_cases::CorrectlyRoundedCases) {
        if (c.kind == Kind::Ordinary) continue;
        SCOPED_TRACE(Describe(c));
        const cr::mp::SlowPathCounts before = cr::mp::Counts();
        EXPECT_TRUE(SameBits(Find(c.function).correctlyRounded(c.argument), Expected(c)));
        const cr::mp::SlowPathCounts& after = cr::mp::Counts();
        EXPECT_EQ(after.calls - before.calls, c.kind == Kind::Hard ? 1u : 0u);
        EXPECT_EQ(after.settledAtLevel[3] + after.settledAtLevel[4],
                  before.settledAtLevel[3] + before.settledAtLevel[4]);
        beyond128 += after.settledAtLevel[2] - before.settledAtLevel[2];
        hard += c.kind == Kind::Hard ? 1 : 0;
    }
    EXPECT_GE(hard, 30);
    EXPECT_GT(beyond128, 0u);
}

// The rounding of the slow path's intervals: a midpoint is settled only when it is exact, and then
// goes to the even neighbour, also when that carries into the next binade.
TEST(CorrectlyRounded, SlowPathRoundsMidpointsToEvenAndOnlyWhenExact) {
    struct Case {
        const char* name;
        std::uint64_t integer, fraction;  // two fraction limbs: the upper one given, the lower 0
        std::uint64_t lower;
        std::uint64_t error;
        bool settled;
        ExtendedBits rounded;
    };
    const Case cases[] = {
        {"1 + 2^-64, exact: to 1", 1, 1, 0, 0, true, {0x8000000000000000u, 0x3FFF}},
        {"1 + 2^-64 within one unit", 1, 1, 0, 1, false, {}},
        {"1 + 3 2^-64, exact: to 1 + 2^-62", 1, 3, 0, 0, true, {0x8000000000000002u, 0x3FFF}},
        {"1 + 2^-64 + 2^-128 within one unit: up", 1, 1, 2, 1, true, {0x8000000000000001u, 0x3FFF}},
        {"2 - 2^-64, exact: to 2", 1, ~std::uint64_t{0}, 0, 0, true, {0x8000000000000000u, 0x4000}},
        {"2 - 2^-64 - 2^-128: down", 1, ~std::uint64_t{1}, ~std::uint64_t{0}, 0, true, {~std::uint64_t{0}, 0x3FFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cr::mp::Approximation a;
        a.magnitude.n = 2;
        a.magnitude.limb[2] = c.integer;
        a.magnitude.limb[1] = c.fraction;
        a.magnitude.limb[0] = c.lower;
        a.error = c.error;
        ExtendedBits rounded;
        ASSERT_EQ(cr::mp::RoundsUniquely(a, rounded), c.settled);
        if (c.settled) {
            EXPECT_TRUE(SameBits(rounded, c.rounded));
        }
    }
}

}  // namespace
}  // namespace filter
