// The bits of a value in the x87 extended format, as it lies in memory on x86: a 64-bit significand
// with its integer bit explicit, then 16 bits of sign and biased exponent (bias 16383). It is the
// common currency between the extended type and the correctly rounded functions, so that neither
// needs the other's representation to hand a result across.
#pragma once

#include <cstdint>

namespace filter {

struct ExtendedBits {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;  // bit 15 the sign, bits 0..14 the biased exponent

    static constexpr int Bias = 16383;

    friend constexpr bool operator==(ExtendedBits, ExtendedBits) = default;
};

}  // namespace filter
