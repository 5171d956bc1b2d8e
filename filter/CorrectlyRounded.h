// The mathematical functions of the arithmetic environment, correctly rounded: the exact value
// rounded once to the 64-bit significand of the extended format (to nearest, ties to even), so that
// no result depends on the platform's library or processor.
//
// Each is a fast double-double kernel with a proved error bound, whose result is taken when Ziv's
// rounding test shows that every value within the bound rounds alike, and the multi-precision slow
// path (MultiPrecision.h) for the rare arguments where it does not. These are the ordinary cases
// only; the case table at the limits of the arguments (reports, infinities, NaNs, the whole
// exponents of pow) is Arithmetic.cpp's.
#pragma once

#include "filter/ExtendedBits.h"

namespace filter::cr {

// 10^y for 2^-1074 <= |y| <= 310.
ExtendedBits Exp10(double y);

// tan x, cos x and sin x for |x| < 2^53 (the argument reduced exactly).
ExtendedBits Tan(double x);
ExtendedBits Cos(double x);
ExtendedBits Sin(double x);

// log10 x for a positive finite x, subnormals included.
ExtendedBits Log10(double x);

}  // namespace filter::cr
