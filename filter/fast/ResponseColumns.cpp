// The lane kernels of ResponseColumns (filter/Response.cpp): the response at several frequencies at
// a time.
//
// A lane runs the steps of FastResponseDb with the same operations in the same order, so a value it
// settles is bit for bit the one ResponseDb gives. Where FastResponseDb would hand a step to the
// extended evaluation, or give up, the lane is marked unsettled instead, and that column is then
// evaluated by ResponseDb itself when its turn comes. Only that evaluation can report or fault, so
// the reports and faults come in the order of the one-by-one calls, and a fault leaves the columns
// before it delivered and none after.
#include "filter/fast/ResponseColumns.h"

#include <cmath>
#include <limits>

#include "filter/PlainResponse.h"
#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/Lanes.h"
#include "filter/fast/ResponseSteps.h"

namespace filter::dd {

namespace {

// The steps run in stages (the angle, the unit-circle points, the two polynomials, the products of
// the quotient, its two parts, the sum of squares, the root, the level). Each step computes its
// double and its rounding test; at the end of a stage, a lane where a test failed is done again
// for that stage alone by the one-double steps of ResponseSteps.h on the lane's own operands,
// which settle what they can and do the rest the extended way, and then the lane goes on in the
// fast steps: every stage stores the very doubles the extended steps store, whichever way they
// were found. Only a condition the steps are not written for (an angle beyond the kernels, a
// zero |D|^2, a sum of squares that reports or faults) drops a lane from `live`, so that
// ResponseDb evaluates its column when its turn comes.
//
// A stage done again must not report or fault ahead of its column: on the finite values of a live
// lane none of these steps reports, and the one fault they can meet, an overflow where a result is
// stored, is caught there and drops the lane instead.
//
// The patches take and give the lanes through memory, in arrays made only on the rare branch: the
// lane values stay in registers on the common path, and no 256-bit value crosses a call.
template <class L, std::size_t Out, class Stage>
[[gnu::noinline, gnu::cold]] FILTER_WITH_FMA unsigned PatchStage(unsigned lanes, std::array<L, Out>& values,
                                                                 const Stage& stage) {
    std::array<std::array<double, L::Count>, Out> v;
    for (std::size_t k = 0; k < Out; ++k) v[k] = LanesOf(values[k]);
    unsigned dropped = 0;
    for (int i = 0; i < L::Count; ++i) {
        if ((lanes >> i & 1) == 0) continue;
        try {
            const std::array<double, Out> r = stage(i);
            for (std::size_t k = 0; k < Out; ++k) v[k][static_cast<std::size_t>(i)] = r[k];
        } catch (const EMathError&) {
            dropped |= 1u << i;
        }
    }
    for (std::size_t k = 0; k < Out; ++k) values[k] = FromLanes<L>(v[k]);
    return dropped;
}

template <class L>
FILTER_WITH_FMA typename L::Mask KeptLanes(unsigned dropped) {
    std::array<double, L::Count> keep;
    for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = (dropped >> i & 1) != 0 ? 0 : 1;
    return FromLanes<L>(keep) == L(1);
}

// Where a live lane has not passed its stage's tests, the stage again for that lane. The stage is
// made on that branch only, holding copies of its operands, so that no value of the common path
// has its address taken (which would keep it in memory).
template <class L, class MakeStage, class... Values>
FILTER_FAST void SettleStage(typename L::Mask passed, typename L::Mask& live, const MakeStage& makeStage,
                             Values&... values) {
    const unsigned failing = live.Bits() & ~passed.Bits();
    if (failing != 0) [[unlikely]] {
        std::array<L, sizeof...(Values)> patched{values...};
        const auto stage = makeStage();
        const unsigned dropped = PatchStage(failing, patched, stage);
        std::size_t k = 0;
        ((values = patched[k++]), ...);
        if (dropped != 0) live = live & KeptLanes<L>(dropped);
    }
}

// Ziv's test on x.hi + x.lo with `margin`.
template <class L>
FILTER_FAST typename L::Mask RoundsUniquely(HiLo<L> x, L margin) {
    return x.hi + (x.lo - margin) == x.hi + (x.lo + margin);
}

template <class L>
FILTER_FAST typename L::Mask Harmless(L p, L e) {
    return (Fma(e, L(MidpointZone), p) == p) | (Fma(L(2), e, p) - p == L(2) * e);
}

template <class L>
FILTER_FAST typename L::Mask HarmlessLoose(L p, L e) {
    return Fma(e, L(LooseMidpointZone), p) == p;
}

// StoredProduct; passed where settled.
template <class L>
FILTER_FAST L Product(L x, L y, typename L::Mask& passed) {
    const HiLo<L> p = TwoProduct(x, y);
    passed = passed & (Abs(p.hi) >= L(LowestExact)) & Harmless(p.hi, p.lo);
    return p.hi;
}

// StoredSum.
template <class L>
FILTER_FAST L Sum(L x, L y, typename L::Mask& passed) {
    const HiLo<L> s = TwoSum(x, y);
    passed = passed & Harmless(s.hi, s.lo);
    return s.hi;
}

// StoredSumOfProducts (sign 1) and StoredDifferenceOfProducts (sign -1); products that may cancel
// are summed exactly where they do (CancellingSum).
template <bool MayCancel, class L>
FILTER_FAST L SumOfProducts(L x1, L y1, L x2, L y2, double sign, typename L::Mask& passed) {
    const HiLo<L> a = TwoProduct(x1, y1);
    const HiLo<L> b = TwoProduct(L(sign) * x2, y2);
    const auto exact = (Abs(a.hi) >= L(LowestExact)) & (Abs(b.hi) >= L(LowestExact));
    const HiLo<L> s = TwoSum(a.hi, b.hi);
    const L lo = s.lo + (a.lo + b.lo);
    const L margin = (Abs(a.hi) + Abs(b.hi)) * L(SumOfProductsError);
    auto unique = RoundsUniquely<L>({s.hi, lo}, margin);
    L sum = s.hi + lo;
    if constexpr (MayCancel) {
        const auto cancels = Cancels(s.hi, a, b);
        sum = Select(cancels, CancellingSum(s.hi, a, b), sum);
        unique = unique | cancels;
    }
    passed = passed & exact & unique;
    return sum;
}

// StoredQuotient; an exact zero dividend gives its zero quotient.
template <class L>
FILTER_FAST L Quotient(L x, L y, L inverse, typename L::Mask& passed) {
    const L q = x / y;
    const auto tested =
        (Abs(x) >= L(LowestExact)) & (Abs(q) >= L(LowestSettledQuotient)) & HarmlessLoose(q, Fma(-q, y, x) * inverse);
    passed = passed & (tested | (x == L(0)));
    return q;
}

// StoredSqrt.
template <class L>
FILTER_FAST L SquareRoot(L x, typename L::Mask& passed) {
    const L s = Sqrt(x);
    passed = passed & (x >= L(LowestExact)) & HarmlessLoose(s, Fma(-s, s, x) / (L(2) * s));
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
                                    typename L::Mask& passed) {
    const ComplexOf<L> term2 = {Product(L(c2), z2.re, passed), Product(L(c2), z2.im, passed)};
    const ComplexOf<L> term1 = {Product(L(c1), z1.re, passed), Product(L(c1), z1.im, passed)};
    const ComplexOf<L> first = {Sum(L(c0), term1.re, passed), L(0.0) + term1.im};
    return {Sum(first.re, term2.re, passed), Sum(first.im, term2.im, passed)};
}

// A sine or cosine from its double-double value within `error`.
template <class L>
FILTER_FAST L Trigonometric(HiLo<L> value, double error, typename L::Mask& passed) {
    L stored;
    passed = passed & RoundsUniquelyThroughExtended<L>(value, L(error), stored);
    return stored;
}

template <class L>
FILTER_WITH_FMA DoubleDouble Lane(HiLo<L> x, int i) {
    return {x.hi[i], x.lo[i]};
}

// The response at L::Count frequencies; bit i of the result is set where lane i is settled.
template <class L>
FILTER_WITH_FMA unsigned SettleLanes(const FilterValues& s, const double* frequencies, double* results) {
    using Mask = typename L::Mask;
    const L f = L::Load(frequencies);
    Mask live = Abs(f) < L(std::numeric_limits<double>::infinity());
    const Mask all = L(0) == L(0);

    // StoredAngle, and the kernel's domain.
    const L fs(s.Fs);
    const HiLo<L> p = TwoProduct(L(MinusTwoPi), f);
    const L q = p.hi / fs;
    const L lo = (Fma(-q, fs, p.hi) + p.lo) * L(1 / s.Fs);
    L theta = q + lo;
    SettleStage<L>((Abs(p.hi) >= L(LowestExact)) & RoundsUniquely<L>({q, lo}, Abs(q) * L(AngleError)), live,
                   [&] { return [=](int i) FILTER_WITH_FMA { return std::array{StoredAngle(f[i], s.Fs)}; }; }, theta);
    const L magnitude = Abs(theta);
    live = live & (magnitude >= L(SinCosLow)) & (magnitude < L(SinCosHigh));

    const SinCosOf<L> first = AccurateSinCosOf(Select(live, theta, L(1.0)));
    const SinCosOf<L> second = DoubleAngle(first);
    Mask passed = all;
    ComplexOf<L> z1 = {Trigonometric(first.cos, SinCosError, passed), Trigonometric(first.sin, SinCosError, passed)};
    ComplexOf<L> z2 = {Trigonometric(second.cos, DoubleAngleError, passed),
                       Trigonometric(second.sin, DoubleAngleError, passed)};
    SettleStage<L>(
        passed, live,
        [&] {
            return [=](int i) FILTER_WITH_FMA {
                const double angle = theta[i];
                return std::array{StoredTrigonometric(Lane(first.cos, i), SinCosError, ExtendedCos, angle),
                                  StoredTrigonometric(Lane(first.sin, i), SinCosError, ExtendedSin, angle),
                                  StoredTrigonometric(Lane(second.cos, i), DoubleAngleError, ExtendedCos, 2 * angle),
                                  StoredTrigonometric(Lane(second.sin, i), DoubleAngleError, ExtendedSin, 2 * angle)};
            };
        },
        z1.re, z1.im, z2.re, z2.im);

    passed = all;
    ComplexOf<L> D = Polynomial(s.a0, s.a1, s.a2, z1, z2, passed);
    ComplexOf<L> N = Polynomial(s.b0, s.b1, s.b2, z1, z2, passed);
    SettleStage<L>(
        passed, live,
        [&] {
            return [=](int i) FILTER_WITH_FMA {
                const Complex w1 = {z1.re[i], z1.im[i]}, w2 = {z2.re[i], z2.im[i]};
                const Complex d = FastPolynomial(s.a0, s.a1, s.a2, w1, w2);
                const Complex n = FastPolynomial(s.b0, s.b1, s.b2, w1, w2);
                return std::array{d.re, d.im, n.re, n.im};
            };
        },
        D.re, D.im, N.re, N.im);

    passed = all;
    L n = SumOfProducts<false>(D.re, D.re, D.im, D.im, 1, passed);
    L pRe = SumOfProducts<true>(N.re, D.re, N.im, -D.im, -1, passed);
    L pIm = SumOfProducts<true>(N.im, D.re, N.re, -D.im, 1, passed);
    SettleStage<L>(
        passed, live,
        [&] {
            return [=](int i) FILTER_WITH_FMA {
                return std::array{StoredSumOfProducts(D.re[i], D.re[i], D.im[i], D.im[i]),
                                  StoredDifferenceOfProducts(N.re[i], D.re[i], N.im[i], -D.im[i]),
                                  StoredSumOfProducts(N.im[i], D.re[i], N.re[i], -D.im[i])};
            };
        },
        n, pRe, pIm);
    live = live & (Abs(n) > L(0));  // the extended quotient faults

    passed = all;
    const L inverse = L(1) / n;
    ComplexOf<L> H = {Quotient(pRe, n, inverse, passed), Quotient(pIm, n, inverse, passed)};
    SettleStage<L>(
        passed, live,
        [&] {
            return [=](int i) FILTER_WITH_FMA {
                return std::array{StoredQuotient(pRe[i], n[i], 1 / n[i]), StoredQuotient(pIm[i], n[i], 1 / n[i])};
            };
        },
        H.re, H.im);

    passed = all;
    L sumOfSquares = SumOfProducts<false>(H.re, H.re, H.im, H.im, 1, passed);
    SettleStage<L>(
        passed, live,
        [&] {
            return [=](int i)
                       FILTER_WITH_FMA { return std::array{StoredSumOfProducts(H.re[i], H.re[i], H.im[i], H.im[i])}; };
        },
        sumOfSquares);
    // A zero sum of squares reports in the level, one beyond the doubles faults.
    live = live & (sumOfSquares > L(0)) & (sumOfSquares < L(std::numeric_limits<double>::infinity()));

    passed = all;
    L m = SquareRoot(Select(live, sumOfSquares, L(1.0)), passed);
    SettleStage<L>(
        passed, live, [&] { return [=](int i) FILTER_WITH_FMA { return std::array{StoredSqrt(sumOfSquares[i])}; }; },
        m);

    // log10 of exactly 1 is +0; otherwise FastDecibels.
    const Mask one = m == L(1);
    const HiLo<L> raw = AccurateDecibelsOf(Select(live, m, L(2.0)));
    const HiLo<L> v = FastTwoSum(raw.hi, raw.lo);
    const L margin = Abs(v.hi) * L(DecibelsError + StoredDecibelsError);
    L stored;
    const Mask settled = RoundsUniquelyThroughExtended<L>(v, margin, stored);
    L decibels = Select(one, L(0.0), stored);
    SettleStage<L>(
        one | settled, live, [&] { return [=](int i) FILTER_WITH_FMA { return std::array{ExtendedDecibels(m[i])}; }; },
        decibels);
    decibels.Store(results);
    return live.Bits();
}

ColumnKernel chosenKernel = ColumnKernel::Automatic;

template <class L>
constexpr LaneKernelChoice KernelOf() {
    static_assert(L::Count <= MaxColumnLanes && MaxLaneCount <= MaxColumnLanes);
    return {SettleLanes<L>, L::Count};
}

LaneKernelChoice KernelFor(ColumnKernel kernel) {
    if (kernel == ColumnKernel::None || !FastPathsAvailable()) return {nullptr, 0};
#if defined(FILTER_WITH_AVX_LANES)
    if (kernel != ColumnKernel::Portable && AvxLanesAvailable()) return KernelOf<PairedLanes<AvxLanes>>();
#endif
    return KernelOf<PortableLanes>();
}

}  // namespace

ColumnKernel UseColumnKernel(ColumnKernel kernel) {
    const ColumnKernel previous = chosenKernel;
    chosenKernel = kernel;
    return previous;
}

LaneKernelChoice ChosenLaneKernel() { return KernelFor(chosenKernel); }

bool LanesApply(const FilterValues& s) {
    const auto finite = [](double x) { return std::isfinite(x); };
    return finite(s.Fs) && s.Fs > 0 && finite(s.a0) && finite(s.a1) && finite(s.a2) && finite(s.b0) && finite(s.b1) &&
           finite(s.b2);
}

}  // namespace filter::dd
