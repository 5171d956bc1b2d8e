// The extended format gives the x87's bits: hand-picked cases whose results are worked out by
// hand (ties, the ends of the range, denormals, the NaN and zero-sign rules), and on x86 the
// software arithmetic against the x87 itself over millions of seeded operands of every class.
#include "filter/Extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "filter/Arithmetic.h"
#include "filter/UInt128.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The tests at the end copy bytes straight in and out of long double, so they need it to be the
// 80-bit format with a 64-bit significand. Where long double is another format that section is
// left out, and the hand-picked tables still run.
#define TEST_WITH_X87 1
#endif

namespace filter {

// Failure messages show the bits.
void PrintTo(const ExtendedBits& x, std::ostream* out) {
    // The longest text is 23 characters, a brace pair, 4 and 16 hex digits and a space, so 40
    // bytes leave room for it and the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "{%04X %016llX}", x.signExponent, static_cast<unsigned long long>(x.significand));
    *out << text;
}

namespace {

using soft::IntegerBit;

constexpr std::uint16_t Bias = ExtendedBits::Bias;
// The sign is the top bit of the 16-bit signExponent and the biased exponent the 15 bits below it.
// That is why a sign can be OR-ed onto an exponent, or flipped with XOR, without touching the
// other part.
constexpr std::uint16_t Negative = 0x8000;
constexpr std::uint16_t Top = 0x7FFF;  // the exponent of infinities and NaNs

// The leading 1 of the significand is stored, unlike in a double, so a power of two has IntegerBit
// as its whole significand and not 0.
constexpr ExtendedBits One = {IntegerBit, Bias};
constexpr ExtendedBits Two = {IntegerBit, Bias + 1};
// 0xC000000000000000 / 2^63 is 1.5, and 1.5 * 2^1 is 3.
constexpr ExtendedBits Three = {0xC000000000000000, Bias + 1};
constexpr ExtendedBits Zero = {0, 0};
constexpr ExtendedBits MinusZero = {0, Negative};
constexpr ExtendedBits Infinity = {IntegerBit, Top};
constexpr ExtendedBits MinusInfinity = {IntegerBit, Negative | Top};
// What the x87 gives for an invalid operation without a NaN operand: a negative quiet NaN whose
// payload is 0. Its significand equals that of Quiet(0), so only the sign tells the two apart.
constexpr ExtendedBits Indefinite = {0xC000000000000000, Negative | Top};
constexpr ExtendedBits Largest = {0xFFFFFFFFFFFFFFFF, 0x7FFE};
// Exponent fields 0 and 1 have the same scale, 2^-16382. One unit more than LargestDenormal
// carries into the integer bit and gives exactly this value, with no gap between them.
constexpr ExtendedBits LeastNormal = {IntegerBit, 1};
constexpr ExtendedBits LargestDenormal = {0x7FFFFFFFFFFFFFFF, 0};
// One unit in the last place at the scale 2^-16382, so 2^-16382 * 2^-63 = 2^-16445.
constexpr ExtendedBits LeastDenormal = {1, 0};

// Flips the bit and does no arithmetic, so zeros change sign too and a signalling NaN stays
// signalling.
constexpr ExtendedBits Negated(ExtendedBits x) {
    return {x.significand, static_cast<std::uint16_t>(x.signExponent ^ Negative)};
}
// The two top bits mark a quiet NaN, so only the payload's low 62 bits make a difference.
constexpr ExtendedBits Quiet(std::uint64_t payload, bool negative = false) {
    return {0xC000000000000000 | payload, static_cast<std::uint16_t>((negative ? Negative : 0) | Top)};
}
// The payload must not be 0, which would give an infinity, and must stay below 2^62, since bit 62
// would make the NaN quiet. The largest usable payload is therefore 0x3FFFFFFFFFFFFFFF.
constexpr ExtendedBits Signalling(std::uint64_t payload, bool negative = false) {
    return {IntegerBit | payload, static_cast<std::uint16_t>((negative ? Negative : 0) | Top)};
}
// 2^power with the significand's lowest bits given: 2^power * significand / 2^63.
constexpr ExtendedBits Power(int power, std::uint64_t significand = IntegerBit) {
    // Nothing is checked: the power must lie between -16382 and 16383 for a normal number. For
    // example Power(-2, 0xAAAAAAAAAAAAAAAB) has a significand of about 4/3, and 4/3 * 2^-2 is 1/3
    // rounded.
    return {significand, static_cast<std::uint16_t>(Bias + power)};
}

// Doubles are compared through their bits because == would take -0 for +0 and would call a NaN
// different from itself.
std::uint64_t DoubleBits(double x) { return std::bit_cast<std::uint64_t>(x); }

// ---- Hand-picked cases ------------------------------------------------------------------------

enum class Op { Add, Subtract, Multiply, Divide, SquareRoot };

struct Case {
    const char* name;
    Op op;
    ExtendedBits x;
    // Not read for a square root; the table gives Zero there.
    ExtendedBits y;
    ExtendedBits expected;
};

// Expected results worked out by hand: the exact value and its rounding, or the rule that applies.
// The square roots' significands are Python's math.isqrt(n << 126) with n - q*q > q deciding the
// last bit.
constexpr Case HandPickedCases[] = {
    // Ties to even, on either side of a power of two.
    {"1 + 2^-64 is a tie, stays even", Op::Add, One, Power(-64), One},
    {"(1 + 2^-63) + 2^-64 is a tie, goes up to even", Op::Add, Power(0, IntegerBit | 1), Power(-64),
     Power(0, IntegerBit | 2)},
    {"1 + (2^-64 + 2^-127) is above the tie", Op::Add, One, Power(-64, IntegerBit | 1), Power(0, IntegerBit | 1)},
    {"1 - 2^-65 is a tie below a power of two, goes to 1", Op::Subtract, One, Power(-65), One},
    {"1 - 2^-64 is exact", Op::Subtract, One, Power(-64), Power(-1, 0xFFFFFFFFFFFFFFFF)},
    {"(1 + 2^-63)^2 is exact to 2^-126, rounds down", Op::Multiply, Power(0, IntegerBit | 1), Power(0, IntegerBit | 1),
     Power(0, IntegerBit | 2)},
    {"(1 + 2^-32)^2 = 1 + 2^-31 + 2^-64 is a tie, stays even", Op::Multiply, Power(0, IntegerBit | (1ull << 31)),
     Power(0, IntegerBit | (1ull << 31)), Power(0, IntegerBit | (1ull << 32))},
    {"1/3", Op::Divide, One, Three, Power(-2, 0xAAAAAAAAAAAAAAAB)},
    {"2/3", Op::Divide, Two, Three, Power(-1, 0xAAAAAAAAAAAAAAAB)},
    {"sqrt 2", Op::SquareRoot, Two, Zero, Power(0, 0xB504F333F9DE6484)},
    {"sqrt 3 rounds up", Op::SquareRoot, Three, Zero, Power(0, 0xDDB3D742C265539E)},
    {"sqrt 2^-16445", Op::SquareRoot, LeastDenormal, Zero, Power(-8223, 0xB504F333F9DE6484)},
    {"sqrt of the largest value is just under a tie", Op::SquareRoot, Largest, Zero, Power(8191, 0xFFFFFFFFFFFFFFFF)},

    // The top of the range.
    {"largest + half its unit is a tie to even: infinity", Op::Add, Largest, {IntegerBit, 0x7FFE - 64}, Infinity},
    {"largest + just under half its unit stays", Op::Add, Largest, {0xFFFFFFFFFFFFFFFF, 0x7FFE - 65}, Largest},
    {"largest * (1 + 2^-63) overflows", Op::Multiply, Largest, Power(0, IntegerBit | 1), Infinity},
    {"-largest * 2 overflows to -infinity", Op::Multiply, Negated(Largest), Two, MinusInfinity},
    {"largest / 0.5 overflows", Op::Divide, Largest, Power(-1), Infinity},
    {"largest * 1 stays", Op::Multiply, Largest, One, Largest},

    // The bottom: extended denormals, rounded once.
    {"least normal / 2 is an exact denormal", Op::Divide, LeastNormal, Two, {0x4000000000000000, 0}},
    {"least denormal / 2 is a tie to even: +0", Op::Divide, LeastDenormal, Two, Zero},
    {"3 least denormals / 2 is a tie to even: 2", Op::Divide, {3, 0}, Two, {2, 0}},
    {"least denormal * 0.75 rounds up", Op::Multiply, LeastDenormal, Power(-1, 0xC000000000000000), LeastDenormal},
    {"-least denormal * 0.25 is -0", Op::Multiply, Negated(LeastDenormal), Power(-2), MinusZero},
    {"largest denormal + least denormal is the least normal", Op::Add, LargestDenormal, LeastDenormal, LeastNormal},
    {"least normal - least denormal is the largest denormal", Op::Subtract, LeastNormal, LeastDenormal,
     LargestDenormal},
    {"least normal * (1 - 2^-64) is a tie up to the least normal", Op::Multiply, LeastNormal,
     Power(-1, 0xFFFFFFFFFFFFFFFF), LeastNormal},
    {"2^-16382 * 2^-63 is the least denormal", Op::Multiply, LeastNormal, Power(-63), LeastDenormal},
    {"2^-16382 * 2^-64 is a tie to even: +0", Op::Multiply, LeastNormal, Power(-64), Zero},
    {"just above half the least denormal, by the product's low half",
     Op::Multiply,
     {IntegerBit | 1, 1},
     {0xFFFFFFFFFFFFFFFF, Bias - 65},
     LeastDenormal},

    // Signs of zero.
    {"x - x is +0", Op::Subtract, Power(1, 0xC90FDAA22168C235), Power(1, 0xC90FDAA22168C235), Zero},
    {"-x + x is +0", Op::Add, Negated(Three), Three, Zero},
    {"-0 + -0 is -0", Op::Add, MinusZero, MinusZero, MinusZero},
    {"+0 + -0 is +0", Op::Add, Zero, MinusZero, Zero},
    {"-0 - +0 is -0", Op::Subtract, MinusZero, Zero, MinusZero},
    {"-0 - -0 is +0", Op::Subtract, MinusZero, MinusZero, Zero},
    {"-0 + 3 is 3", Op::Add, MinusZero, Three, Three},
    {"0 * -3 is -0", Op::Multiply, Zero, Negated(Three), MinusZero},
    {"-0 / -3 is +0", Op::Divide, MinusZero, Negated(Three), Zero},
    {"-2 / infinity is -0", Op::Divide, Negated(Two), Infinity, MinusZero},
    {"sqrt -0 is -0", Op::SquareRoot, MinusZero, Zero, MinusZero},

    // Infinities and the invalid operations, which give the real indefinite.
    {"1 / -0 is -infinity", Op::Divide, One, MinusZero, MinusInfinity},
    {"infinity / 0 is infinity", Op::Divide, Infinity, Zero, Infinity},
    {"infinity - infinity", Op::Subtract, Infinity, Infinity, Indefinite},
    {"-infinity + infinity", Op::Add, MinusInfinity, Infinity, Indefinite},
    {"infinity + infinity", Op::Add, Infinity, Infinity, Infinity},
    {"0 * -infinity", Op::Multiply, Zero, MinusInfinity, Indefinite},
    {"0 / 0", Op::Divide, MinusZero, Zero, Indefinite},
    {"infinity / -infinity", Op::Divide, Infinity, MinusInfinity, Indefinite},
    {"sqrt -1", Op::SquareRoot, Negated(One), Zero, Indefinite},
    {"sqrt -infinity", Op::SquareRoot, MinusInfinity, Zero, Indefinite},
    {"sqrt -least denormal", Op::SquareRoot, Negated(LeastDenormal), Zero, Indefinite},
    {"sqrt infinity", Op::SquareRoot, Infinity, Zero, Infinity},

    // NaNs: one operand's NaN quieted; of two, quiet before signalling, then the larger
    // significand, then the positive sign, whichever operand comes first.
    {"quiet NaN + 1", Op::Add, Quiet(0x1234, true), One, Quiet(0x1234, true)},
    {"1 - signalling NaN keeps the NaN's sign", Op::Subtract, One, Signalling(0x1234, true), Quiet(0x1234, true)},
    {"infinity * signalling NaN", Op::Multiply, Infinity, Signalling(5), Quiet(5)},
    {"0 / quiet NaN", Op::Divide, Zero, Quiet(7, true), Quiet(7, true)},
    {"sqrt of a negative signalling NaN", Op::SquareRoot, Signalling(5, true), Zero, Quiet(5, true)},
    {"larger significand wins", Op::Add, Quiet(1), Quiet(2, true), Quiet(2, true)},
    {"larger significand wins, other order", Op::Multiply, Quiet(2, true), Quiet(1), Quiet(2, true)},
    {"equal significands: the positive one", Op::Subtract, Quiet(0x1234, true), Quiet(0x1234), Quiet(0x1234)},
    {"equal significands: the positive one, other order", Op::Divide, Quiet(0x1234), Quiet(0x1234, true),
     Quiet(0x1234)},
    {"equal significands, both negative", Op::Add, Quiet(9, true), Quiet(9, true), Quiet(9, true)},
    {"quiet wins over a larger signalling one", Op::Add, Signalling(0x3FFFFFFFFFFFFFFF), Quiet(1, true),
     Quiet(1, true)},
    {"quiet wins over the same payload signalling", Op::Multiply, Signalling(5), Quiet(5, true), Quiet(5, true)},
    {"two signalling: the larger, quieted", Op::Divide, Signalling(1), Signalling(2, true), Quiet(2, true)},
    {"two signalling, equal: the positive one, quieted", Op::Add, Signalling(0x1234, true), Signalling(0x1234),
     Quiet(0x1234)},
    {"the real indefinite against a quiet NaN", Op::Add, Indefinite, Quiet(1), Quiet(1)},
    {"the real indefinite against +NaN of the same significand", Op::Add, Indefinite, Quiet(0), Quiet(0)},
};

ExtendedBits Apply(Op op, ExtendedBits x, ExtendedBits y) {
    switch (op) {
        case Op::Add: return soft::Add(x, y);
        case Op::Subtract: return soft::Subtract(x, y);
        case Op::Multiply: return soft::Multiply(x, y);
        case Op::Divide: return soft::Divide(x, y);
        case Op::SquareRoot: return soft::SquareRoot(x);
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside the
    // enumeration.
    return {};
}

// The same through the type, so that its operators are checked on whichever path it takes.
ExtendedBits ApplyToType(Op op, ExtendedBits x, ExtendedBits y) {
    // The operands go in and the result comes out as bits, so that NaN payloads and zero signs can
    // be held against the same expected values as those of Apply.
    const Extended a = Extended::FromBits(x);
    const Extended b = Extended::FromBits(y);
    switch (op) {
        case Op::Add: return (a + b).Bits();
        case Op::Subtract: return (a - b).Bits();
        case Op::Multiply: return (a * b).Bits();
        case Op::Divide: return (a / b).Bits();
        case Op::SquareRoot: return SquareRoot(a).Bits();
    }
    return {};
}

TEST(ExtendedFormat, HandPickedCasesGiveTheirWorkedOutBits) {
    for (const Case& c : HandPickedCases) {
        // The checks below do not stop the test, so one run names every failing case, each by its
        // own description.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Apply(c.op, c.x, c.y), c.expected);
        EXPECT_EQ(ApplyToType(c.op, c.x, c.y), c.expected);
    }
}

TEST(ExtendedFormat, NegationFlipsOnlyTheSign) {
    for (const ExtendedBits x : {One, Zero, Infinity, LeastDenormal, Signalling(5), Quiet(5, true)}) {
        // Negated of a signalling NaN is still signalling, so this also fails if negation were
        // done by arithmetic such as a subtraction from zero, which would quiet the NaN.
        EXPECT_EQ((-Extended::FromBits(x)).Bits(), Negated(x));
        EXPECT_EQ(soft::Negate(x), Negated(x));
    }
}

TEST(ExtendedFormat, ConvertsFromAndToDoubleAsFldAndFstpDo) {
    // Used in both directions below. The double is held as an integer so that -0 and each NaN
    // payload can be written down exactly.
    struct DoubleCase {
        const char* name;
        ExtendedBits extended;
        std::uint64_t doubleBits;
    };
    // A double keeps 53 of the 64 significand bits, so for normal results the low 11 bits are
    // dropped: 0x800 is one unit of the double and 0x400 half of one. 1 with 0xC00 added is 1.5
    // units above 1, a tie between 1 and 2 units, and goes to the even 2. Denormal doubles drop
    // more bits, so their ties sit higher up in the significand.
    constexpr DoubleCase toDouble[] = {
        {"1 + 2^-53 is a tie, stays even", Power(0, IntegerBit | 0x400), 0x3FF0000000000000},
        {"1 + 3 2^-53 is a tie, goes up to even", Power(0, IntegerBit | 0xC00), 0x3FF0000000000002},
        {"1 + 2^-53 + 2^-63 is above the tie", Power(0, IntegerBit | 0x401), 0x3FF0000000000001},
        {"the largest double + half its unit: infinity", Power(1023, 0xFFFFFFFFFFFFFC00), 0x7FF0000000000000},
        {"the largest double + just under half its unit", Power(1023, 0xFFFFFFFFFFFFFBFF), 0x7FEFFFFFFFFFFFFF},
        {"-2^1024 is -infinity", Negated(Power(1024)), 0xFFF0000000000000},
        {"the largest extended value is infinity", Largest, 0x7FF0000000000000},
        {"2^-1075 is a tie to even: 0", Power(-1075), 0},
        {"-(2^-1075 + 2^-1138) rounds to the least denormal", Negated(Power(-1075, IntegerBit | 1)),
         0x8000000000000001},
        {"3 2^-1075 is a tie, goes up to even", Power(-1074, 0xC000000000000000), 2},
        {"2^-1022 - 2^-1075 is a tie up to the least normal", Power(-1023, 0xFFFFFFFFFFFFF800), 0x0010000000000000},
        {"just under that tie", Power(-1023, 0xFFFFFFFFFFFFF7FF), 0x000FFFFFFFFFFFFF},
        {"2^-1022 - 2^-1074 is the largest denormal", Power(-1023, 0xFFFFFFFFFFFFF000), 0x000FFFFFFFFFFFFF},
        {"just under 2^-1075 is 0", Power(-1076, 0xFFFFFFFFFFFFFFFF), 0},
        {"-2^-1100 is -0", Negated(Power(-1100)), 0x8000000000000000},
        {"an extended denormal is 0", LargestDenormal, 0},
        {"a negative signalling NaN keeps its sign, quieted", Signalling(5, true), 0xFFF8000000000000},
        {"a NaN keeps the top bits of its payload", Quiet(0xFFF), 0x7FF8000000000001},
        {"the real indefinite", Indefinite, 0xFFF8000000000000},
    };
    for (const DoubleCase& c : toDouble) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DoubleBits(soft::ToDouble(c.extended)), c.doubleBits);
        EXPECT_EQ(DoubleBits(static_cast<double>(Extended::FromBits(c.extended))), c.doubleBits);
    }

    // Widening is exact, and a denormal double becomes a normal number here, as 2^-1074 shows.
    // Only a signalling NaN changes, by being quieted. A payload moves up by the same 11 bits, so
    // the double's lowest bit, 1, becomes 0x800.
    constexpr DoubleCase fromDouble[] = {
        {"1", One, 0x3FF0000000000000},
        {"-0", MinusZero, 0x8000000000000000},
        {"the least denormal", Power(-1074), 0x0000000000000001},
        {"the largest denormal", Power(-1023, 0xFFFFFFFFFFFFF000), 0x000FFFFFFFFFFFFF},
        {"the largest double", Power(1023, 0xFFFFFFFFFFFFF800), 0x7FEFFFFFFFFFFFFF},
        {"-infinity", MinusInfinity, 0xFFF0000000000000},
        {"a quiet NaN", Quiet(0x800), 0x7FF8000000000001},
        {"a signalling NaN is quieted", Quiet(0x800, true), 0xFFF0000000000001},
    };
    for (const DoubleCase& c : fromDouble) {
        SCOPED_TRACE(c.name);
        const double value = std::bit_cast<double>(c.doubleBits);
        EXPECT_EQ(soft::FromDouble(value), c.extended);
        EXPECT_EQ(Extended(value).Bits(), c.extended);
    }
}

TEST(ExtendedFormat, ComparesAsIeeeDoes) {
    struct CompareCase {
        ExtendedBits x;
        ExtendedBits y;
        soft::Order order;
    };
    // The cases cover what comparing raw bits would get wrong: the two zeros are equal, negative
    // numbers order against their magnitudes, and a NaN is unordered even against itself.
    constexpr CompareCase cases[] = {
        {Zero, MinusZero, soft::Order::Equal},
        {One, One, soft::Order::Equal},
        {LargestDenormal, LeastNormal, soft::Order::Less},
        {Negated(LargestDenormal), Negated(LeastNormal), soft::Order::Greater},
        {MinusZero, LeastDenormal, soft::Order::Less},
        {MinusInfinity, Negated(Largest), soft::Order::Less},
        {Infinity, Largest, soft::Order::Greater},
        {Power(0, IntegerBit | 1), One, soft::Order::Greater},
        {Negated(Two), One, soft::Order::Less},
        {Quiet(0), Quiet(0), soft::Order::Unordered},
        {One, Signalling(1), soft::Order::Unordered},
    };
    for (const CompareCase& c : cases) {
        // PrintToString finds PrintTo by argument-dependent lookup in the namespace of
        // ExtendedBits. That is why PrintTo stands in filter itself and not in the unnamed
        // namespace.
        SCOPED_TRACE(testing::PrintToString(c.x) + " against " + testing::PrintToString(c.y));
        EXPECT_EQ(soft::Compare(c.x, c.y), c.order);
        const Extended x = Extended::FromBits(c.x), y = Extended::FromBits(c.y);
        EXPECT_EQ(x == y, c.order == soft::Order::Equal);
        EXPECT_EQ(x < y, c.order == soft::Order::Less);
        EXPECT_EQ(x > y, c.order == soft::Order::Greater);
        // Spelled out as less or equal, and not as the opposite of greater, because for an
        // unordered pair every one of the four comparisons above and here must be false.
        EXPECT_EQ(x <= y, c.order == soft::Order::Less || c.order == soft::Order::Equal);
        EXPECT_EQ(IsUnordered(x, y), c.order == soft::Order::Unordered);
    }
}

TEST(ExtendedFormat, ConvertsIntegersExactly) {
    // A 64-bit integer has a magnitude of at most 2^63, which fits the 64-bit significand, so no
    // conversion rounds. The values near the limits and -(2^62) - 1 need more than 53 bits and
    // would change on a detour through double. The minimum has a magnitude that std::int64_t
    // itself cannot hold.
    constexpr std::int64_t cases[] = {0,
                                      1,
                                      -1,
                                      3,
                                      1000000007,
                                      std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min(),
                                      -(std::int64_t{1} << 62) - 1};
    for (const std::int64_t n : cases) {
        SCOPED_TRACE(n);
        const Extended value = Extended::FromInteger(n);
        EXPECT_EQ(value.Truncated(), n);
        EXPECT_EQ(soft::FromInteger(n), value.Bits());
    }
    // 2^63 - 1 is 63 one bits. Moved up by one place so that the integer bit is set, they end in a
    // 0 bit, and the leading bit stands for 2^62.
    EXPECT_EQ(Extended::FromInteger(std::numeric_limits<std::int64_t>::max()).Bits(), Power(62, 0xFFFFFFFFFFFFFFFE));
    EXPECT_EQ(Extended(-3).Bits(), Negated(Three));
}

// ---- The 128-bit helpers --------------------------------------------------------------------

// The portable product and division against plain arithmetic of 32-bit pieces that fit 64 bits,
// and, where the compiler has them, against native 128-bit integers.
TEST(ExtendedFormat, PortableWideArithmeticIsExact) {
    std::mt19937_64 rng(128);
    for (int i = 0; i < 200000; ++i) {
        // The random shifts give operands of every length from 64 bits down to 1 or none, so short
        // factors, for which the 64-bit check below applies, come up often.
        const std::uint64_t x = rng() >> (rng() % 64), y = rng() >> (rng() % 64);
        const wide::UInt128 product = wide::PortableMultiply(x, y);
        // Two factors below 2^32 have a product below 2^64, so x * y does not wrap and the high
        // half must be 0.
        if ((x >> 32) == 0 && (y >> 32) == 0) {
            ASSERT_EQ(product, (wide::UInt128{0, x * y}));
        }
        // The divisor always has its top bit set here, so the test says nothing about divisors
        // without it.
        const std::uint64_t d = rng() | IntegerBit;
        // Taking the high half modulo d keeps n below d * 2^64, which is what makes the quotient
        // fit 64 bits.
        const wide::UInt128 n = {rng() % d, rng()};
        const wide::QuotientRemainder qr = wide::PortableDivide(n, d);
        // n = q d + r with r < d, checked with the portable product.
        ASSERT_LT(qr.remainder, d);
        // Together with r < d this identity allows only one quotient and one remainder, so both
        // are checked without a second division.
        ASSERT_EQ((wide::PortableMultiply(qr.quotient, d) + wide::UInt128{0, qr.remainder}), n);
#if defined(__SIZEOF_INT128__)
        // __extension__ keeps the compiler from warning about the non-standard type in pedantic
        // builds.
        __extension__ typedef unsigned __int128 Native;
        const Native p = static_cast<Native>(x) * y;
        ASSERT_EQ(product, (wide::UInt128{static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)}));
        const Native wideN = (static_cast<Native>(n.hi) << 64) | n.lo;
        ASSERT_EQ(qr.quotient, static_cast<std::uint64_t>(wideN / d));
#endif
    }
}

// ---- Against the x87 --------------------------------------------------------------------------

// Operands of every class, many of them related to each other so that the hard cases come up:
// cancellation, ties, results near the ends of the range and of the double range, NaN pairs of
// equal significands.
class Operands {
public:
    // A seed repeats the same operands from run to run of one build. Calls such as Normal(sign,
    // Bias - 80 + Below(161), Significand()) draw in an order that the language leaves open, so
    // another compiler may see other operands.
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t Bits() { return rng_(); }
    // Gives 0 to n - 1; n must be positive.
    int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool Coin() { return (rng_() & 1) != 0; }

    ExtendedBits Any() {
        const std::uint16_t sign = Coin() ? Negative : 0;
        // The number of case labels is the weight of a class: 8 of 32 for numbers within 80
        // binades of 1, 1 of 32 for zeros, and the 5 values from 27 to 31 for the default. Every
        // class yields an encoding the x87 accepts, with the integer bit set exactly when the
        // exponent field is not 0.
        switch (Below(32)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            // Exponents from -80 to 80 let two such operands overlap in a sum in many cases, and
            // in others lie more than 64 bits apart, where the smaller one matters only to the
            // rounding.
            case 7: return Normal(sign, Bias - 80 + Below(161), Significand());
            case 8:
            case 9:
            case 10: return Normal(sign, 1 + Below(0x7FFE), Significand());
            case 11:
            case 12:  // the ends of the range
                return Normal(sign, Coin() ? 1 + Below(80) : 0x7FFE - Below(80), Significand());
            case 13:
            case 14:
            case 15:
            case 16:  // short significands near 1: exact results and ties
                // Two significands of 32 bits multiply exactly within 64. With one bit more, an
                // odd 32-bit and an odd 33-bit one can give a 65-bit product, whose last bit is
                // exactly half a unit: a tie.
                return Normal(sign, Bias - 3 + Below(7), ShortSignificand());
            case 17: return {0, sign};
            case 18:
            case 19: {  // denormals of any length
                // A shift of at least 1 clears the integer bit, as the exponent field 0 requires.
                const std::uint64_t significand = Bits() >> (1 + Below(63));
                return {significand == 0 ? 1 : significand, sign};
            }
            case 20: return {IntegerBit, static_cast<std::uint16_t>(sign | Top)};
            case 21:
            case 22: return {0xC000000000000000 | Payload(), static_cast<std::uint16_t>(sign | Top)};
            case 23: {
                const std::uint64_t payload = Payload() & 0x3FFFFFFFFFFFFFFF;
                // Payload 0 would make this an infinity, which has its own case, so 1 takes its
                // place.
                return {IntegerBit | (payload == 0 ? 1 : payload), static_cast<std::uint16_t>(sign | Top)};
            }
            case 24:
            case 25:
            case 26: {  // a double
                // The mask clears the sign and the lowest exponent bit, so the exponent field can
                // never be all ones and the value is finite. The sign drawn above is put on
                // afterwards.
                const double value = std::bit_cast<double>(Bits() & 0x7FEFFFFFFFFFFFFF);
                const ExtendedBits bits = soft::FromDouble(value);
                return {bits.significand, static_cast<std::uint16_t>(bits.signExponent | sign)};
            }
            default: {  // next to the double range's ends and its denormals, or a double's tie
                // Below(10) in the last line of this case must match the number of entries, or an
                // added power would never be drawn.
                constexpr int Powers[] = {1023, 1024, 1022, -1022, -1023, -1030, -1074, -1075, -1076, -1080};
                const std::uint64_t significand =
                    Coin() ? Significand() : (Significand() & ~std::uint64_t{0x7FF}) | 0x400;
                // Below(3) - 1 moves the exponent by -1, 0 or 1, so both sides of each power are
                // met. In half of the draws the low 11 bits are 0x400, halfway between two normal
                // doubles.
                return Normal(sign, Bias + Powers[Below(10)] + Below(3) - 1, significand);
            }
        }
    }

    // A second operand next to the first one, for the hard cases of each operation.
    ExtendedBits Near(ExtendedBits x) {
        const int exponent = x.signExponent & Top;
        const std::uint16_t sign = x.signExponent & Negative;
        // The sign is kept or flipped at random, so that cancellation comes up both in the sum and
        // in the difference.
        const std::uint16_t flipped = Coin() ? sign : static_cast<std::uint16_t>(sign ^ Negative);
        switch (Below(13)) {
            // One that brings the sum, the product or the quotient next to a boundary (found with
            // the software operations; the x87 then checks every bit of the results).
            case 10: return soft::Subtract(Boundary(), x);
            // With y = B / x the product x * y falls on or beside the boundary B, and with y = x /
            // B below the quotient x / y does. Since y is itself rounded, the result can land on
            // either side of B.
            case 11: return soft::Divide(Boundary(), x);
            case 12: return soft::Divide(x, Boundary());
            case 0: return x;
            case 1: return Negated(x);
            case 2:  // cancellation
                // Steps the significand by -3 to 3 units. A step below the integer bit clears that
                // bit, and Normal sets it again, which then gives a number far from x instead of a
                // neighbour.
                return Normal(flipped, exponent, x.significand + static_cast<std::uint64_t>(Below(7)) - 3);
            case 3:  // cancellation across binades
                return Normal(flipped, exponent + Below(3) - 1, Significand());
            case 4: {  // the other operand's last bits near a tie of the sum
                const std::uint64_t significands[] = {IntegerBit, IntegerBit | 1, 0xFFFFFFFFFFFFFFFF, Significand()};
                // Puts y's leading bit 62 to 65 places below x's, around the half unit at 64
                // places. For x = 1 and an offset of 64, IntegerBit makes y = 2^-64, an exact tie,
                // and IntegerBit | 1 is just above it.
                return Normal(flipped, exponent - 62 - Below(4), significands[Below(4)]);
            }
            case 5:  // a product or quotient near the top or the bottom of the range
                // A product's exponent field is the sum of both fields minus Bias, so x's exponent
                // cancels and the product's field falls between 0x7FFE - 69 and 0x7FFE + 4, before
                // any carry from the significands.
                return Normal(flipped, 0x7FFE + Bias - exponent - Below(70) + Below(5), Significand());
            // By the same sum the product's field falls between -68 and 5. Denormals reach 63
            // places below the least normal number, so this runs from normal results through all
            // denormals to underflow.
            case 6: return Normal(flipped, Bias - exponent + 1 - Below(70) + Below(5), Significand());
            case 7:  // a quotient near the ends
                // A quotient's field is the difference of both fields plus Bias, which here gives
                // 0x7FFE - 69 to 0x7FFE + 4. The next case gives -69 to 4 in the same way.
                return Normal(flipped, exponent - (0x7FFE - Bias) - Below(5) + Below(70), Significand());
            case 8: return Normal(flipped, exponent + Bias + Below(70) - Below(5), Significand());
            default:  // a NaN of the same payload, the other kind or sign
                return {x.significand ^ (Coin() ? soft::QuietBit : 0), static_cast<std::uint16_t>(flipped | exponent)};
        }
    }

private:
    // Next to where the rounding changes its grid or its range: the least normal, the largest
    // value, the double range's ends and denormals, and a double's ties.
    ExtendedBits Boundary() {
        // Below(10) under the table must match its number of entries.
        constexpr ExtendedBits Boundaries[] = {LeastNormal,
                                               LargestDenormal,
                                               Largest,
                                               LeastDenormal,
                                               Power(1023, 0xFFFFFFFFFFFFFC00),
                                               Power(-1022),
                                               Power(-1023, 0xFFFFFFFFFFFFF800),
                                               Power(-1075),
                                               Power(0, IntegerBit | 0x400),
                                               Power(-1074, 0xC000000000000000)};
        ExtendedBits b = Boundaries[Below(10)];
        // Only the two lowest bits are replaced, by a random value from 0 to 3, so the result
        // stays within 3 units of the boundary. LeastDenormal can become 0 this way, which the
        // next line turns back into 1.
        b.significand = (b.significand & ~std::uint64_t{3}) | (b.significand + Bits()) % 4;  // integer bit kept
        if (b.significand == 0) b.significand = 1;
        if (Coin()) b.signExponent ^= Negative;
        return b;
    }
    ExtendedBits Normal(std::uint16_t sign, int exponent, std::uint64_t significand) {
        // Near passes sums and differences of exponents that can leave the range, for instance
        // when x is a zero or a denormal. Without the limits a negative or too large exponent
        // would spill into the sign bit or give the field of a NaN.
        if (exponent < 1) exponent = 1;
        if (exponent > 0x7FFE) exponent = 0x7FFE;
        return {significand | IntegerBit, static_cast<std::uint16_t>(sign | exponent)};
    }
    std::uint64_t Significand() {
        switch (Below(4)) {
            case 0: return IntegerBit | (Bits() & 0xFF);         // next to a power of two
            case 1: return ~std::uint64_t{0} ^ (Bits() & 0xFF);  // just below the next one
            // The integer bit may be clear here; it is Normal that sets it.
            default: return Bits();
        }
    }
    std::uint64_t ShortSignificand() {
        const int length = 1 + Below(36);
        // Keeps the top length bits and clears the rest. For a length of 3 the shifted ones are
        // 0x1FFFFFFFFFFFFFFF and the mask is 0xE000000000000000.
        return (Bits() | IntegerBit) & ~(~std::uint64_t{0} >> length);
    }
    std::uint64_t Payload() {
        // Zero and the values 0 to 3 take two thirds of the draws, so that two independent NaNs
        // often have equal or nearly equal significands, where the choice between them depends on
        // the finer rules.
        switch (Below(3)) {
            case 0: return 0;
            case 1: return static_cast<std::uint64_t>(Below(4));
            default: return Bits() & 0x3FFFFFFFFFFFFFFF;
        }
    }

    std::mt19937_64 rng_;
};

#if defined(TEST_WITH_X87)

long double X87(ExtendedBits x) {
    // The format fills 10 bytes: the significand in the first 8, then sign and exponent in 2. The
    // rest of a long double is padding, which this sets first.
    long double value = 0;
    std::memcpy(&value, &x.significand, sizeof x.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &x.signExponent, sizeof x.signExponent);
    return value;
}

ExtendedBits BitsOf(long double x) {
    // Copies only the 10 bytes that carry the value, since the padding of a long double may hold
    // anything.
    ExtendedBits bits;
    std::memcpy(&bits.significand, &x, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&x) + 8, sizeof bits.signExponent);
    return bits;
}

// The x87's truncation: fistp under the truncating rounding control, and the invalid flag.
std::optional<std::int64_t> X87Truncated(long double x) {
    std::uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    // Bits 10 and 11 of the control word choose the rounding, and both set means toward zero. The
    // other settings are kept.
    const std::uint16_t truncating = control | 0x0C00;
    std::int64_t result = 0;
    std::uint16_t status = 0;
    // The order matters: the old exception flags are cleared before fistp, so that the status word
    // tells only of this conversion, and the status is read before the caller's control word is
    // put back. fistp pops its operand, hence the clobbered "st".
    asm volatile("fldcw %2\n\tfnclex\n\tfistpll %0\n\tfnstsw %1\n\tfldcw %3"
                 : "=m"(result), "=m"(status)
                 : "m"(truncating), "m"(control), "t"(x)
                 : "st");
    // Bit 0 is the invalid flag, raised for NaNs, infinities and values out of range. The stored
    // integer cannot tell: it is then -2^63, which is also the right answer for the operand -2^63.
    if ((status & 1) != 0) return std::nullopt;
    return result;
}

long double X87SquareRoot(long double x) {
    long double root;
    // The instruction is used directly, so no library function stands between the operand and the
    // x87's result. The "0" constraint puts x into the same top register the root comes back in.
    asm("fsqrt" : "=t"(root) : "0"(x));
    return root;
}

soft::Order X87Order(long double x, long double y) {
    // Must come first: with a NaN both comparisons below are false, and the pair would be reported
    // as Greater.
    if (__builtin_isunordered(x, y)) return soft::Order::Unordered;
    if (x == y) return soft::Order::Equal;
    return x < y ? soft::Order::Less : soft::Order::Greater;
}

// Counts mismatches and reports the first few.
class Mismatches {
public:
    template <class T>
    void Check(const char* what, ExtendedBits x, ExtendedBits y, const T& soft, const T& x87) {
        if (soft == x87) return;
        // Every mismatch is counted but only ten are printed, since one slip could otherwise fill
        // the log with millions of lines. The callers check Count at the end.
        if (++count_ <= 10) {
            ADD_FAILURE() << what << " of " << testing::PrintToString(x) << " and " << testing::PrintToString(y)
                          << ": software " << testing::PrintToString(soft) << ", x87 " << testing::PrintToString(x87);
        }
    }
    int Count() const { return count_; }

private:
    int count_ = 0;
};

TEST(ExtendedAgainstX87, ArithmeticGivesTheX87sBits) {
    InstallFpuEnvironment();  // 64-bit significand, to nearest
    constexpr int Pairs = 1500000;
    // The fixed seed makes a failure repeatable.
    Operands operands(20250117);
    Mismatches mismatches;
    for (int i = 0; i < Pairs; ++i) {
        const ExtendedBits x = operands.Any();
        // Half of the second operands are independent and half related to x. Independent ones
        // alone would seldom meet cancellation or a tie.
        const ExtendedBits y = operands.Coin() ? operands.Any() : operands.Near(x);
        const long double a = X87(x), b = X87(y);
        mismatches.Check("sum", x, y, soft::Add(x, y), BitsOf(a + b));
        mismatches.Check("difference", x, y, soft::Subtract(x, y), BitsOf(a - b));
        mismatches.Check("product", x, y, soft::Multiply(x, y), BitsOf(a * b));
        mismatches.Check("quotient", x, y, soft::Divide(x, y), BitsOf(a / b));
        // Operations with one operand pass x twice, because Check always prints two.
        mismatches.Check("square root", x, x, soft::SquareRoot(x), BitsOf(X87SquareRoot(a)));
        mismatches.Check("order", x, y, soft::Compare(x, y), X87Order(a, b));
        mismatches.Check("double", x, x, DoubleBits(soft::ToDouble(x)), DoubleBits(static_cast<double>(a)));
        // Both sides are optionals, so the operands the x87 finds invalid must also be refused by
        // the software, and not merely give some number.
        mismatches.Check("truncation", x, x, soft::Truncated(x), X87Truncated(a));
    }
    EXPECT_EQ(mismatches.Count(), 0);
}

TEST(ExtendedAgainstX87, ConversionsGiveTheX87sBits) {
    InstallFpuEnvironment();
    std::mt19937_64 rng(1117);
    Mismatches mismatches;
    for (int i = 0; i < 1000000; ++i) {
        // Any double, signalling NaNs and denormals included, and integers of any length.
        const std::uint64_t bits = rng();
        // The volatile keeps the compiler from working out the conversion itself. Every fourth
        // value has its exponent bits masked off and so is a denormal or zero, which random bits
        // alone would give about once in 2000 draws.
        volatile double value = std::bit_cast<double>(i % 4 == 0 ? bits & 0x800FFFFFFFFFFFFF : bits);
        const double d = value;
        // There are no extended operands to show, so a failure prints zeros for them and only the
        // two results tell anything.
        mismatches.Check("from double", {}, {}, soft::FromDouble(d), BitsOf(static_cast<long double>(d)));
        const int shift = 1 + static_cast<int>(rng() % 63);
        // A shift of at least 1 leaves a value from 0 to 2^63 - 1, so -n cannot overflow. The
        // minimum integer is therefore not drawn here; the table of ConvertsIntegersExactly has
        // it.
        const auto n = static_cast<std::int64_t>(rng() >> shift);
        mismatches.Check("from integer", {}, {}, soft::FromInteger(i % 2 == 0 ? n : -n),
                         BitsOf(static_cast<long double>(i % 2 == 0 ? n : -n)));
    }
    EXPECT_EQ(mismatches.Count(), 0);
}

// The type's own operators on the x87 path are the x87 and on the software path the software:
// held here to each other on the same operands, which also catches a wiring slip in either.
TEST(ExtendedAgainstX87, TheTypeGivesTheSoftwareBits) {
    Operands operands(77);
    Mismatches mismatches;
    for (int i = 0; i < 200000; ++i) {
        const ExtendedBits x = operands.Any();
        const ExtendedBits y = operands.Coin() ? operands.Any() : operands.Near(x);
        // y is passed for the square root as well, where both functions leave it unread.
        for (const Op op : {Op::Add, Op::Subtract, Op::Multiply, Op::Divide, Op::SquareRoot})
            mismatches.Check("operation", x, y, ApplyToType(op, x, y), Apply(op, x, y));
        mismatches.Check("double", x, x, DoubleBits(static_cast<double>(Extended::FromBits(x))),
                         DoubleBits(soft::ToDouble(x)));
    }
    EXPECT_EQ(mismatches.Count(), 0);
}

// The hand-picked table itself is what the x87 gives, so its worked-out bits are confirmed.
TEST(ExtendedAgainstX87, HandPickedCasesAreTheX87s) {
    InstallFpuEnvironment();
    for (const Case& c : HandPickedCases) {
        SCOPED_TRACE(c.name);
        const long double a = X87(c.x), b = X87(c.y);
        long double result = 0;
        // The operations are written out once more on long double instead of going through Apply
        // or the type, so the expected bits are confirmed without either of them.
        switch (c.op) {
            case Op::Add: result = a + b; break;
            case Op::Subtract: result = a - b; break;
            case Op::Multiply: result = a * b; break;
            case Op::Divide: result = a / b; break;
            case Op::SquareRoot: result = X87SquareRoot(a); break;
        }
        EXPECT_EQ(BitsOf(result), c.expected);
    }
}

#endif

}  // namespace
}  // namespace filter
