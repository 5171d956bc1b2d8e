// The multi-precision slow path: fixed-point numbers on 64-bit limbs, the five functions evaluated
// with their error counted as they go, Ziv's rounding test on the resulting interval, and the loop
// that raises the precision until the test settles the 64-bit rounding.
//
// Error accounting. Every error below is in units of the last fraction limb, 2^(-64 n), and is an
// upper bound on the distance from the exact value of what the step stands for. The rules:
//   - addition and subtraction of fixed-point numbers are exact: the errors add;
//   - a product is truncated (below one unit), so a b has the error |a| eb + |b| ea + 2, with |a|
//     and |b| bounded by their integer limb plus one (ProductError; the product of the two errors
//     is below one unit while both are below 2^32, which every count here is);
//   - a division by a small integer truncates: one unit more, and the dividend's error divided;
//   - a right shift by s truncates: ceil(e / 2^s) + 1;
//   - a constant read to n fraction limbs is truncated: below one unit; read to n + 1 limbs and
//     multiplied by a whole m < 2^64, then truncated to n limbs, below two.
// Each series sums its terms exactly and bounds its own rounding beside it.
//
// Termination. The loop ends as soon as the interval does not contain a point where the rounding
// to 64 bits changes (a midpoint between two 64-bit numbers). The results that are such points or
// 64-bit numbers themselves are handled before the loop (SettledWithoutEvaluation): 10^y of a whole
// y from 0 to 27, log10 of a power of ten, and the tiny arguments whose result rounds to the
// argument or to 1. No other argument gives a rational result: for a double y that is not a whole
// number, 10^y is irrational (10^(p/q) rational would need q to divide p), and a whole negative or
// large y gives a fraction or a power of five too long for 65 bits; log10 of a double x is rational
// only for x a power of ten (x^q = 10^p has no other solution in dyadic x); and sin, cos and tan
// of a non-zero double are transcendental (Lindemann), so none is a midpoint either and a
// precision high enough always settles it. MaxFractionLimbs caps the loop anyway, with a fault
// rather than a loop without end; tests show that the cap is never reached.
#include "filter/MultiPrecision.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "filter/MultiPrecisionConstants.h"
#include "filter/UInt128.h"

namespace filter::cr::mp {

namespace {

using U64 = std::uint64_t;
// Two-limb intermediates: one instruction each where the compiler has a 128-bit type, 32-bit
// pieces where it has not (i386), the same bits either way.
using wide::UInt128;

UInt128 Wide(U64 v) { return {0, v}; }

// n / d for n.hi < d and any d != 0: wide::Divide wants its divisor's top bit set, so both are
// shifted left first, which leaves the quotient as it is and the remainder shifted.
wide::QuotientRemainder DivideWide(UInt128 n, U64 d) {
    const int s = std::countl_zero(d);
    const wide::QuotientRemainder qr = wide::Divide(wide::ShiftLeft(n, s), d << s);
    return {qr.quotient, qr.remainder >> s};
}

static_assert(constants::FractionLimbs >= MaxFractionLimbs + 1);
static_assert(constants::TwoOverPiLimbs >= MaxFractionLimbs + 2);

SlowPathCounts counts;

// Sums of error counts, held far below where they would overflow: a count this large fails the
// rounding test anyway.
constexpr U64 ErrorCeiling = U64{1} << 40;
U64 Plus(U64 a, U64 b) { return a + b > ErrorCeiling ? ErrorCeiling : a + b; }
U64 Times(U64 a, U64 b) { return (b != 0 && a > ErrorCeiling / b) ? ErrorCeiling : a * b; }

// ---- Fixed-point operations -----------------------------------------------------------------------

Fixed Zero(int n) {
    Fixed f;
    f.n = n;
    return f;
}

Fixed Whole(U64 v, int n) {
    Fixed f = Zero(n);
    f.Limb(n) = v;
    return f;
}

// The top n fraction limbs and the integer limb of a constant listed with `listed` fraction limbs.
Fixed Constant(const U64* c, int listed, int n) {
    Fixed f = Zero(n);
    for (int i = 0; i <= n; ++i) f.Limb(i) = c[listed - n + i];
    return f;
}

Fixed Constant(const U64* c, int n) { return Constant(c, constants::FractionLimbs, n); }

bool IsZero(const Fixed& a) {
    for (int i = 0; i <= a.n; ++i)
        if (a.Limb(i) != 0) return false;
    return true;
}

int Compare(const Fixed& a, const Fixed& b) {
    for (int i = a.n; i >= 0; --i) {
        if (a.Limb(i) != b.Limb(i)) return a.Limb(i) < b.Limb(i) ? -1 : 1;
    }
    return 0;
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "biquad-designer: multi-precision slow path: %s\n", what);
    std::abort();
}

Fixed Add(const Fixed& a, const Fixed& b) {
    Fixed r = Zero(a.n);
    U64 carry = 0;
    for (int i = 0; i <= a.n; ++i) {
        const UInt128 s = Wide(a.Limb(i)) + Wide(b.Limb(i)) + Wide(carry);
        r.Limb(i) = s.lo;
        carry = s.hi;
    }
    if (carry != 0) Broken("a sum left the integer limb");
    return r;
}

// a - b for a >= b.
Fixed Sub(const Fixed& a, const Fixed& b) {
    Fixed r = Zero(a.n);
    U64 borrow = 0;
    for (int i = 0; i <= a.n; ++i) {
        const U64 d = a.Limb(i) - b.Limb(i);
        const U64 next = (a.Limb(i) < b.Limb(i)) || (d < borrow) ? 1 : 0;
        r.Limb(i) = d - borrow;
        borrow = next;
    }
    if (borrow != 0) Broken("a difference went below zero");
    return r;
}

// a b truncated to n fraction limbs.
Fixed Mul(const Fixed& a, const Fixed& b) {
    const auto n = static_cast<std::size_t>(a.n);
    std::array<U64, 2 * (MaxFractionLimbs + 3) + 2> p{};
    for (std::size_t i = 0; i <= n; ++i) {
        U64 carry = 0;
        for (std::size_t j = 0; j <= n; ++j) {
            const UInt128 t = wide::Multiply(a.limb[i], b.limb[j]) + Wide(p[i + j]) + Wide(carry);
            p[i + j] = t.lo;
            carry = t.hi;
        }
        p[i + n + 1] = carry;
    }
    if (p[2 * n + 1] != 0) Broken("a product left the integer limb");
    Fixed r = Zero(a.n);
    for (std::size_t k = 0; k <= n; ++k) r.limb[k] = p[k + n];
    return r;
}

// a m, exact.
Fixed MulSmall(const Fixed& a, U64 m) {
    Fixed r = Zero(a.n);
    U64 carry = 0;
    for (int i = 0; i <= a.n; ++i) {
        const UInt128 t = wide::Multiply(a.Limb(i), m) + Wide(carry);
        r.Limb(i) = t.lo;
        carry = t.hi;
    }
    if (carry != 0) Broken("a multiple left the integer limb");
    return r;
}

// a / d truncated.
Fixed DivSmall(const Fixed& a, U64 d) {
    Fixed r = Zero(a.n);
    U64 remainder = 0;
    for (int i = a.n; i >= 0; --i) {
        const wide::QuotientRemainder qr = DivideWide({remainder, a.Limb(i)}, d);
        r.Limb(i) = qr.quotient;
        remainder = qr.remainder;
    }
    return r;
}

// a / 2^s truncated.
Fixed ShiftRight(const Fixed& a, int s) {
    Fixed r = Zero(a.n);
    const int limbs = s / 64, bits = s % 64;
    for (int i = 0; i + limbs <= a.n; ++i) {
        const U64 low = a.Limb(i + limbs);
        const U64 high = i + limbs + 1 <= a.n ? a.Limb(i + limbs + 1) : 0;
        r.Limb(i) = bits == 0 ? low : (low >> bits) | (high << (64 - bits));
    }
    return r;
}

// a 2^s; the bits shifted out of the integer limb must be zero.
Fixed ShiftLeft(const Fixed& a, int s) {
    Fixed r = Zero(a.n);
    const int limbs = s / 64, bits = s % 64;
    for (int i = a.n; i - limbs >= 0; --i) {
        const U64 high = a.Limb(i - limbs);
        const U64 low = i - limbs - 1 >= 0 ? a.Limb(i - limbs - 1) : 0;
        r.Limb(i) = bits == 0 ? high : (high << bits) | (low >> (64 - bits));
    }
    return r;
}

// The same value with n fraction limbs, the lowest ones dropped (truncated) or zeros added.
Fixed WithLimbs(const Fixed& a, int n) {
    Fixed r = Zero(n);
    for (int i = 0; i <= n; ++i) {
        const int from = i + a.n - n;
        r.Limb(i) = from >= 0 && from <= a.n ? a.Limb(from) : 0;
    }
    return r;
}

// m 2^q truncated to n fraction limbs.
Fixed FromScaled(U64 m, int q, int n) {
    Fixed f = Zero(n);
    f.Limb(0) = m;
    const int shift = q + 64 * n;
    return shift >= 0 ? ShiftLeft(f, shift) : ShiftRight(f, -shift);
}

// The weight 2^e of the highest set bit (a must not be zero), as e.
int TopBit(const Fixed& a) {
    for (int i = a.n; i >= 0; --i) {
        if (a.Limb(i) != 0) return 64 * (i - a.n) + 63 - std::countl_zero(a.Limb(i));
    }
    Broken("the top bit of zero");
}

// The error of a b computed by Mul from a within ea and b within eb.
U64 ProductError(const Fixed& a, U64 ea, const Fixed& b, U64 eb) {
    return Plus(Plus(Times(a.Limb(a.n) + 1, eb), Times(b.Limb(b.n) + 1, ea)), 2);
}

U64 ShiftedError(U64 e, int s) { return (s >= 40 ? (e != 0 ? 1 : 0) : (e + (U64{1} << s) - 1) >> s) + 1; }

// |x| = m 2^q with m below 2^53 (at least 2^52 for a normal x).
struct Split {
    U64 m;
    int q;
};

Split SplitDouble(double x) {
    const U64 bits = std::bit_cast<U64>(x) & ~(U64{1} << 63);
    const int biased = static_cast<int>(bits >> 52);
    const U64 fraction = bits & ((U64{1} << 52) - 1);
    if (biased == 0) return {fraction, -1074};
    return {fraction | (U64{1} << 52), biased - 1075};
}

// ---- 10^y ------------------------------------------------------------------------------------------

// 10^y = 2^k e^r with y log2 10 = k + f, |f| <= 1/2, r = f ln 2; e^r by its series.
Approximation Exp10(double y, int n) {
    const Split parts = SplitDouble(y);  // 2^-67 <= |y| <= 310: -119 <= q <= -44
    // t = |y| log2 10: the constant to n + 1 limbs times m is exact, then the shift truncates; the
    // constant's truncation weighs |y| < 2^9 units of the extra limb. Below two units in all.
    const Fixed t = WithLimbs(ShiftRight(MulSmall(Constant(constants::Log2Of10, n + 1), parts.m), -parts.q), n);
    const U64 tError = 2;

    U64 k = t.Limb(n);
    Fixed f = t;
    f.Limb(n) = 0;
    bool fNegative = false;
    if (f.Limb(n - 1) >> 63 != 0) {  // f >= 1/2: the next whole number is nearer
        f = Sub(Whole(1, n), f);
        ++k;
        fNegative = true;
    }
    const bool yNegative = y < 0;
    const bool rNegative = yNegative != fNegative;
    const int exponent = yNegative ? -static_cast<int>(k) : static_cast<int>(k);

    const Fixed ln2 = Constant(constants::Ln2, n);
    const Fixed r = Mul(f, ln2);  // |r| <= 0.347
    const U64 rError = ProductError(f, tError, ln2, 1);

    // e^r = sum r^j / j!, the even and the odd powers apart so that a negative r subtracts once.
    // Each term, from the one before times |r| < 0.35 and divided by j, is within 2.6 units of
    // the exact term of the computed r (e <= (0.35 e + 1) / j + 1); the terms after the first that
    // truncates to zero sum to below 1.25 of its bound. e^r moves by at most 1.42 times r's error.
    Fixed term = Whole(1, n);
    Fixed even = term, odd = Zero(n);
    U64 terms = 0;
    for (U64 j = 1;; ++j) {
        term = DivSmall(Mul(term, r), j);
        if (IsZero(term)) break;
        if (j % 2 == 0)
            even = Add(even, term);
        else
            odd = Add(odd, term);
        ++terms;
    }
    Approximation a;
    a.magnitude = rNegative ? Sub(even, odd) : Add(even, odd);
    a.scale = exponent;
    a.error = Plus(3 * (terms + 2), Times(2, rError));
    return a;
}

// ---- log10 x -----------------------------------------------------------------------------------------

// x = 2^e m with m in [1/sqrt 2, sqrt 2]; ln m = 2 atanh z = 2 z sum z^(2k) / (2k + 1) with
// z = (m - 1) / (m + 1), |z| <= 0.1716; log10 x = e log10 2 + ln m / ln 10. z is kept as
// Z = |z| 2^s in [1/2, 1), so that the logarithm of an m near 1 keeps its relative precision.
Approximation Log10(double x, int n) {
    Split parts = SplitDouble(x);
    while (parts.m < (U64{1} << 52)) {  // a subnormal x: its significand brought up to 53 bits
        parts.m <<= 1;
        --parts.q;
    }
    int e = parts.q + 52;
    U64 one = U64{1} << 52;                              // m = parts.m / one
    constexpr U64 Sqrt2Significand = 0x16A09E667F3BCDu;  // sqrt 2 times 2^52, truncated
    if (parts.m > Sqrt2Significand) {
        one <<= 1;
        ++e;
    }
    const bool zNegative = parts.m < one;
    const U64 numerator = zNegative ? one - parts.m : parts.m - one;
    const U64 denominator = parts.m + one;

    Fixed magnitude = Zero(n);  // of ln m / ln 10, times 2^s
    U64 error = 0;
    int s = 0;
    if (numerator != 0) {
        s = std::bit_width(denominator) - std::bit_width(numerator);
        if ((numerator << s) >= denominator) --s;  // now 1/2 <= numerator 2^s / denominator < 1
        // Z by long division, truncated: below one unit.
        Fixed z = Zero(n);
        U64 remainder = numerator << s;
        for (int i = n - 1; i >= 0; --i) {
            const wide::QuotientRemainder qr = DivideWide({remainder, 0}, denominator);
            z.Limb(i) = qr.quotient;
            remainder = qr.remainder;
        }
        const U64 zError = 1;
        const Fixed u = ShiftRight(Mul(z, z), 2 * s);  // z^2 <= 0.0295
        const U64 uError = ShiftedError(ProductError(z, zError, z, zError), 2 * s);

        // P(u) = sum u^k / (2k + 1). A power is within 1.04 units of the exact power of the
        // computed u (e <= 0.03 e + 1), its term within 1.35; the terms after the first that
        // truncates to zero sum to below two units. P moves by at most 0.35 times u's error.
        Fixed power = Whole(1, n);
        Fixed p = power;
        U64 terms = 0;
        for (U64 k = 1;; ++k) {
            power = Mul(power, u);
            const Fixed term = DivSmall(power, 2 * k + 1);
            if (IsZero(term)) break;
            p = Add(p, term);
            ++terms;
        }
        const U64 pError = Plus(3 * (terms + 2), uError);

        const Fixed lnM = MulSmall(Mul(z, p), 2);  // ln m times 2^s, in [1, 2.1)
        const U64 lnMError = Times(2, ProductError(z, zError, p, pError));
        const Fixed inverseLn10 = Constant(constants::InverseLn10, n);
        magnitude = Mul(lnM, inverseLn10);
        error = ProductError(lnM, lnMError, inverseLn10, 1);
    }

    Approximation a;
    if (e == 0) {  // the logarithm of m alone, as it stands
        a.negative = zNegative;
        a.magnitude = magnitude;
        a.scale = -s;
        a.error = error;
        return a;
    }
    // e log10 2, at least 0.301, and beside it |ln m / ln 10| <= 0.1506, in plain fixed point.
    const U64 octaves = static_cast<U64>(e < 0 ? -e : e);
    const Fixed whole = WithLimbs(MulSmall(Constant(constants::Log10Of2, n + 1), octaves), n);
    const Fixed part = ShiftRight(magnitude, s);
    const U64 partError = numerator != 0 ? ShiftedError(error, s) : 0;
    const bool sameSign = (e > 0) == !zNegative;
    a.negative = e < 0;
    a.magnitude = numerator == 0 ? whole : sameSign ? Add(whole, part) : Sub(whole, part);
    a.error = Plus(2, partError);
    return a;
}

// ---- sin, cos, tan ----------------------------------------------------------------------------------

// x = quadrant pi/2 + r (mod 2 pi) with |r| <= pi/4, r = (-1)^negative rs 2^-s and rs in
// [1/2, pi/2) within rsError units.
struct Reduced {
    int quadrant = 0;
    bool negative = false;
    Fixed rs;
    int s = 0;
    U64 rsError = 0;
};

// The reduction by pi/2 for 2^-32 <= |x| < 2^53 (so |x| = m 2^q with -84 <= q <= 0). Payne and
// Hanek's: |x| 2/pi = K + f, |f| <= 1/2, from m times 2/pi to n + 2 fraction limbs, which keeps
// every bit of f that matters: the constant's truncation weighs |x| < 2^53 units of its last limb,
// 2^-75 units of the n-limb result, and f is then normalised by a shift of s bits, which only
// leaves that bound above one unit when f is below 2^-74 (then the loop's next level has more).
Reduced Reduce(double x, int n) {
    const Split parts = SplitDouble(x);
    const bool xNegative = std::signbit(x);
    Reduced r;
    if (std::fabs(x) < 0.78) {  // already reduced: rs = m / 2^53, exact
        r.negative = xNegative;
        r.rs = FromScaled(parts.m, -53, n);
        r.s = -(parts.q + 53);
        return r;
    }
    const int w = n + 2;
    const Fixed product =
        ShiftRight(MulSmall(Constant(constants::TwoOverPi, constants::TwoOverPiLimbs, w), parts.m), -parts.q);
    U64 k = product.Limb(w);
    Fixed f = product;
    f.Limb(w) = 0;
    bool fNegative = false;
    if (f.Limb(w - 1) >> 63 != 0) {
        f = Sub(Whole(1, w), f);
        ++k;
        fNegative = true;
    }
    r.quadrant = static_cast<int>((xNegative ? 4 - (k & 3) : k) & 3);
    r.negative = xNegative != fNegative;
    if (IsZero(f)) {  // cannot happen for a double; the widest error then fails the test
        r.rs = Whole(1, n);
        r.rsError = ErrorCeiling;
        return r;
    }
    r.s = -1 - TopBit(f);  // f 2^s in [1/2, 1)
    // The error of f, 2^53 + 1 units of w limbs, shifted up by s and read in units of n limbs.
    const U64 fError = r.s <= 74 ? 2 : (r.s >= 114 ? ErrorCeiling : (U64{1} << (r.s - 74)) + 2);
    const Fixed normalised = WithLimbs(ShiftLeft(f, r.s), n);
    const Fixed piOverTwo = Constant(constants::PiOverTwo, n);
    r.rs = Mul(normalised, piOverTwo);
    r.rsError = ProductError(normalised, fError, piOverTwo, 1);
    return r;
}

struct SinCosOfReduced {
    Fixed sinR;  // sin r = (-1)^negative sinR 2^-s
    U64 sinError;
    Fixed cosR;  // cos r
    U64 cosError;
};

SinCosOfReduced SinCosOf(const Reduced& r) {
    const int n = r.rs.n;
    const Fixed t = ShiftRight(Mul(r.rs, r.rs), 2 * r.s);  // r^2 <= 0.617
    const U64 tError = ShiftedError(ProductError(r.rs, r.rsError, r.rs, r.rsError), 2 * r.s);

    // S(t) = sum (-1)^j t^j / (2j + 1)! and C(t) = sum (-1)^j t^j / (2j)!, the positive and the
    // negative terms apart. Each term of S, from the one before times t and divided by
    // 2j (2j + 1) >= 6, is within 1.2 units of the exact term of the computed t, each term of C
    // (divided by at least 2) within 2.2; the terms after the first that truncates to zero
    // alternate and shrink, so they sum to below its bound. S moves by at most t's error / 6,
    // C by at most half of it.
    Fixed sinTerm = Whole(1, n), cosTerm = Whole(1, n);
    Fixed sinPlus = sinTerm, sinMinus = Zero(n), cosPlus = cosTerm, cosMinus = Zero(n);
    U64 sinTerms = 0, cosTerms = 0;
    bool sinDone = false, cosDone = false;
    for (U64 j = 1; !(sinDone && cosDone); ++j) {
        if (!sinDone) {
            sinTerm = DivSmall(Mul(sinTerm, t), (2 * j) * (2 * j + 1));
            if (IsZero(sinTerm))
                sinDone = true;
            else {
                (j % 2 == 0 ? sinPlus : sinMinus) = Add(j % 2 == 0 ? sinPlus : sinMinus, sinTerm);
                ++sinTerms;
            }
        }
        if (!cosDone) {
            cosTerm = DivSmall(Mul(cosTerm, t), (2 * j - 1) * (2 * j));
            if (IsZero(cosTerm))
                cosDone = true;
            else {
                (j % 2 == 0 ? cosPlus : cosMinus) = Add(j % 2 == 0 ? cosPlus : cosMinus, cosTerm);
                ++cosTerms;
            }
        }
    }
    const Fixed sinSeries = Sub(sinPlus, sinMinus);
    const U64 sinSeriesError = Plus(2 * (sinTerms + 2), tError);
    SinCosOfReduced v;
    v.sinR = Mul(r.rs, sinSeries);
    v.sinError = ProductError(r.rs, r.rsError, sinSeries, sinSeriesError);
    v.cosR = Sub(cosPlus, cosMinus);
    v.cosError = Plus(3 * (cosTerms + 2), tError);
    return v;
}

// 1 / b for b in [0.45, 2): Newton's iteration y + y (1 - b y) from the double reciprocal, each step
// doubling the bits; the error is read off the residual at the end: with p = b y truncated,
// |1 - b y| <= |1 - p| + 1 unit and |1/b - y| = |1 - b y| / b <= 3 (|1 - p| + 1).
Fixed Reciprocal(const Fixed& b, U64& error) {
    const int n = b.n;
    const double approximate = static_cast<double>(b.Limb(n)) + std::ldexp(static_cast<double>(b.Limb(n - 1)), -64);
    const Split seed = SplitDouble(1 / approximate);
    Fixed y = FromScaled(seed.m, seed.q, n);
    const Fixed one = Whole(1, n);
    for (int bits = 50; bits < 64 * n + 8; bits *= 2) {
        const Fixed p = Mul(b, y);
        y = Compare(p, one) <= 0 ? Add(y, Mul(y, Sub(one, p))) : Sub(y, Mul(y, Sub(p, one)));
    }
    const Fixed p = Mul(b, y);
    const Fixed residual = Compare(p, one) <= 0 ? Sub(one, p) : Sub(p, one);
    bool small = residual.Limb(0) < (U64{1} << 32);
    for (int i = 1; i <= n; ++i) small = small && residual.Limb(i) == 0;
    error = small ? 3 * (residual.Limb(0) + 1) : ErrorCeiling;
    return y;
}

// a / b, for b in [0.45, 2) within bError: 1/b moves by at most bError / b^2 < 5 bError.
Fixed Quotient(const Fixed& a, U64 aError, const Fixed& b, U64 bError, U64& error) {
    U64 reciprocalError;
    const Fixed y = Reciprocal(b, reciprocalError);
    error = ProductError(a, aError, y, Plus(reciprocalError, Times(5, bError)));
    return Mul(a, y);
}

Approximation Trigonometric(Function function, double x, int n) {
    const Reduced r = Reduce(x, n);
    const SinCosOfReduced v = SinCosOf(r);
    Approximation sinR{r.negative, v.sinR, -r.s, v.sinError};
    Approximation cosR{false, v.cosR, 0, v.cosError};
    auto negated = [](Approximation a) {
        a.negative = !a.negative;
        return a;
    };
    switch (function) {
        case Function::Sin: {
            const Approximation table[4] = {sinR, cosR, negated(sinR), negated(cosR)};
            return table[r.quadrant];
        }
        case Function::Cos: {
            const Approximation table[4] = {cosR, negated(sinR), negated(cosR), sinR};
            return table[r.quadrant];
        }
        default: {
            // tan r = sin r / cos r; in the odd quadrants -cot r = -cos r / sin r.
            Approximation a;
            if (r.quadrant % 2 == 0) {
                a.magnitude = Quotient(v.sinR, v.sinError, v.cosR, v.cosError, a.error);
                a.negative = r.negative;
                a.scale = -r.s;
            } else {
                a.magnitude = Quotient(v.cosR, v.cosError, v.sinR, v.sinError, a.error);
                a.negative = !r.negative;
                a.scale = r.s;
            }
            return a;
        }
    }
}

// ---- Rounding ------------------------------------------------------------------------------------------

struct Rounded {
    U64 significand;
    int exponent;  // of the top bit

    friend bool operator==(Rounded, Rounded) = default;
};

// a rounded to 64 significant bits, to nearest with ties to even.
Rounded RoundTo64(const Fixed& a) {
    const int top = TopBit(a);
    const Fixed aligned = ShiftLeft(a, 63 - top);  // the top bit now the integer limb's highest
    const int n = a.n;
    U64 significand = aligned.Limb(n);
    const bool roundBit = n >= 1 && (aligned.Limb(n - 1) >> 63) != 0;
    bool sticky = n >= 1 && (aligned.Limb(n - 1) << 1) != 0;
    for (int i = 0; i < n - 1; ++i) sticky = sticky || aligned.Limb(i) != 0;
    int exponent = top;
    if (roundBit && (sticky || (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = U64{1} << 63;
            ++exponent;
        }
    }
    return {significand, exponent};
}

ExtendedBits Pack(bool negative, Rounded r, int scale) {
    ExtendedBits bits;
    bits.significand = r.significand;
    bits.signExponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (r.exponent + scale + ExtendedBits::Bias));
    return bits;
}

ExtendedBits ExtendedOfDouble(double x) {
    ExtendedBits bits;
    const bool negative = std::signbit(x);
    const Split parts = SplitDouble(x);
    if (parts.m == 0) {
        bits.signExponent = negative ? 0x8000 : 0;
        return bits;
    }
    const int width = std::bit_width(parts.m);
    return Pack(negative, {parts.m << (64 - width), parts.q + width - 1}, 0);
}

// Reads the top 53 bits of a, truncated, as a double: exact, and below a by less than its unit.
double TopDouble(const Fixed& a, int& exponent) {
    const int top = TopBit(a);
    const Fixed aligned = ShiftLeft(a, 63 - top);
    exponent = top - 52;
    return static_cast<double>(aligned.Limb(a.n) >> 11);
}

}  // namespace

Approximation Evaluate(Function function, double x, int fractionLimbs) {
    switch (function) {
        case Function::Exp10: return Exp10(x, fractionLimbs);
        case Function::Log10: return Log10(x, fractionLimbs);
        default: return Trigonometric(function, x, fractionLimbs);
    }
}

bool RoundsUniquely(const Approximation& a, ExtendedBits& rounded) {
    const int n = a.magnitude.n;
    Fixed error = Zero(n);
    error.Limb(0) = a.error;
    if (Compare(a.magnitude, error) <= 0) return false;  // the interval reaches zero
    const Rounded low = RoundTo64(Sub(a.magnitude, error));
    const Rounded high = RoundTo64(Add(a.magnitude, error));
    if (!(low == high)) return false;
    rounded = Pack(a.negative, low, a.scale);
    return true;
}

bool SettledWithoutEvaluation(Function function, double x, ExtendedBits& result) {
    const double magnitude = std::fabs(x);
    switch (function) {
        case Function::Exp10:
            // |y ln 10| < 2^-65.8 keeps 10^y within half a unit of 1 on either side.
            if (magnitude < 0x1p-67) {
                result = ExtendedOfDouble(1.0);
                return true;
            }
            // 10^y = 2^y 5^y for a whole y up to 27: 5^27 < 2^64, so these are 64-bit numbers.
            if (x >= 0 && x <= 27 && x == std::trunc(x)) {
                const int y = static_cast<int>(x);
                U64 power = 1;
                for (int i = 0; i < y; ++i) power *= 5;
                const int width = std::bit_width(power);
                result = Pack(false, {power << (64 - width), y + width - 1}, 0);
                return true;
            }
            return false;
        case Function::Log10: {
            // The powers of ten that are doubles: 10^0 .. 10^22 exactly.
            double power = 1;
            for (int k = 0; k <= 22; ++k, power *= 10) {
                if (x == power) {
                    result = ExtendedOfDouble(static_cast<double>(k));
                    return true;
                }
            }
            return false;
        }
        case Function::Sin:
        case Function::Tan:
            // x^2/6 and x^2/3 below 2^-65: the result lies within half a unit of x.
            if (magnitude < 0x1p-32) {
                result = ExtendedOfDouble(x);
                return true;
            }
            return false;
        case Function::Cos:
            // x^2/2 below 2^-65: within half a unit (of the binade below) of 1.
            if (magnitude < 0x1p-32) {
                result = ExtendedOfDouble(1.0);
                return true;
            }
            return false;
    }
    return false;
}

ExtendedBits CorrectlyRounded(Function function, double x) {
    ExtendedBits result;
    if (SettledWithoutEvaluation(function, x, result)) return result;
    ++counts.calls;
    int level = 1;
    for (int n = 2; n <= MaxFractionLimbs; n *= 2, ++level) {
        if (RoundsUniquely(Evaluate(function, x, n), result)) {
            ++counts.settledAtLevel[static_cast<std::size_t>(level)];
            return result;
        }
    }
    std::fprintf(stderr, "biquad-designer: no rounding of function %d at %a settled within %d bits\n",
                 static_cast<int>(function), x, 64 * MaxFractionLimbs);
    std::abort();
}

const SlowPathCounts& Counts() { return counts; }

std::array<double, 3> ToDoubles(const Approximation& a) {
    std::array<double, 3> parts{};
    Fixed rest = a.magnitude;
    for (double& part : parts) {
        if (IsZero(rest)) break;
        int exponent;
        const double top = TopDouble(rest, exponent);
        const Split split = SplitDouble(top);
        rest = Sub(rest, FromScaled(split.m, split.q + exponent, rest.n));
        part = std::ldexp(a.negative ? -top : top, exponent + a.scale);
    }
    return parts;
}

}  // namespace filter::cr::mp
