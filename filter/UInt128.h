// Unsigned 128-bit integers as two 64-bit halves, for the software extended arithmetic.
//
// The full product and the wide division are the two steps a 64-bit machine cannot do in one
// operation of standard C++. Where the compiler has unsigned __int128 they use it; elsewhere (i386,
// and any compiler without it) they fall back to 32-bit pieces. Both give the same bits; the
// portable ones are always compiled, so that a test can hold them to the native ones.
#pragma once

#include <bit>
#include <cstdint>

namespace filter::wide {

struct UInt128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;

    friend constexpr bool operator==(UInt128, UInt128) = default;
};

#if defined(__SIZEOF_INT128__) && !defined(BIQUAD_PORTABLE_UINT128)
#define FILTER_NATIVE_UINT128 1
__extension__ typedef unsigned __int128 NativeUInt128;
#endif

constexpr bool operator<(UInt128 x, UInt128 y) { return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo; }
constexpr bool operator<=(UInt128 x, UInt128 y) { return !(y < x); }

constexpr UInt128 operator+(UInt128 x, UInt128 y) {
    const std::uint64_t lo = x.lo + y.lo;
    return {x.hi + y.hi + (lo < x.lo ? 1u : 0u), lo};
}

// x - y for y <= x.
constexpr UInt128 operator-(UInt128 x, UInt128 y) { return {x.hi - y.hi - (x.lo < y.lo ? 1u : 0u), x.lo - y.lo}; }

constexpr bool IsZero(UInt128 x) { return (x.hi | x.lo) == 0; }

constexpr int CountLeadingZeros(UInt128 x) { return x.hi != 0 ? std::countl_zero(x.hi) : 64 + std::countl_zero(x.lo); }

// x * 2^n for 0 <= n < 128; the bits shifted out are lost.
constexpr UInt128 ShiftLeft(UInt128 x, int n) {
    if (n == 0) return x;
    if (n >= 64) return {x.lo << (n - 64), 0};
    return {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
}

// x / 2^n for n >= 0, truncated, with the lowest bit set when any bit shifted out was set (the
// "sticky" bit that keeps a later rounding honest).
constexpr UInt128 ShiftRightJam(UInt128 x, int n) {
    if (n == 0) return x;
    if (n >= 128) return {0, IsZero(x) ? 0u : 1u};
    if (n >= 64) {
        const int m = n - 64;
        const std::uint64_t lost = (m == 0 ? 0 : x.hi << (64 - m)) | x.lo;
        return {0, (x.hi >> m) | (lost != 0 ? 1u : 0u)};
    }
    const std::uint64_t lost = x.lo << (64 - n);
    return {x.hi >> n, (x.hi << (64 - n)) | (x.lo >> n) | (lost != 0 ? 1u : 0u)};
}

// ---- Full product -------------------------------------------------------------------------------

constexpr UInt128 PortableMultiply(std::uint64_t x, std::uint64_t y) {
    constexpr std::uint64_t Low = 0xFFFFFFFFu;
    const std::uint64_t x0 = x & Low, x1 = x >> 32;
    const std::uint64_t y0 = y & Low, y1 = y >> 32;
    const std::uint64_t p00 = x0 * y0;
    const std::uint64_t p01 = x0 * y1;
    const std::uint64_t p10 = x1 * y0;
    const std::uint64_t p11 = x1 * y1;
    // The middle column: each term below 2^64, their sum below 3 * 2^32 beyond it.
    const std::uint64_t middle = (p00 >> 32) + (p01 & Low) + (p10 & Low);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & Low)};
}

constexpr UInt128 Multiply(std::uint64_t x, std::uint64_t y) {
#if defined(FILTER_NATIVE_UINT128)
    const NativeUInt128 p = static_cast<NativeUInt128>(x) * y;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return PortableMultiply(x, y);
#endif
}

// ---- Wide division ------------------------------------------------------------------------------

struct QuotientRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// n / d for a normalised divisor (top bit set) and n.hi < d, so that the quotient fits 64 bits.
// Two steps of schoolbook division with 32-bit digits (Knuth's algorithm D as Hacker's Delight
// writes it): each quotient digit is estimated from the top digits and corrected at most twice.
constexpr QuotientRemainder PortableDivide(UInt128 n, std::uint64_t d) {
    constexpr std::uint64_t Base = std::uint64_t{1} << 32;
    const std::uint64_t dHi = d >> 32, dLo = d & (Base - 1);
    const std::uint64_t n1 = n.lo >> 32, n0 = n.lo & (Base - 1);

    std::uint64_t q1 = n.hi / dHi;
    std::uint64_t rest = n.hi - q1 * dHi;
    while (q1 >= Base || q1 * dLo > ((rest << 32) | n1)) {
        --q1;
        rest += dHi;
        if (rest >= Base) break;
    }
    const std::uint64_t n21 = (n.hi << 32) + n1 - q1 * d;  // below d: the wrap-around cancels

    std::uint64_t q0 = n21 / dHi;
    rest = n21 - q0 * dHi;
    while (q0 >= Base || q0 * dLo > ((rest << 32) | n0)) {
        --q0;
        rest += dHi;
        if (rest >= Base) break;
    }
    return {(q1 << 32) + q0, (n21 << 32) + n0 - q0 * d};
}

constexpr QuotientRemainder Divide(UInt128 n, std::uint64_t d) {
#if defined(FILTER_NATIVE_UINT128)
    const NativeUInt128 wide = (static_cast<NativeUInt128>(n.hi) << 64) | n.lo;
    return {static_cast<std::uint64_t>(wide / d), static_cast<std::uint64_t>(wide % d)};
#else
    return PortableDivide(n, d);
#endif
}

}  // namespace filter::wide
