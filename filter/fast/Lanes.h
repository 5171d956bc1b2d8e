// Groups of doubles evaluated side by side, so that the kernels of AccurateFunctions.h and the steps
// of the response run on several frequencies at once with the very operations they do on one: each
// lane is rounded exactly as the one-double code rounds it, so every lane gives the same bits.
//
// AvxLanes holds four in one 256-bit register (AVX and FMA, the instructions FastPathsAvailable()
// asks for); PortableLanes four in an array, done one by one, for machines without those registers
// and for tests that hold the two together; PairedLanes two groups side by side. Comparisons give a
// mask of lanes. The table lookups, the quadrant and the decibels' bit-level reduction are done in
// the registers for AVX lanes, and lane by lane with the one-double code for portable lanes.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FILTER_WITH_AVX_LANES 1
#endif

namespace filter::dd {

// The most lanes any group below holds; a kernel's own count is L::Count.
constexpr int MaxLaneCount = 8;
constexpr int LaneCount = 4;

// ---- Portable lanes ------------------------------------------------------------------------------

struct PortableMask {
    std::array<bool, LaneCount> lane;

    friend PortableMask operator&(PortableMask a, PortableMask b) {
        for (std::size_t i = 0; i < a.lane.size(); ++i) a.lane[i] = a.lane[i] && b.lane[i];
        return a;
    }
    friend PortableMask operator|(PortableMask a, PortableMask b) {
        for (std::size_t i = 0; i < a.lane.size(); ++i) a.lane[i] = a.lane[i] || b.lane[i];
        return a;
    }
    // Bit i set for lane i.
    unsigned Bits() const {
        unsigned bits = 0;
        for (std::size_t i = 0; i < lane.size(); ++i) bits |= lane[i] ? 1u << i : 0u;
        return bits;
    }
};

struct PortableLanes {
    using Mask = PortableMask;
    static constexpr int Count = LaneCount;
    std::array<double, LaneCount> lane;

    PortableLanes() = default;
    PortableLanes(double x) { lane.fill(x); }  // NOLINT: implicit, so constants mix in
    static PortableLanes Load(const double* p) {
        PortableLanes v;
        for (std::size_t i = 0; i < v.lane.size(); ++i) v.lane[i] = p[i];
        return v;
    }
    void Store(double* p) const {
        for (std::size_t i = 0; i < lane.size(); ++i) p[i] = lane[i];
    }
    double operator[](int i) const { return lane[static_cast<std::size_t>(i)]; }

    template <class Op>
    FILTER_WITH_FMA static PortableLanes Each(Op op) {
        PortableLanes v;
        for (std::size_t i = 0; i < v.lane.size(); ++i) v.lane[i] = op(i);
        return v;
    }
    template <class Op>
    static Mask EachMask(Op op) {
        Mask m;
        for (std::size_t i = 0; i < m.lane.size(); ++i) m.lane[i] = op(i);
        return m;
    }

    FILTER_WITH_FMA friend PortableLanes operator+(PortableLanes a, PortableLanes b) {
        return Each([&](std::size_t i) { return a.lane[i] + b.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes operator-(PortableLanes a, PortableLanes b) {
        return Each([&](std::size_t i) { return a.lane[i] - b.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes operator*(PortableLanes a, PortableLanes b) {
        return Each([&](std::size_t i) { return a.lane[i] * b.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes operator/(PortableLanes a, PortableLanes b) {
        return Each([&](std::size_t i) { return a.lane[i] / b.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes operator-(PortableLanes a) {
        return Each([&](std::size_t i) { return -a.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes Fma(PortableLanes a, PortableLanes b, PortableLanes c) {
        return Each([&](std::size_t i) { return Fma(a.lane[i], b.lane[i], c.lane[i]); });
    }
    FILTER_WITH_FMA friend PortableLanes Abs(PortableLanes a) {
        return Each([&](std::size_t i) { return std::fabs(a.lane[i]); });
    }
    FILTER_WITH_FMA friend PortableLanes Sqrt(PortableLanes a) {
        return Each([&](std::size_t i) { return __builtin_sqrt(a.lane[i]); });
    }
    friend PortableLanes Binade(PortableLanes a) {
        return Each([&](std::size_t i) { return Binade(a.lane[i]); });
    }
    FILTER_WITH_FMA friend PortableLanes NearbyInt(PortableLanes a) {
        return Each([&](std::size_t i) { return std::nearbyint(a.lane[i]); });
    }
    friend Mask operator==(PortableLanes a, PortableLanes b) {
        return EachMask([&](std::size_t i) { return a.lane[i] == b.lane[i]; });
    }
    friend Mask operator>=(PortableLanes a, PortableLanes b) {
        return EachMask([&](std::size_t i) { return a.lane[i] >= b.lane[i]; });
    }
    friend Mask operator>(PortableLanes a, PortableLanes b) {
        return EachMask([&](std::size_t i) { return a.lane[i] > b.lane[i]; });
    }
    friend Mask operator<(PortableLanes a, PortableLanes b) {
        return EachMask([&](std::size_t i) { return a.lane[i] < b.lane[i]; });
    }
    friend PortableLanes Select(Mask m, PortableLanes a, PortableLanes b) {
        return Each([&](std::size_t i) { return m.lane[i] ? a.lane[i] : b.lane[i]; });
    }
};

// ---- AVX lanes -----------------------------------------------------------------------------------

#if defined(FILTER_WITH_AVX_LANES)

struct AvxMask {
    __m256d bits;

    FILTER_WITH_FMA friend AvxMask operator&(AvxMask a, AvxMask b) { return {_mm256_and_pd(a.bits, b.bits)}; }
    FILTER_WITH_FMA friend AvxMask operator|(AvxMask a, AvxMask b) { return {_mm256_or_pd(a.bits, b.bits)}; }
    FILTER_WITH_FMA unsigned Bits() const { return static_cast<unsigned>(_mm256_movemask_pd(bits)); }
};

struct AvxLanes {
    using Mask = AvxMask;
    static constexpr int Count = LaneCount;
    __m256d v;

    AvxLanes() = default;
    FILTER_WITH_FMA AvxLanes(double x) : v(_mm256_set1_pd(x)) {}  // NOLINT: implicit, so constants mix in
    FILTER_WITH_FMA AvxLanes(__m256d x) : v(x) {}                 // NOLINT
    FILTER_WITH_FMA static AvxLanes Load(const double* p) { return _mm256_loadu_pd(p); }
    FILTER_WITH_FMA void Store(double* p) const { _mm256_storeu_pd(p, v); }
    FILTER_WITH_FMA double operator[](int i) const {
        alignas(32) double lanes[LaneCount];
        _mm256_store_pd(lanes, v);
        return lanes[i];
    }

    FILTER_WITH_FMA friend AvxLanes operator+(AvxLanes a, AvxLanes b) { return _mm256_add_pd(a.v, b.v); }
    FILTER_WITH_FMA friend AvxLanes operator-(AvxLanes a, AvxLanes b) { return _mm256_sub_pd(a.v, b.v); }
    FILTER_WITH_FMA friend AvxLanes operator*(AvxLanes a, AvxLanes b) { return _mm256_mul_pd(a.v, b.v); }
    FILTER_WITH_FMA friend AvxLanes operator/(AvxLanes a, AvxLanes b) { return _mm256_div_pd(a.v, b.v); }
    FILTER_WITH_FMA friend AvxLanes operator-(AvxLanes a) { return _mm256_xor_pd(a.v, _mm256_set1_pd(-0.0)); }
    FILTER_WITH_FMA friend AvxLanes Fma(AvxLanes a, AvxLanes b, AvxLanes c) { return _mm256_fmadd_pd(a.v, b.v, c.v); }
    FILTER_WITH_FMA friend AvxLanes Abs(AvxLanes a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v); }
    FILTER_WITH_FMA friend AvxLanes Sqrt(AvxLanes a) { return _mm256_sqrt_pd(a.v); }
    FILTER_WITH_FMA friend AvxLanes Binade(AvxLanes a) {
        return _mm256_and_pd(a.v, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000)));
    }
    FILTER_WITH_FMA friend AvxLanes NearbyInt(AvxLanes a) { return _mm256_round_pd(a.v, _MM_FROUND_CUR_DIRECTION); }
    FILTER_WITH_FMA friend AvxLanes Floor(AvxLanes a) {
        return _mm256_round_pd(a.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    }
    // The fraction of a with the exponent of 1: a value in [1, 2).
    FILTER_WITH_FMA friend AvxLanes WithUnitExponent(AvxLanes a) {
        const __m256d fraction = _mm256_castsi256_pd(_mm256_set1_epi64x(0x000FFFFFFFFFFFFF));
        return _mm256_or_pd(_mm256_and_pd(a.v, fraction), _mm256_set1_pd(1.0));
    }
    // The biased exponent of a positive a, as a double: its top bits shifted down, made a double
    // by placing them in the fraction of 2^52 (the halves are shifted on their own, which AVX
    // without AVX2 allows).
    FILTER_WITH_FMA friend AvxLanes BiasedExponent(AvxLanes a) {
        const __m256i bits = _mm256_castpd_si256(a.v);
        const __m128i twoTo52 = _mm_set1_epi64x(0x4330000000000000);
        const __m128i low = _mm_or_si128(_mm_srli_epi64(_mm256_castsi256_si128(bits), 52), twoTo52);
        const __m128i high = _mm_or_si128(_mm_srli_epi64(_mm256_extractf128_si256(bits, 1), 52), twoTo52);
        const __m256d biased =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_castsi128_pd(low)), _mm_castsi128_pd(high), 1);
        return _mm256_sub_pd(biased, _mm256_set1_pd(0x1p52));
    }
    FILTER_WITH_FMA friend Mask operator==(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
    FILTER_WITH_FMA friend Mask operator>=(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
    FILTER_WITH_FMA friend Mask operator>(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
    FILTER_WITH_FMA friend Mask operator<(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
    // By bits rather than by a blend: GCC reads a blend as a test of each lane's sign, which
    // without AVX2's 256-bit integer comparison it does lane by lane with branches.
    FILTER_WITH_FMA friend AvxLanes Select(Mask m, AvxLanes a, AvxLanes b) {
        return _mm256_or_pd(_mm256_and_pd(m.bits, a.v), _mm256_andnot_pd(m.bits, b.v));
    }
};

#endif

// ---- Paired lanes --------------------------------------------------------------------------------

// Two groups side by side, lanes 0 .. n-1 in the first and n .. 2n-1 in the second: the two are
// independent chains of the same instructions, which a core runs interleaved, so that the latency
// of one long chain (the kernels are long and sequential) is shared by twice the columns.
template <class InnerMask, int InnerCount>
struct PairedMask {
    InnerMask first, second;

    FILTER_WITH_FMA friend PairedMask operator&(PairedMask a, PairedMask b) {
        return {a.first & b.first, a.second & b.second};
    }
    FILTER_WITH_FMA friend PairedMask operator|(PairedMask a, PairedMask b) {
        return {a.first | b.first, a.second | b.second};
    }
    FILTER_WITH_FMA unsigned Bits() const { return first.Bits() | second.Bits() << InnerCount; }
};

template <class Inner>
struct PairedLanes {
    using Mask = PairedMask<typename Inner::Mask, Inner::Count>;
    static constexpr int Count = 2 * Inner::Count;
    Inner first, second;

    PairedLanes() = default;
    FILTER_WITH_FMA PairedLanes(double x) : first(x), second(x) {}  // NOLINT: implicit, so constants mix in
    FILTER_WITH_FMA PairedLanes(Inner a, Inner b) : first(a), second(b) {}
    FILTER_WITH_FMA static PairedLanes Load(const double* p) { return {Inner::Load(p), Inner::Load(p + Inner::Count)}; }
    FILTER_WITH_FMA void Store(double* p) const {
        first.Store(p);
        second.Store(p + Inner::Count);
    }
    FILTER_WITH_FMA double operator[](int i) const { return i < Inner::Count ? first[i] : second[i - Inner::Count]; }

    FILTER_WITH_FMA friend PairedLanes operator+(PairedLanes a, PairedLanes b) {
        return {a.first + b.first, a.second + b.second};
    }
    FILTER_WITH_FMA friend PairedLanes operator-(PairedLanes a, PairedLanes b) {
        return {a.first - b.first, a.second - b.second};
    }
    FILTER_WITH_FMA friend PairedLanes operator*(PairedLanes a, PairedLanes b) {
        return {a.first * b.first, a.second * b.second};
    }
    FILTER_WITH_FMA friend PairedLanes operator/(PairedLanes a, PairedLanes b) {
        return {a.first / b.first, a.second / b.second};
    }
    FILTER_WITH_FMA friend PairedLanes operator-(PairedLanes a) { return {-a.first, -a.second}; }
    FILTER_WITH_FMA friend PairedLanes Fma(PairedLanes a, PairedLanes b, PairedLanes c) {
        return {Fma(a.first, b.first, c.first), Fma(a.second, b.second, c.second)};
    }
    FILTER_WITH_FMA friend PairedLanes Abs(PairedLanes a) { return {Abs(a.first), Abs(a.second)}; }
    FILTER_WITH_FMA friend PairedLanes Sqrt(PairedLanes a) { return {Sqrt(a.first), Sqrt(a.second)}; }
    FILTER_WITH_FMA friend PairedLanes Binade(PairedLanes a) { return {Binade(a.first), Binade(a.second)}; }
    FILTER_WITH_FMA friend PairedLanes NearbyInt(PairedLanes a) { return {NearbyInt(a.first), NearbyInt(a.second)}; }
    FILTER_WITH_FMA friend PairedLanes Floor(PairedLanes a) { return {Floor(a.first), Floor(a.second)}; }
    FILTER_WITH_FMA friend PairedLanes WithUnitExponent(PairedLanes a) {
        return {WithUnitExponent(a.first), WithUnitExponent(a.second)};
    }
    FILTER_WITH_FMA friend PairedLanes BiasedExponent(PairedLanes a) {
        return {BiasedExponent(a.first), BiasedExponent(a.second)};
    }
    FILTER_WITH_FMA friend Mask operator==(PairedLanes a, PairedLanes b) {
        return {a.first == b.first, a.second == b.second};
    }
    FILTER_WITH_FMA friend Mask operator>=(PairedLanes a, PairedLanes b) {
        return {a.first >= b.first, a.second >= b.second};
    }
    FILTER_WITH_FMA friend Mask operator>(PairedLanes a, PairedLanes b) {
        return {a.first > b.first, a.second > b.second};
    }
    FILTER_WITH_FMA friend Mask operator<(PairedLanes a, PairedLanes b) {
        return {a.first < b.first, a.second < b.second};
    }
    FILTER_WITH_FMA friend PairedLanes Select(Mask m, PairedLanes a, PairedLanes b) {
        return {Select(m.first, a.first, b.first), Select(m.second, a.second, b.second)};
    }
};

// ---- Lane-by-lane steps of the kernels ------------------------------------------------------------

// Groups whose table lookups and bit-level steps are done in their registers (below) rather than
// lane by lane with the one-double code.
template <class L>
inline constexpr bool InRegisterSteps = false;
#if defined(FILTER_WITH_AVX_LANES)
template <>
inline constexpr bool InRegisterSteps<AvxLanes> = true;
#endif
template <class Inner>
inline constexpr bool InRegisterSteps<PairedLanes<Inner>> = InRegisterSteps<Inner>;

// The lanes of v, for the steps done one lane at a time.
template <class L>
FILTER_WITH_FMA inline std::array<double, L::Count> LanesOf(L v) {
    std::array<double, L::Count> lanes;
    v.Store(lanes.data());
    return lanes;
}

template <class L>
FILTER_WITH_FMA inline L FromLanes(const std::array<double, L::Count>& lanes) {
    return L::Load(lanes.data());
}

// k is a whole number below 2^18 in magnitude in every lane the caller uses; the others are made
// 0 first, so that no conversion sees a NaN or a huge value.
template <class L>
requires(!InRegisterSteps<L>) FILTER_WITH_FMA inline tables::SinCosEntryOf<L> SinCosEntryAt(L k) {
    const std::array<double, L::Count> ks = LanesOf(k);
    std::array<double, L::Count> sinHi, sinLo, cosHi, cosLo;
    for (std::size_t i = 0; i < ks.size(); ++i) {
        const tables::SinCosEntry& a = SinCosEntryAt(ks[i]);
        sinHi[i] = a.sinHi;
        sinLo[i] = a.sinLo;
        cosHi[i] = a.cosHi;
        cosLo[i] = a.cosLo;
    }
    return {FromLanes<L>(sinHi), FromLanes<L>(sinLo), FromLanes<L>(cosHi), FromLanes<L>(cosLo)};
}

template <class L>
requires(!InRegisterSteps<L>) FILTER_WITH_FMA inline SinCosOf<L> InQuadrant(L k, HiLo<L> sinValue, HiLo<L> cosValue) {
    const std::array<double, L::Count> ks = LanesOf(k);
    std::array<double, L::Count> swap, negateSin, negateCos;
    for (std::size_t i = 0; i < ks.size(); ++i) {
        const auto quadrant = (static_cast<std::int64_t>(ks[i]) >> 6) & 3;
        swap[i] = (quadrant & 1) != 0 ? 1 : 0;
        negateSin[i] = quadrant >= 2 ? 1 : 0;                   // quadrants 2 and 3
        negateCos[i] = quadrant == 1 || quadrant == 2 ? 1 : 0;  // quadrants 1 and 2
    }
    const auto swapped = FromLanes<L>(swap) == L(1);
    // Quadrant 1 gives (cos, -sin), 2 (-sin, -cos), 3 (-cos, sin): swap first, then negate.
    HiLo<L> s = {Select(swapped, cosValue.hi, sinValue.hi), Select(swapped, cosValue.lo, sinValue.lo)};
    HiLo<L> c = {Select(swapped, sinValue.hi, cosValue.hi), Select(swapped, sinValue.lo, cosValue.lo)};
    const auto flipSin = FromLanes<L>(negateSin) == L(1);
    const auto flipCos = FromLanes<L>(negateCos) == L(1);
    s = {Select(flipSin, -s.hi, s.hi), Select(flipSin, -s.lo, s.lo)};
    c = {Select(flipCos, -c.hi, c.hi), Select(flipCos, -c.lo, c.lo)};
    return {s, c};
}

// m positive and normal in every lane the caller uses; the others are made 1 first.
template <class L>
requires(!InRegisterSteps<L>) FILTER_WITH_FMA inline DecibelsReductionOf<L> ReduceForDecibels(L m) {
    const std::array<double, L::Count> ms = LanesOf(m);
    std::array<double, L::Count> e, d, inverseHi, inverseLo, decibelsHi, decibelsLo;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const DecibelsReductionOf<double> r = ReduceForDecibels(ms[i]);
        e[i] = r.e;
        d[i] = r.d;
        inverseHi[i] = r.c.inverseHi;
        inverseLo[i] = r.c.inverseLo;
        decibelsHi[i] = r.c.decibelsHi;
        decibelsLo[i] = r.c.decibelsLo;
    }
    return {FromLanes<L>(e),
            FromLanes<L>(d),
            {FromLanes<L>(inverseHi), FromLanes<L>(inverseLo), FromLanes<L>(decibelsHi), FromLanes<L>(decibelsLo)}};
}

// ---- The same steps in registers ------------------------------------------------------------------

#if defined(FILTER_WITH_AVX_LANES)

// The entries of a table of four doubles each at the indices in `index` (whole numbers within the
// table), as four groups: field f of every lane's entry in group f. Each lane's entry is read as
// two halves, and the halves of lanes 0 and 2, 1 and 3 are interleaved.
FILTER_WITH_FMA inline __m256d HalvesOf(const double* a, const double* b) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(a)), _mm_loadu_pd(b), 1);
}

template <class Entry>
FILTER_WITH_FMA inline std::array<AvxLanes, 4> TableEntries(const Entry* table, AvxLanes index) {
    static_assert(sizeof(Entry) == 4 * sizeof(double));
    const __m128i i = _mm256_cvttpd_epi32(index.v);
    const auto* r0 = reinterpret_cast<const double*>(table + _mm_cvtsi128_si32(i));
    const auto* r1 = reinterpret_cast<const double*>(table + _mm_extract_epi32(i, 1));
    const auto* r2 = reinterpret_cast<const double*>(table + _mm_extract_epi32(i, 2));
    const auto* r3 = reinterpret_cast<const double*>(table + _mm_extract_epi32(i, 3));
    const __m256d first02 = HalvesOf(r0, r2), first13 = HalvesOf(r1, r3);
    const __m256d second02 = HalvesOf(r0 + 2, r2 + 2), second13 = HalvesOf(r1 + 2, r3 + 2);
    return {AvxLanes(_mm256_unpacklo_pd(first02, first13)), AvxLanes(_mm256_unpackhi_pd(first02, first13)),
            AvxLanes(_mm256_unpacklo_pd(second02, second13)), AvxLanes(_mm256_unpackhi_pd(second02, second13))};
}

#endif

template <class Entry, class Inner>
FILTER_WITH_FMA inline std::array<PairedLanes<Inner>, 4> TableEntries(const Entry* table, PairedLanes<Inner> index) {
    const std::array<Inner, 4> a = TableEntries(table, index.first);
    const std::array<Inner, 4> b = TableEntries(table, index.second);
    return {PairedLanes<Inner>(a[0], b[0]), PairedLanes<Inner>(a[1], b[1]), PairedLanes<Inner>(a[2], b[2]),
            PairedLanes<Inner>(a[3], b[3])};
}

// k = 64 q + i with 0 <= i < 64 for a whole k, |k| < 2^18: q = floor(k / 64), i = k - 64 q, and the
// quadrant q mod 4, all exact in double.
template <class L>
FILTER_WITH_FMA inline L OctantGroup(L k) {
    return Floor(k * L(1.0 / 64));
}

template <class L>
requires InRegisterSteps<L> FILTER_WITH_FMA inline tables::SinCosEntryOf<L> SinCosEntryAt(L k) {
    const std::array<L, 4> e = TableEntries(tables::SinCosTable, k - OctantGroup(k) * L(64));
    return {e[0], e[1], e[2], e[3]};
}

template <class L>
requires InRegisterSteps<L> FILTER_WITH_FMA inline SinCosOf<L> InQuadrant(L k, HiLo<L> sinValue, HiLo<L> cosValue) {
    const L q = OctantGroup(k);
    const L quadrant = q - L(4) * Floor(q * L(0.25));
    const auto one = quadrant == L(1);
    const auto swapped = one | (quadrant == L(3));
    // Quadrant 1 gives (cos, -sin), 2 (-sin, -cos), 3 (-cos, sin): swap first, then negate.
    HiLo<L> s = {Select(swapped, cosValue.hi, sinValue.hi), Select(swapped, cosValue.lo, sinValue.lo)};
    HiLo<L> c = {Select(swapped, sinValue.hi, cosValue.hi), Select(swapped, sinValue.lo, cosValue.lo)};
    const auto flipSin = quadrant >= L(2);
    const auto flipCos = one | (quadrant == L(2));
    s = {Select(flipSin, -s.hi, s.hi), Select(flipSin, -s.lo, s.lo)};
    c = {Select(flipCos, -c.hi, c.hi), Select(flipCos, -c.lo, c.lo)};
    return {s, c};
}

// The reduction of ReduceForDecibels(double) in floating point: x1, the fraction with the exponent
// of 1, is above sqrt 2 exactly where the fraction's bits are; halving it is exact; and i, the whole
// number nearest to 128 (x - 1) with halves rounded up, is floor(128 (x - 1) + 1/2), every step of
// which is exact for x within [1/2, 2].
template <class L>
requires InRegisterSteps<L> FILTER_WITH_FMA inline DecibelsReductionOf<L> ReduceForDecibels(L m) {
    constexpr double Sqrt2WithUnitExponent = 0x1.6A09E667F3BCDp0;
    const L x1 = WithUnitExponent(m);
    const auto halved = x1 > L(Sqrt2WithUnitExponent);
    const L x = Select(halved, x1 * L(0.5), x1);
    const L e = BiasedExponent(m) - Select(halved, L(1022), L(1023));
    const L i = Floor((x - L(1)) * L(128) + L(0.5));
    const std::array<L, 4> c = TableEntries(tables::LogTable, i - L(tables::LogTableFirst));
    const L d = x - (L(1) + i * L(1.0 / 128));
    return {e, d, {c[0], c[1], c[2], c[3]}};
}

}  // namespace filter::dd
