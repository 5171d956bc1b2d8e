// Conversions between numbers and the texts the user types and sees.
//
// Pure functions: no state, no locale, no stream settings; the decimal point is "." both ways.
// Numbers are read by a small scanner for the input grammar and never by strtod, and written by
// std::to_chars and never by printf, whose behaviour follows the locale.
#pragma once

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
// At most 47 characters.
std::string DecimalText(double value);

// The processor's 24-bit fixed-point code with 20 fraction bits: n = value * 2^20 truncated toward
// zero, as six uppercase hexadecimal digits of its two's complement when -2^23 <= n < 2^23,
// otherwise "overflow". An infinite or NaN value is an invalid operation (EInvalidOp).
std::string CoefficientCode(double value);

// The "%d" text of an integer.
std::string IntegerText(std::int32_t value);

// Truncation toward zero to a signed 64-bit integer; NaN, infinities and values outside the 64-bit
// range are an invalid operation (EInvalidOp). Takes the extended value without rounding it first.
std::int64_t TruncateToInteger(Extended value);

}  // namespace filter
