// The digits of the six-decimal texts. See DecimalFormat.h for the shape of the two paths.
#include "filter/DecimalFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "filter/ExactNatural.h"
#include "filter/WideMultiply.h"

namespace filter::conversion {

namespace {

constexpr auto PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// "00", "01", ... "99", so digits are written two at a time.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

void WritePair(char* out, std::uint64_t pair) { std::memcpy(out, &DigitPairs[2 * pair], 2); }

// The number of digits, 1 for zero.
int DigitCount(std::uint64_t value) {
    // floor(log10 2^bits) by 1233 / 4096 is one below the count or the count itself. Setting the
    // lowest bit counts zero as one and changes no comparison with an even power of ten.
    const std::uint64_t odd = value | 1;
    const int guess = (std::bit_width(odd) * 1233) >> 12;
    return guess + (odd >= PowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

struct DoubleParts {
    std::uint64_t significand;  // below 2^53
    int exponent;               // magnitude = significand × 2^exponent
};

DoubleParts Decompose(double magnitude) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude) & ~(std::uint64_t{1} << 63);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

constexpr std::uint32_t Million = 1'000'000;

// Below 2^53 × 2^-74 (about 4.8e-7) every magnitude rounds to 0.000000.
constexpr int ZeroFromFractionBits = 74;

// The pieces of a text, compiled into WriteSixDecimalText whatever the compiler's own judgement:
// a text is a handful of instructions in each, and a batch makes eleven texts a design.
#if defined(__GNUC__)
#define BIQUAD_PIECE [[gnu::always_inline]] inline
#else
#define BIQUAD_PIECE inline
#endif

BIQUAD_PIECE char* DigitsOf(char* out, std::uint64_t value) {
    char* const end = out + DigitCount(value);
    char* at = end;
    while (value >= 100) {
        at -= 2;
        WritePair(at, value % 100);
        value /= 100;
    }
    if (value >= 10)
        WritePair(at - 2, value);
    else
        at[-1] = static_cast<char>('0' + value);
    return end;
}

BIQUAD_PIECE char* SixDigitsOf(char* out, std::uint32_t value) {
    const std::uint32_t high = value / 10000, low = value % 10000;
    WritePair(out, high);
    WritePair(out + 2, low / 100);
    WritePair(out + 4, low % 100);
    return out + 6;
}

BIQUAD_PIECE SixDecimals RoundedToSixDecimals(double magnitude) {
    const auto [significand, exponent] = Decompose(magnitude);
    if (exponent >= 0) return {significand << exponent, 0};  // an integer below 2^64

    const int fractionBits = -exponent;
    if (fractionBits >= ZeroFromFractionBits) return {0, 0};
    if (fractionBits <= 64) {
        // The fraction bits moved to the top of a word: fraction × 2^64. Times 10^6, the high word
        // is the six decimals truncated and the low word the exact rest, in units of 2^-64.
        const std::uint64_t integer = fractionBits < 64 ? significand >> fractionBits : 0;
        const std::uint64_t fraction = significand << (64 - fractionBits);
        const WideProduct scaled = MultiplyWide(fraction, Million);
        auto millionths = static_cast<std::uint32_t>(scaled.high);
        // Up when the rest is above one half, or is one half and the last decimal odd: exactly when
        // rest + (half - 1) + odd carries out of the word. Computed without a branch, since the rest
        // of a design's value is above or below the half at random, which no predictor can follow.
        constexpr std::uint64_t Half = std::uint64_t{1} << 63;
        const std::uint64_t sum = scaled.low + (Half - 1 + (millionths & 1));
        millionths += static_cast<std::uint32_t>(sum < scaled.low);
        if (millionths == Million) return {integer + 1, 0};
        return {integer, millionths};
    }
    // 64 < fraction bits < 74: below 2^-11, no integer part. significand × 10^6 has at most 73
    // bits; the six decimals are its bits from fractionBits up, and the rest decides the rounding.
    const WideProduct scaled = MultiplyWide(significand, Million);
    const int highBits = fractionBits - 64;  // 1 to 9
    auto millionths = static_cast<std::uint32_t>(scaled.high >> highBits);
    // No tie is possible here: a six-decimal midpoint is an odd multiple of 2^-7.
    const std::uint64_t restHigh = scaled.high & ((std::uint64_t{1} << highBits) - 1);
    const std::uint64_t halfHigh = std::uint64_t{1} << (highBits - 1);
    if (restHigh > halfHigh || (restHigh == halfHigh && scaled.low != 0)) ++millionths;
    return {0, millionths};  // below 2^-11, so no carry reaches the integer part
}

}  // namespace

char* WriteDigits(char* out, std::uint64_t value) { return DigitsOf(out, value); }

char* WriteSixDigits(char* out, std::uint32_t value) { return SixDigitsOf(out, value); }

SixDecimals RoundToSixDecimals(double magnitude) { return RoundedToSixDecimals(magnitude); }

char* WriteSixDecimalText(char* out, double value) {
    const double magnitude = std::fabs(value);
    char* at = out;
    if (magnitude < SixDecimalsLimit) {
        const auto [integer, millionths] = RoundedToSixDecimals(magnitude);
        // A value that rounds to zero shows no sign. The sign is stored either way and kept or not,
        // without a branch: a design's values are negative as often as not.
        const auto negative = static_cast<std::size_t>(std::signbit(value));
        const auto nonzero = static_cast<std::size_t>((integer | millionths) != 0);
        *at = '-';
        at += negative & nonzero;
        // Most texts of a design have one integer digit: coefficients, gains and heights near 1.
        if (integer < 10)
            *at++ = static_cast<char>('0' + integer);
        else
            at = DigitsOf(at, integer);
        *at++ = '.';
        return SixDigitsOf(at, millionths);
    }
    if (std::signbit(value)) *at++ = '-';
    return WriteLargeMagnitude(at, magnitude);
}

char* WriteLargeMagnitude(char* out, double magnitude) {
    const auto [significand, exponent] = Decompose(magnitude);
    ExactNatural value(significand);
    value.ShiftLeft(static_cast<unsigned>(exponent));

    // All digits, nine at a time from the least significant end. 2^1024 has 309 digits.
    std::array<char, 315> digits;
    char* const digitsEnd = digits.data() + digits.size();
    char* first = digitsEnd;
    while (!value.IsZero()) {
        std::uint32_t chunk = value.DivideSmall(1'000'000'000u);
        for (int i = 0; i < 9; ++i) {
            *--first = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    while (*first == '0') ++first;
    const auto count = static_cast<std::size_t>(digitsEnd - first);

    constexpr std::size_t MostDigits = 40;
    if (count <= MostDigits) {
        std::memcpy(out, first, count);
        char* at = out + count;
        const std::size_t decimals = count <= 34 ? 6 : MostDigits - count;
        if (decimals > 0) {
            *at++ = '.';
            std::memset(at, '0', decimals);
            at += decimals;
        }
        return at;
    }

    // The exponent form: 40 significant digits, rounded to nearest with ties to even.
    std::array<char, MostDigits> kept;
    std::memcpy(kept.data(), first, MostDigits);
    const char next = first[MostDigits];
    const bool restNonzero = std::any_of(first + MostDigits + 1, digitsEnd, [](char c) { return c != '0'; });
    const bool lastOdd = ((kept[MostDigits - 1] - '0') & 1) != 0;
    std::size_t decimalExponent = count - 1;
    if (next > '5' || (next == '5' && (restNonzero || lastOdd))) {
        std::size_t i = MostDigits;
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i > 0) {
            ++kept[i - 1];
        } else {  // 99…9 became 100…0: one more integer digit
            kept[0] = '1';
            ++decimalExponent;
        }
    }
    char* at = out;
    *at++ = kept[0];
    *at++ = '.';
    std::memcpy(at, kept.data() + 1, MostDigits - 1);
    at += MostDigits - 1;
    *at++ = 'e';
    *at++ = '+';
    return WriteDigits(at, decimalExponent);
}

}  // namespace filter::conversion
