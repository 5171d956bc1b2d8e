// The stored function values Store(Pow(10.0, y)), Store(Cos(x)), Store(Sin(x)) and
// Store(20 * Checked(Log10(m))), computed by the accurate kernels wherever Ziv's rounding test
// settles the double, else by the definition in Arithmetic.cpp; the results are always its own.
//
// The definition rounds the function's exact value to the 64-bit significand (the functions are
// correctly rounded) and then to double, so a kernel within its bound of the exact value settles
// the stored double exactly when RoundsUniquelyThroughExtended says so: that test follows both
// roundings (DoubleDouble.h) and needs no allowance for the library's error.
#include <cmath>
#include <limits>

#include "filter/Arithmetic.h"
#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/Settled.h"

namespace filter {

namespace {

FILTER_WITH_FMA bool FastPow10(double y, double& stored) {
    const dd::DoubleDouble v = dd::AccurateExp10(y);
    return dd::RoundsUniquelyThroughExtended<double>(v, v.hi * dd::Exp10Error, stored);
}

FILTER_WITH_FMA bool FastCos(double x, double& stored) {
    const dd::DoubleDouble v = dd::AccurateSinCos(x).cos;
    return dd::RoundsUniquelyThroughExtended<double>(v, dd::SinCosError, stored);
}

FILTER_WITH_FMA bool FastSin(double x, double& stored) {
    const dd::DoubleDouble v = dd::AccurateSinCos(x).sin;
    return dd::RoundsUniquelyThroughExtended<double>(v, dd::SinCosError, stored);
}

bool InSinCosDomain(double x) {
    const double magnitude = std::fabs(x);
    return magnitude >= dd::SinCosLow && magnitude < dd::SinCosHigh;
}

}  // namespace

// Whole exponents keep their exact powers; tiny, huge and special ones their cases.
double StoredPow10(double y) {
    const double magnitude = std::fabs(y);
    double stored;
    if (dd::FastPathsAvailable() && magnitude >= 0x1p-1022 && magnitude <= 32 && y != std::trunc(y) &&
        FastPow10(y, stored)) {
        dd::CountSettled(dd::FastPath::Pow10);
        return stored;
    }
    return Store(Pow(10.0, y));
}

double StoredCos(double x) {
    double stored;
    if (dd::FastPathsAvailable() && InSinCosDomain(x) && FastCos(x, stored)) {
        dd::CountSettled(dd::FastPath::Cos);
        return stored;
    }
    return Store(Cos(x));
}

double StoredSin(double x) {
    double stored;
    if (dd::FastPathsAvailable() && InSinCosDomain(x) && FastSin(x, stored)) {
        dd::CountSettled(dd::FastPath::Sin);
        return stored;
    }
    return Store(Sin(x));
}

double StoredDecibels(double m) {
    double stored;
    if (dd::FastPathsAvailable() && m >= 0x1p-1022 && m <= std::numeric_limits<double>::max() && m != 1 &&
        dd::FastDecibels(m, stored)) {
        dd::CountSettled(dd::FastPath::Decibels);
        return stored;
    }
    return Store(20 * Checked(Log10(m)));
}

}  // namespace filter
