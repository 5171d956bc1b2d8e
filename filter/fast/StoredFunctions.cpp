// The stored function values Store(Pow(10.0, y)), Store(Cos(x)), Store(Sin(x)) and
// Store(20 * Checked(Log10(m))) by the accurate kernels, wherever Ziv's rounding test settles the
// double; the entry points (filter/StoredFunctions.cpp) evaluate the definition for the rest.
//
// The definition rounds the function's exact value to the 64-bit significand (the functions are
// correctly rounded) and then to double, so a kernel within its bound of the exact value settles
// the stored double exactly when RoundsUniquelyThroughExtended says so: that test follows both
// roundings (DoubleDouble.h) and needs no allowance for the library's error.
#include "filter/fast/StoredFunctions.h"

#include <cmath>
#include <limits>

#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"

namespace filter::dd {

namespace {

bool InSinCosDomain(double x) {
    const double magnitude = std::fabs(x);
    return magnitude >= SinCosLow && magnitude < SinCosHigh;
}

}  // namespace

// Whole exponents keep their exact powers; tiny, huge and special ones their cases.
FILTER_WITH_FMA bool FastStoredPow10(double y, double& stored) {
    const double magnitude = std::fabs(y);
    if (!(magnitude >= 0x1p-1022 && magnitude <= 32 && y != std::trunc(y))) return false;
    const DoubleDouble v = AccurateExp10(y);
    return RoundsUniquelyThroughExtended<double>(v, v.hi * Exp10Error, stored);
}

FILTER_WITH_FMA bool FastStoredCos(double x, double& stored) {
    if (!InSinCosDomain(x)) return false;
    const DoubleDouble v = AccurateSinCos(x).cos;
    return RoundsUniquelyThroughExtended<double>(v, SinCosError, stored);
}

FILTER_WITH_FMA bool FastStoredSin(double x, double& stored) {
    if (!InSinCosDomain(x)) return false;
    const DoubleDouble v = AccurateSinCos(x).sin;
    return RoundsUniquelyThroughExtended<double>(v, SinCosError, stored);
}

FILTER_WITH_FMA bool FastStoredDecibels(double m, double& stored) {
    return m >= 0x1p-1022 && m <= std::numeric_limits<double>::max() && m != 1 && FastDecibels(m, stored);
}

}  // namespace filter::dd
