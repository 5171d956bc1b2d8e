// A non-negative integer of up to 1536 bits in fixed storage, for the slow exact paths of the
// number texts: the digits of doubles from 2^64 up, and the comparisons that settle a decimal
// conversion the 128-bit product leaves open.
//
// Fixed storage, so a slow path allocates nothing and cannot throw; 1536 bits hold every value
// those paths form with room to spare (the largest, under 2^900, is a boundary between doubles
// near 2^-1074 times 5^342). Limbs of 32 bits, so every step is a 64-bit operation on every
// platform.
#pragma once

#include <array>
#include <cassert>
#include <compare>
#include <cstddef>
#include <cstdint>

namespace filter::conversion {

class ExactNatural {
public:
    static constexpr std::size_t Capacity = 48;  // limbs of 32 bits

    ExactNatural() = default;
    explicit ExactNatural(std::uint64_t value) {
        limbs_[0] = static_cast<std::uint32_t>(value);
        limbs_[1] = static_cast<std::uint32_t>(value >> 32);
        size_ = limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0);
    }

    bool IsZero() const { return size_ == 0; }

    void MultiplySmall(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) Push(static_cast<std::uint32_t>(carry));
    }

    void MultiplyByPowerOfFive(unsigned exponent) {
        constexpr unsigned LargestInLimb = 13;  // 5^13 = 1220703125 < 2^32
        constexpr std::uint32_t FiveTo13 = 1220703125u;
        for (; exponent >= LargestInLimb; exponent -= LargestInLimb) MultiplySmall(FiveTo13);
        std::uint32_t rest = 1;
        for (; exponent > 0; --exponent) rest *= 5;
        MultiplySmall(rest);
    }

    void ShiftLeft(unsigned bits) {
        if (size_ == 0) return;
        const std::size_t whole = bits / 32;
        const unsigned part = bits % 32;
        assert(size_ + whole + 1 <= Capacity);
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::size_t i = 0; i < size_; ++i) {
                const std::uint32_t next = limbs_[i] >> (32 - part);
                limbs_[i] = (limbs_[i] << part) | carry;
                carry = next;
            }
            if (carry != 0) Push(carry);
        }
        if (whole != 0) {
            for (std::size_t i = size_; i-- > 0;) limbs_[i + whole] = limbs_[i];
            for (std::size_t i = 0; i < whole; ++i) limbs_[i] = 0;
            size_ += whole;
        }
    }

    // Divides in place and returns the remainder.
    std::uint32_t DivideSmall(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (std::size_t i = size_; i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
        return static_cast<std::uint32_t>(remainder);
    }

    friend std::strong_ordering operator<=>(const ExactNatural& x, const ExactNatural& y) {
        if (x.size_ != y.size_) return x.size_ <=> y.size_;
        for (std::size_t i = x.size_; i-- > 0;) {
            if (x.limbs_[i] != y.limbs_[i]) return x.limbs_[i] <=> y.limbs_[i];
        }
        return std::strong_ordering::equal;
    }

private:
    void Push(std::uint32_t limb) {
        assert(size_ < Capacity);
        limbs_[size_++] = limb;
    }

    std::array<std::uint32_t, Capacity> limbs_{};
    std::size_t size_ = 0;
};

}  // namespace filter::conversion
