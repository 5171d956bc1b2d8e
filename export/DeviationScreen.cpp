// The double pass over the deviation's columns and the bound that makes it safe to skip a column.
//
// Notation. u = 2^-53, the unit roundoff of double; v = 2^-64, that of the extended format. A
// section has numerator coefficients c0, c1, c2 (b0, b1, b2) and denominator coefficients a0, a1,
// a2; X is either polynomial, X(z1, z2) = x0 + x1 z1 + x2 z2. At a frequency f the ideal angle is
// the real number theta = MinusTwoPi * f / Fs (MinusTwoPi the double the definition uses), and the
// ideal polynomial value is X* = X(e^(j theta), e^(2 j theta)). The definition (PlainResponse.cpp)
// and this pass both approximate ln|N*| - ln|D*|; the bound adds up how far each can be from it.
// The pass uses only double additions, multiplications, divisions and square roots, rounded to
// nearest, as every target has them (SSE2, NEON, RISC-V, WebAssembly). Each bound counts roundings,
// so it holds as well where a product and a sum are fused (which the build does not do), with no
// FMA assumed anywhere.
//
// 1. The angle. The pass forms x = (MinusTwoPi * f) / Fs in two roundings, |x - theta| <= 2.0001 u
//    |theta|, and is trusted only for -3.1416 <= x < 0, so |x - theta| <= 6.29 u. It reduces
//    r = (x - k P1) - k P2 with k in {0, -1, -2} (so k P1 and k P2 are exact), P1 + P2 = pi/2 within
//    2^-108, and trusts only |r| <= 0.7855: two roundings, |r - (x - k pi/2)| <= 1.571 u. So the
//    angle psi = r + k pi/2 the pass evaluates lies within 7.861 u of theta.
// 2. The point. cos r and sin r are Taylor polynomials to r^16 and r^17 in t = r*r by Horner's
//    scheme, the coefficients 1/n! each rounded once. The term of t^i passes through at most 2i + 1
//    roundings of Horner's scheme, i of t and one of its coefficient, so the computed value differs
//    from the polynomial at r by at most sum_i gamma(3i + 2) |c_i| t^i (gamma(k) = k u / (1 - k u)),
//    with one more rounding for the factor r of the sine; this holds as well when a product and a
//    sum are fused, which only removes roundings. For |r| <= 0.7855 that is 3.674 u for the cosine
//    and 2.865 u for the sine; the series' remainders add 0.019 u and 0.001 u, and an underflow of
//    t or of a Horner step (only when |r| < 2^-500) far less. The quadrant's sign changes and swaps
//    are exact, so |z1 - e^(j psi)| <= sqrt(3.693^2 + 2.866^2) u = 4.675 u and, with 1.,
//    |z1 - e^(j theta)| <= 12.55 u.
//    z2 = z1^2 as (c^2 - s^2, 2 c s): |z1^2 - e^(2j theta)| <= 2 * 12.55 u + (12.55 u)^2, and the
//    two rounded parts add at most sqrt(2.0002^2 + 1.0001^2) u, so |z2 - e^(2j theta)| <= 27.35 u.
// 3. The polynomial, by the pass: Re = (x0 + x1 c1) + x2 c2 and Im = x1 s1 + x2 s2, each term through
//    at most three roundings, so by Minkowski's inequality over the three terms' vectors the complex
//    rounding error is at most gamma(3) (|x0| + |x1| |z1| + |x2| |z2|) <= 3.0001 u sum |x_i|, plus
//    2^-1071 for underflows. With 2.: |X_pass - X*| <= u (3.0001 |x0| + 15.56 |x1| + 30.36 |x2|).
// 4. The polynomial, by the definition: the angles are stored from three extended operations,
//    within (1 + v)^2 (1 + u) - 1 <= 1.00098 u of theta and 2 theta (3.1448 u and 6.2896 u); each
//    point's cosine and sine are rounded to the extended format and then to double, 1.0005 u; so
//    its points lie within 4.146 u and 7.291 u of the ideal ones. Each term and sum is an extended
//    operation stored to double, w = u + v + u v <= 1.00049 u, at most three on any term:
//    |X_def - X*| <= u (3.0017 |x0| + 7.148 |x1| + 10.293 |x2|) + 2^-1071.
//    Together: |X_pass - X*| + |X_def - X*| <= K = u (6.01 |x0| + 22.8 |x1| + 40.7 |x2|) + 2^-1070
//    (the Weights below).
// 5. Trust. A column is trusted for a section only when |X_pass|^2 (rounded, within 2.0001 u) is at
//    least 2^43 K^2 and within [2^-500, 2^500] for both polynomials (so q = |N|^2 / |D|^2 lies
//    within [2^-1000, 2^1000]), every coefficient is finite and at most 2^900, and the angle is as in
//    1. Then |X*| >= |X_pass| (1 - 2^-21), the relative errors rho = K / |X*| are below 2^-20, and
//    every value the definition forms is a finite normal double: no overflow (the partial sums stay
//    below 3 * 2^900, |D|^2 and the products of N and D below 2^501, |H|^2 below 2^1001), no zero
//    divisor, no invalid operation, the logarithm of a positive normal number. So at a trusted
//    column the definition cannot fault or report, and its level is finite.
// 6. The rest of the definition, in relative terms of m = |N_def| / |D_def|: |D|^2 (1.0010 u),
//    N conj(D) (sqrt 2 * 1.001 u), the two quotients (1.0005 u), |H|^2 (1.0010 u, halved by the
//    square root), the square root (1.0005 u): |ln m_def - ln m| <= 4.93 u (underflows of the
//    parts, below 2^-1075 against magnitudes above 2^-962, far less). The level is
//    20 log10(m_def) through three more roundings, so (ln 10 / 20) L is within 1.001 u |ln m_def| of
//    ln m_def.
// 7. The rest of the pass: |N|^2 and |D|^2 each within 2.0001 u, their quotient q within one more
//    rounding, so ln q / 2 is within 2.5002 u of ln|N_pass| - ln|D_pass|.
//    Adding up, with ln(|X|/|X*|) <= rho / (1 - rho):
//      |L ln(10)/20 - ln(q)/2| <= (1 + 2^-17)(K_N / |N_pass| + K_D / |D_pass|)
//                                 + 7.5 u + 0.501 u min(max(q, 1/q), 694),
//    the factor 1 + 2^-17 covering 1 / (1 - rho), |X*| against |X_pass| and the rounding of the
//    bound's own evaluation, the constants covering 4.93 u + 2.5002 u and the level's rounding
//    (|ln q| <= max(q, 1/q) - 1, and |ln q| <= 1000 ln 2 for a trusted q).
// 8. The difference. For two sections trusted at a column, with g = max(r, 1/r) at most 2^1000
//    (r = q_coded / q_designed, so neither overflows nor underflows), r and g each add a rounding,
//    so with F = F_coded + F_designed + 1.01 u, ln(10)/20 |L_coded - L_designed| lies within F of
//    ln(g) / 2. A trusted column i cannot hold the
//    largest difference when ln(g_i) / 2 + F_i < ln(g_b) / 2 - F_b for a trusted column b; since
//    1 - d <= e^-d, g_i < g_b (1 - 2 (F_i + F_b)) implies it. The threshold is evaluated with 2^-40
//    more on the bounds and 2^-50 (8 u) more on d, which covers its three roundings. A column left
//    out holds an exact difference below that of column b; the deviation, the largest difference
//    rounded to double, is monotone in the exact differences, so it is the largest over the
//    columns kept. The test is made first with one bound for all trusted columns (from the least
//    |N|^2 and |D|^2 among them and the largest logarithm, at least every column's own), then with
//    the column's own for the few that one does not rule out.
#include "export/DeviationScreen.h"

#include <cmath>

#include "filter/PlainResponse.h"

namespace formats {

namespace {

constexpr double U = 0x1p-53;

// ---- The angle and the point on the unit circle --------------------------------------------------

constexpr double HalfPiHigh = 0x1.921fb54442d18p+0;  // pi/2 rounded to double
constexpr double HalfPiLow = 0x1.1a62633145c07p-54;  // pi/2 - HalfPiHigh rounded to double
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double RoundingShift = 0x1.8p52;  // adding and subtracting it rounds to an integer
constexpr double AngleLimit = 3.1416;
constexpr double ReducedLimit = 0.7855;

constexpr double Factorial(int n) { return n <= 1 ? 1.0 : n * Factorial(n - 1); }  // exact to 18!

// (-1)^i / (2i)! and (-1)^i / (2i + 1)!, each rounded once.
constexpr std::size_t SeriesTerms = 9;
constexpr std::array<double, SeriesTerms> CosineSeries = [] {
    std::array<double, SeriesTerms> c{};
    for (std::size_t i = 0; i < SeriesTerms; ++i) c[i] = (i % 2 ? -1.0 : 1.0) / Factorial(2 * static_cast<int>(i));
    return c;
}();
constexpr std::array<double, SeriesTerms> SineSeries = [] {
    std::array<double, SeriesTerms> c{};
    for (std::size_t i = 0; i < SeriesTerms; ++i) c[i] = (i % 2 ? -1.0 : 1.0) / Factorial(2 * static_cast<int>(i) + 1);
    return c;
}();

// ---- The bound (the comment at the top derives each constant) ------------------------------------

constexpr double ConstantWeight = 6.01;  // of |x0|, in u
constexpr double FirstWeight = 22.8;     // of |x1|
constexpr double SecondWeight = 40.7;    // of |x2|
constexpr double UnderflowAllowance = 0x1p-1070;
constexpr double CoefficientLimit = 0x1p900;
constexpr double TrustedRatioSquared = 0x1p43;  // |X|^2 >= 2^43 K^2
constexpr double SquaredLow = 0x1p-500;         // |X|^2 from 2^-500 to 2^500: q from 2^-1000 to 2^1000
constexpr double SquaredHigh = 0x1p500;
constexpr double QuotientLow = 0x1p-1000;
constexpr double QuotientHigh = 0x1p1000;
constexpr double LogarithmLimit = 694;
constexpr double BoundEvaluation = 1 + 0x1p-17;
constexpr double SectionSteps = 7.5 * U;
constexpr double LevelRounding = 0.501 * U;
constexpr double RatioSteps = 1.01 * U;
constexpr double ThresholdWidening = 1 + 0x1p-40;
constexpr double ThresholdMargin = 0x1p-50;

// One section's coefficients and the parts of its bound that depend on them alone.
struct SectionTerms {
    double n0, n1, n2, d0, d1, d2;
    double numeratorWeight, denominatorWeight;  // K_N, K_D
    double numeratorFloor, denominatorFloor;    // the least trusted |N|^2, |D|^2
    bool usable;                                // coefficients finite and at most 2^900
};

double Weight(double x0, double x1, double x2) {
    return U * (ConstantWeight * std::fabs(x0) + FirstWeight * std::fabs(x1) + SecondWeight * std::fabs(x2)) +
           UnderflowAllowance;
}

bool Usable(double x) { return std::fabs(x) <= CoefficientLimit; }  // false for NaN and infinities

SectionTerms TermsOf(const filter::FilterValues& s) {
    SectionTerms t{s.b0, s.b1, s.b2, s.a0, s.a1, s.a2, 0, 0, 0, 0, false};
    t.usable = Usable(s.b0) && Usable(s.b1) && Usable(s.b2) && Usable(s.a0) && Usable(s.a1) && Usable(s.a2);
    if (!t.usable) return t;
    t.numeratorWeight = Weight(s.b0, s.b1, s.b2);
    t.denominatorWeight = Weight(s.a0, s.a1, s.a2);
    const auto floor = [](double k) {
        return k * k * TrustedRatioSquared > SquaredLow ? k * k * TrustedRatioSquared : SquaredLow;
    };
    t.numeratorFloor = floor(t.numeratorWeight);
    t.denominatorFloor = floor(t.denominatorWeight);
    return t;
}

// ---- The pass, several columns side by side ------------------------------------------------------

// The coefficients of the series as a plain table, for the kernels.
constexpr double CosineTable[SeriesTerms] = {CosineSeries[0], CosineSeries[1], CosineSeries[2],
                                             CosineSeries[3], CosineSeries[4], CosineSeries[5],
                                             CosineSeries[6], CosineSeries[7], CosineSeries[8]};
constexpr double SineTable[SeriesTerms] = {SineSeries[0], SineSeries[1], SineSeries[2], SineSeries[3], SineSeries[4],
                                           SineSeries[5], SineSeries[6], SineSeries[7], SineSeries[8]};

constexpr std::size_t PaddedCount = PaddedColumnCount;

// Two doubles a group, in the compiler's generic vectors: SSE2, NEON, or lane by lane elsewhere.
namespace pairs {
constexpr std::size_t Lanes = 2;
#include "export/DeviationScreenLanes.h"
}  // namespace pairs

// Four a group, with AVX2, on x86-64 processors that have it (GCC; another compiler takes pairs).
// The whole namespace is compiled for AVX2 and is entered only when the processor says it has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SCREEN_WITH_QUADS 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace quads {
constexpr std::size_t Lanes = 4;
#include "export/DeviationScreenLanes.h"
}  // namespace quads
#pragma GCC pop_options
#endif

bool QuadsAvailable() {
#if defined(SCREEN_WITH_QUADS)
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

}  // namespace

ScreenKernel PreferredScreenKernel() { return QuadsAvailable() ? ScreenKernel::Quads : ScreenKernel::Pairs; }

void PlaceUnitCirclePoints(double fs, std::span<const double> frequencies, UnitCirclePoints& p, ScreenKernel kernel) {
    p.fs = fs;
    p.count = frequencies.size();
    std::array<double, PaddedCount> f;
    for (std::size_t i = 0; i < PaddedCount; ++i) f[i] = i < p.count ? frequencies[i] : 1.0;
#if defined(SCREEN_WITH_QUADS)
    if (kernel == ScreenKernel::Quads && QuadsAvailable())
        return quads::PlacePoints(fs, f.data(), PaddedCount, p.c1.data(), p.s1.data(), p.c2.data(), p.s2.data(),
                                  p.angleMargin.data());
#endif
    (void)kernel;
    pairs::PlacePoints(fs, f.data(), PaddedCount, p.c1.data(), p.s1.data(), p.c2.data(), p.s2.data(),
                       p.angleMargin.data());
}

void PlaceUnitCirclePoints(double fs, std::span<const double> frequencies, UnitCirclePoints& points) {
    PlaceUnitCirclePoints(fs, frequencies, points, PreferredScreenKernel());
}

namespace {

// Both sections at the columns (3. to 8.): |N|^2, |D|^2 and q of each, the ratio g, and the columns
// trusted for each section and for both.
struct SectionSquares {
    std::array<double, PaddedCount> n, d, q;
};
struct ColumnValues {
    SectionSquares first, second;
    std::array<double, PaddedCount> ratio;                     // g where both sections are trusted (8.), else -1
    std::array<std::int64_t, PaddedCount> trusted1, trusted2;  // all bits set, or none
    double least[4];  // the least |N|^2, |D|^2 of each section at its floor or above
};

void EvaluateColumns(const SectionTerms& first, const SectionTerms& second, const UnitCirclePoints& p,
                     ColumnValues& out, ScreenKernel kernel) {
    const auto run = [&](auto evaluate) {
        evaluate(first, second, p.c1.data(), p.s1.data(), p.c2.data(), p.s2.data(), p.angleMargin.data(), PaddedCount,
                 out.first.n.data(), out.first.d.data(), out.first.q.data(), out.second.n.data(), out.second.d.data(),
                 out.second.q.data(), out.ratio.data(), out.trusted1.data(), out.trusted2.data(), out.least);
    };
#if defined(SCREEN_WITH_QUADS)
    if (kernel == ScreenKernel::Quads && QuadsAvailable()) return run(quads::Evaluate);
#endif
    (void)kernel;
    run(pairs::Evaluate);
}

// The bound of 7. at one column, from that column's |N|^2, |D|^2 and q.
double LevelBound(const SectionTerms& s, double n, double d, double q) {
    const double inverse = 1 / q;
    const double larger = q > inverse ? q : inverse;
    const double logarithm = larger < LogarithmLimit ? larger : LogarithmLimit;
    return BoundEvaluation * (s.numeratorWeight / std::sqrt(n) + s.denominatorWeight / std::sqrt(d)) +
           (SectionSteps + LevelRounding * logarithm);
}

double DifferenceBound(const SectionTerms& first, const SectionTerms& second, const ColumnValues& v, std::size_t i) {
    return LevelBound(first, v.first.n[i], v.first.d[i], v.first.q[i]) +
           LevelBound(second, v.second.n[i], v.second.d[i], v.second.q[i]) + RatioSteps;
}

// A bound of 8. that holds at every column trusted for both sections: the least |N|^2 and |D|^2 give
// the largest first term, and the largest trusted q the largest logarithm.
double UniformDifferenceBound(const SectionTerms& first, const SectionTerms& second, const ColumnValues& v) {
    return LevelBound(first, v.least[0], v.least[1], 1 / QuotientLow) +
           LevelBound(second, v.least[2], v.least[3], 1 / QuotientLow) + RatioSteps;
}

// Both sections trusted at column i, and their ratio within the range of 8.
bool PairTrusted(const ColumnValues& v, std::size_t i) { return v.ratio[i] >= 1; }

// Sections whose exact levels are equal wherever the definition does not fault: the same
// coefficients, or both with numerator equal to denominator (exactly 0 dB).
bool EqualLevels(const filter::FilterValues& a, const filter::FilterValues& b) {
    const bool same = a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a0 == b.a0 && a.a1 == b.a1 && a.a2 == b.a2;
    const auto flat = [](const filter::FilterValues& s) { return s.b0 == s.a0 && s.b1 == s.a1 && s.b2 == s.a2; };
    return same || (flat(a) && flat(b));
}

// Below this ratio a column i can be left out against column b (8.), for bounds Fi and Fb.
double Threshold(double gb, double fi, double fb) {
    const double d = 2 * (fi + fb) * ThresholdWidening + ThresholdMargin;
    return gb * (1 - d);
}

bool Usable(const SectionTerms& t1, const SectionTerms& t2, const filter::FilterValues& first,
            const filter::FilterValues& second) {
    return t1.usable && t2.usable && first.Fs == second.Fs && first.Fs > 0 && std::isfinite(first.Fs);
}

double Largest(const double* values, bool quads) {
#if defined(SCREEN_WITH_QUADS)
    if (quads) return quads::Largest(values, PaddedCount);
#endif
    (void)quads;
    return pairs::Largest(values, PaddedCount);
}

void NotBelow(const double* ratios, double threshold, std::int64_t* kept, bool quads) {
#if defined(SCREEN_WITH_QUADS)
    if (quads) return quads::NotBelow(ratios, PaddedCount, threshold, kept);
#endif
    (void)quads;
    pairs::NotBelow(ratios, PaddedCount, threshold, kept);
}

void KeepAll(std::size_t count, DeviationColumns& columns) {
    for (std::size_t i = 0; i < count; ++i) columns.Columns[i] = static_cast<std::uint16_t>(i);
    columns.Count = count;
}

}  // namespace

void ScreenLevels(const filter::FilterValues& first, const filter::FilterValues& second,
                  std::span<const double> frequencies, std::span<ScreenedLevel> firstLevels,
                  std::span<ScreenedLevel> secondLevels, ScreenKernel kernel) {
    const SectionTerms t1 = TermsOf(first);
    const SectionTerms t2 = TermsOf(second);
    const bool usable = Usable(t1, t2, first, second);
    UnitCirclePoints points;
    ColumnValues v;
    if (usable) {
        PlaceUnitCirclePoints(first.Fs, frequencies, points, kernel);
        EvaluateColumns(t1, t2, points, v, kernel);
    }
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        firstLevels[i] = {false, 0, 0};
        secondLevels[i] = {false, 0, 0};
        if (!usable) continue;
        firstLevels[i] = {v.trusted1[i] != 0, v.first.q[i], LevelBound(t1, v.first.n[i], v.first.d[i], v.first.q[i])};
        secondLevels[i] = {v.trusted2[i] != 0, v.second.q[i],
                           LevelBound(t2, v.second.n[i], v.second.d[i], v.second.q[i])};
    }
}

void ScreenDeviationColumns(const filter::FilterValues& designed, const filter::FilterValues& coded,
                            std::span<const double> frequencies, DeviationColumns& columns, ScreenKernel kernel) {
    const SectionTerms t1 = TermsOf(designed);
    const SectionTerms t2 = TermsOf(coded);
    if (!Usable(t1, t2, designed, coded)) return KeepAll(frequencies.size(), columns);
    UnitCirclePoints points;
    PlaceUnitCirclePoints(designed.Fs, frequencies, points, kernel);
    ScreenDeviationColumns(designed, coded, points, columns, kernel);
}

void ScreenDeviationColumns(const filter::FilterValues& designed, const filter::FilterValues& coded,
                            const UnitCirclePoints& points, DeviationColumns& columns, ScreenKernel kernel) {
    const std::size_t count = points.count;
    const SectionTerms t1 = TermsOf(designed);
    const SectionTerms t2 = TermsOf(coded);
    columns.Count = 0;
    if (!(Usable(t1, t2, designed, coded) && points.fs == designed.Fs)) return KeepAll(count, columns);
    ColumnValues v;
    EvaluateColumns(t1, t2, points, v, kernel);

    // Where the exact levels are equal, only the columns that could fault or be NaN matter.
    if (EqualLevels(designed, coded)) {
        for (std::size_t i = 0; i < count; ++i)
            if (!PairTrusted(v, i)) columns.Columns[columns.Count++] = static_cast<std::uint16_t>(i);
        return;
    }

    // The trusted column of the largest ratio gives the lower bound; the others hold -1, and so do
    // the padding columns.
    for (std::size_t i = count; i < PaddedCount; ++i) v.ratio[i] = -1;
    const bool quads = kernel == ScreenKernel::Quads && QuadsAvailable();
    const double gb = Largest(v.ratio.data(), quads);
    if (!(gb >= 1)) return KeepAll(count, columns);
    std::size_t best = 0;
    while (v.ratio[best] != gb) ++best;

    // First against the bound that holds at every trusted column, then, for the few columns that
    // does not rule out, against their own. Untrusted columns are always kept.
    const double fb = DifferenceBound(t1, t2, v, best);
    const double uniform = UniformDifferenceBound(t1, t2, v);
    std::array<std::int64_t, PaddedCount> kept;
    NotBelow(v.ratio.data(), Threshold(gb, uniform, fb), kept.data(), quads);
    for (std::size_t i = 0; i < count; ++i) {
        columns.Columns[columns.Count] = static_cast<std::uint16_t>(i);
        columns.Count += kept[i] != 0;
    }
    // The columns kept so far that are trusted, but for b, against their own bound.
    std::size_t left = 0;
    for (std::size_t j = 0; j < columns.Count; ++j) {
        const std::size_t i = columns.Columns[j];
        const double gi = v.ratio[i];
        const bool excluded = gi >= 1 && i != best && gi < Threshold(gb, DifferenceBound(t1, t2, v, i), fb);
        columns.Columns[left] = static_cast<std::uint16_t>(i);
        left += !excluded;
    }
    columns.Count = left;
}

}  // namespace formats
