// The stored values of the mathematical functions as the design and the plot use them: the doubles
// Store(Pow(10.0, y)), Store(Cos(x)), Store(Sin(x)) and Store(20 * Checked(Log10(m))) give, with
// the same reports, computed by the fast path (filter/fast/StoredFunctions.h) wherever it settles
// the rounding and by the definition (filter/Arithmetic.h) otherwise; results are always identical.
#pragma once

namespace filter {

double StoredPow10(double y);
double StoredCos(double x);
double StoredSin(double x);
double StoredDecibels(double m);

}  // namespace filter
