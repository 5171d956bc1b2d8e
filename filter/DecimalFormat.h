// The pieces of the six-decimal text, by integer arithmetic of our own: exact, the same bits
// wherever it is built, and without the standard library's floating-point to_chars.
//
// Below 2^64 the rounding to six decimals needs one 64 × 64-bit product: the fraction bits of the
// double, moved to the top of a 64-bit word, times 10^6 give the six decimals in the high word and
// the exact remainder in the low word, so the tie is seen exactly. From 2^64 on every double is an
// integer, and its digits come from a big-integer division; those magnitudes never occur in a
// design and may be slow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace filter::conversion {

// The digits of a value, "0" for zero; returns the end. At most 20 characters.
char* WriteDigits(char* out, std::uint64_t value);

// Exactly six digits of a value below 10^6, with leading zeros.
char* WriteSixDigits(char* out, std::uint32_t value);

// A magnitude rounded to six decimals, ties to even: integer × 10^6 + millionths.
struct SixDecimals {
    std::uint64_t integer;
    std::uint32_t millionths;  // below 10^6
};

// Every magnitude below this rounds to a SixDecimals.
inline constexpr double SixDecimalsLimit = 0x1p64;

// For a finite magnitude below SixDecimalsLimit (the sign bit is ignored).
SixDecimals RoundToSixDecimals(double magnitude);

// The six-decimal text of a finite value (sign, digits, point, six decimals; the exponent form from
// 10^40 on), as DecimalTextTo makes it: here beside its pieces, so that they are compiled into it
// and a text costs one call. Returns the end; at most 47 characters.
char* WriteSixDecimalText(char* out, double value);

// The text of a magnitude from SixDecimalsLimit on, every digit exact: "digits.000000" up to 34
// digits; from 35 to 40 digits, as many decimals as keep 40 digits in all (none and no point at
// 40); from 41 digits (10^40) on, the exponent form d.ddd…e+XX with 40 significant digits rounded
// to nearest, ties to even. Returns the end; at most 46 characters.
char* WriteLargeMagnitude(char* out, double magnitude);

}  // namespace filter::conversion
