// The accurate kernels of the fast paths: sine and cosine, 10^y and 20 log10 m in double-double,
// inline so that the response's fast evaluation keeps them in its stream of instructions.
//
// Each is an argument reduction followed by short polynomials of the small remainder: the argument
// is reduced exactly against a table of double-double values (Tables.h) and the polynomial's
// leading terms are carried with the error-free transformations of DoubleDouble.h. The rest are
// far below the error bounds given here and are evaluated with fused multiply-adds for speed.
// Every bound is a named constant below with the reason for its margin; the tests hold each
// kernel to its bound against a 113-bit evaluation.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "filter/MultiPrecisionConstants.h"
#include "filter/UInt128.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/Tables.h"

namespace filter::dd {

template <class T>
struct SinCosOf {
    HiLo<T> sin;
    HiLo<T> cos;
};
using SinCos = SinCosOf<double>;

// ---- Error bounds -----------------------------------------------------------------------------

// AccurateSinCos: its domain (below SinCosLow the table index is 0 and the library's own result is
// as quick; from SinCosHigh on the reduction's last product no longer stays exact enough), and
// each of the two within SinCosError of the true value. The largest error, measured against
// 113-bit values over the domain, is below 2^-71.5 (the cubic term of sin r, about 2^-21, rounded
// to 2^-74 and times cos a, and the low-order products beside it); SinCosError allows about three
// times that.
inline constexpr double SinCosLow = 0x1p-26;
inline constexpr double SinCosHigh = 0x1p12;
inline constexpr double SinCosError = 0x1p-70;

// PreciseSinCos, the kernel of the correctly rounded sine, cosine and tangent: its domain, and each
// of the two within PreciseSinCosError of the true value. The errors, for |r| <= pi/256 after the
// reduction by k pi/128: the reduction's (pi/128 in three parts carried to 2^-113 of it, times
// |k| < 2^18, and the roundings of the last part's product and difference, 3 * 2^-95 in all);
// r^3/6 and r^4/24 carried in double-double (2^-104 of them); the rest of the series,
// r^5/120 - r^7/5040 ... below 2^-38.7 and r^6/720 ... below 2^-47, in double with four roundings
// (2^-89.7 and 2^-98); the table entries (2^-106) and the roundings of the low-order sums (about
// 2^-104). Below 2^-89.3 in all; the bound allows five times that.
// Where the remainder r is the whole of the reduction (no table entry), +-sin r has its error all in
// its series, relative to it: the tail's rounding, 2^-51 r^4/120 <= 2^-83.3 of it, and 2^-100 for
// the rest, the reduction's included (none for |x| <= pi/256, 2^-103 by pi/2); the bound allows
// four times that.
// From PreciseSinCosHigh on, the reduction by pi/2 comes first, within 2^-104 of r.
inline constexpr double PreciseSinCosLow = 0x1p-32;
inline constexpr double PreciseSinCosHigh = 0x1p12;
inline constexpr double PreciseSinCosError = 0x1p-87;
inline constexpr double PreciseSinNearZeroError = 0x1p-81;

// The tangent as the double-double quotient of PreciseSinCos's sine and cosine: their relative
// errors add, and the quotient itself (the residual by a fused multiply-add, then two roundings
// of low-order terms) adds below 2^-103; TanQuotientError allows eight times that.
inline constexpr double TanQuotientError = 0x1p-100;

// AccurateExp10, relative to the value, for |y| <= Exp10High. Its terms are carried to about
// 2^-100 (the table entries to 2^-106, y log2 10 to 2^-104 of t, which for |t| < 1000 moves the
// value by 2^-94 of it) but for the polynomial's tail: w^3/6 and beyond, below 2^-24.8, rounded in
// double and then times the table entry, 2^-77.8 for each of the two roundings and a few smaller
// ones, 2^-76 in all. Measured against the slow path, the error stays below 2^-75.5; the bound
// allows 2^-73, five times that. Up to 300, 10^y and its scale stay normal doubles.
inline constexpr double Exp10High = 300;
inline constexpr double Exp10Error = 0x1p-73;

// AccurateDecibels, relative to the value. The table and the octaves are carried to 2^-106, and
// ln(1 + t), below 0.049 beside at least 0.067 from them, to 2^-70 of itself; measured against
// 113-bit values the error stays below 2^-68.5. The bound allows 2^-66, three times that.
inline constexpr double DecibelsError = 0x1p-66;

// The stored decibels are 20 times log10 m rounded to the 64-bit significand, that product rounded to
// the 64-bit significand and then to double. RoundsUniquelyThroughExtended is exact for the last
// two roundings; the first moves the value by at most half a unit, 2^-64 of it, which this adds to
// the kernel's DecibelsError.
inline constexpr double StoredDecibelsError = 0x1p-64;

// AccurateDecibels divided by 20 as log10 m: the double-double quotient (a residual by a fused
// multiply-add, then one rounding of a low-order term) adds below 2^-104, which DecibelsError,
// far above its kernel's error, covers with the rest.
inline constexpr double Log10Error = DecibelsError;

// sin x and cos x for SinCosLow <= |x| < SinCosHigh, each within SinCosError of the true value, as
// a normalised sum hi + lo.
//
// The argument reduction is Cody and Waite's: pi/128 in three parts, the first two short enough
// that k times them is exact, so x = k pi/128 + r with |r| <= pi/256 and r carried as rh + rl.
// With k = 64 q + i, x = q pi/2 + i pi/128 + r, and
//   sin(i pi/128 + r) = sin a (1 + u) + cos a sin r,   cos(i pi/128 + r) = cos a (1 + u) - sin a sin r,
// where cos r = 1 + u. The quadrant q swaps and negates the two.
// The steps of the kernels that are not plain arithmetic, for one double; Lanes.h has them for
// groups of doubles, so that the kernels below serve both.
FILTER_WITH_FMA inline double NearbyInt(double x) { return std::nearbyint(x); }

// The table entry of sin and cos of i pi/128 for k = 64 q + i.
inline const tables::SinCosEntry& SinCosEntryAt(double k) {
    return tables::SinCosTable[static_cast<std::int64_t>(k) & 63];
}

// The sine and cosine of q pi/2 + a from those of a.
FILTER_WITH_FMA inline SinCos InQuadrant(double k, DoubleDouble sinValue, DoubleDouble cosValue) {
    switch ((static_cast<std::int64_t>(k) >> 6) & 3) {
        case 0: return {sinValue, cosValue};
        case 1: return {cosValue, Negated(sinValue)};
        case 2: return {Negated(sinValue), Negated(cosValue)};
        default: return {Negated(cosValue), sinValue};
    }
}

// Always inline: called on groups of lanes, a call would pass them and its result through memory.
template <class T>
[[gnu::always_inline]] FILTER_WITH_FMA inline SinCosOf<T> AccurateSinCosOf(T x) {
    const T k = NearbyInt(x * tables::InversePiOver128);
    // x - k PiOver128Hi is exact (the two are within a factor of two, or k is 0), and so is each
    // product with the first two parts. |k| < 2^18 keeps the last part's product below 2^-42, so
    // it can stay in the low part unnormalised.
    const T r1 = x - k * tables::PiOver128Hi;
    const HiLo<T> r2 = TwoSum(r1, -(k * tables::PiOver128Mid));
    const T rh = r2.hi;
    const T rl = r2.lo - k * tables::PiOver128Lo;

    const HiLo<T> square = TwoProduct(rh, rh);
    const T s2 = square.hi;
    // sin r = rh + sinRLo:  r^3 (-1/6 + r^2/120 - r^4/5040 + r^6/362880) and the first-order part of rl.
    const T sinTail =
        rh * s2 * Fma(s2, Fma(s2, Fma(s2, 1.0 / 362880, -1.0 / 5040), 1.0 / 120), -1.0 / 6) - 0.5 * s2 * rl;
    const T sinRLo = rl + sinTail;
    // u = uHi + uLo = -r^2/2 + r^4 (1/24 - r^2/720 + r^4/40320 - r^6/3628800).
    const T uHi = -0.5 * s2;
    // The part of rl is -sin(rh) rl = -rh rl + rh^3 rl / 6: rl reaches 2^-43 for |x| near
    // SinCosHigh, so the cubic part (up to 2^-66) is kept.
    const T uLo = (-0.5 * square.lo - rh * rl * Fma(s2, -1.0 / 6, 1)) +
                  s2 * s2 * Fma(s2, Fma(s2, Fma(s2, -1.0 / 3628800, 1.0 / 40320), -1.0 / 720), 1.0 / 24);

    const auto& a = SinCosEntryAt(k);

    const HiLo<T> cosAR = TwoProduct(a.cosHi, rh);
    const HiLo<T> sinAU = TwoProduct(a.sinHi, uHi);
    // The sums are in decreasing order of magnitude: sin a is 0 or above sin(pi/128) > pi/256, and
    // cos a above cos(63 pi/128) > pi/256, while |r| <= pi/256 and |u| < 2^-13.
    const HiLo<T> s1 = FastTwoSum(a.sinHi, cosAR.hi);
    const HiLo<T> s3 = FastTwoSum(s1.hi, sinAU.hi);
    // The small terms summed as a tree, the ones known last added last: only latency is at stake.
    const T sinLo =
        (((cosAR.lo + sinAU.lo) + (a.sinLo + a.cosLo * rh)) + ((a.cosHi * sinRLo + a.sinHi * uLo) + a.sinLo * uHi)) +
        (s1.lo + s3.lo);
    const HiLo<T> sinValue = FastTwoSum(s3.hi, sinLo);

    const HiLo<T> sinAR = TwoProduct(a.sinHi, rh);
    const HiLo<T> cosAU = TwoProduct(a.cosHi, uHi);
    const HiLo<T> c1 = FastTwoSum(a.cosHi, -sinAR.hi);
    const HiLo<T> c3 = FastTwoSum(c1.hi, cosAU.hi);
    const T cosLo =
        (((cosAU.lo - sinAR.lo) + (a.cosLo - a.sinLo * rh)) + ((a.cosHi * uLo - a.sinHi * sinRLo) + a.cosLo * uHi)) +
        (c1.lo + c3.lo);
    const HiLo<T> cosValue = FastTwoSum(c3.hi, cosLo);

    return InQuadrant(k, sinValue, cosValue);
}

FILTER_WITH_FMA inline SinCos AccurateSinCos(double x) { return AccurateSinCosOf(x); }

// x / d for a small whole d, in double-double: the residual of the rounded quotient is exact.
FILTER_WITH_FMA inline DoubleDouble DividedBy(DoubleDouble x, double d) {
    const double q = x.hi / d;
    const double lo = (Fma(-q, d, x.hi) + x.lo) / d;
    return FastTwoSum(q, lo);
}

// The reduction of a large argument, 2^12 <= |x| < 2^53, by pi/2 (Payne and Hanek's): |x| 2/pi =
// K + f with |f| <= 1/2, from the 53-bit significand of x times the first three limbs of 2/pi
// (MultiPrecisionConstants.h) in integer arithmetic, exact but for the constant's truncation, below
// 2^-192 of 2/pi and so below 2^-139 in f. f keeps at least 128 - 61 good bits for a double below
// 2^53, whose |f| is never below 2^-62 (the slow path's reduction, which checks, handles what is
// closer, from f below 2^-64 here). Gives false then; else x = quadrant pi/2 + r (mod 2 pi) with r
// = f pi/2 in double-double, within 2^-103 of it relative to it.
struct ReducedByQuadrant {
    int quadrant;
    DoubleDouble r;
};

FILTER_WITH_FMA inline bool ReduceLarge(double x, ReducedByQuadrant& reduced) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t m = (bits & 0x000FFFFFFFFFFFFFu) | (std::uint64_t{1} << 52);
    const int s = 1075 - static_cast<int>((bits >> 52) & 0x7FF);  // |x| = m 2^-s, 0 <= s <= 40
    using cr::mp::constants::TwoOverPi;
    constexpr int Top = cr::mp::constants::TwoOverPiLimbs - 1;  // the first fraction limb
    // m (c2 2^-64 + c1 2^-128 + c0 2^-192) as p3 p2 p1 p0, units of 2^-192.
    const wide::UInt128 a0 = wide::Multiply(m, TwoOverPi[Top - 2]);
    const wide::UInt128 a1 = wide::Multiply(m, TwoOverPi[Top - 1]);
    const wide::UInt128 a2 = wide::Multiply(m, TwoOverPi[Top]);
    const wide::UInt128 t1 = wide::UInt128{0, a0.hi} + wide::UInt128{0, a1.lo};
    const wide::UInt128 t2 = wide::UInt128{0, t1.hi} + wide::UInt128{0, a1.hi} + wide::UInt128{0, a2.lo};
    const std::uint64_t p0 = a0.lo, p1 = t1.lo;
    const std::uint64_t p2 = t2.lo;
    const std::uint64_t p3 = t2.hi + a2.hi;
    // |x| 2/pi = (p3 p2 p1 p0) 2^(-192 - s): K = p3 >> s, and the fraction's three limbs from 2^-1 down.
    std::uint64_t k = s == 0 ? p3 : p3 >> s;
    std::uint64_t f0 = s == 0 ? p2 : (p3 << (64 - s)) | (p2 >> s);
    std::uint64_t f1 = s == 0 ? p1 : (p2 << (64 - s)) | (p1 >> s);
    std::uint64_t f2 = s == 0 ? p0 : (p1 << (64 - s)) | (p0 >> s);
    bool negative = std::signbit(x);
    if (f0 >> 63 != 0) {  // f >= 1/2: the next quadrant is nearer, f - 1 = -(2^192 - f) 2^-192
        ++k;
        negative = !negative;
        f2 = ~f2 + 1;
        f1 = ~f1 + (f2 == 0 ? 1 : 0);
        f0 = ~f0 + (f2 == 0 && f1 == 0 ? 1 : 0);
    }
    if (f0 == 0) return false;
    const int lz = std::countl_zero(f0);  // at least 1
    const std::uint64_t g0 = (f0 << lz) | (f1 >> (64 - lz));
    const std::uint64_t g1 = (f1 << lz) | (f2 >> (64 - lz));
    // |f| 2^lz = g0 2^-64 + g1 2^-128: its top 53 bits exactly, the next 75 rounded once.
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - lz) << 52);  // 2^-lz
    const double fHi = static_cast<double>(g0 >> 11) * 0x1p-53 * scale;
    const double fLo = (static_cast<double>(g0 & 0x7FF) * 0x1p-64 + static_cast<double>(g1) * 0x1p-128) * scale;
    const DoubleDouble product = TwoProduct(fHi, tables::PiOverTwoHi);
    DoubleDouble r = FastTwoSum(product.hi, product.lo + (fHi * tables::PiOverTwoLo + fLo * tables::PiOverTwoHi));
    if (negative) r = Negated(r);
    const std::uint64_t quadrant = std::signbit(x) ? 0 - k : k;
    reduced = {static_cast<int>(quadrant & 3), r};
    return true;
}

// sin x and cos x for PreciseSinCosLow <= |x| < 2^53, for the correctly rounded functions, whose
// 64-bit rounding needs some twenty bits more than AccurateSinCos gives; `errors` receives each one's
// bound: PreciseSinCosError, or, for the one that is +-sin r of a remainder r below pi/256 (the
// sine near zero, the cosine near its zeros), PreciseSinNearZeroError of itself. The same reduction
// and table as AccurateSinCos, with the leading terms of both series carried in double-double:
//   sin r = r - r^3/6 + r^5/120 - ...,   cos r = 1 + u, u = -r^2/2 + r^4/24 - r^6/720 + ...
// Large arguments, and those next to a multiple of pi/2 (whose remainder needs more bits of pi
// than pi/128 in three parts carries), are reduced by pi/2 first (ReduceLarge), then by pi/128 as
// the others. Gives false for the rare argument that ReduceLarge leaves to the slow path.
struct SinCosErrors {
    double sin;
    double cos;
};

FILTER_WITH_FMA inline bool PreciseSinCos(double x, SinCos& value, SinCosErrors& errors) {
    double k = NearbyInt(x * tables::InversePiOver128);
    double rh, rl;
    bool sinRelative = k == 0;  // +-sin r is the sine (or, in odd quadrants, the cosine)
    if (std::fabs(x) < PreciseSinCosHigh && (k == 0 || (static_cast<std::int64_t>(k) & 63) != 0)) {
        const double r1 = x - k * tables::PiOver128Hi;
        const DoubleDouble r2 = TwoSum(r1, -(k * tables::PiOver128Mid));
        const DoubleDouble r = TwoSum(r2.hi, r2.lo - k * tables::PiOver128Lo);
        rh = r.hi;
        rl = r.lo;
    } else {
        ReducedByQuadrant reduced;
        if (!ReduceLarge(x, reduced)) return false;
        const double j = NearbyInt(reduced.r.hi * tables::InversePiOver128);  // |j| <= 32
        const double r1 = reduced.r.hi - j * tables::PiOver128Hi;
        const DoubleDouble r2 = TwoSum(r1, -(j * tables::PiOver128Mid));
        const DoubleDouble r = TwoSum(r2.hi, (r2.lo + reduced.r.lo) - j * tables::PiOver128Lo);
        rh = r.hi;
        rl = r.lo;
        k = 64 * reduced.quadrant + j;
        sinRelative = j == 0;
    }

    // The series in rh, and rl (below 2^-60) to first order: rl cos rh in the sine, -rl sin rh in
    // u, each to its r^4 term.
    const DoubleDouble square = TwoProduct(rh, rh);
    const double s2 = square.hi;
    const DoubleDouble cube0 = TwoProduct(s2, rh);
    const DoubleDouble sixth = DividedBy({cube0.hi, cube0.lo + square.lo * rh}, 6);
    const double sinTail =
        rh * s2 * s2 * Fma(s2, Fma(s2, 1.0 / 362880, -1.0 / 5040), 1.0 / 120) + rl * s2 * Fma(s2, 1.0 / 24, -0.5);
    const DoubleDouble sin1 = FastTwoSum(rh, -sixth.hi);
    const DoubleDouble sinR = FastTwoSum(sin1.hi, sin1.lo + ((rl - sixth.lo) + sinTail));

    const DoubleDouble fourth0 = TwoProduct(s2, s2);
    const DoubleDouble fourth = DividedBy({fourth0.hi, fourth0.lo + 2 * s2 * square.lo}, 24);
    const double cosTail = s2 * s2 * s2 * Fma(s2, Fma(s2, -1.0 / 3628800, 1.0 / 40320), -1.0 / 720);
    const DoubleDouble u1 = FastTwoSum(-0.5 * s2, fourth.hi);
    const DoubleDouble u =
        FastTwoSum(u1.hi, u1.lo + ((-0.5 * square.lo - rh * rl * Fma(s2, -1.0 / 6, 1)) + (fourth.lo + cosTail)));

    const tables::SinCosEntry& a = SinCosEntryAt(k);
    // sin(a + r) = sin a + cos a sin r + sin a u, cos(a + r) = cos a - sin a sin r + cos a u, the sums
    // in decreasing order of magnitude as in AccurateSinCos.
    const DoubleDouble cosASinR = TwoProduct(a.cosHi, sinR.hi);
    const DoubleDouble sinAU = TwoProduct(a.sinHi, u.hi);
    const DoubleDouble s1 = FastTwoSum(a.sinHi, cosASinR.hi);
    const DoubleDouble s3 = FastTwoSum(s1.hi, sinAU.hi);
    const double sinLo = ((cosASinR.lo + sinAU.lo) + (a.sinLo + (a.cosHi * sinR.lo + a.cosLo * sinR.hi))) +
                         ((a.sinHi * u.lo + a.sinLo * u.hi) + (s1.lo + s3.lo));
    const DoubleDouble sinValue = FastTwoSum(s3.hi, sinLo);

    const DoubleDouble sinASinR = TwoProduct(a.sinHi, sinR.hi);
    const DoubleDouble cosAU = TwoProduct(a.cosHi, u.hi);
    const DoubleDouble c1 = FastTwoSum(a.cosHi, -sinASinR.hi);
    const DoubleDouble c3 = FastTwoSum(c1.hi, cosAU.hi);
    const double cosLo = ((cosAU.lo - sinASinR.lo) + (a.cosLo - (a.sinHi * sinR.lo + a.sinLo * sinR.hi))) +
                         ((a.cosHi * u.lo + a.cosLo * u.hi) + (c1.lo + c3.lo));
    const DoubleDouble cosValue = FastTwoSum(c3.hi, cosLo);

    value = InQuadrant(k, sinValue, cosValue);
    const bool odd = (static_cast<std::int64_t>(k) >> 6 & 1) != 0;
    errors.sin = sinRelative && !odd ? std::fabs(value.sin.hi) * PreciseSinNearZeroError : PreciseSinCosError;
    errors.cos = sinRelative && odd ? std::fabs(value.cos.hi) * PreciseSinNearZeroError : PreciseSinCosError;
    return true;
}

// The quotient x / y in double-double, within TanQuotientError of it relative to it (beside the
// errors of x and y).
FILTER_WITH_FMA inline DoubleDouble Quotient(DoubleDouble x, DoubleDouble y) {
    const double q = x.hi / y.hi;
    const double residual = (Fma(-q, y.hi, x.hi) + x.lo) - q * y.lo;
    return FastTwoSum(q, residual / y.hi);
}

// 10^y for 2^-1022 <= |y| <= Exp10High, within Exp10Error of the value relative to it.
//
// 10^y = 2^t with t = y log2 10 = m + j/64 + r, |r| <= 1/128: 2^m 2^(j/64) e^w with w = r ln 2.
FILTER_WITH_FMA inline DoubleDouble AccurateExp10(double y) {
    const DoubleDouble t = TwoProduct(y, tables::Log2Of10Hi);
    const double tLo = t.lo + y * tables::Log2Of10Lo;
    const double k = std::nearbyint(t.hi * 64);
    const DoubleDouble r = TwoSum(t.hi - k * (1.0 / 64), tLo);  // the difference is exact
    const DoubleDouble w0 = TwoProduct(r.hi, tables::Ln2Hi);
    const DoubleDouble w = FastTwoSum(w0.hi, w0.lo + (r.hi * tables::Ln2Lo + r.lo * tables::Ln2Hi));

    // e^w = 1 + w + w^2/2 + w^3 (1/6 + w/24 + w^2/120 + w^3/720 + w^4/5040 + w^5/40320).
    const DoubleDouble square = TwoProduct(w.hi, w.hi);
    const double halfSquare = 0.5 * square.hi;
    const double x = w.hi;
    const double high = Fma(x, Fma(x, 1.0 / 40320, 1.0 / 5040), 1.0 / 720);
    const double tail = x * square.hi * Fma(x, Fma(x, Fma(x, high, 1.0 / 120), 1.0 / 24), 1.0 / 6);
    const double expLo = w.lo + 0.5 * square.lo + w.hi * w.lo + tail;

    const auto index = static_cast<std::int64_t>(k);
    const DoubleDouble& power = tables::Exp2Table[index & 63];
    const DoubleDouble p1 = TwoProduct(power.hi, w.hi);
    const DoubleDouble p2 = TwoProduct(power.hi, halfSquare);
    const DoubleDouble s1 = TwoSum(power.hi, p1.hi);
    const DoubleDouble s2 = TwoSum(s1.hi, p2.hi);
    const double lo =
        ((p1.lo + p2.lo) + (power.lo + (power.lo * (w.hi + halfSquare) + power.hi * expLo))) + (s1.lo + s2.lo);
    const DoubleDouble value = FastTwoSum(s2.hi, lo);

    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + (index >> 6)) << 52);
    return {value.hi * scale, value.lo * scale};
}

// 20 log10 m for a normal positive m other than 1, within DecibelsError of the value relative to it, as a
// sum hi + lo with |lo| below 2^-14 |hi| (not normalised: a rounding test needs no more).
//
// m = 2^e x with x in [1/sqrt 2, sqrt 2], x = c (1 + t) with c from the table and |t| < 0.0056:
// 20 log10 m = e 20 log10 2 + 20 log10 c + (20 / ln 10) ln(1 + t). x, e and the table index come
// from the bits of m.
// m = 2^e c (1 + d / c): the exponent, the table entry and the exact difference d.
template <class T>
struct DecibelsReductionOf {
    T e;
    T d;
    tables::LogEntryOf<T> c;
};

FILTER_WITH_FMA inline DecibelsReductionOf<double> ReduceForDecibels(double m) {
    constexpr std::uint64_t FractionMask = 0x000FFFFFFFFFFFFFu;
    constexpr std::uint64_t Sqrt2Fraction = 0x6A09E667F3BCDu;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(m);
    const std::uint64_t fraction = bits & FractionMask;
    const bool halved = fraction > Sqrt2Fraction;  // x is the fraction with the exponent of 1/2
    const double e = static_cast<double>(static_cast<int>(bits >> 52) - (halved ? 1022 : 1023));
    const double x = std::bit_cast<double>(fraction | (std::uint64_t{halved ? 1022u : 1023u} << 52));
    // i, the whole number nearest to 128 (x - 1), from the top bits of the fraction.
    const int i = halved ? static_cast<int>((fraction + (std::uint64_t{1} << 45)) >> 46) - 64
                         : static_cast<int>((fraction + (std::uint64_t{1} << 44)) >> 45);
    const tables::LogEntry& c = tables::LogTable[i - tables::LogTableFirst];
    const double d = x - (1 + i * (1.0 / 128));  // exact: x and c are within 1/256 of each other
    return {e, d, c};
}

// Always inline, as AccurateSinCosOf.
template <class T>
[[gnu::always_inline]] FILTER_WITH_FMA inline HiLo<T> AccurateDecibelsOf(T m) {
    const auto [e, d, c] = ReduceForDecibels(m);
    const HiLo<T> t0 = TwoProduct(d, c.inverseHi);
    const T t = t0.hi;
    const T tLo = t0.lo + d * c.inverseLo;

    // ln(1 + t) = t - t^2/2 + t^3 (1/3 - t/4 + t^2/5 - t^3/6 + t^4/7 - t^5/8 + t^6/9 - t^7/10),
    // the polynomial in Estrin's form: its terms are far below the result, only the latency counts.
    const HiLo<T> square = TwoProduct(t, t);
    const HiLo<T> leading = FastTwoSum(t, -0.5 * square.hi);
    const T t2 = square.hi;
    const T t4 = t2 * t2;
    const T low = Fma(t2, Fma(t, -1.0 / 6, 1.0 / 5), Fma(t, -1.0 / 4, 1.0 / 3));
    const T high = Fma(t2, Fma(t, -1.0 / 10, 1.0 / 9), Fma(t, -1.0 / 8, 1.0 / 7));
    const T tail = t * t2 * Fma(t4, high, low);
    const T log1pLo = ((tLo - 0.5 * square.lo) + (t2 * tLo - t * tLo)) + (tail + leading.lo);

    // In decreasing order of magnitude: |e 20 log10 2| >= 6.02 unless e is 0, |20 log10 c| <= 3.02
    // and >= 0.067 unless i is 0, |(20 / ln 10) ln(1 + t)| < 0.049.
    const HiLo<T> octaves = TwoProduct(e, T(tables::DecibelsPerOctave.hi));
    const HiLo<T> nepers = TwoProduct(T(tables::DecibelsPerNeper.hi), leading.hi);
    const HiLo<T> s1 = FastTwoSum(octaves.hi, c.decibelsHi);
    const HiLo<T> s2 = FastTwoSum(s1.hi, nepers.hi);
    const T lo = (((octaves.lo + e * tables::DecibelsPerOctave.lo) + (c.decibelsLo + nepers.lo)) +
                  (tables::DecibelsPerNeper.hi * log1pLo + tables::DecibelsPerNeper.lo * leading.hi)) +
                 (s1.lo + s2.lo);
    return {s2.hi, lo};
}

FILTER_WITH_FMA inline DoubleDouble AccurateDecibels(double m) { return AccurateDecibelsOf(m); }

// Store(20 * Checked(Log10(m))) for a normal positive m other than 1, when the fast kernel settles
// it: the stored value is 20 times log10 m rounded to the 64-bit significand, that product rounded
// to the 64-bit significand and then to double.
FILTER_WITH_FMA inline bool FastDecibels(double m, double& stored) {
    const DoubleDouble raw = AccurateDecibels(m);
    const DoubleDouble v = FastTwoSum(raw.hi, raw.lo);
    return RoundsUniquelyThroughExtended<double>(v, std::fabs(v.hi) * (DecibelsError + StoredDecibelsError), stored);
}

}  // namespace filter::dd
