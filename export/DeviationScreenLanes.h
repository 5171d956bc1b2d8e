// The double pass's kernels on groups of Lanes doubles, for DeviationScreen.cpp, which includes this
// file once for each group width, inside a namespace that defines Lanes (and, for the widest, the
// instruction set). Everything here is internal to that namespace: the kernels take plain arrays,
// so no vector crosses a call between code compiled for different instruction sets. Each lane is
// rounded exactly as the one-double code would be, so every width gives the same bits.
// (No include guard: it is meant to be included more than once.)

using Pack = double __attribute__((vector_size(Lanes * sizeof(double))));
using Mask = long long __attribute__((vector_size(Lanes * sizeof(double))));

[[gnu::always_inline]] inline Pack Load(const double* p) {
    Pack v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void Put(double* p, Pack v) { __builtin_memcpy(p, &v, sizeof v); }
[[gnu::always_inline]] inline void PutMask(std::int64_t* p, Mask v) { __builtin_memcpy(p, &v, sizeof v); }
// The smaller and the larger lane by lane; a selection on the comparison of doubles itself, which
// the compiler does in the vector registers (a mask held in 64-bit integers first would be
// tested lane by lane on processors without 64-bit integer comparisons).
[[gnu::always_inline]] inline Pack Min(Pack a, Pack b) { return a < b ? a : b; }
[[gnu::always_inline]] inline Pack Max(Pack a, Pack b) { return a > b ? a : b; }
[[gnu::always_inline]] inline Pack Abs(Pack a) {
    return reinterpret_cast<Pack>(reinterpret_cast<Mask>(a) & (Mask{} + 0x7FFFFFFFFFFFFFFFLL));
}
[[gnu::always_inline]] inline Pack Splat(double x) { return Pack{} + x; }

[[gnu::always_inline]] inline Pack Horner(const double (&c)[SeriesTerms], Pack t) {
    Pack p = Splat(c[SeriesTerms - 1]);
    for (std::size_t j = SeriesTerms - 1; j-- > 0;) p = c[j] + t * p;
    return p;
}

// The points of the columns (1. and 2.): f holds `padded` frequencies, a multiple of Lanes.
inline void PlacePoints(double fs, const double* f, std::size_t padded, double* c1s, double* s1s, double* c2s,
                        double* s2s, double* angleMargin) {
    for (std::size_t i = 0; i < padded; i += Lanes) {
        // The angle, reduced by a multiple of pi/2 (1.).
        const Pack x = filter::MinusTwoPi * Load(f + i) / fs;
        const Pack k = (x * TwoOverPi + RoundingShift) - RoundingShift;
        const Pack r = (x - k * HalfPiHigh) - k * HalfPiLow;
        const Pack t = r * r;
        const Pack cr = Horner(CosineTable, t);
        const Pack sr = r * Horner(SineTable, t);
        // The quadrant (2.): for k = 0, -1, -2 the point is (cos r, sin r), (sin r, -cos r) or
        // (-cos r, -sin r); alpha = 1 + k and beta = 1 - |k + 1| select it with exact products.
        const Pack alpha = 1 + k;
        const Pack beta = 1 - Abs(k + 1);
        const Mask trusted = (x >= -AngleLimit) & (x < 0) & (Abs(r) <= ReducedLimit) & (k >= -2.0) & (k <= 0.0);
        const Pack c1 = alpha * cr + beta * sr;
        const Pack s1 = alpha * sr - beta * cr;
        Put(c1s + i, c1);
        Put(s1s + i, s1);
        Put(c2s + i, c1 * c1 - s1 * s1);
        Put(s2s + i, 2 * (c1 * s1));
        Put(angleMargin + i, trusted ? Splat(0.0) : Splat(-1.0));
    }
}

struct SectionPack {
    Pack n, d, q;
    Pack margin;  // at least 0 where the section is trusted; below 0 or NaN elsewhere
};

[[gnu::always_inline]] inline SectionPack Squares(const SectionTerms& s, Pack c1, Pack s1, Pack c2, Pack s2,
                                                  Pack angleMargin) {
    const Pack dRe = (s.d0 + s.d1 * c1) + s.d2 * c2;
    const Pack dIm = s.d1 * s1 + s.d2 * s2;
    const Pack nRe = (s.n0 + s.n1 * c1) + s.n2 * c2;
    const Pack nIm = s.n1 * s1 + s.n2 * s2;
    const Pack d = dRe * dRe + dIm * dIm;
    const Pack n = nRe * nRe + nIm * nIm;
    // Trusted where every margin is at least 0 (the sign of a difference of doubles is exact); the
    // last term makes the margin NaN when n or d is NaN or infinite. Trust is then one comparison of
    // doubles: masks combined with & are tested lane by lane on SSE2, which has no 64-bit integer
    // comparison, so they are avoided.
    const Pack margin = Min(Min(angleMargin, n - s.numeratorFloor),
                            Min(SquaredHigh - n, Min(d - s.denominatorFloor, SquaredHigh - d))) +
                        0 * (n + d);
    return {n, d, n / d, margin};
}

// Both sections at the columns (3. to 8.), into arrays of `padded` values.
inline void Evaluate(const SectionTerms& first, const SectionTerms& second, const double* c1s, const double* s1s,
                     const double* c2s, const double* s2s, const double* angleMargin, std::size_t padded, double* n1s,
                     double* d1s, double* q1s, double* n2s, double* d2s, double* q2s, double* ratios,
                     std::int64_t* trusted1, std::int64_t* trusted2, double* least) {
    Pack leastPacks[4];
    for (Pack& l : leastPacks) l = Splat(SquaredHigh);
    for (std::size_t i = 0; i < padded; i += Lanes) {
        const Pack c1 = Load(c1s + i), s1 = Load(s1s + i), c2 = Load(c2s + i), s2 = Load(s2s + i);
        const Pack angle = Load(angleMargin + i);
        const SectionPack l1 = Squares(first, c1, s1, c2, s2, angle);
        const SectionPack l2 = Squares(second, c1, s1, c2, s2, angle);
        Put(n1s + i, l1.n);
        Put(d1s + i, l1.d);
        Put(q1s + i, l1.q);
        Put(n2s + i, l2.n);
        Put(d2s + i, l2.d);
        Put(q2s + i, l2.q);
        const Pack ratio = l2.q / l1.q;
        const Pack g = ratio >= 1 ? ratio : 1 / ratio;
        // Both sections trusted and g at most 2^1000 (8.), the margins' NaN kept: g itself where
        // so, -1 elsewhere.
        const Pack both = Min(Min(l1.margin, l2.margin), QuotientHigh - g) + 0 * (l1.margin + l2.margin);
        Put(ratios + i, both >= 0 ? g : Splat(-1.0));
        PutMask(trusted1 + i, l1.margin >= 0);
        PutMask(trusted2 + i, l2.margin >= 0);
        // Raised to the floors of trust, so that the least is at most the value of every trusted
        // column and never below the floor (a NaN gives the floor). Padding columns take part: the
        // least only needs to be at most the trusted columns' values.
        leastPacks[0] = Min(leastPacks[0], Max(l1.n, Splat(first.numeratorFloor)));
        leastPacks[1] = Min(leastPacks[1], Max(l1.d, Splat(first.denominatorFloor)));
        leastPacks[2] = Min(leastPacks[2], Max(l2.n, Splat(second.numeratorFloor)));
        leastPacks[3] = Min(leastPacks[3], Max(l2.d, Splat(second.denominatorFloor)));
    }
    for (int j = 0; j < 4; ++j) {
        least[j] = leastPacks[j][0];
        for (std::size_t l = 1; l < Lanes; ++l) least[j] = leastPacks[j][l] < least[j] ? leastPacks[j][l] : least[j];
    }
}

// The largest of `padded` values.
inline double Largest(const double* values, std::size_t padded) {
    Pack largest = Splat(-1.0);
    for (std::size_t i = 0; i < padded; i += Lanes) largest = Max(largest, Load(values + i));
    double l = largest[0];
    for (std::size_t j = 1; j < Lanes; ++j) l = largest[j] > l ? largest[j] : l;
    return l;
}

// Marks (all bits) the columns a threshold on g does not rule out: those with g <= 1, untrusted
// (-1) among them, or g >= threshold. One comparison: 1 < g < threshold exactly when the larger
// of 1 - g and g - threshold, each of exact sign, is below 0.
inline void NotBelow(const double* ratios, std::size_t padded, double threshold, std::int64_t* kept) {
    for (std::size_t i = 0; i < padded; i += Lanes) {
        const Pack g = Load(ratios + i);
        PutMask(kept + i, Max(1 - g, g - threshold) >= 0);
    }
}
