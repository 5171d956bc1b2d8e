// The magnitude response of a second-order section as the definition evaluates it, every step in
// the extended format. The response's entry points (filter/Response.h) give exactly its results,
// reports and faults, by the fast path wherever that settles them.
#pragma once

#include "filter/FilterState.h"

namespace filter {

// -2 pi and -4 pi as the doubles the angle and the double angle are formed from; the second is
// exactly twice the first.
inline constexpr double MinusTwoPi = -6.283185307179586;
inline constexpr double MinusFourPi = -12.566370614359172;

// 20 log10 |H(e^jw)| in dB at frequency f (Hz), w = 2 pi f / Fs, from b0..a2 and Fs of the
// section, done the plain way. Reads only; may report through the mathematical functions and may
// fault (EInvalidOp, EZeroDivide, EOverflow). Equal numerator and denominator give exactly 0 dB.
double ResponseDbWithoutFastPath(const FilterValues& section, double f);

}  // namespace filter
