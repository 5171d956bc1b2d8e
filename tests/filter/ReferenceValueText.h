// The value texts as they were built on the standard library's floating-point std::to_chars and
// std::from_chars: ParseNumber and DecimalText, kept unchanged as the reference the tests hold
// today's integer conversions to, bit for bit. Only the tests compile it.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace reference {

namespace detail {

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

constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(std::string_view text, std::size_t at, std::string_view word) {
    return text.substr(at, word.size()) == word;
}

double WithSign(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }

// True when the double r (an integer, as every double of the top binade is) exceeds the value v.
inline bool ExceedsExactly(double r, DecimalValue v) {
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), r, std::chars_format::fixed, 0);
    const std::string_view exact(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    std::array<char, SignificantDigits> digits;
    std::to_chars(digits.data(), digits.data() + digits.size(), v.Digits);
    const std::string_view leading(digits.data(), digits.size());

    const std::size_t valueLength = leading.size() + static_cast<std::size_t>(v.Exponent);
    if (exact.size() != valueLength) return exact.size() > valueLength;
    const int order = exact.substr(0, leading.size()).compare(leading);
    if (order != 0) return order > 0;
    return exact.substr(leading.size()).find_first_not_of('0') != std::string_view::npos;
}

// The magnitude of a nonzero value under the range rules.
inline double ConvertMagnitude(DecimalValue v) {
    if (v.Exponent > OverflowExponent || (v.Exponent == OverflowExponent && v.Digits >= OverflowDigits))
        return std::numeric_limits<double>::infinity();
    if (v.Exponent < UnderflowExponent || (v.Exponent == UnderflowExponent && v.Digits <= UnderflowDigits)) return 0.0;

    // 19 digits, "e", a sign and at most three exponent digits.
    std::array<char, 32> buffer;
    std::to_chars(buffer.data(), buffer.data() + SignificantDigits, v.Digits);
    buffer[SignificantDigits] = 'e';
    char* const exponent = buffer.data() + SignificantDigits + 1;
    const char* const end = std::to_chars(exponent, buffer.data() + buffer.size(), v.Exponent).ptr;

    double r = 0.0;
    const auto result = std::from_chars(buffer.data(), end, r);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow was ruled out above, so this is a value rounded up to infinity; it is below
        // 2^1024 and rounds toward zero.
        return std::numeric_limits<double>::max();
    }
    // In the top binade the conversion must round toward zero, not to nearest. A result of exactly
    // 2^1023 is right either way: rounded to nearest from below it, truncated from above it.
    if (r > 0x1p1023 && ExceedsExactly(r, v)) r = std::nextafter(r, 0.0);
    return r;
}

}  // namespace detail

using namespace detail;

inline double ParseNumber(std::string_view text) {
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
    // A short number: up to 2^53 and 10^22 both the digits and the power of ten are exact doubles,
    // so one multiplication or division rounds the value correctly, as the conversion below does.
    if (digits <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        const double exact = static_cast<double>(digits);
        const double power = ExactPowersOfTen[scale < 0 ? -scale : scale];
        return WithSign(scale < 0 ? exact / power : exact * power, negative);
    }
    for (; kept < SignificantDigits; ++kept) {
        digits *= 10;
        --scale;
    }
    return WithSign(ConvertMagnitude({digits, scale}), negative);
}

inline std::string DecimalText(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "+NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "+INF";

    // Room for a sign and the 309 integer digits of the largest double with six decimals.
    std::array<char, 1 + 309 + 1 + 6> buffer;
    char* const first = buffer.data() + 1;
    char* const last = buffer.data() + buffer.size();
    const double magnitude = std::fabs(value);

    char* end;
    if (magnitude >= 1e40) {
        // Doubles this large are integers and the nearest double to 10^40 lies above it, so this
        // comparison is exact: these are the numbers of more than 40 integer digits.
        end = std::to_chars(first, last, magnitude, std::chars_format::scientific, 39).ptr;
    } else {
        end = std::to_chars(first, last, magnitude, std::chars_format::fixed, 6).ptr;
        // At most 40 digits in all: from 35 integer digits on, the decimals give way. Those
        // numbers are integers, so cutting the text drops only zeros.
        const auto integerDigits = static_cast<int>(std::find(first, end, '.') - first);
        if (integerDigits > 34) end = first + (integerDigits == 40 ? 40 : 41);
    }

    const char* begin = first;
    if (std::signbit(value) && std::string_view(first, static_cast<std::size_t>(end - first)) != "0.000000") {
        buffer[0] = '-';
        begin = buffer.data();
    }
    return std::string(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace reference
