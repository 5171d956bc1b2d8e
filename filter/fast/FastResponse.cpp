// The response's fast path: the steps of the definition (PlainResponse.cpp) in double arithmetic with error-free
// transformations. Each step's result is used only where a test shows it is the very double the
// extended step stores (DoubleDouble.h); a step that cannot be settled so is done the extended way,
// on the same operands and in the same order, so the results, reports and faults are always those
// of the definition.
#include "filter/fast/FastResponse.h"

#include <cmath>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"
#include "filter/PlainResponse.h"
#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/ResponseSteps.h"

namespace filter::dd {

namespace {

bool IsFinite(double x) { return std::isfinite(x); }

}  // namespace

// The steps of ResponseDbWithoutFastPath, in its order. Gives false, before any report, for a state or
// frequency outside what it is written for (values that are not finite, a rate that is not
// positive, angles beyond the sine and cosine kernel).
FILTER_WITH_FMA bool FastResponseDb(const FilterValues& s, double f, double& result) {
    if (!(IsFinite(f) && IsFinite(s.Fs) && s.Fs > 0 && IsFinite(s.a0) && IsFinite(s.a1) && IsFinite(s.a2) &&
          IsFinite(s.b0) && IsFinite(s.b1) && IsFinite(s.b2)))
        return false;

    // The double angle formed from -4 pi is exactly twice the angle: the constant is twice -2 pi,
    // doubling commutes with every rounding on the way, and the kernel's domain keeps the result
    // far from both ends of the double range.
    const double theta = StoredAngle(f, s.Fs);
    const double twoTheta = 2 * theta;
    const double magnitude = std::fabs(theta);
    if (!(magnitude >= dd::SinCosLow && magnitude < dd::SinCosHigh)) return false;

    const dd::SinCos first = dd::AccurateSinCos(theta);
    const dd::SinCos second = DoubleAngle(first);
    const Complex z1 = {StoredTrigonometric(first.cos, dd::SinCosError, ExtendedCos, theta),
                        StoredTrigonometric(first.sin, dd::SinCosError, ExtendedSin, theta)};
    const Complex z2 = {StoredTrigonometric(second.cos, DoubleAngleError, ExtendedCos, twoTheta),
                        StoredTrigonometric(second.sin, DoubleAngleError, ExtendedSin, twoTheta)};

    const Complex D = FastPolynomial(s.a0, s.a1, s.a2, z1, z2);
    const Complex N = FastPolynomial(s.b0, s.b1, s.b2, z1, z2);

    // Quotient(N, D), with p = N conj(D).
    const double n = StoredSumOfProducts(D.re, D.re, D.im, D.im);
    const double pRe = StoredDifferenceOfProducts(N.re, D.re, N.im, -D.im);
    const double pIm = StoredSumOfProducts(N.im, D.re, N.re, -D.im);
    if (n == 0) return false;  // the extended evaluation faults at the quotient
    const double inverse = 1 / n;
    const Complex H = {StoredQuotient(pRe, n, inverse), StoredQuotient(pIm, n, inverse)};

    const double sumOfSquares = StoredSumOfProducts(H.re, H.re, H.im, H.im);
    if (!(sumOfSquares > 0 && IsFinite(sumOfSquares))) return false;  // reports and faults
    const double m = StoredSqrt(sumOfSquares);
    if (m == 1) {
        result = 0.0;  // log10 of exactly 1 is +0
        return true;
    }
    if (!(m >= 0x1p-1022 && dd::FastDecibels(m, result))) result = ExtendedDecibels(m);
    return true;
}

}  // namespace filter::dd
