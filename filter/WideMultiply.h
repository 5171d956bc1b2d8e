// The full 128-bit product of two 64-bit integers, which the number texts build their exact
// roundings on: one instruction where the compiler has a 128-bit type, four 32-bit products where
// it has not (the i386 build), with the same result.
#pragma once

#include <cstdint>

namespace filter::conversion {

struct WideProduct {
    std::uint64_t high, low;
};

constexpr WideProduct MultiplyInPieces(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFF'FFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFF'FFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highHigh = aHigh * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFF'FFFFu) + (lowHigh & 0xFFFF'FFFFu);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFF'FFFFu)};
}

constexpr WideProduct MultiplyWide(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    __extension__ typedef unsigned __int128 UInt128;
    const UInt128 product = static_cast<UInt128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return MultiplyInPieces(a, b);
#endif
}

}  // namespace filter::conversion
