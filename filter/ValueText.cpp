// Conversions between numbers and their texts: the input scanner, the six-decimal output text, the
// 24-bit coefficient code and the integer helpers of the plot.
//
// The scanner keeps at most 19 significant digits as an integer and a decimal exponent. The range
// rules at both ends of the double range differ from plain round-to-nearest: the ends themselves
// are decided here by exact comparisons of the 19 digits before the conversion, and the rounding
// toward zero in the top binade by the conversion (DecimalToBinary.h).
#include "filter/ValueText.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "filter/DecimalFormat.h"
#include "filter/DecimalToBinary.h"

namespace filter {

namespace {

constexpr int SignificantDigits = 19;

// The value of a scanned number: Digits × 10^Exponent, with Digits normalised to exactly 19
// decimal digits (10^18 <= Digits < 10^19) unless it is zero.
struct DecimalValue {
    std::uint64_t Digits = 0;
    std::int64_t Exponent = 0;
};

// 2^1024 = 1797693134862315907.729... × 10^290: every 19-digit value at or above
// 1797693134862315908 × 10^290 reaches it.
constexpr std::uint64_t OverflowDigits = 1797693134862315908u;
constexpr std::int64_t OverflowExponent = 290;

// 2^-1074 = 4940656458412465441.765... × 10^-342: every 19-digit value at or below
// 4940656458412465441 × 10^-342 lies under it.
constexpr std::uint64_t UnderflowDigits = 4940656458412465441u;
constexpr std::int64_t UnderflowExponent = -342;

// Beyond this the written exponent cannot be brought back into range by any text that fits in
// memory, so saturating there changes no result and keeps the sums far from int64 overflow.
constexpr std::int64_t ExponentLimit = 100'000'000'000'000'000;

// Every integer up to 2^53 is a double, and so is every power of ten up to 10^22 (5^22 < 2^53).
constexpr std::uint64_t MostExactInteger = std::uint64_t{1} << 53;
constexpr int LargestExactPowerOfTen = 22;
constexpr double ExactPowersOfTen[LargestExactPowerOfTen + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(std::string_view text, std::size_t at, std::string_view word) {
    return text.substr(at, word.size()) == word;
}

double WithSign(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }

// The magnitude of a nonzero value under the range rules.
double ConvertMagnitude(DecimalValue v) {
    if (v.Exponent > OverflowExponent || (v.Exponent == OverflowExponent && v.Digits >= OverflowDigits))
        return std::numeric_limits<double>::infinity();
    if (v.Exponent < UnderflowExponent || (v.Exponent == UnderflowExponent && v.Digits <= UnderflowDigits)) return 0.0;
    // Now 2^-1074 < value < 2^1024, and the exponent lies in the conversion's range.
    static_assert(UnderflowExponent == conversion::SmallestDecimalExponent &&
                  OverflowExponent == conversion::LargestDecimalExponent);
    return conversion::DecimalToDouble(v.Digits, static_cast<int>(v.Exponent));
}

}  // namespace

namespace {

// The form nearly every typed number has, read in one pass: the whole text is an optional sign,
// digits and at most one point among them, 1 to 19 digits in all. Returns false for any other
// text, which the full scanner reads.
bool ParsePlainNumber(std::string_view text, double& value) {
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+')) ++at;
    std::uint64_t digits = 0;
    const char* const first = at;
    while (at != end && IsDigit(*at)) digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
    const auto integerDigits = at - first;
    std::ptrdiff_t fractionDigits = 0;
    if (at != end && *at == '.') {
        const char* const fraction = ++at;
        while (at != end && IsDigit(*at)) digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
        fractionDigits = at - fraction;
    }
    const auto count = integerDigits + fractionDigits;
    if (at != end || count == 0 || count > SignificantDigits || digits > MostExactInteger) return false;
    // As in the full scanner's fast path: one correctly rounded division of two exact doubles
    // (fractionDigits <= 19 <= 22).
    const double exact = static_cast<double>(digits);
    value = WithSign(fractionDigits == 0 ? exact : exact / ExactPowersOfTen[fractionDigits], negative);
    return true;
}

// "00", "01", ... "FF": a code's six hexadecimal digits are three pairs.
constexpr auto HexPairs = [] {
    constexpr char HexDigits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (std::size_t i = 0; i < 256; ++i) {
        pairs[2 * i] = HexDigits[i >> 4];
        pairs[2 * i + 1] = HexDigits[i & 0xF];
    }
    return pairs;
}();

}  // namespace

namespace {

// Every other text, by the full scanner: kept out of line, so that the plain numbers do not pay for
// its registers and stack.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
double
ParseAnyNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at])) ++at;

    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
        if (StartsWith(text, at, "INF")) return WithSign(std::numeric_limits<double>::infinity(), negative);
        if (StartsWith(text, at, "NAN"))
            return std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
    }

    // Mantissa: up to 19 significant digits are kept. A dropped digit before the point scales the
    // value by ten; a kept digit or a leading zero after the point divides it by ten.
    std::uint64_t digits = 0;
    int kept = 0;
    std::int64_t scale = 0;
    bool anyDigit = false;
    bool pointSeen = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        if (!IsDigit(c)) break;
        anyDigit = true;
        if (kept < SignificantDigits) {
            if (kept > 0 || c != '0') {
                digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
                ++kept;
            }
            if (pointSeen) --scale;
        } else if (!pointSeen) {
            ++scale;
        }
    }
    if (!anyDigit) return WithSign(0.0, negative);

    // Exponent: a marker without digits is no exponent.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool exponentNegative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            exponentNegative = text[at] == '-';
            ++at;
        }
        std::int64_t exponent = 0;
        for (; at < text.size() && IsDigit(text[at]); ++at) {
            if (exponent < ExponentLimit) exponent = exponent * 10 + (text[at] - '0');
        }
        scale += exponentNegative ? -exponent : exponent;
    }

    if (digits == 0) return WithSign(0.0, negative);
    // Clinger's fast path, which most typed numbers take: digits and 10^|scale| are both exact
    // doubles, so the one multiplication or division rounds the exact value once, to nearest. That
    // holds because doubles are evaluated as doubles (Extended.h refuses any other build).
    if (digits <= MostExactInteger && scale >= -LargestExactPowerOfTen && scale <= LargestExactPowerOfTen) {
        const double exact = static_cast<double>(digits);
        const double power = ExactPowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
        return WithSign(scale < 0 ? exact / power : exact * power, negative);
    }
    // The other numbers take the integer conversion of 19 digits.
    for (; kept < SignificantDigits; ++kept) {
        digits *= 10;
        --scale;
    }
    return WithSign(ConvertMagnitude({digits, scale}), negative);
}

}  // namespace

double ParseNumber(std::string_view text) {
    if (double plain; ParsePlainNumber(text, plain)) return plain;
    return ParseAnyNumber(text);
}

std::size_t DecimalTextTo(char* out, double value) {
    const auto word = [out](const char(&text)[5]) {
        std::memcpy(out, text, 4);
        return std::size_t{4};
    };
    if (!std::isfinite(value)) [[unlikely]] {
        if (std::isnan(value)) return word(std::signbit(value) ? "-NAN" : "+NAN");
        return word(value < 0 ? "-INF" : "+INF");
    }

    return static_cast<std::size_t>(conversion::WriteSixDecimalText(out, value) - out);
}

std::string DecimalText(double value) {
    char buffer[DecimalTextMaxLength];
    return std::string(buffer, DecimalTextTo(buffer, value));
}

std::size_t CoefficientCodeTo(char* out, double value) {
    if (!std::isfinite(value)) RaiseInvalidOp();
    // Scaling by a power of two is exact in double for every finite double whose product stays
    // finite; the rest become infinities, which are out of range anyway. So the truncation is done
    // in double, where it needs no change of the x87 rounding mode: trunc(scaled) lies in
    // [-2^23, 2^23) exactly when scaled lies in (-2^23 - 1, 2^23).
    const double scaled = value * 0x1p20;
    if (!(scaled > -0x1p23 - 1 && scaled < 0x1p23)) {
        std::memcpy(out, "overflow", 8);
        return 8;
    }

    const auto word = static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFFFFFFu;
    for (std::size_t i = 0; i < 3; ++i) std::memcpy(out + 2 * i, &HexPairs[2 * ((word >> (16 - 8 * i)) & 0xFFu)], 2);
    return 6;
}

std::string CoefficientCode(double value) {
    char buffer[CoefficientCodeMaxLength];
    return std::string(buffer, CoefficientCodeTo(buffer, value));
}

std::size_t IntegerTextTo(char* out, std::int32_t value) {
    char* at = out;
    if (value < 0) *at++ = '-';
    const std::int64_t wide = value;
    const auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    return static_cast<std::size_t>(conversion::WriteDigits(at, magnitude) - out);
}

std::string IntegerText(std::int32_t value) {
    char buffer[IntegerTextMaxLength];
    return std::string(buffer, IntegerTextTo(buffer, value));
}

std::int64_t TruncateToInteger(Extended value) {
    const std::optional<std::int64_t> truncated = value.Truncated();
    if (!truncated) RaiseInvalidOp();
    return *truncated;
}

}  // namespace filter
