// The integer conversions of the value texts held bit for bit to two references: the former
// implementation on the standard library's std::to_chars and std::from_chars (ReferenceValueText.h),
// and the exact big-integer oracles of fuzz/ExactNumber.h, which owe nothing to either.
//
// Split by theme: every class of double; exhaustive runs over small domains (dyadic fractions, the
// six-decimal midpoints); hand-picked hard cases within 2^-60 of a midpoint; seeded random runs;
// for reading, halfway cases, the ends of the range and the 19-digit rule. The sanitized build runs
// a tenth of each random and exhaustive run, which covers the same paths.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "filter/DecimalFormat.h"
#include "filter/DecimalToBinary.h"
#include "filter/PowersOfFive.h"
#include "filter/ValueText.h"
#include "filter/WideMultiply.h"
#include "fuzz/ExactNumber.h"
#include "tests/filter/ReferenceValueText.h"

namespace filter {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t RunScale = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::uint64_t RunScale = 10;
#else
constexpr std::uint64_t RunScale = 1;
#endif
#else
constexpr std::uint64_t RunScale = 1;
#endif

constexpr std::uint64_t Runs(std::uint64_t count) { return count / RunScale; }

constexpr double Inf = std::numeric_limits<double>::infinity();

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// splitmix64: a fixed sequence from a fixed seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
    std::int64_t Between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low + 1)));
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

private:
    std::uint64_t state_;
};

// Reports the first few disagreements of a long run, and how many there were.
class Disagreements {
public:
    explicit Disagreements(std::string what) : what_(std::move(what)) {}
    ~Disagreements() { EXPECT_EQ(count_, 0u) << what_ << ": disagreements in all"; }
    void Add(const std::string& description) {
        if (++count_ <= 10) ADD_FAILURE() << what_ << ": " << description;
    }

private:
    std::string what_;
    std::uint64_t count_ = 0;
};

void MultiplyByPowerOfFive(fuzzcheck::Natural& n, int exponent) {
    for (; exponent >= 13; exponent -= 13) n.MultiplySmall(1220703125u);  // 5^13
    for (; exponent > 0; --exponent) n.MultiplySmall(5);
}

std::string Describe(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", x);
    return buffer;
}

// ---- DecimalText -----------------------------------------------------------------------------

// Against the former implementation, and the buffer form against the string form.
void CompareText(double x, Disagreements& out) {
    const std::string text = DecimalText(x);
    const std::string expected = reference::DecimalText(x);
    if (text != expected) out.Add(Describe(x) + " gives " + text + ", expected " + expected);
}

// Against the exact oracle as well: slow, for the short runs.
void CompareTextExactly(double x, Disagreements& out) {
    CompareText(x, out);
    const std::string text = DecimalText(x);
    const std::string exact = fuzzcheck::ExactDecimalText(x);
    if (text != exact) out.Add(Describe(x) + " gives " + text + ", exactly " + exact);
}

std::vector<double> EveryClassOfDouble() {
    std::vector<double> values = {0.0,
                                  0x1p-1074,
                                  0x0.fffffffffffffp-1022,  // the largest denormal
                                  DBL_MIN,
                                  DBL_MAX,
                                  Inf,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  FromBits(0x7FF0000000000001u),  // signalling NaN
                                  FromBits(0x7FF8000000000001u),  // a NaN with a payload
                                  FromBits(0x7FFFFFFFFFFFFFFFu)};
    for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
    // The doubles nearest the powers of ten, read by the former implementation, and their neighbours.
    for (int e = -324; e <= 308; ++e) {
        const double power = reference::ParseNumber("1e" + std::to_string(e));
        values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, Inf)});
    }
    const std::size_t positive = values.size();
    for (std::size_t i = 0; i < positive; ++i) values.push_back(-values[i]);
    return values;
}

TEST(ValueTextDecimalAgreement, EveryClassOfDouble) {
    Disagreements out("class of double");
    for (const double x : EveryClassOfDouble()) CompareTextExactly(x, out);
}

TEST(ValueTextDecimalAgreement, BufferFormWritesTheSameTextAndNoMore) {
    Random random(11);
    std::vector<double> values = EveryClassOfDouble();
    for (int i = 0; i < 10000; ++i) values.push_back(FromBits(random.Next()));
    for (const double x : values) {
        char buffer[DecimalTextMaxLength + 8];
        std::memset(buffer, '#', sizeof buffer);
        const std::size_t length = DecimalTextTo(buffer, x);
        ASSERT_LE(length, DecimalTextMaxLength) << Describe(x);
        EXPECT_EQ(std::string(buffer, length), DecimalText(x)) << Describe(x);
        for (std::size_t i = length; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << Describe(x);
    }
}

// Every value with at most 16 significant bits from 1 down to 2^-20, and all integers below 2^16
// times powers of two up to 2^40: all their fractions are exact in binary and many are ties.
TEST(ValueTextDecimalAgreement, AllShortDyadicNumbers) {
    Disagreements out("dyadic numbers");
    for (int n = -40; n <= 20; ++n) {
        for (std::uint64_t k = 0; k < Runs(1u << 16); ++k) {
            const double x = std::ldexp(static_cast<double>(k), -n);
            CompareText(x, out);
            CompareText(-x, out);
        }
    }
}

// A magnitude is a six-decimal midpoint exactly when it is an odd multiple of 2^-7: x × 10^6 =
// N + 1/2 needs x = (2N + 1) / (2^7 × 5^6), a double only when 5^6 divides 2N + 1. All of them
// up to 2^17, with their neighbours on both sides, and a random spread up to 2^46.
TEST(ValueTextDecimalAgreement, EverySixDecimalMidpoint) {
    Disagreements out("midpoints");
    for (std::uint64_t j = 1; j < Runs(std::uint64_t{1} << 24); j += 2) {
        const double x = static_cast<double>(j) * 0x1p-7;
        CompareText(x, out);
        if (j < (std::uint64_t{1} << 20)) {
            CompareText(std::nextafter(x, 0.0), out);
            CompareText(std::nextafter(x, Inf), out);
            CompareText(-x, out);
        }
    }
    Random random(7);
    for (std::uint64_t i = 0; i < Runs(1'000'000); ++i) {
        const double x = static_cast<double>(random.Below(std::uint64_t{1} << 53) | 1) * 0x1p-7;
        CompareText(x, out);
    }
    for (std::uint64_t j = 1; j < 4096; j += 2) CompareTextExactly(static_cast<double>(j) * 0x1p-7, out);
}

// Magnitudes whose scaled fraction x × 10^6 - floor(x × 10^6) is 1/2 + d / 2^s for a small d: with
// x = M × 2^-(s + 6), the fraction is (15625 M mod 2^s) / 2^s, so M = (2^(s-1) + d) / 15625 mod 2^s.
// For s >= 60 and small d these lie within 2^-60 of the midpoint.
TEST(ValueTextDecimalAgreement, HardCasesNearMidpoints) {
    // 15625^-1 mod 2^64 by Newton's iteration; its low s bits are the inverse mod 2^s.
    std::uint64_t inverse = 1;
    for (int i = 0; i < 6; ++i) inverse *= 2 - 15625 * inverse;
    ASSERT_EQ(15625 * inverse, 1u);

    Disagreements out("near midpoints");
    Random random(3);
    int found = 0;
    for (int s = 8; s <= 63; ++s) {
        const std::uint64_t modulus = std::uint64_t{1} << s;
        for (std::int64_t d = -3000; d <= 3000; ++d) {
            const std::uint64_t target = (std::uint64_t{1} << (s - 1)) + static_cast<std::uint64_t>(d);
            std::uint64_t m = (target * inverse) & (modulus - 1);
            if (s < 53) m += (random.Below(std::uint64_t{1} << (53 - s))) << s;
            if (m == 0 || m >= (std::uint64_t{1} << 53)) continue;
            const double x = std::ldexp(static_cast<double>(m), -(s + 6));
            ++found;
            if (s >= 56 || (d >= -3 && d <= 3))
                CompareTextExactly(x, out);
            else
                CompareText(x, out);
            CompareText(-x, out);
        }
    }
    EXPECT_GT(found, 100000);
}

TEST(ValueTextDecimalAgreement, RandomBitPatterns) {
    Disagreements out("random doubles");
    Random random(1);
    for (std::uint64_t i = 0; i < Runs(1'000'000); ++i) CompareText(FromBits(random.Next()), out);
    for (std::uint64_t i = 0; i < Runs(3000); ++i) CompareTextExactly(FromBits(random.Next()), out);
}

// Magnitudes a design shows, from 10^-8 to 10^7, evenly on a logarithmic scale, both signs.
TEST(ValueTextDecimalAgreement, RandomDesignMagnitudes) {
    Disagreements out("design magnitudes");
    Random random(2);
    for (std::uint64_t i = 0; i < Runs(2'000'000); ++i) {
        const double x = std::pow(10.0, -8 + 15 * random.Unit());
        CompareText((random.Next() & 1) != 0 ? -x : x, out);
    }
    for (std::uint64_t i = 0; i < Runs(20000); ++i) CompareTextExactly(std::pow(10.0, -8 + 15 * random.Unit()), out);
}

// Around 2^64, where the six-decimal rounding gives way to the exact big-integer digits, and around
// every count of integer digits from 13 to 41.
TEST(ValueTextDecimalAgreement, WhereThePathsMeet) {
    Disagreements out("path boundaries");
    std::vector<double> edges = {conversion::SixDecimalsLimit, 0x1p53, 0x1p-11, 0x1p-21, 0x1p-20};
    for (int e = 12; e <= 41; ++e) edges.push_back(reference::ParseNumber("1e" + std::to_string(e)));
    for (const double edge : edges) {
        double up = edge, down = edge;
        for (int i = 0; i < 200; ++i) {
            CompareTextExactly(up, out);
            CompareTextExactly(down, out);
            up = std::nextafter(up, Inf);
            down = std::nextafter(down, 0.0);
        }
    }
}

TEST(ValueTextDecimalAgreement, WritesEveryDigitCount) {
    std::vector<std::uint64_t> values = {0, std::numeric_limits<std::uint64_t>::max()};
    for (std::uint64_t p = 1; p <= 1'000'000'000'000'000'000u; p *= 10) values.insert(values.end(), {p - 1, p, p + 1});
    for (const std::uint64_t v : values) {
        char buffer[24];
        char* const end = conversion::WriteDigits(buffer, v);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(end - buffer)), std::to_string(v));
    }
}

// ---- ParseNumber -----------------------------------------------------------------------------

void CompareReading(const std::string& text, Disagreements& out) {
    const double value = ParseNumber(text);
    const double expected = reference::ParseNumber(text);
    if (Bits(value) != Bits(expected) && !(std::isnan(value) && std::isnan(expected)))
        out.Add("\"" + text.substr(0, 60) + "\" gives " + Describe(value) + ", expected " + Describe(expected));
}

std::string RandomDigits(Random& random, std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + random.Below(10)));
    return digits;
}

// 19 significant digits and every exponent of the conversion's range, and a little beyond.
TEST(ValueTextParseAgreement, RandomNineteenDigitsAndExponents) {
    Disagreements out("19 digits");
    Random random(5);
    for (std::uint64_t i = 0; i < Runs(1'000'000); ++i) {
        const std::uint64_t digits = 1'000'000'000'000'000'000u + random.Below(9'000'000'000'000'000'000u);
        const std::int64_t exponent = random.Between(-345, 293);
        CompareReading(std::to_string(digits) + "e" + std::to_string(exponent), out);
    }
}

// Texts as they are typed: 1 to 19 digits, a point anywhere or none, a sign, an exponent or none.
TEST(ValueTextParseAgreement, RandomShortNumbers) {
    Disagreements out("short numbers");
    Random random(6);
    for (std::uint64_t i = 0; i < Runs(1'000'000); ++i) {
        std::string text = RandomDigits(random, 1 + random.Below(19));
        const std::size_t point = random.Below(text.size() + 2);
        if (point <= text.size()) text.insert(point, ".");
        if (random.Below(3) == 0) text += (random.Below(2) == 0 ? "e" : "E") + std::to_string(random.Between(-30, 30));
        if (random.Below(4) == 0) text.insert(0, random.Below(2) == 0 ? "-" : "+");
        CompareReading(text, out);
    }
}

// More than 19 significant digits: the rest count as zeros and only shift the point.
TEST(ValueTextParseAgreement, RandomLongNumbers) {
    Disagreements out("long numbers");
    Random random(8);
    for (std::uint64_t i = 0; i < Runs(200'000); ++i) {
        std::string text = std::string(random.Below(4), '0') + RandomDigits(random, 20 + random.Below(30));
        text.insert(random.Below(text.size() + 1), ".");
        text += "e" + std::to_string(random.Between(-360, 330));
        CompareReading(text, out);
    }
}

// Exact midpoints between neighbouring doubles that 19 digits can write: the integers between the
// doubles from 2^53 to 2^64, and (2M + 1) / 2^j for j = 1 to 3 (their digits end in 5, so the
// table's power of five is inexact there and the exact comparison decides). Ties go to even.
TEST(ValueTextParseAgreement, HalfwayCases) {
    Disagreements out("halfway");
    Random random(9);
    for (std::uint64_t i = 0; i < Runs(200'000); ++i) {
        const std::uint64_t m = (std::uint64_t{1} << 52) | random.Below(std::uint64_t{1} << 52);
        const int shift = static_cast<int>(random.Below(11));  // midpoint (2m + 1) × 2^shift < 2^64
        const std::uint64_t midpoint = (2 * m + 1) << shift;
        CompareReading(std::to_string(midpoint), out);
        CompareReading(std::to_string(midpoint - 1), out);
        CompareReading(std::to_string(midpoint + 1), out);

        const int j = 1 + static_cast<int>(random.Below(3));
        std::uint64_t digits = 2 * m + 1;
        for (int k = 0; k < j; ++k) digits *= 5;  // (2m + 1) / 2^j = (2m + 1) × 5^j / 10^j
        for (const std::uint64_t d : {digits, digits - 1, digits + 1}) {
            std::string text = std::to_string(d);
            text.insert(text.size() - static_cast<std::size_t>(j), ".");
            CompareReading(text, out);
        }
    }
    // And each of them checked exactly for a few: the tie goes to the even neighbour.
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t m = (std::uint64_t{1} << 52) | random.Below(std::uint64_t{1} << 52);
        const double low = std::ldexp(static_cast<double>(m), -2);
        const double high = std::nextafter(low, Inf);
        std::string text = std::to_string((2 * m + 1) * 125);  // (2m + 1) / 8 = low + 1/8
        text.insert(text.size() - 3, ".");
        const double even = (Bits(low) & 1) == 0 ? low : high;
        EXPECT_EQ(Bits(ParseNumber(text)), Bits(even)) << text;
    }
}

// The 19-digit truncations of midpoints all over the range, and one unit above them in the 19th
// digit: the first reads as the double below the midpoint, the second as the one above.
TEST(ValueTextParseAgreement, TruncatedMidpoints) {
    Disagreements out("truncated midpoints");
    Random random(10);
    for (int i = 0; i < static_cast<int>(Runs(3000)); ++i) {
        // Any positive double below the top binade, and the next one up.
        const double low = FromBits(1 + random.Below(0x7FDFFFFFFFFFFFFFu));
        const double high = std::nextafter(low, Inf);
        // The midpoint exactly: (units(low) + units(high)) × 2^-1075 = that × 5^1075 × 10^-1075.
        fuzzcheck::Natural units = fuzzcheck::UnitsOfSmallestDenormal(low) + fuzzcheck::UnitsOfSmallestDenormal(high);
        MultiplyByPowerOfFive(units, 1075);
        const std::string all = units.DecimalDigits();
        const auto exponent = static_cast<std::int64_t>(all.size()) - 19 - 1075;
        const std::uint64_t truncated = std::stoull(all.substr(0, 19));
        const bool exactIn19Digits = all.find_first_not_of('0', 19) == std::string::npos;
        for (const std::uint64_t d : {truncated, truncated + 1}) {
            const std::string text = std::to_string(d) + "e" + std::to_string(exponent);
            CompareReading(text, out);
            if (exactIn19Digits && d == truncated) continue;  // a tie, which the halfway cases test
            const double expected = d == truncated ? low : high;
            if (ParseNumber(text) != expected) out.Add("\"" + text + "\" not " + Describe(expected));
        }
    }
}

// The ends of the range: the 19-digit values next to 2^1024 and 2^-1074, the top binade where
// reading rounds toward zero, 2^1023 where that starts, and the denormals.
TEST(ValueTextParseAgreement, RangeEnds) {
    Disagreements out("range ends");
    constexpr std::uint64_t OverflowDigits = 1797693134862315908u;
    constexpr std::uint64_t UnderflowDigits = 4940656458412465441u;
    constexpr std::uint64_t TwoTo1023Digits = 8988465674311579538u;  // × 10^289
    for (std::uint64_t d = 0; d < 2000; ++d) {
        CompareReading(std::to_string(OverflowDigits - 1000 + d) + "e290", out);
        CompareReading(std::to_string(UnderflowDigits - 1000 + d) + "e-342", out);
        CompareReading(std::to_string(TwoTo1023Digits - 1000 + d) + "e289", out);
    }
    Random random(12);
    for (std::uint64_t i = 0; i < Runs(300'000); ++i) {
        // From 8.98e307 (2^1023) to 1.8e308 (2^1024), and the denormals and lowest normals.
        const std::uint64_t top = 8'988'465'674'311'579'538u + random.Below(9'000'000'000'000'000'000u);
        CompareReading(
            top < 10'000'000'000'000'000'000u ? std::to_string(top) + "e289" : std::to_string(top / 10) + "e290", out);
        const std::uint64_t low = 1'000'000'000'000'000'000u + random.Below(9'000'000'000'000'000'000u);
        CompareReading(std::to_string(low) + "e" + std::to_string(random.Between(-342, -320)), out);
    }
}

// The conversion itself against the exact comparisons of fuzz/ExactNumber.h: nearest with ties to
// even below 2^1023, toward zero from there.
TEST(ValueTextParseAgreement, ConversionIsExact) {
    Random random(13);
    for (int i = 0; i < static_cast<int>(Runs(20000)); ++i) {
        const std::uint64_t digits = 1'000'000'000'000'000'000u + random.Below(9'000'000'000'000'000'000u);
        const int exponent = static_cast<int>(random.Between(-341, 289));
        const double x = conversion::DecimalToDouble(digits, exponent);
        SCOPED_TRACE(std::to_string(digits) + "e" + std::to_string(exponent));
        ASSERT_TRUE(std::isfinite(x) && x > 0);
        const fuzzcheck::Decimal value{fuzzcheck::Natural(digits), exponent};
        const double down = std::nextafter(x, 0.0), up = std::nextafter(x, Inf);
        if (x >= 0x1p1023) {
            EXPECT_TRUE(fuzzcheck::CompareWithDouble(value, x) >= 0);
            if (std::isfinite(up)) {
                EXPECT_TRUE(fuzzcheck::CompareWithDouble(value, up) < 0);
            }
        } else {
            const auto lower = fuzzcheck::CompareWithMidpoint(value, down, x);
            const auto upper = fuzzcheck::CompareWithMidpoint(value, x, up);
            EXPECT_TRUE(lower > 0 || (lower == 0 && (Bits(x) & 1) == 0));
            EXPECT_TRUE(upper < 0 || (upper == 0 && (Bits(x) & 1) == 0));
        }
    }
}

// ---- The 128-bit product ---------------------------------------------------------------------

// The four 32-bit products that builds without a 128-bit type use, against that type here.
TEST(ValueTextWideMultiply, PiecesGiveTheFullProduct) {
    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {
        {0, 0}, {Max, Max}, {Max, 1}, {Max, 2}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0x100000000u, 0xFFFFFFFFu}};
    Random random(14);
    for (int i = 0; i < 100000; ++i) cases.emplace_back(random.Next(), random.Next() >> random.Below(64));
    for (const auto& [a, b] : cases) {
        const conversion::WideProduct wide = conversion::MultiplyWide(a, b);
        const conversion::WideProduct pieces = conversion::MultiplyInPieces(a, b);
        ASSERT_EQ(pieces.high, wide.high) << a << " * " << b;
        ASSERT_EQ(pieces.low, wide.low) << a << " * " << b;
    }
}

// ---- The power-of-five table -------------------------------------------------------------------

// Each entry against its definition in big-integer arithmetic, with the exponent the conversion
// computes for it: T × 2^(e - 127) <= 5^q < (T + 1) × 2^(e - 127), equality exactly for 0 <= q <= 55.
TEST(ValueTextPowersOfFive, MatchTheirDefinition) {
    using conversion::PowersOfFive;
    for (int q = conversion::PowersOfFiveSmallest; q <= conversion::PowersOfFiveLargest; ++q) {
        SCOPED_TRACE(q);
        const conversion::PowerOfFive entry = PowersOfFive[q - conversion::PowersOfFiveSmallest];
        ASSERT_NE(entry.high >> 63, 0u);
        const int e = conversion::BinaryExponentOfPowerOfFive(q);

        fuzzcheck::Natural t(entry.high);
        t.ShiftLeft(64);
        t = t + fuzzcheck::Natural(entry.low);
        fuzzcheck::Natural next = t;
        next.AddSmall(1);
        fuzzcheck::Natural power(1);
        MultiplyByPowerOfFive(power, std::abs(q));

        // q >= 0: T × 2^e against 5^q × 2^127;  q < 0: T × 5^-q against 2^(127 - e).
        fuzzcheck::Natural left = t, leftNext = next, right;
        if (q >= 0) {
            right = power;
            right.ShiftLeft(127);
            left.ShiftLeft(static_cast<unsigned>(e));
            leftNext.ShiftLeft(static_cast<unsigned>(e));
        } else {
            right = fuzzcheck::Natural(1);
            right.ShiftLeft(static_cast<unsigned>(127 - e));
            MultiplyByPowerOfFive(left, -q);
            MultiplyByPowerOfFive(leftNext, -q);
        }
        if (q >= 0 && q <= 55) {
            EXPECT_TRUE(left == right);
        } else {
            EXPECT_TRUE(left < right);
        }
        EXPECT_TRUE(right < leftNext);
    }
}

}  // namespace
}  // namespace filter
