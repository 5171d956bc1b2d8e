// The decimal-to-double conversion of the input texts.
//
// The value is digits × 10^exponent = digits × 5^exponent × 2^exponent. With the digits shifted to
// a 64-bit w whose top bit is set and the table's 128-bit T for 5^exponent, the 192-bit product
// P = w × T stands for the value on a binary scale: value = (P + w × d) × 2^scale, where d is what
// the table dropped (0 <= d < 1, and d = 0 for the exact entries). So the exact value lies in
// [P, P + 2^64) on that scale, and only the lowest 64 of P's 192 bits are uncertain. The rounding
// looks at one bit position of P (the last bit of the significand toward zero, the bit below it
// to nearest); unless the uncertain margin could carry across that position, P alone decides.
// When it could, which for random digits happens about once in 2^73 conversions, one exact
// comparison with the boundary in big-integer arithmetic decides instead.
#include "filter/DecimalToBinary.h"

#include <algorithm>
#include <bit>

#include "filter/ExactNatural.h"
#include "filter/WideMultiply.h"

namespace filter::conversion {

namespace {

// 5^55 < 2^128 <= 5^56: the entries from 5^0 to 5^55 are the powers themselves.
constexpr int LargestExactPower = 55;

// A 192-bit number, most significant word first.
struct Product192 {
    std::uint64_t high, middle, low;
};

Product192 MultiplyBySignificand(std::uint64_t w, PowerOfFive t) {
    const WideProduct upper = MultiplyWide(w, t.high);
    const WideProduct lower = MultiplyWide(w, t.low);
    const std::uint64_t middle = upper.low + lower.high;
    const std::uint64_t carry = middle < upper.low ? 1 : 0;
    return {upper.high + carry, middle, lower.low};
}

// For the bit positions the rounding looks at, 128 < cut < 192: P >> cut, and P mod 2^cut.
std::uint64_t Quotient(Product192 p, int cut) { return p.high >> (cut - 128); }

std::uint64_t HighRemainderBits(Product192 p, int cut) { return p.high & ((std::uint64_t{1} << (cut - 128)) - 1); }

bool RemainderIsZero(Product192 p, int cut) { return HighRemainderBits(p, cut) == 0 && p.middle == 0 && p.low == 0; }

// True when P mod 2^cut lies within 2^64 of 2^cut: bits 64 to cut - 1 are all ones, so an addition
// below 2^64 could carry across the cut.
bool MarginReachesCut(Product192 p, int cut) {
    const std::uint64_t mask = (std::uint64_t{1} << (cut - 128)) - 1;
    return p.middle == ~std::uint64_t{0} && HighRemainderBits(p, cut) == mask;
}

}  // namespace

std::strong_ordering CompareDecimalWithBinary(std::uint64_t digits, int exponent, std::uint64_t units,
                                              int binaryExponent) {
    // digits × 5^exponent × 2^exponent against units × 2^binaryExponent, with the power of five
    // moved to whichever side keeps it a whole number, then both sides on one power of two.
    ExactNatural left(digits);
    ExactNatural right(units);
    if (exponent >= 0)
        left.MultiplyByPowerOfFive(static_cast<unsigned>(exponent));
    else
        right.MultiplyByPowerOfFive(static_cast<unsigned>(-exponent));
    if (exponent >= binaryExponent)
        left.ShiftLeft(static_cast<unsigned>(exponent - binaryExponent));
    else
        right.ShiftLeft(static_cast<unsigned>(binaryExponent - exponent));
    return left <=> right;
}

double DecimalToDouble(std::uint64_t digits, int exponent) {
    const int leadingZeros = std::countl_zero(digits);
    const std::uint64_t w = digits << leadingZeros;
    const PowerOfFive t = PowersOfFive[exponent - PowersOfFiveSmallest];
    const bool exactTable = exponent >= 0 && exponent <= LargestExactPower;

    // w >= 2^63 and T >= 2^127, so P has 191 or 192 bits.
    const Product192 p = MultiplyBySignificand(w, t);
    const int top = (p.high >> 63) != 0 ? 191 : 190;
    const int scale = exponent + BinaryExponentOfPowerOfFive(exponent) - 127 - leadingZeros;

    // The value lies in [2^(top + scale), 2^1024), so from 2^1023 on this is certain.
    const bool towardZero = top + scale >= 1023;
    // The bit of P that becomes the last bit of the significand: 53 bits down from the top, or
    // fewer where the result is a denormal. The value exceeds 2^-1074, so unit < 192.
    const int unit = std::max(top - 52, -1074 - scale);
    const int cut = towardZero ? unit : unit - 1;  // whole units, or halves of a unit

    std::uint64_t steps = Quotient(p, cut);
    bool beyond;  // the value lies strictly above steps × 2^(cut + scale)
    if (exactTable) {
        beyond = !RemainderIsZero(p, cut);
    } else if (!MarginReachesCut(p, cut)) {
        beyond = true;  // d > 0, so the value lies strictly above P
    } else {
        const std::strong_ordering order = CompareDecimalWithBinary(digits, exponent, steps + 1, cut + scale);
        if (order >= 0) ++steps;
        beyond = order != 0;
    }

    std::uint64_t significand = steps;
    if (!towardZero) {
        significand = steps >> 1;
        const bool half = (steps & 1) != 0;
        if (half && (beyond || (significand & 1) != 0)) ++significand;
    }
    // significand × 2^(unit + scale) with significand <= 2^53: adding the significand to the
    // exponent field one below its own carries a significand of 2^53 (or 2^52 from a denormal) into
    // the next exponent, as it should.
    const auto exponentField = static_cast<std::uint64_t>(unit + scale + 1074);
    return std::bit_cast<double>((exponentField << 52) + significand);
}

}  // namespace filter::conversion
