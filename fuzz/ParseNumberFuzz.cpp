// Fuzz target: ParseNumber on arbitrary bytes.
//
// Beside "never crashes", every result is checked against a second, deliberately plain reading of
// the input grammar written here: it collects the digits as text, keeps the first 19 significant
// ones, and decides the double by exact big-integer comparisons (ExactNumber.h), including the rules
// at both ends of the range: 2^1024 and above is infinity, the top binade rounds toward zero, below
// 2^-1074 is zero, and everything else rounds to nearest with ties to even.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "filter/ValueText.h"
#include "fuzz/ExactNumber.h"

namespace {

using fuzzcheck::Decimal;
using fuzzcheck::Natural;

// What the text says, before any conversion to double.
struct Reading {
    enum class Kind { Zero, Infinity, NaN, Finite } kind = Kind::Zero;
    bool negative = false;
    std::string significant;    // at most 19 digits, no leading zero
    std::int64_t exponent = 0;  // value = significant × 10^exponent
    bool exponentHuge = false;  // the written exponent has more than 15 digits
    bool exponentNegative = false;
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

Reading Read(std::string_view text) {
    Reading r;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13))) ++i;

    bool signWritten = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        signWritten = true;
        r.negative = text[i] == '-';
        ++i;
    }
    if (signWritten && text.substr(i, 3) == "INF") {
        r.kind = Reading::Kind::Infinity;
        return r;
    }
    if (signWritten && text.substr(i, 3) == "NAN") {
        r.kind = Reading::Kind::NaN;
        return r;
    }

    std::string integerPart, fractionPart;
    while (i < text.size() && IsDigit(static_cast<unsigned char>(text[i]))) integerPart += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(static_cast<unsigned char>(text[i]))) fractionPart += text[i++];
    }
    if (integerPart.empty() && fractionPart.empty()) return r;  // no number: zero with the sign

    std::int64_t written = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        std::string digits;
        while (j < text.size() && IsDigit(static_cast<unsigned char>(text[j]))) digits += text[j++];
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        if (digits.size() > 15) {
            r.exponentHuge = true;
            r.exponentNegative = negativeExponent;
        } else if (!digits.empty()) {
            written = std::stoll(digits);
            if (negativeExponent) written = -written;
        }
    }

    const std::string all = integerPart + fractionPart;
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return r;  // all digits zero

    r.kind = Reading::Kind::Finite;
    r.significant = all.substr(first);
    r.exponent = written - static_cast<std::int64_t>(fractionPart.size());
    if (r.significant.size() > 19) {
        r.exponent += static_cast<std::int64_t>(r.significant.size() - 19);
        r.significant.resize(19);
    }
    return r;
}

[[noreturn]] void Fail(std::string_view text, double got, const char* why) {
    std::fprintf(stderr, "ParseNumber(\"%.*s\") = %a: %s\n", static_cast<int>(text.size()), text.data(), got, why);
    std::abort();
}

bool IsEven(double x) { return (std::bit_cast<std::uint64_t>(x) & 1u) == 0; }

// Checks the magnitude of a nonzero finite reading against the range and rounding rules.
void CheckMagnitude(std::string_view text, double got, const Reading& r) {
    const double magnitude = std::fabs(got);
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    const auto expectZero = [&] {
        if (magnitude != 0) Fail(text, got, "expected zero below 2^-1074");
    };
    const auto expectInfinity = [&] {
        if (magnitude != Infinity) Fail(text, got, "expected infinity from 2^1024 on");
    };

    if (r.exponentHuge) return r.exponentNegative ? expectZero() : expectInfinity();
    // 19 digits or fewer: the value lies in [10^exponent, 10^(exponent + 19)).
    if (r.exponent > 400) return expectInfinity();
    if (r.exponent + static_cast<std::int64_t>(r.significant.size()) <= -324) return expectZero();

    Decimal value{Natural(std::stoull(r.significant)), static_cast<int>(r.exponent)};
    Natural twoTo1024(1);
    twoTo1024.ShiftLeft(1024 + fuzzcheck::DenormalScale);
    Natural twoTo1023(1);
    twoTo1023.ShiftLeft(1023 + fuzzcheck::DenormalScale);

    if (fuzzcheck::CompareWithBinary(value, twoTo1024, 0) >= 0) return expectInfinity();
    if (fuzzcheck::CompareWithBinary(value, Natural(1), 0) < 0) return expectZero();
    if (!std::isfinite(magnitude) || magnitude == 0) Fail(text, got, "expected a finite nonzero value");

    if (fuzzcheck::CompareWithBinary(value, twoTo1023, 0) >= 0) {
        // Rounded toward zero: got <= value < the next double up (2^1024 beyond the largest).
        if (fuzzcheck::CompareWithDouble(value, magnitude) < 0) Fail(text, got, "top binade rounded up");
        const bool below = magnitude == std::numeric_limits<double>::max()
                               ? fuzzcheck::CompareWithBinary(value, twoTo1024, 0) < 0
                               : fuzzcheck::CompareWithDouble(value, std::nextafter(magnitude, Infinity)) < 0;
        if (!below) Fail(text, got, "top binade not the largest double below the value");
        return;
    }

    // Rounded to nearest, ties to even: the value lies between the midpoints to both neighbours.
    const double down = std::nextafter(magnitude, 0.0);
    const double up = std::nextafter(magnitude, Infinity);
    const auto lower = fuzzcheck::CompareWithMidpoint(value, down, magnitude);
    const auto upper = fuzzcheck::CompareWithMidpoint(value, magnitude, up);
    if (lower < 0 || (lower == 0 && !IsEven(magnitude))) Fail(text, got, "not nearest (value below)");
    if (upper > 0 || (upper == 0 && !IsEven(magnitude))) Fail(text, got, "not nearest (value above)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double got = filter::ParseNumber(text);
    const Reading r = Read(text);

    if (r.kind == Reading::Kind::NaN) {
        if (!std::isnan(got) || std::signbit(got) != r.negative) Fail(text, got, "expected a NaN of the sign");
        return 0;
    }
    if (std::isnan(got)) Fail(text, got, "unexpected NaN");
    if (std::signbit(got) != r.negative) Fail(text, got, "wrong sign");

    switch (r.kind) {
        case Reading::Kind::Zero:
            if (got != 0) Fail(text, got, "expected zero");
            break;
        case Reading::Kind::Infinity:
            if (!std::isinf(got)) Fail(text, got, "expected infinity");
            break;
        case Reading::Kind::Finite: CheckMagnitude(text, got, r); break;
        case Reading::Kind::NaN: break;
    }
    return 0;
}
