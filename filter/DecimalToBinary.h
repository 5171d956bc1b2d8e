// The conversion of a decimal number, up to 19 digits times a power of ten, to the double the
// value texts read it as: correctly rounded, by integer arithmetic of our own, so that it gives
// the same bits wherever it is built and needs no floating-point from_chars.
//
// The fast path multiplies the digits by a 128-bit significand of the power of five (Eisel and
// Lemire's method) and knows the exact product to within 2^64 of its 192 bits; when that margin
// leaves the rounding open, an exact comparison in big-integer arithmetic settles it.
#pragma once

#include <compare>
#include <cstdint>

#include "filter/PowersOfFive.h"

namespace filter::conversion {

inline constexpr int SmallestDecimalExponent = PowersOfFiveSmallest;
inline constexpr int LargestDecimalExponent = PowersOfFiveLargest;

// digits × 10^exponent, for nonzero digits, an exponent from SmallestDecimalExponent to
// LargestDecimalExponent and a value strictly between 2^-1074 and 2^1024: the nearest double, ties
// to even, below 2^1023; from 2^1023 on the double toward zero, so no value below 2^1024 gives
// infinity.
double DecimalToDouble(std::uint64_t digits, int exponent);

// digits × 10^exponent against units × 2^binaryExponent, exactly; |exponent| <= 342.
std::strong_ordering CompareDecimalWithBinary(std::uint64_t digits, int exponent, std::uint64_t units,
                                              int binaryExponent);

// floor(log2 5^q), for the exponents of the table.
constexpr int BinaryExponentOfPowerOfFive(int q) { return ((217706 * q) >> 16) - q; }

}  // namespace filter::conversion
