// Four doubles evaluated side by side, so that the kernels of AccurateFunctions.h and the steps of
// the response run on four frequencies at once with the very operations they do on one: each lane
// is rounded exactly as the one-double code rounds it, so every lane gives the same bits.
//
// AvxLanes holds them in one 256-bit register (AVX and FMA, the instructions FastPathsAvailable()
// asks for); PortableLanes in an array, done one by one, for machines without those registers and
// for tests that hold the two together. Comparisons give a mask of lanes; the table lookups and
// the decibels' bit-level reduction are done lane by lane with the one-double code.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/DoubleDouble.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FILTER_WITH_AVX_LANES 1
#endif

namespace filter::dd {

constexpr int LaneCount = 4;

// ---- Portable lanes ------------------------------------------------------------------------------

struct PortableMask {
    std::array<bool, LaneCount> lane;

    friend PortableMask operator&(PortableMask a, PortableMask b) {
        for (int i = 0; i < LaneCount; ++i) a.lane[i] = a.lane[i] && b.lane[i];
        return a;
    }
    friend PortableMask operator|(PortableMask a, PortableMask b) {
        for (int i = 0; i < LaneCount; ++i) a.lane[i] = a.lane[i] || b.lane[i];
        return a;
    }
    // Bit i set for lane i.
    unsigned Bits() const {
        unsigned bits = 0;
        for (int i = 0; i < LaneCount; ++i) bits |= lane[i] ? 1u << i : 0u;
        return bits;
    }
};

struct PortableLanes {
    using Mask = PortableMask;
    std::array<double, LaneCount> lane;

    PortableLanes() = default;
    PortableLanes(double x) { lane.fill(x); }  // NOLINT: implicit, so constants mix in
    static PortableLanes Load(const double* p) {
        PortableLanes v;
        for (int i = 0; i < LaneCount; ++i) v.lane[i] = p[i];
        return v;
    }
    void Store(double* p) const {
        for (int i = 0; i < LaneCount; ++i) p[i] = lane[i];
    }
    double operator[](int i) const { return lane[i]; }

    template <class Op>
    FILTER_WITH_FMA static PortableLanes Each(Op op) {
        PortableLanes v;
        for (int i = 0; i < LaneCount; ++i) v.lane[i] = op(i);
        return v;
    }
    template <class Op>
    static Mask EachMask(Op op) {
        Mask m;
        for (int i = 0; i < LaneCount; ++i) m.lane[i] = op(i);
        return m;
    }

    FILTER_WITH_FMA friend PortableLanes operator+(PortableLanes a, PortableLanes b) {
        return Each([&](int i) { return a.lane[i] + b.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes operator-(PortableLanes a, PortableLanes b) {
        return Each([&](int i) { return a.lane[i] - b.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes operator*(PortableLanes a, PortableLanes b) {
        return Each([&](int i) { return a.lane[i] * b.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes operator/(PortableLanes a, PortableLanes b) {
        return Each([&](int i) { return a.lane[i] / b.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes operator-(PortableLanes a) {
        return Each([&](int i) { return -a.lane[i]; });
    }
    FILTER_WITH_FMA friend PortableLanes Fma(PortableLanes a, PortableLanes b, PortableLanes c) {
        return Each([&](int i) { return Fma(a.lane[i], b.lane[i], c.lane[i]); });
    }
    FILTER_WITH_FMA friend PortableLanes Abs(PortableLanes a) {
        return Each([&](int i) { return std::fabs(a.lane[i]); });
    }
    FILTER_WITH_FMA friend PortableLanes Sqrt(PortableLanes a) {
        return Each([&](int i) { return __builtin_sqrt(a.lane[i]); });
    }
    friend PortableLanes Binade(PortableLanes a) {
        return Each([&](int i) { return Binade(a.lane[i]); });
    }
    FILTER_WITH_FMA friend PortableLanes NearbyInt(PortableLanes a) {
        return Each([&](int i) { return std::nearbyint(a.lane[i]); });
    }
    friend Mask operator==(PortableLanes a, PortableLanes b) {
        return EachMask([&](int i) { return a.lane[i] == b.lane[i]; });
    }
    friend Mask operator>=(PortableLanes a, PortableLanes b) {
        return EachMask([&](int i) { return a.lane[i] >= b.lane[i]; });
    }
    friend Mask operator>(PortableLanes a, PortableLanes b) {
        return EachMask([&](int i) { return a.lane[i] > b.lane[i]; });
    }
    friend Mask operator<(PortableLanes a, PortableLanes b) {
        return EachMask([&](int i) { return a.lane[i] < b.lane[i]; });
    }
    friend PortableLanes Select(Mask m, PortableLanes a, PortableLanes b) {
        return Each([&](int i) { return m.lane[i] ? a.lane[i] : b.lane[i]; });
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
    FILTER_WITH_FMA friend Mask operator==(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
    FILTER_WITH_FMA friend Mask operator>=(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
    FILTER_WITH_FMA friend Mask operator>(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
    FILTER_WITH_FMA friend Mask operator<(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
    FILTER_WITH_FMA friend AvxLanes Select(Mask m, AvxLanes a, AvxLanes b) { return _mm256_blendv_pd(b.v, a.v, m.bits); }
};

#endif

// ---- Lane-by-lane steps of the kernels ------------------------------------------------------------

// The lanes of v, for the steps done one lane at a time.
template <class L>
FILTER_WITH_FMA inline std::array<double, LaneCount> LanesOf(L v) {
    std::array<double, LaneCount> lanes;
    v.Store(lanes.data());
    return lanes;
}

template <class L>
FILTER_WITH_FMA inline L FromLanes(const std::array<double, LaneCount>& lanes) {
    return L::Load(lanes.data());
}

// k is a whole number below 2^18 in magnitude in every lane the caller uses; the others are made
// 0 first, so that no conversion sees a NaN or a huge value.
template <class L>
FILTER_WITH_FMA inline tables::SinCosEntryOf<L> SinCosEntryAt(L k) {
    const std::array<double, LaneCount> ks = LanesOf(k);
    std::array<double, LaneCount> sinHi, sinLo, cosHi, cosLo;
    for (int i = 0; i < LaneCount; ++i) {
        const tables::SinCosEntry& a = SinCosEntryAt(ks[i]);
        sinHi[i] = a.sinHi;
        sinLo[i] = a.sinLo;
        cosHi[i] = a.cosHi;
        cosLo[i] = a.cosLo;
    }
    return {FromLanes<L>(sinHi), FromLanes<L>(sinLo), FromLanes<L>(cosHi), FromLanes<L>(cosLo)};
}

template <class L>
FILTER_WITH_FMA inline SinCosOf<L> InQuadrant(L k, HiLo<L> sinValue, HiLo<L> cosValue) {
    const std::array<double, LaneCount> ks = LanesOf(k);
    std::array<double, LaneCount> swap, negateSin, negateCos;
    for (int i = 0; i < LaneCount; ++i) {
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
FILTER_WITH_FMA inline DecibelsReductionOf<L> ReduceForDecibels(L m) {
    const std::array<double, LaneCount> ms = LanesOf(m);
    std::array<double, LaneCount> e, d, inverseHi, inverseLo, decibelsHi, decibelsLo;
    for (int i = 0; i < LaneCount; ++i) {
        const DecibelsReductionOf<double> r = ReduceForDecibels(ms[i]);
        e[i] = r.e;
        d[i] = r.d;
        inverseHi[i] = r.c.inverseHi;
        inverseLo[i] = r.c.inverseLo;
        decibelsHi[i] = r.c.decibelsHi;
        decibelsLo[i] = r.c.decibelsLo;
    }
    return {FromLanes<L>(e), FromLanes<L>(d),
            {FromLanes<L>(inverseHi), FromLanes<L>(inverseLo), FromLanes<L>(decibelsHi), FromLanes<L>(decibelsLo)}};
}

}  // namespace filter::dd
