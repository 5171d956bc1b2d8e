// The WebAssembly build's stand-ins for the floating-point std::to_chars and std::from_chars,
// held against GCC's libstdc++ itself: the browser's texts must be the desktop's bytes. Random
// doubles of every binade, the values that round near a midpoint, the edges of the range and the
// special values, in every style the stand-ins write, and texts read back from both.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "web/compat/FloatText.h"

namespace {

using biquad_compat::Style;

// Copying the bytes reinterprets the 64 bits without arithmetic, so any pattern can come out,
// including infinities and NaNs. Callers must filter what they cannot use.
double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A negative precision selects the overload without one, which writes the shortest digits that
// read back as the same double, in the given format. The buffer is generous: the longest texts
// asked for here are fixed ones of a few hundred characters, such as 5e-324 with its 323 zeros
// after the point.
std::string Native(double value, std::chars_format format, int precision) {
    std::vector<char> buffer(2000);
    const auto r = precision < 0
                       ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format)
                       : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), r.ptr);
}

// Without a format std::to_chars picks the shorter of fixed and scientific. The longest such text
// of a double has 24 characters, as -2.2250738585072014e-308 does, so 64 suffice.
std::string NativePlain(double value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The doubles of the tests: edges, then random bit patterns (every binade equally) and random
// short decimals (where ties and round numbers are).
std::vector<double> Doubles() {
    // Among these are exact decimal ties: 2.5 at precision 0 lies midway between 2 and 3, and
    // 0.125 at precision 2 midway between 0.12 and 0.13, so the direction of rounding shows.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  0.5,
                                  0.125,
                                  0.375,
                                  2.5,
                                  1e15,
                                  1e16,
                                  1e17,
                                  1e21,
                                  1e22,
                                  1e23,
                                  0x1p70,
                                  123456.0,
                                  1234567.0,
                                  1234567.5,
                                  0.0001,
                                  0.00001,
                                  5e-324,
                                  1e-320,
                                  0x1p-1022,
                                  0x1.fffffffffffffp-1023,
                                  0x1p-1021,
                                  std::numeric_limits<double>::max(),
                                  0x1p1023,
                                  9007199254740993.0,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    // Powers of two from the smallest subnormal upwards. In the normal range the neighbour below
    // such a value is only half as far away as the one above, so the interval that a shortest text
    // may use is lopsided.
    for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
    // Short decimals that lie exactly midway between two doubles (7e22, 1e23, ...), and those
    // doubles: one of them has the short text as its shortest, through an end of its interval.
    for (int d = 1; d < 100; ++d) {
        for (int k = 15; k <= 30; ++k) {
            const std::string text = std::to_string(d) + "e" + std::to_string(k);
            double value;
            std::from_chars(text.data(), text.data() + text.size(), value);
            values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)});
        }
    }
    // The generator is local and its seed fixed, so every call returns the same list and a failure
    // can be repeated.
    std::mt19937_64 random(20240523);
    for (int i = 0; i < 3000; ++i) {
        // Eleven of the random bits are the exponent, which is why small and large magnitudes come
        // up equally often. About one pattern in 2048 is a NaN and is dropped.
        const double value = FromBits(random());
        if (!std::isnan(value)) values.push_back(value);
    }
    for (int i = 0; i < 2000; ++i) {
        const auto digits = static_cast<double>(random() % 2000000);
        const int exponent = static_cast<int>(random() % 40) - 20;
        values.push_back(digits * std::pow(10.0, exponent));
        // Eighths are exact in binary and need at most three decimals, so many are ties when
        // shortened: digits = 1 gives 0.625, midway between 0.62 and 0.63.
        values.push_back(digits / 8 + 0.5);
    }
    return values;
}

TEST(FloatText, WritesTheTextsOfLibstdcxx) {
    const std::vector<double> values = Doubles();
    constexpr int Precisions[] = {0, 1, 2, 3, 6, 10, 16, 17, 39, 60};
    for (const double value : values) {
        // The hex text identifies the exact double where the decimal one is easier to recognise.
        // The assertions below end the test at the first mismatch, so one value is reported and
        // not thousands.
        SCOPED_TRACE(NativePlain(value) + " (" + Native(value, std::chars_format::hex, -1) + ")");
        ASSERT_EQ(biquad_compat::DoubleText(value, Style::Shortest, -1), NativePlain(value));
        ASSERT_EQ(biquad_compat::DoubleText(value, Style::Fixed, -1), Native(value, std::chars_format::fixed, -1));
        ASSERT_EQ(biquad_compat::DoubleText(value, Style::Scientific, -1),
                  Native(value, std::chars_format::scientific, -1));
        ASSERT_EQ(biquad_compat::DoubleText(value, Style::General, -1), Native(value, std::chars_format::general, -1));
        for (const int p : Precisions) {
            SCOPED_TRACE("precision " + std::to_string(p));
            // From 1e60 upwards the fixed style is compared only at precisions up to 17, leaving
            // out 39 and 60. A NaN fails the comparison with 1e60 and is treated like the large
            // values.
            if (std::fabs(value) < 1e60 || p < 20) {
                ASSERT_EQ(biquad_compat::DoubleText(value, Style::Fixed, p),
                          Native(value, std::chars_format::fixed, p));
            }
            ASSERT_EQ(biquad_compat::DoubleText(value, Style::Scientific, p),
                      Native(value, std::chars_format::scientific, p));
            // Here the precision counts significant digits, and it also decides the notation: at
            // 6, 123456 stays as it is while 1234567 becomes 1.23457e+06.
            ASSERT_EQ(biquad_compat::DoubleText(value, Style::General, p),
                      Native(value, std::chars_format::general, p));
        }
    }
}

// The largest doubles written with all their digits, as the designer checks a top-binade result.
TEST(FloatText, WritesWholeNumbersOfTheTopBinadeWithEveryDigit) {
    for (const double value : {0x1p1023, std::numeric_limits<double>::max(), 0x1.8p1023}) {
        EXPECT_EQ(biquad_compat::DoubleText(value, Style::Fixed, 0), Native(value, std::chars_format::fixed, 0));
    }
}

struct Read {
    double value;
    std::errc ec;
    // Number of characters consumed, so a reader that stops too early or too late is noticed even
    // when the value agrees.
    std::ptrdiff_t used;
};

Read NativeRead(const std::string& text, std::chars_format format) {
    Read r{42.0, {}, 0};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), r.value, format);
    r.ec = result.ec;
    r.used = result.ptr - text.data();
    return r;
}

Read CompatRead(const std::string& text, biquad_compat::ReadFormat format) {
    Read r{42.0, {}, 0};
    const auto result = biquad_compat::ReadDouble(text.data(), text.data() + text.size(), r.value, format);
    r.ec = result.Ec;
    r.used = result.Ptr - text.data();
    return r;
}

// A failed assertion in here returns from this helper only: the remaining formats of that text are
// skipped, but the caller goes on to its next text.
void ExpectSameRead(const std::string& text) {
    SCOPED_TRACE("\"" + text + "\"");
    // The formats disagree on exponents, so each text is read in all three: for "1e-5" fixed stops
    // after the 1, general reads the whole, and scientific rejects a text such as "0.1" that has
    // no exponent.
    constexpr struct {
        std::chars_format native;
        biquad_compat::ReadFormat compat;
    } formats[] = {{std::chars_format::general, biquad_compat::ReadFormat::General},
                   {std::chars_format::fixed, biquad_compat::ReadFormat::Fixed},
                   {std::chars_format::scientific, biquad_compat::ReadFormat::Scientific}};
    for (const auto& format : formats) {
        const Read expected = NativeRead(text, format.native);
        const Read got = CompatRead(text, format.compat);
        ASSERT_EQ(static_cast<int>(got.ec), static_cast<int>(expected.ec));
        ASSERT_EQ(got.used, expected.used);
        // A NaN equals nothing, itself included, so only its kind and sign are compared.
        if (std::isnan(expected.value)) {
            ASSERT_TRUE(std::isnan(got.value));
            ASSERT_EQ(std::signbit(got.value), std::signbit(expected.value));
        } else {
            // Hex texts are exact and keep the sign of zero, which a comparison with == would
            // miss.
            ASSERT_EQ(Native(got.value, std::chars_format::hex, -1),
                      Native(expected.value, std::chars_format::hex, -1));
        }
    }
}

TEST(FloatText, ReadsTextsAsLibstdcxxReadsThem) {
    // Besides malformed texts, which include a leading blank or plus sign, there are pairs around
    // a limit: 2.4703282292062327e-324 and ...328e-324 fall on either side of half the smallest
    // subnormal, and 1.797693134862315807e308 and ...808e308 on either side of the point where
    // rounding overflows. The long runs of zeros cancel against their exponents, giving 1 and 0.1.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1",
                                            "0.1",
                                            ".5",
                                            "5.",
                                            ".",
                                            "-",
                                            "",
                                            "e5",
                                            "1e",
                                            "1e+",
                                            "1e-5",
                                            "1E5",
                                            "1.5e+3x",
                                            "  1",
                                            "+1",
                                            "inf",
                                            "-INF",
                                            "infinity",
                                            "infinit",
                                            "nan",
                                            "-nan",
                                            "NaN(abc_1)",
                                            "nan(",
                                            "nan()",
                                            "1e400",
                                            "1e-400",
                                            "4.9e-324",
                                            "2.4703282292062328e-324",
                                            "2.4703282292062327e-324",
                                            "1.7976931348623158e308",
                                            "1.7976931348623159e308",
                                            "1.797693134862315807e308",
                                            "1.797693134862315808e308",
                                            "0e999999999999",
                                            "000000000000000000000000000000001",
                                            "1" + std::string(900, '0') + "e-900",
                                            "0." + std::string(700, '0') + "1e700",
                                            "9007199254740993",
                                            "9007199254740993.0000000000000001",
                                            "1844674407370955161618446744073709551616"};
    for (const std::string& text : texts) ExpectSameRead(text);

    // A midpoint between two subnormals has some 750 digits; a nonzero digit far beyond the 800
    // digits kept still decides that the text lies above it.
    for (const std::uint64_t odd : {std::uint64_t{5}, std::uint64_t{7}, std::uint64_t{1} << 53 | 1}) {
        // Doubles this small are multiples of 2^-1074, so an odd multiple of 2^-1075 is a
        // midpoint. 5 stands for 2.5 steps and as a tie goes to the even 2; 7 stands for 3.5 and
        // goes to 4. With a nonzero tail 5 must go up to 3 instead.
        const biquad_compat::Decimal midpoint = biquad_compat::ExactDecimal(biquad_compat::BigNat(odd), -1075);
        for (const char* tail : {"", "1", "0001"}) {
            const std::string digits = midpoint.Digits + std::string(100, '0') + tail;
            // The exponent drops by the number of digits appended, 104 for the tail "0001", so
            // that the leading digits keep their value.
            ExpectSameRead(digits + "e" +
                           std::to_string(midpoint.Exponent - 100 - static_cast<int>(std::strlen(tail))));
        }
    }

    std::mt19937_64 random(7);
    for (const double value : Doubles()) {
        if (std::isnan(value) || std::isinf(value)) continue;
        ExpectSameRead(NativePlain(value));
        // 26 significant digits, more than a 64-bit integer can hold.
        ExpectSameRead(Native(value, std::chars_format::scientific, 25));
        // The midpoint above the value, exactly, and a hair on either side of it.
        const double next = std::nextafter(value, HUGE_VAL);
        // The largest double has no finite neighbour above, so the rest of the loop is skipped for
        // it.
        if (std::isinf(next)) continue;
        const biquad_compat::DoubleParts parts = biquad_compat::PartsOf(std::fabs(value));
        // With the magnitude as m steps, the point half a step further out is 2m + 1 half steps.
        // For a negative value the next double up is nearer zero, hence 2m - 1; the -1 becomes
        // unsigned and wraps to a subtraction, which needs m to be at least 1, as it is for a
        // nonzero value.
        const biquad_compat::Decimal midpoint = biquad_compat::ExactDecimal(
            biquad_compat::BigNat(parts.Mantissa * 2 + (value < 0 ? -1 : 1)), parts.Exponent - 1);
        const std::string mid = (value < 0 ? "-" : "") + midpoint.Digits + "e" + std::to_string(midpoint.Exponent);
        ExpectSameRead(mid);
        // One more digit and an exponent lower by one: 125e-3 would become 1251e-4, slightly
        // larger in magnitude.
        ExpectSameRead((value < 0 ? "-" : "") + midpoint.Digits + "1e" + std::to_string(midpoint.Exponent - 1));
        std::string below = midpoint.Digits;
        // Lowering the last digit and appending 9999 lands just under the midpoint: 125e-3 would
        // become 1249999e-7. The last digit must not be 0, since the character before '0' is no
        // digit.
        below.back() = static_cast<char>(below.back() - 1);
        ExpectSameRead((value < 0 ? "-" : "") + below + "9999e" + std::to_string(midpoint.Exponent - 4));
        // The 19-digit texts the designer converts its numbers through.
        const std::uint64_t digits = 1000000000000000000u + random() % 9000000000000000000u;
        ExpectSameRead(std::to_string(digits) + "e" + std::to_string(static_cast<int>(random() % 700) - 360));
    }
}

}  // namespace
