// Tests of the value texts: the input grammar and its range rules, the six-decimal output text,
// the 24-bit coefficient codes, the integer text and truncation to an integer.
#include "filter/ValueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace filter {
namespace {

using namespace std::string_view_literals;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double MinDenormal = 0x1p-1074;

// Same value and same sign; NaNs match any NaN of the same sign.
void ExpectSameDouble(double actual, double expected) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
        EXPECT_EQ(std::signbit(actual), std::signbit(expected));
    } else {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
            << std::hexfloat << actual << " expected " << expected;
    }
}

struct ParseCase {
    std::string_view text;
    double value;
};

void CheckParseTable(const auto& table) {
    for (const ParseCase& c : table) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        ExpectSameDouble(ParseNumber(c.text), c.value);
    }
}

// ---- ParseNumber: the grammar ---------------------------------------------------------------------

constexpr ParseCase GrammarCases[] = {
    {"4"sv, 4.0},
    {"96000"sv, 96000.0},
    {"  -12.5e-1xyz"sv, -1.25},
    {".5"sv, 0.5},
    {"5."sv, 5.0},
    {"+.5E1"sv, 5.0},
    {"1E3"sv, 1000.0},
    {"1,5"sv, 1.0},
    {"1 000"sv, 1.0},
    {"12abc"sv, 12.0},
    {"0x1A"sv, 0.0},
    {"1.2.3"sv, 1.2},
    {"1..5"sv, 1.0},
    {"1e5.5"sv, 100000.0},
    {"1e"sv, 1.0},
    {"1e+"sv, 1.0},
    {"1e-"sv, 1.0},
    {"1e+-5"sv, 1.0},
    {"1ex"sv, 1.0},
    {"2e 3"sv, 2.0},
    {"-0"sv, -0.0},
    {"0e99999"sv, 0.0},
    {"-0.000e-5"sv, -0.0},
    // White space is exactly tab, line feed, vertical tab, form feed, carriage return and space.
    {"\t\n\v\f\r 7"sv, 7.0},
    {"\xA0"
     "7"sv,
     0.0},
    {"\0"
     "7"sv,
     0.0},
    {"\b"
     "7"sv,
     0.0},
    {"\x0E"
     "7"sv,
     0.0},
    {"\x1F"
     "7"sv,
     0.0},
    {"7\0"
     "8"sv,
     7.0},
    {"7\xFF"sv, 7.0},
    // No number: zero with the sign given.
    {""sv, 0.0},
    {"   "sv, 0.0},
    {"abc"sv, 0.0},
    {"."sv, 0.0},
    {"+"sv, 0.0},
    {"-"sv, -0.0},
    {"- 5"sv, -0.0},
    {"+ 5"sv, 0.0},
    {"-x"sv, -0.0},
    {"-."sv, -0.0},
    {"--5"sv, -0.0},
    {"+-5"sv, 0.0},
    {"-e5"sv, -0.0},
    // The words, only directly after an explicit sign and only in capitals.
    {"+INF"sv, Inf},
    {"+INFINITY"sv, Inf},
    {"-INF"sv, -Inf},
    {"-INFx"sv, -Inf},
    {"INF"sv, 0.0},
    {"+inf"sv, 0.0},
    {"+IN"sv, 0.0},
    {"- INF"sv, -0.0},
    {"-NA"sv, -0.0},
    {"+NAN"sv, NaN},
    {"-NAN"sv, -NaN},
    {"-NAN(1)"sv, -NaN},
    {"NAN"sv, 0.0},
    {"+nan"sv, 0.0},
    // Magnitudes out of range.
    {"1e400"sv, Inf},
    {"2e4932"sv, Inf},
    {"1e99999"sv, Inf},
    {"-1e400"sv, -Inf},
    {"1e-400"sv, 0.0},
    {"-1e-400"sv, -0.0},
    {"0.1"sv, 0.1},
    {"000000000000000000000001.5"sv, 1.5},
};

TEST(ValueTextParseNumber, FollowsTheGrammar) { CheckParseTable(GrammarCases); }

TEST(ValueTextParseNumber, NaNsAreQuiet) {
    for (const std::string_view text : {"+NAN"sv, "-NAN"sv}) {
        SCOPED_TRACE(text);
        const auto bits = std::bit_cast<std::uint64_t>(ParseNumber(text));
        EXPECT_NE(bits & 0x0008'0000'0000'0000u, 0u);  // the quiet bit of the significand
    }
}

// ---- ParseNumber: 19 significant digits -------------------------------------------------------------
//
// 9007199254740993 = 2^53 + 1 lies halfway between two doubles, so a digit that should not count
// moves the result by one unit when it is wrongly counted.

constexpr ParseCase SignificantDigitCases[] = {
    // The 20th significant digit is dropped: the tie remains and goes to even.
    {"9007199254740993.0001"sv, 0x1p53},
    // The 19th still counts.
    {"9007199254740993.001"sv, 0x1.0000000000001p53},
    // Leading zeros before and after the point are no significant digits.
    {"00000000009007199254740993.0001"sv, 0x1p53},
    {"0.0000009007199254740993001e22"sv, 0x1.0000000000001p53},
    {"0.00000090071992547409930001e22"sv, 0x1p53},
    // Dropped digits before the point still shift it.
    {"90071992547409930001e-4"sv, 0x1p53},
    {"12345678901234567899"sv, 12345678901234567890.0},
    {"1234567890123456789999999999"sv, 1234567890123456789e9},
    // Just past where digits and power of ten are both exact doubles: 10^23 is not, and 2^53 + 1
    // is not, so one multiplication would round twice.
    {"3e23"sv, 0x1.fc3842bd1f072p+77},
    {"3e22"sv, 0x1.969368974c05bp+74},
    {"9007199254740993e1"sv, 0x1.4000000000001p+56},
    {"9007199254740992e1"sv, 0x1.4p+56},
};

TEST(ValueTextParseNumber, KeepsNineteenSignificantDigits) { CheckParseTable(SignificantDigitCases); }

// ---- ParseNumber: the range rules ----------------------------------------------------------------

constexpr double TopBinadeValue = 0x1.8p1023;  // 1.348269851146736930797...e308

constexpr ParseCase RangeCases[] = {
    // 2^1024 = 1.7976931348623159077...e308: at and above it, infinity.
    {"1.797693134862315907e308"sv, DBL_MAX},
    {"1.7976931348623159077e308"sv, DBL_MAX},  // the 20th digit does not count
    {"1.797693134862315908e308"sv, Inf},
    {"-1.797693134862315907e308"sv, -DBL_MAX},
    {"-1.797693134862315908e308"sv, -Inf},
    {"17976931348623159080e289"sv, Inf},
    {"17976931348623159079e289"sv, DBL_MAX},
    {"0.00017976931348623159079e312"sv, DBL_MAX},
    // 2^1024 written out in full is cut to 19 digits, below 2^1024.
    {"179769313486231590772930519078902473361797697894230657273430081157732675805500963132708477"
     "322407536021120113879871393357658789768814416622492847430639474124377767893424865485276302"
     "219601246094119453082952085005768838150682342462881473913110540827237163350510684586298239"
     "947245938479716304835356329624224137216"sv,
     DBL_MAX},
    // Between DBL_MAX and 2^1024 the result is DBL_MAX, also above the point where rounding to
    // nearest would give infinity (DBL_MAX + half a unit = 1.7976931348623158079...e308).
    {"1.797693134862315807e308"sv, DBL_MAX},
    {"1.797693134862315808e308"sv, DBL_MAX},
    {"1.7976931348623158e308"sv, DBL_MAX},
    // Toward zero in the top binade: a text a hair below a double reads as the double below it,
    // a text above the midpoint as the double below the midpoint.
    {"1.7976931348623157e308"sv, 0x1.ffffffffffffep1023},
    {"1.348269851146736930e308"sv, 0x1.7ffffffffffffp1023},
    {"1.348269851146736931e308"sv, TopBinadeValue},
    {"1.348269851146737031e308"sv, TopBinadeValue},
    {"-1.348269851146737031e308"sv, -TopBinadeValue},
    {"1e308"sv, 0x1.1ccf385ebc89fp1023},
    // 2^1023 = 8.988465674311579538646...e307: just below it, nearest; just above, toward zero.
    {"8.988465674311579538e307"sv, 0x1p1023},
    {"8.988465674311579539e307"sv, 0x1p1023},
    // Below 2^1023 a hair under a double still reads as that double (8.98846567431156955944...).
    {"8.988465674311569559e307"sv, 0x1.ffffffffffff6p1022},
    // 2^-1074 = 4.9406564584124654417...e-324: below it, zero, even where rounding to nearest
    // would give the smallest denormal (from 2^-1075 = 2.47e-324 on).
    {"4.940656458412465441e-324"sv, 0.0},
    {"4.9406564584124654417e-324"sv, 0.0},
    {"4.940656458412465442e-324"sv, MinDenormal},
    {"3e-324"sv, 0.0},
    {"2.4703282292062327209e-324"sv, 0.0},
    {"-3e-324"sv, -0.0},
    {"-4.940656458412465442e-324"sv, -MinDenormal},
    {"5e-324"sv, MinDenormal},
    {"0.00000000000000000000005e-301"sv, MinDenormal},
    // Denormals otherwise round to nearest.
    {"7.4e-324"sv, MinDenormal},
    {"7.5e-324"sv, 2 * MinDenormal},
    {"9.881312916824930883e-324"sv, 2 * MinDenormal},
    {"1e-310"sv, 0x0.012688b70e62bp-1022},
    {"2.2250738585072009e-308"sv, 0x0.fffffffffffffp-1022},
    {"2.2250738585072014e-308"sv, DBL_MIN},
};

TEST(ValueTextParseNumber, AppliesTheRangeRules) { CheckParseTable(RangeCases); }

// ---- ParseNumber: long texts -----------------------------------------------------------------------

TEST(ValueTextParseNumber, ReadsLongTexts) {
    constexpr std::size_t Long = 1'000'000;
    const std::string zeros(Long, '0');
    const std::string nines(Long, '9');
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"1e" + nines, Inf},
        {"-1e" + nines, -Inf},
        {"1e-" + nines, 0.0},
        {"1e" + zeros + "5", 1e5},
        {"1e-" + zeros + "5", 1e-5},
        {nines, Inf},
        {"-" + nines + "e-999980", -1e20},
        {"0." + zeros + "1e1000001", 1.0},
        {"1" + zeros + "e-1000000", 1.0},
        {"0." + std::string(Long, '3'), 1.0 / 3.0},
        {"0." + zeros + "1e" + nines, Inf},
        {"0." + zeros, 0.0},
        {"1e99999999999999999999999999999", Inf},
        {"1e-99999999999999999999999999999", 0.0},
        {"1e9223372036854775807", Inf},
        {"1e-9223372036854775808", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        ExpectSameDouble(ParseNumber(c.text), c.value);
    }
}

// ---- DecimalText -----------------------------------------------------------------------------------

struct TextCase {
    double value;
    std::string_view text;
};

constexpr TextCase DecimalCases[] = {
    {0.0, "0.000000"},
    {-0.0, "0.000000"},
    {1.0, "1.000000"},
    {-0.9869949626815514, "-0.986995"},
    // Ties on the exact binary value go to even.
    {0.0078125, "0.007812"},
    {0.0234375, "0.023438"},
    {0.0390625, "0.039062"},
    {-0.0078125, "-0.007812"},
    {1.0078125, "1.007812"},
    {123.4567895, "123.456789"},  // just below the tie
    {5e-7, "0.000000"},           // just below the tie
    // Rounded to zero: never a minus sign.
    {-4e-7, "0.000000"},
    {-5e-7, "0.000000"},
    {-MinDenormal, "0.000000"},
    {MinDenormal, "0.000000"},
    {-6e-7, "-0.000001"},
    {0.9999995, "1.000000"},
    {-0.9999995, "-1.000000"},
    {96000.0, "96000.000000"},
    {-12.5, "-12.500000"},
    // Long numbers carry their exact digits.
    {12345678901234.567, "12345678901234.566406"},
    {5e18, "5000000000000000000.000000"},
    {0x1p112, "5192296858534827628530496329220096.000000"},
    {-1e34, "-9999999999999999455752309870428160.000000"},
    // 35 to 40 integer digits: the decimals give way to keep 40 digits.
    {0x1p113, "10384593717069655257060992658440192.00000"},
    {1e35, "99999999999999996863366107917975552.00000"},
    {1e39, "999999999999999939709166371603178586112.0"},
    {0x1p130, "1361129467683753853853498429727072845824"},
    {-9.999999999999999e39, "-9999999999999999094860208812374492184576"},
    // From 10^40 on: the exponent form with 40 significant digits.
    {1e40, "1.000000000000000030378602842700366689075e+40"},
    {1e50, "1.000000000000000076297698410918870032950e+50"},
    {-1e50, "-1.000000000000000076297698410918870032950e+50"},
    {1.2345678901234568e45, "1.234567890123456773029544770771138243897e+45"},
    {DBL_MAX, "1.797693134862315708145274237317043567981e+308"},
    {-DBL_MAX, "-1.797693134862315708145274237317043567981e+308"},
    // The special values.
    {Inf, "+INF"},
    {-Inf, "-INF"},
    {NaN, "+NAN"},
    {-NaN, "-NAN"},
};

TEST(ValueTextDecimalText, FormatsSixDecimals) {
    for (const TextCase& c : DecimalCases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
        const std::string text = DecimalText(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_LE(text.size(), 47u);
    }
}

// The bound every holder of a text relies on: the longest text of each binade (its largest and its
// smallest magnitude, both signs) never exceeds it, and the longest of all reaches it.
TEST(ValueTextDecimalText, NoTextIsLongerThanItsBound) {
    std::size_t longest = 0;
    for (std::uint64_t exponent = 0; exponent < 0x7FF; ++exponent) {
        for (const std::uint64_t significand : {std::uint64_t{0}, std::uint64_t{1}, (std::uint64_t{1} << 52) - 1}) {
            for (const std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{1} << 63}) {
                const double x = std::bit_cast<double>(sign | exponent << 52 | significand);
                SCOPED_TRACE(testing::Message() << std::hexfloat << x);
                const std::size_t length = DecimalText(x).size();
                EXPECT_LE(length, DecimalTextMaxLength);
                longest = std::max(longest, length);
            }
        }
    }
    EXPECT_EQ(longest, 47u);
}

TEST(ValueTextDecimalText, NegativeNaNKeepsItsSign) {
    // The table's -NaN relies on negation flipping the sign bit; check that it did.
    ASSERT_TRUE(std::signbit(-NaN));
    EXPECT_EQ(DecimalText(std::copysign(NaN, -1.0)), "-NAN");
}

// ---- CoefficientCode -------------------------------------------------------------------------------

struct CodeCase {
    double value;
    std::string_view code;
};

constexpr CodeCase CodeCases[] = {
    {1.0, "100000"},
    {-1.0, "F00000"},
    // From one up the code has 21 bits before the point: still truncated, never rounded.
    {1.0000001, "100000"},
    {1.5000009, "180000"},
    {1.9999999, "1FFFFF"},
    {0x1.fffffffffffffp0, "1FFFFF"},  // the double below 2
    {-1.0000001, "F00000"},
    {-1.5000009, "E80000"},
    {-1.9999999, "E00001"},
    {-0x1.fffffffffffffp0, "E00001"},
    {0.5, "080000"},
    {-0.5, "F80000"},
    {-0.5000001, "F80000"},
    {0.1, "019999"},
    {-0.1, "FE6667"},
    {0.000001, "000001"},
    {-0.000001, "FFFFFF"},
    {-0.00000095, "000000"},
    {0.0, "000000"},
    {-0.0, "000000"},
    {MinDenormal, "000000"},
    {-MinDenormal, "000000"},
    {0x1p-20, "000001"},
    {-0x1p-20, "FFFFFF"},
    {7.999999, "7FFFFE"},
    {0x1.fffffffffffffp2, "7FFFFF"},  // the double below 8
    {-8.0, "800000"},
    {-0x1.0000000000001p3, "800000"},  // truncates to -2^23
    {-0x1.000001p3, "800000"},         // -2^23 - 1/2 in code units, still truncates to -2^23
    {-0x1.000002p3, "overflow"},       // -2^23 - 1 in code units
    {-8.000001, "overflow"},
    {8.0, "overflow"},
    {-9.0, "overflow"},
    {15.999999, "overflow"},
    {16.0, "overflow"},
    {-16.0, "overflow"},
    {-16.000001, "overflow"},
    {4096.0, "overflow"},
    {-4096.0, "overflow"},
    {1e300, "overflow"},
    {0x1p1004, "overflow"},  // its code-unit value is beyond the double range
    {DBL_MAX, "overflow"},
    {-DBL_MAX, "overflow"},
};

TEST(ValueTextCoefficientCode, GivesTheTwentyFourBitCode) {
    for (const CodeCase& c : CodeCases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
        EXPECT_EQ(CoefficientCode(c.value), c.code);
    }
}

TEST(ValueTextCoefficientCode, InfinityAndNaNAreInvalid) {
    for (const double value : {Inf, -Inf, NaN, -NaN}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(CoefficientCode(value), EInvalidOp);
    }
}

// ---- IntegerText -----------------------------------------------------------------------------------

TEST(ValueTextIntegerText, GivesDecimalDigits) {
    constexpr struct {
        std::int32_t value;
        std::string_view text;
    } cases[] = {
        {-10, "-10"},
        {-8, "-8"},
        {0, "0"},
        {8, "8"},
        {10, "10"},
        {100000, "100000"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IntegerText(c.value), c.text);
    }
}

// ---- TruncateToInteger -----------------------------------------------------------------------------

TEST(ValueTextTruncateToInteger, TruncatesTowardZero) {
    // The sums and differences below are exact in the extended format.
    const struct {
        Extended value;
        std::int64_t result;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.4, 0},
        {-0.0, 0},
        {119.999, 119},
        // Closer to the next integer than a double can tell apart.
        {Extended(6.0) - 0x1p-61, 5},
        {-(Extended(6.0) - 0x1p-61), -5},
        {std::numeric_limits<Extended>::denorm_min(), 0},  // the least extended denormal
        {Extended(0x1p62) + 0.5, 4611686018427387904},
        {Extended(-0x1p62) - 0.5, -4611686018427387904},
        // 2^63 - 1 is exact in the extended format, but would round to 2^63 as a double.
        {Extended(0x1p63) - 1, std::numeric_limits<std::int64_t>::max()},
        {-0x1p63, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(TruncateToInteger(c.value), c.result);
    }
}

TEST(ValueTextTruncateToInteger, OutsideTheRangeIsInvalid) {
    const Extended cases[] = {
        std::numeric_limits<Extended>::quiet_NaN(),
        std::numeric_limits<Extended>::infinity(),
        -std::numeric_limits<Extended>::infinity(),
        0x1p63,
        Extended(-0x1p63) - 1,
        1e300,
        Extended(-1e300) * 1e300 * 1e300,
    };
    for (const Extended value : cases) {
        SCOPED_TRACE(static_cast<double>(value));
        EXPECT_THROW(TruncateToInteger(value), EInvalidOp);
    }
}

}  // namespace
}  // namespace filter
