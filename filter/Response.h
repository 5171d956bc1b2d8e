// Magnitude response of a second-order section: the one held in the FilterState, or any other.
#pragma once

#include "filter/FilterState.h"

namespace filter {

// -2 pi and -4 pi as the doubles the angle and the double angle are formed from; the second is
// exactly twice the first.
inline constexpr double MinusTwoPi = -6.283185307179586;
inline constexpr double MinusFourPi = -12.566370614359172;

// 20 log10 |H(e^jw)| in dB at frequency f (Hz), w = 2 pi f / Fs, from b0..a2 and Fs of the
// section. Reads only; may report through the mathematical functions and may fault (EInvalidOp,
// EZeroDivide, EOverflow). Equal numerator and denominator give exactly 0 dB.
double ResponseDb(const FilterValues& section, double f);

// The same for the FilterState as it is at the time of the call; what the plot draws.
double ResponseDb(double f);

// The same evaluation done the plain way, every step in the extended format. ResponseDb gives
// exactly its results, reports and faults; it is here so that tests can hold the two together.
double ResponseDbWithoutFastPath(const FilterValues& section, double f);

}  // namespace filter
