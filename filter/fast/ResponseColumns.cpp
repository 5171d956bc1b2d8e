// ResponseColumns: the response at a run of frequencies in order, four lanes at a time.
//
// A lane runs the steps of FastResponseDb with the same operations in the same order, so a value it
// settles is bit for bit the one ResponseDb gives. Where FastResponseDb would hand a step to the
// extended evaluation, or give up, the lane is marked unsettled instead, and that column is then
// evaluated by ResponseDb itself when its turn comes. Only that evaluation can report or fault, so
// the reports and faults come in the order of the one-by-one calls, and a fault leaves the columns
// before it delivered and none after.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "filter/Response.h"
#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/Lanes.h"
#include "filter/fast/ResponseColumns.h"
#include "filter/fast/ResponseSteps.h"
#include "filter/fast/Settled.h"

namespace filter {

namespace dd {

namespace {

// The value x.hi + x.lo, settled where Ziv's test passes with `margin`.
template <class L>
FILTER_FAST L Rounded(HiLo<L> x, L margin, typename L::Mask& settled) {
    settled = settled & (x.hi + (x.lo - margin) == x.hi + (x.lo + margin));
    return x.hi + x.lo;
}

template <class L>
FILTER_FAST typename L::Mask Harmless(L p, L e) {
    return (Fma(e, L(MidpointZone), p) == p) | (Fma(L(2), e, p) - p == L(2) * e);
}

template <class L>
FILTER_FAST typename L::Mask HarmlessLoose(L p, L e) {
    return Fma(e, L(LooseMidpointZone), p) == p;
}

// StoredProduct.
template <class L>
FILTER_FAST L Product(L x, L y, typename L::Mask& settled) {
    const HiLo<L> p = TwoProduct(x, y);
    settled = settled & (Abs(p.hi) >= L(LowestExact)) & Harmless(p.hi, p.lo);
    return p.hi;
}

// StoredSum.
template <class L>
FILTER_FAST L Sum(L x, L y, typename L::Mask& settled) {
    const HiLo<L> s = TwoSum(x, y);
    settled = settled & Harmless(s.hi, s.lo);
    return s.hi;
}

// StoredSumOfProducts (sign 1) and StoredDifferenceOfProducts (sign -1).
template <class L>
FILTER_FAST L SumOfProducts(L x1, L y1, L x2, L y2, double sign, typename L::Mask& settled) {
    const HiLo<L> a = TwoProduct(x1, y1);
    const HiLo<L> b = TwoProduct(L(sign) * x2, y2);
    settled = settled & (Abs(a.hi) >= L(LowestExact)) & (Abs(b.hi) >= L(LowestExact));
    const HiLo<L> s = TwoSum(a.hi, b.hi);
    const L lo = s.lo + (a.lo + b.lo);
    const auto cancelled = (s.hi == L(0)) & (lo == L(0));
    const L margin = (Abs(a.hi) + Abs(b.hi)) * L(SumOfProductsError);
    const auto unique = s.hi + (lo - margin) == s.hi + (lo + margin);
    settled = settled & (cancelled | unique);
    return Select(cancelled, L(0.0), s.hi + lo);
}

// StoredQuotient.
template <class L>
FILTER_FAST L Quotient(L x, L y, L inverse, typename L::Mask& settled) {
    const L q = x / y;
    const auto tested = (Abs(x) >= L(LowestExact)) & (Abs(q) >= L(LowestSettledQuotient)) &
                        HarmlessLoose(q, Fma(-q, y, x) * inverse);
    settled = settled & (tested | (x == L(0)));
    return q;
}

// StoredSqrt.
template <class L>
FILTER_FAST L SquareRoot(L x, typename L::Mask& settled) {
    const L s = Sqrt(x);
    settled = settled & (x >= L(LowestExact)) & HarmlessLoose(s, Fma(-s, s, x) / (L(2) * s));
    return s;
}

template <class L>
struct ComplexOf {
    L re;
    L im;
};

// FastPolynomial; RealProduct's zero parts need no test here, a settled product is never zero.
template <class L>
FILTER_FAST ComplexOf<L> Polynomial(double c0, double c1, double c2, ComplexOf<L> z1, ComplexOf<L> z2,
                                    typename L::Mask& settled) {
    const ComplexOf<L> term2 = {Product(L(c2), z2.re, settled), Product(L(c2), z2.im, settled)};
    const ComplexOf<L> term1 = {Product(L(c1), z1.re, settled), Product(L(c1), z1.im, settled)};
    const ComplexOf<L> first = {Sum(L(c0), term1.re, settled), L(0.0) + term1.im};
    return {Sum(first.re, term2.re, settled), Sum(first.im, term2.im, settled)};
}

// The response at four frequencies; bit i of the result is set where lane i is settled.
template <class L>
FILTER_WITH_FMA unsigned SettleLanes(const FilterValues& s, const double* frequencies, double* results) {
    using Mask = typename L::Mask;
    const L f = L::Load(frequencies);
    Mask settled = Abs(f) < L(std::numeric_limits<double>::infinity());

    // StoredAngle, and the kernel's domain.
    const L fs(s.Fs);
    const HiLo<L> p = TwoProduct(L(MinusTwoPi), f);
    const L q = p.hi / fs;
    const L lo = (Fma(-q, fs, p.hi) + p.lo) * L(1 / s.Fs);
    settled = settled & (Abs(p.hi) >= L(LowestExact));
    const L theta = Rounded<L>({q, lo}, Abs(q) * L(AngleError), settled);
    const L magnitude = Abs(theta);
    settled = settled & (magnitude >= L(SinCosLow)) & (magnitude < L(SinCosHigh));

    const SinCosOf<L> first = AccurateSinCosOf(Select(settled, theta, L(1.0)));
    const SinCosOf<L> second = DoubleAngle(first);
    const ComplexOf<L> z1 = {
        Rounded(first.cos, Abs(first.cos.hi) * L(LibraryError) + L(SinCosError), settled),
        Rounded(first.sin, Abs(first.sin.hi) * L(LibraryError) + L(SinCosError), settled)};
    const ComplexOf<L> z2 = {
        Rounded(second.cos, Abs(second.cos.hi) * L(LibraryError) + L(DoubleAngleError), settled),
        Rounded(second.sin, Abs(second.sin.hi) * L(LibraryError) + L(DoubleAngleError), settled)};

    const ComplexOf<L> D = Polynomial(s.a0, s.a1, s.a2, z1, z2, settled);
    const ComplexOf<L> N = Polynomial(s.b0, s.b1, s.b2, z1, z2, settled);

    const L n = SumOfProducts(D.re, D.re, D.im, D.im, 1, settled);
    const L pRe = SumOfProducts(N.re, D.re, N.im, -D.im, -1, settled);
    const L pIm = SumOfProducts(N.im, D.re, N.re, -D.im, 1, settled);
    settled = settled & (Abs(n) > L(0));
    const L inverse = L(1) / n;
    const ComplexOf<L> H = {Quotient(pRe, n, inverse, settled), Quotient(pIm, n, inverse, settled)};

    const L sumOfSquares = SumOfProducts(H.re, H.re, H.im, H.im, 1, settled);
    settled = settled & (sumOfSquares > L(0)) & (sumOfSquares < L(std::numeric_limits<double>::infinity()));
    const L m = SquareRoot(sumOfSquares, settled);

    // log10 of exactly 1 is +0; otherwise FastDecibels.
    const Mask one = m == L(1);
    const HiLo<L> v = AccurateDecibelsOf(Select(settled, m, L(2.0)));
    Mask decibelsSettled = settled;
    const L decibels = Rounded(v, Abs(v.hi) * L(LibraryError + StoredDecibelsError), decibelsSettled);
    settled = settled & (one | decibelsSettled);
    Select(one, L(0.0), decibels).Store(results);
    return settled.Bits();
}

using LaneKernel = unsigned (*)(const FilterValues&, const double*, double*);

ColumnKernel chosenKernel = ColumnKernel::Automatic;

LaneKernel KernelFor(ColumnKernel kernel) {
    if (kernel == ColumnKernel::None || !FastPathsAvailable()) return nullptr;
#if defined(FILTER_WITH_AVX_LANES)
    if (kernel != ColumnKernel::Portable) return SettleLanes<AvxLanes>;
#endif
    return SettleLanes<PortableLanes>;
}

bool IsFinite(double x) { return std::isfinite(x); }

// The states FastResponseDb is written for; any other is left to ResponseDb column by column.
bool LanesApply(const FilterValues& s) {
    return IsFinite(s.Fs) && s.Fs > 0 && IsFinite(s.a0) && IsFinite(s.a1) && IsFinite(s.a2) &&
           IsFinite(s.b0) && IsFinite(s.b1) && IsFinite(s.b2);
}

}  // namespace

ColumnKernel UseColumnKernel(ColumnKernel kernel) {
    const ColumnKernel previous = chosenKernel;
    chosenKernel = kernel;
    return previous;
}

}  // namespace dd

ResponseColumns::ResponseColumns(const FilterValues& section, std::span<const double> frequencies)
    : section_(section), frequencies_(frequencies), kernel_(dd::KernelFor(dd::chosenKernel)) {}

double ResponseColumns::Next() {
    const std::size_t column = next_++;
    const double f = frequencies_[column];
    if (column >= blockEnd_ && kernel_ != nullptr && dd::LanesApply(section_)) {
        // The next four columns; past the end, the last frequency again.
        double block[dd::LaneCount];
        for (std::size_t i = 0; i < dd::LaneCount; ++i)
            block[i] = frequencies_[std::min(column + i, frequencies_.size() - 1)];
        settledLanes_ = kernel_(section_, block, values_.data());
        blockStart_ = column;
        blockEnd_ = column + dd::LaneCount;
    }
    const std::size_t lane = column - blockStart_;
    if (column < blockEnd_ && (settledLanes_ >> lane & 1) != 0) {
        dd::CountSettled(dd::FastPath::ResponseColumns);
        return values_[lane];
    }
    return ResponseDb(section_, f);
}

void ResponseDbColumns(const FilterValues& section, std::span<const double> frequencies, std::span<double> results) {
    ResponseColumns columns(section, frequencies);
    for (std::size_t i = 0; i < frequencies.size(); ++i) results[i] = columns.Next();
}

}  // namespace filter
