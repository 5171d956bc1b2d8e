// The software extended arithmetic: each operation on the bits, with the x87's rules for the
// special values (Extended.h) and one rounding to nearest even of the exact result.
//
// A finite result is formed exactly, or exactly enough: a 64-bit significand and 64 more bits of
// which the lowest also records any bit below them (sticky), then rounded once by RoundAndPack,
// which also makes the extended denormals and the overflow to infinity.
#include "filter/Extended.h"

#include <cmath>
#include <utility>

#include "filter/UInt128.h"

namespace filter::soft {

namespace {

using wide::UInt128;

constexpr int Bias = ExtendedBits::Bias;
constexpr int MaxExponent = ExponentMask;  // the exponent of infinities and NaNs
constexpr std::uint64_t Half = std::uint64_t{1} << 63;

constexpr std::uint16_t SignBits(bool negative) { return negative ? SignMask : 0; }

constexpr ExtendedBits Zero(bool negative) { return {0, SignBits(negative)}; }
constexpr ExtendedBits Infinity(bool negative) {
    return {IntegerBit, static_cast<std::uint16_t>(SignBits(negative) | MaxExponent)};
}
// The result of every invalid operation.
constexpr ExtendedBits Indefinite = {IntegerBit | QuietBit, SignMask | MaxExponent};

constexpr ExtendedBits Quieted(ExtendedBits x) { return {x.significand | QuietBit, x.signExponent}; }

// The NaN an operation with at least one NaN operand gives, as the x87 chooses it. Comparing the
// significands as they are also puts a quiet NaN before a signalling one, whose quiet bit is clear.
ExtendedBits PropagatedNaN(ExtendedBits x, ExtendedBits y) {
    if (!IsNaN(x)) return Quieted(y);
    if (!IsNaN(y)) return Quieted(x);
    if (x.significand != y.significand) return Quieted(x.significand > y.significand ? x : y);
    return Quieted(SignOf(x) ? y : x);
}

// A finite non-zero operand as significand * 2^(exponent - Bias - 63) with the integer bit set;
// a denormal's exponent then lies below 1.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked Normalised(ExtendedBits x) {
    const int exponent = ExponentOf(x);
    if (exponent != 0) return {SignOf(x), exponent, x.significand};
    const int shift = std::countl_zero(x.significand);
    return {SignOf(x), 1 - shift, x.significand << shift};
}

// Rounds (significand + rest / 2^64) * 2^(exponent - Bias - 63), significand with its integer bit
// set, to the format: to nearest, ties to even, once, on the denormal grid below exponent 1, and
// to infinity beyond the largest finite value.
ExtendedBits RoundAndPack(bool negative, int exponent, UInt128 value) {
    if (exponent <= 0) {
        value = wide::ShiftRightJam(value, 1 - exponent);
        exponent = 0;
    }
    std::uint64_t significand = value.hi;
    if (value.lo > Half || (value.lo == Half && (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {  // carried out of the top: the next binade
            significand = IntegerBit;
            ++exponent;
        } else if (exponent == 0 && significand == IntegerBit) {  // a denormal rounded up to normal
            exponent = 1;
        }
    }
    if (exponent >= MaxExponent) return Infinity(negative);
    return {significand, static_cast<std::uint16_t>(SignBits(negative) | exponent)};
}

// x + y, or x - y when `subtract`; the special cases see the operands as they are, so that a NaN
// keeps its own sign.
ExtendedBits Sum(ExtendedBits x, ExtendedBits y, bool subtract) {
    if (IsNaN(x) || IsNaN(y)) return PropagatedNaN(x, y);
    if (subtract) y = Negate(y);
    if (IsInfinite(x)) return IsInfinite(y) && SignOf(x) != SignOf(y) ? Indefinite : x;
    if (IsInfinite(y)) return y;
    if (IsZero(x)) return IsZero(y) ? Zero(SignOf(x) && SignOf(y)) : y;
    if (IsZero(y)) return x;

    // Denormals take part with exponent 1 and no integer bit: they align without normalising.
    struct Operand {
        bool negative;
        int exponent;
        std::uint64_t significand;
    };
    Operand big = {SignOf(x), ExponentOf(x) == 0 ? 1 : ExponentOf(x), x.significand};
    Operand small = {SignOf(y), ExponentOf(y) == 0 ? 1 : ExponentOf(y), y.significand};
    if (big.exponent < small.exponent || (big.exponent == small.exponent && big.significand < small.significand))
        std::swap(big, small);

    const UInt128 a = {big.significand, 0};
    // 64 bits below the significand hold an aligned operand exactly when the exponents differ by
    // at most one, the only case where a difference can lose more than one leading bit; beyond
    // that the sticky bit is all the rounding needs.
    const UInt128 b = wide::ShiftRightJam({small.significand, 0}, big.exponent - small.exponent);
    int exponent = big.exponent;
    UInt128 value;
    if (big.negative == small.negative) {
        value = a + b;
        if (value < a) {  // carried beyond 128 bits
            value = wide::ShiftRightJam(value, 1);
            value.hi |= IntegerBit;
            ++exponent;
        }
    } else {
        value = a - b;
        if (wide::IsZero(value)) return Zero(false);  // an exact zero is +0 when rounding to nearest
    }
    const int shift = wide::CountLeadingZeros(value);
    return RoundAndPack(big.negative, exponent - shift, wide::ShiftLeft(value, shift));
}

}  // namespace

ExtendedBits Add(ExtendedBits x, ExtendedBits y) { return Sum(x, y, false); }
ExtendedBits Subtract(ExtendedBits x, ExtendedBits y) { return Sum(x, y, true); }

ExtendedBits Multiply(ExtendedBits x, ExtendedBits y) {
    if (IsNaN(x) || IsNaN(y)) return PropagatedNaN(x, y);
    const bool negative = SignOf(x) != SignOf(y);
    if (IsInfinite(x) || IsInfinite(y)) return IsZero(x) || IsZero(y) ? Indefinite : Infinity(negative);
    if (IsZero(x) || IsZero(y)) return Zero(negative);

    const Unpacked a = Normalised(x);
    const Unpacked b = Normalised(y);
    UInt128 product = wide::Multiply(a.significand, b.significand);  // in [2^126, 2^128)
    int exponent = a.exponent + b.exponent - Bias + 1;
    if ((product.hi & IntegerBit) == 0) {
        product = wide::ShiftLeft(product, 1);
        --exponent;
    }
    return RoundAndPack(negative, exponent, product);
}

ExtendedBits Divide(ExtendedBits x, ExtendedBits y) {
    if (IsNaN(x) || IsNaN(y)) return PropagatedNaN(x, y);
    const bool negative = SignOf(x) != SignOf(y);
    if (IsInfinite(x)) return IsInfinite(y) ? Indefinite : Infinity(negative);
    if (IsInfinite(y)) return Zero(negative);
    if (IsZero(y)) return IsZero(x) ? Indefinite : Infinity(negative);
    if (IsZero(x)) return Zero(negative);

    const Unpacked a = Normalised(x);
    const Unpacked b = Normalised(y);
    // The first 64 quotient bits with the integer bit set, then 64 more, then the sticky bit.
    UInt128 dividend;
    int exponent = a.exponent - b.exponent + Bias;
    if (a.significand < b.significand) {
        dividend = {a.significand, 0};
        --exponent;
    } else {
        dividend = {a.significand >> 1, a.significand << 63};
    }
    const wide::QuotientRemainder first = wide::Divide(dividend, b.significand);
    const wide::QuotientRemainder second = wide::Divide({first.remainder, 0}, b.significand);
    return RoundAndPack(negative, exponent, {first.quotient, second.quotient | (second.remainder != 0 ? 1u : 0u)});
}

namespace {

// The integer square root of n, n >= 2^126, n < 2^128: the largest q with q^2 <= n. The double
// estimate is within about 2^12 of it, one Newton step brings it within a unit or two, and the exact
// corrections after it make the result independent of how good the estimate was.
std::uint64_t IntegerSquareRoot(UInt128 n) {
    const double estimate = std::sqrt(static_cast<double>(n.hi) * 0x1p64 + static_cast<double>(n.lo));
    std::uint64_t q = estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
    if (q < IntegerBit) q = IntegerBit;
    const UInt128 square = wide::Multiply(q, q);
    if (square <= n) {
        // n - q^2 is below 2^80, far below q 2^64; the step cannot pass the top, but saturates.
        const std::uint64_t step = wide::Divide(n - square, q).quotient / 2;
        q = q > ~std::uint64_t{0} - step ? ~std::uint64_t{0} : q + step;
    } else {
        const std::uint64_t step = wide::Divide(square - n, q).quotient / 2 + 1;
        q = q - step < IntegerBit ? IntegerBit : q - step;
    }
    while (n < wide::Multiply(q, q)) --q;
    while (q != ~std::uint64_t{0} && wide::Multiply(q + 1, q + 1) <= n) ++q;
    return q;
}

}  // namespace

ExtendedBits SquareRoot(ExtendedBits x) {
    if (IsNaN(x)) return Quieted(x);
    if (IsZero(x)) return x;
    if (SignOf(x)) return Indefinite;
    if (IsInfinite(x)) return x;

    const Unpacked a = Normalised(x);
    // x = n * 2^(2k) with n = significand * 2^63 or * 2^64, whichever makes the power even; the
    // root of n then has exactly 64 bits.
    const int unit = a.exponent - Bias - 63;  // x = significand * 2^unit
    const bool odd = (unit & 1) != 0;
    const UInt128 n = odd ? UInt128{a.significand >> 1, a.significand << 63} : UInt128{a.significand, 0};
    const int halfPower = (unit - (odd ? 63 : 64)) / 2;
    std::uint64_t root = IntegerSquareRoot(n);
    int exponent = halfPower + Bias + 63;
    // The root lies above root + 1/2 exactly when n - root^2 > root; it is never a midpoint, and
    // never a denormal or beyond the range.
    const UInt128 remainder = n - wide::Multiply(root, root);
    if (remainder.hi != 0 || remainder.lo > root) {
        ++root;
        if (root == 0) {
            root = IntegerBit;
            ++exponent;
        }
    }
    return {root, static_cast<std::uint16_t>(exponent)};
}

double ToDouble(ExtendedBits x) {
    const std::uint64_t sign = SignOf(x) ? std::uint64_t{1} << 63 : 0;
    constexpr std::uint64_t FractionMask = 0x000FFFFFFFFFFFFFu;
    constexpr std::uint64_t DoubleInfinity = 0x7FF0000000000000u;
    if (IsNaN(x))
        return std::bit_cast<double>(sign | DoubleInfinity | (((x.significand | QuietBit) >> 11) & FractionMask));
    if (IsInfinite(x)) return std::bit_cast<double>(sign | DoubleInfinity);
    if (IsZero(x)) return std::bit_cast<double>(sign);

    const Unpacked a = Normalised(x);
    const int power = a.exponent - Bias;  // x = significand / 2^63 * 2^power
    if (power > 1023) return std::bit_cast<double>(sign | DoubleInfinity);
    // Shift the significand down to the double's unit: 11 bits for a normal double, more below.
    const int shift = power >= -1022 ? 11 : 11 + (-1022 - power);
    if (shift > 64) return std::bit_cast<double>(sign);  // below half the least denormal
    std::uint64_t kept;
    std::uint64_t dropped;  // the bits shifted out, as a fraction of 2^64
    if (shift == 64) {
        kept = 0;
        dropped = a.significand;
    } else {
        kept = a.significand >> shift;
        dropped = a.significand << (64 - shift);
    }
    if (dropped > Half || (dropped == Half && (kept & 1) != 0)) ++kept;
    // A normal double's integer bit adds one to its exponent field, hence the biased exponent
    // minus one; a carry of the rounding moves into the exponent (and to infinity at the top), and
    // a denormal that rounds up to 2^52 becomes the least normal double.
    const std::uint64_t exponentField = power >= -1022 ? static_cast<std::uint64_t>(power + 1023 - 1) << 52 : 0;
    return std::bit_cast<double>(sign | (exponentField + kept));
}

Order Compare(ExtendedBits x, ExtendedBits y) {
    if (IsNaN(x) || IsNaN(y)) return Order::Unordered;
    if (IsZero(x) && IsZero(y)) return Order::Equal;
    if (x == y) return Order::Equal;
    if (SignOf(x) != SignOf(y)) return SignOf(x) ? Order::Less : Order::Greater;
    // Of two values of one sign, the exponent field and then the significand order the magnitudes.
    const bool xBigger = ExponentOf(x) != ExponentOf(y) ? ExponentOf(x) > ExponentOf(y) : x.significand > y.significand;
    return xBigger != SignOf(x) ? Order::Greater : Order::Less;
}

std::optional<std::int64_t> Truncated(ExtendedBits x) {
    // The integer part is the significand shifted right by the count of fraction bits, exactly.
    const bool negative = SignOf(x);
    const int exponent = ExponentOf(x) - Bias;  // x = significand * 2^(exponent - 63)
    if (exponent < 0) return 0;
    if (exponent >= 63) {
        if (exponent == 63 && negative && x.significand == IntegerBit) return std::numeric_limits<std::int64_t>::min();
        return std::nullopt;  // also infinities and NaNs
    }
    const std::uint64_t magnitude = x.significand >> (63 - exponent);
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

}  // namespace filter::soft
