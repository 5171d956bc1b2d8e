// Magnitude response of the section held in the FilterState.
#pragma once

namespace filter {

// 20 log10 |H(e^jw)| in dB at frequency f (Hz), w = 2 pi f / Fs, from b0..a2 and Fs as stored at
// the time of the call. Reads only; may report through the mathematical functions and may fault
// (EInvalidOp, EZeroDivide, EOverflow). Equal numerator and denominator give exactly 0 dB.
double ResponseDb(double f);

// The same evaluation done the plain way, every step in the extended format. ResponseDb gives
// exactly its results, reports and faults; it is here so that tests can hold the two together.
double ResponseDbWithoutFastPath(double f);

}  // namespace filter
