// Conversions between numbers and the texts the user types and sees.
//
// Pure functions: no state, no locale, no stream settings; the decimal point is "." both ways.
// Numbers are read by a small scanner for the input grammar and converted, and written, by exact
// integer arithmetic of our own (DecimalToBinary.h, DecimalFormat.h): never strtod or printf,
// whose behaviour follows the locale, and not the standard library's floating-point to_chars and
// from_chars either, which not every library that builds the core has.
//
// Each text also has a form that writes into the caller's buffer and returns its length, so a
// caller that emits many texts needs no string for each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "filter/Arithmetic.h"

namespace filter {

// Reads the longest number at the start of the text (after white space); never fails. Not a
// number reads as zero with the sign given, if any.
double ParseNumber(std::string_view text);

// The "%.6f" text of a value: six decimals, ties to even, never "-0.000000"; "+INF", "-INF",
// "+NAN", "-NAN" for the special values; at most 40 digits, and the exponent form from 1e40 on.
std::string DecimalText(double value);
std::size_t DecimalTextTo(char* out, double value);

// No decimal text is longer, and every buffer and record of texts may rely on it: the longest are
// those of the exponent form, a sign, 40 significant digits with their point, "e+" and an exponent
// of three digits (at most 308), as "-1.797693134862315708145274237317043567981e+308". Below
// 10^40 a text has at most 40 digits, a point and a sign.
inline constexpr std::size_t DecimalTextMaxLength = 1 + 40 + 1 + 2 + 3;

// The processor's 24-bit fixed-point code with 20 fraction bits: n = value * 2^20 truncated toward
// zero, as six uppercase hexadecimal digits of its two's complement when -2^23 <= n < 2^23,
// otherwise "overflow". An infinite or NaN value is an invalid operation (EInvalidOp).
std::string CoefficientCode(double value);
inline constexpr std::size_t CoefficientCodeMaxLength = 8;
std::size_t CoefficientCodeTo(char* out, double value);

// The "%d" text of an integer.
std::string IntegerText(std::int32_t value);
inline constexpr std::size_t IntegerTextMaxLength = 11;
std::size_t IntegerTextTo(char* out, std::int32_t value);

// Truncation toward zero to a signed 64-bit integer; NaN, infinities and values outside the 64-bit
// range are an invalid operation (EInvalidOp). Takes the extended value without rounding it first.
std::int64_t TruncateToInteger(Extended value);

}  // namespace filter
