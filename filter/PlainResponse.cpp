// Magnitude response of a section on the unit circle.
//
// Every complex operation delivers both parts as doubles (each part is one checked formula in the
// extended format, stored once), and the quotient forms p.re exactly as it forms |D|^2, so a
// numerator equal to the denominator gives exactly 1 and therefore exactly 0 dB.
//
// This is the definition, every step in the extended format. The plot asks for 415 of these on
// every paint, so ResponseDb (Response.cpp) takes the same steps in double-double arithmetic
// (fast/FastResponse.cpp) and comes back to these wherever that does not settle the stored double.
#include "filter/PlainResponse.h"

#include <cmath>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"

namespace filter {

namespace {

struct Complex {
    double re;
    double im;
};

Complex Sum(Complex x, Complex y) { return {Store(Checked(x.re) + y.re), Store(Checked(x.im) + y.im)}; }

Complex Product(Complex x, Complex y) {
    return {Store(Checked(x.re) * y.re - Checked(x.im) * y.im), Store(Checked(x.im) * y.re + Checked(x.re) * y.im)};
}

Complex Real(double r) { return {r, 0.0}; }

Complex Conjugate(Complex x) { return {x.re, -x.im}; }

Complex UnitCirclePoint(double angle) { return {Store(Cos(angle)), Store(Sin(angle))}; }

Complex Quotient(Complex x, Complex y) {
    const double n = Store(Checked(y.re) * y.re + Checked(y.im) * y.im);
    const Complex p = Product(x, Conjugate(y));
    return {Store(Checked(p.re) / n), Store(Checked(p.im) / n)};
}

double Magnitude(Complex x) {
    const double sumOfSquares = Store(Checked(x.re) * x.re + Checked(x.im) * x.im);
    return Store(Sqrt(sumOfSquares));
}

// c0 + c1 z1 + c2 z2, the products first (the z2 term before the z1 term), then the sums in order.
Complex Polynomial(double c0, double c1, double c2, Complex z1, Complex z2) {
    const Complex term2 = Product(Real(c2), z2);
    const Complex term1 = Product(Real(c1), z1);
    return Sum(Sum(Real(c0), term1), term2);
}

}  // namespace

double ResponseDbWithoutFastPath(const FilterValues& s, double f) {
    const double theta = Store(Checked(MinusTwoPi) * f / s.Fs);
    const double twoTheta = Store(Checked(MinusFourPi) * f / s.Fs);
    const Complex z1 = UnitCirclePoint(theta);
    const Complex z2 = UnitCirclePoint(twoTheta);

    const Complex D = Polynomial(s.a0, s.a1, s.a2, z1, z2);
    const Complex N = Polynomial(s.b0, s.b1, s.b2, z1, z2);
    const Complex H = Quotient(N, D);

    return Store(20 * Checked(Log10(Magnitude(H))));
}

}  // namespace filter
