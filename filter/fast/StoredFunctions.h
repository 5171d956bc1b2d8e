// The fast evaluations behind the stored function values (filter/StoredFunctions.h): each gives
// true and the very double the definition stores, where its kernel settles it, and false otherwise
// (an argument outside its domain, or a rounding the test cannot settle), before any report; the
// caller then evaluates the definition. Only to be called when FastPathsAvailable().
#pragma once

#include "filter/fast/DoubleDouble.h"

namespace filter::dd {

// Store(Pow(10.0, y)), for exponents that are not whole numbers, from the smallest normal to 32.
FILTER_WITH_FMA bool FastStoredPow10(double y, double& stored);

// Store(Cos(x)) and Store(Sin(x)), for SinCosLow <= |x| < SinCosHigh.
FILTER_WITH_FMA bool FastStoredCos(double x, double& stored);
FILTER_WITH_FMA bool FastStoredSin(double x, double& stored);

// Store(20 * Checked(Log10(m))), for normal finite m other than 1.
FILTER_WITH_FMA bool FastStoredDecibels(double m, double& stored);

}  // namespace filter::dd
