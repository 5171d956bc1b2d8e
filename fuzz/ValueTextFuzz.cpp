// Fuzz target: DecimalText and CoefficientCode on arbitrary doubles (the first eight bytes of the
// input, zero-filled when shorter).
//
// DecimalText: at most 47 characters; the special values by their sign; a finite value has exactly
// the shape of its magnitude class (six decimals, fewer from 35 integer digits on, none at 40, the
// exponent form from 1e40 on) and never "-0.000000". The text must equal the one worked out
// digit by digit in big-integer arithmetic (ExactDecimalText), and read back through ParseNumber:
// below 1e13 to within half a unit of the sixth decimal; above, to the value itself (in the top
// binade, where reading rounds toward zero, to the value or the double below).
//
// CoefficientCode: an infinite or NaN value is EInvalidOp and nothing else; otherwise six uppercase
// hexadecimal digits that decode, sign-extended from 24 bits, to n = trunc(v × 2^20) when
// -2^23 <= n < 2^23, and "overflow" exactly when n lies outside.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "filter/Arithmetic.h"
#include "filter/ValueText.h"
#include "fuzz/ExactNumber.h"

namespace {

[[noreturn]] void Fail(double v, std::string_view text, const char* why) {
    std::fprintf(stderr, "value %a (%.17g) text \"%.*s\": %s\n", v, v, static_cast<int>(text.size()), text.data(), why);
    std::abort();
}

bool AllDigits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void CheckSpecialText(double v, std::string_view text) {
    if (std::isnan(v)) {
        if (text != (std::signbit(v) ? "-NAN" : "+NAN")) Fail(v, text, "NaN text");
    } else if (text != (v < 0 ? "-INF" : "+INF")) {
        Fail(v, text, "infinity text");
    }
}

// The shape of a finite value's text, without its sign.
void CheckShape(double v, std::string_view text, std::string_view unsigned_) {
    const double magnitude = std::fabs(v);
    if (magnitude >= 1e40) {
        // d.ddd...e+XX with 39 digits after the point and a two- or three-digit exponent of 40 or more.
        const std::size_t e = unsigned_.find('e');
        if (e != 41 || unsigned_[0] < '1' || unsigned_[0] > '9' || unsigned_[1] != '.' ||
            !AllDigits(unsigned_.substr(2, 39)) || unsigned_.size() < 45 || unsigned_.size() > 46 ||
            unsigned_[42] != '+' || !AllDigits(unsigned_.substr(43)))
            Fail(v, text, "not the exponent form");
        const int exponent = std::stoi(std::string(unsigned_.substr(43)));
        if (exponent < 40 || exponent > 308) Fail(v, text, "exponent out of its range");
        return;
    }
    const std::size_t point = unsigned_.find('.');
    const std::size_t integerDigits = point == std::string_view::npos ? unsigned_.size() : point;
    if (integerDigits == 0 || integerDigits > 40 || !AllDigits(unsigned_.substr(0, integerDigits)) ||
        (integerDigits > 1 && unsigned_[0] == '0'))
        Fail(v, text, "bad integer part");
    const std::size_t decimals = integerDigits <= 34 ? 6 : 40 - integerDigits;
    if (decimals == 0) {
        if (point != std::string_view::npos) Fail(v, text, "40 integer digits with a point");
        return;
    }
    if (point == std::string_view::npos || unsigned_.size() != point + 1 + decimals ||
        !AllDigits(unsigned_.substr(point + 1)))
        Fail(v, text, "wrong decimals");
}

void CheckDecimalText(double v) {
    const std::string text = filter::DecimalText(v);
    if (text.size() > 47) Fail(v, text, "longer than 47 characters");
    if (text != fuzzcheck::ExactDecimalText(v)) Fail(v, text, "differs from the exact text");
    if (!std::isfinite(v)) return CheckSpecialText(v, text);

    if (text == "-0.000000") Fail(v, text, "negative zero text");
    const bool minus = !text.empty() && text[0] == '-';
    if (minus && !std::signbit(v)) Fail(v, text, "minus sign on a positive value");
    const std::string_view unsigned_ = std::string_view(text).substr(minus ? 1 : 0);
    if (std::signbit(v) && !minus && unsigned_ != "0.000000") Fail(v, text, "missing minus sign");
    CheckShape(v, text, unsigned_);

    const double magnitude = std::fabs(v);
    const double back = filter::ParseNumber(text);
    if (magnitude < 1e13) {
        const long double slack = 5e-7L + std::nextafter(magnitude + 1.0, 1e300) - (magnitude + 1.0);
        if (std::fabs(static_cast<long double>(back) - v) > slack) Fail(v, text, "does not read back");
    } else if (back != v) {
        const bool topBinade = magnitude >= 0x1p1023;
        if (!topBinade || back != std::nextafter(v, 0.0)) Fail(v, text, "does not read back to the value");
    }
}

void CheckCoefficientCode(double v) {
    if (!std::isfinite(v)) {
        try {
            const std::string code = filter::CoefficientCode(v);
            Fail(v, code, "a code for a value that is not finite");
        } catch (const filter::EInvalidOp&) {
        }
        return;
    }
    const std::string code = filter::CoefficientCode(v);
    // Scaling by 2^20 is exact in double for every value whose n can be in range.
    const double n = std::trunc(v * 1048576.0);
    const bool inRange = n >= -8388608.0 && n <= 8388607.0;
    if (code == "overflow") {
        if (inRange) Fail(v, code, "overflow for a value in range");
        return;
    }
    if (!inRange) Fail(v, code, "a code for a value out of range");
    if (code.size() != 6) Fail(v, code, "not six digits");
    std::int32_t word = 0;
    for (char c : code) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            Fail(v, code, "not an uppercase hexadecimal digit");
        word = word * 16 + digit;
    }
    const std::int32_t decoded = word >= 0x800000 ? word - 0x1000000 : word;
    if (decoded != static_cast<std::int32_t>(n)) Fail(v, code, "decodes to another n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsigned char bytes[sizeof(double)] = {};
    if (size != 0) std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    double v;
    std::memcpy(&v, bytes, sizeof v);

    CheckDecimalText(v);
    CheckCoefficientCode(v);
    return 0;
}
