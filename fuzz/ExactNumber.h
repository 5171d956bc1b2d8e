// Exact arithmetic for the fuzz oracles and the tests of the value texts: a small non-negative big
// integer, exact comparisons of decimal values D × 10^E with doubles, and the six-decimal text of a
// double worked out digit by digit.
//
// The oracles must owe nothing to std::from_chars or std::to_chars, which the value texts use, so
// they decide every rounding by integer arithmetic: each finite double is an integer multiple of
// 2^-1074, and each decimal value is an integer times a power of ten, so two of them compare exactly
// once both sides are scaled to integers. Slow, simple and only meant for short inputs.
#pragma once

#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzcheck {

// A non-negative integer in base 2^32, least significant limb first, without leading zero limbs.
class Natural {
public:
    Natural() = default;
    explicit Natural(std::uint64_t value) {
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    bool IsZero() const { return limbs_.empty(); }
    bool IsOdd() const { return !limbs_.empty() && (limbs_[0] & 1u) != 0; }

    Natural& MultiplySmall(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        Trim();
        return *this;
    }

    Natural& AddSmall(std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::size_t i = 0; carry != 0; ++i) {
            if (i == limbs_.size()) limbs_.push_back(0);
            const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
            limbs_[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        return *this;
    }

    Natural& MultiplyByPowerOfTen(unsigned exponent) {
        for (; exponent >= 9; exponent -= 9) MultiplySmall(1'000'000'000u);
        for (; exponent > 0; --exponent) MultiplySmall(10u);
        return *this;
    }

    Natural& ShiftLeft(unsigned bits) {
        if (IsZero()) return *this;
        const unsigned whole = bits / 32;
        const unsigned part = bits % 32;
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0u);
        return *this;
    }

    // Shifts right and tells how the bits shifted out compare with half of 2^bits.
    std::strong_ordering ShiftRightComparingRemainderWithHalf(unsigned bits) {
        if (bits == 0) return std::strong_ordering::less;  // nothing shifted out: 0 < 1/2
        bool lowerBitsSet = false;
        for (unsigned i = 0; i + 1 < bits && !lowerBitsSet; ++i) lowerBitsSet = Bit(i);
        const std::strong_ordering remainder =
            !Bit(bits - 1) ? std::strong_ordering::less
                           : (lowerBitsSet ? std::strong_ordering::greater : std::strong_ordering::equal);

        const unsigned whole = bits / 32;
        const unsigned part = bits % 32;
        if (whole >= limbs_.size()) {
            limbs_.clear();
            return remainder;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
        if (part != 0) {
            for (std::size_t i = 0; i < limbs_.size(); ++i) {
                const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - part) : 0u;
                limbs_[i] = (limbs_[i] >> part) | high;
            }
        }
        Trim();
        return remainder;
    }

    // Divides in place and returns the remainder.
    std::uint32_t DivideSmall(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }

    std::string DecimalDigits() const {
        if (IsZero()) return "0";
        Natural rest = *this;
        std::string digits;
        while (!rest.IsZero()) {
            std::uint32_t chunk = rest.DivideSmall(1'000'000'000u);
            for (int i = 0; i < 9; ++i) {
                digits.push_back(static_cast<char>('0' + chunk % 10));
                chunk /= 10;
            }
        }
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        std::reverse(digits.begin(), digits.end());
        return digits;
    }

    friend Natural operator+(const Natural& x, const Natural& y) {
        Natural sum;
        const std::size_t size = std::max(x.limbs_.size(), y.limbs_.size());
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint64_t s = std::uint64_t{x.Limb(i)} + y.Limb(i) + carry;
            sum.limbs_.push_back(static_cast<std::uint32_t>(s));
            carry = s >> 32;
        }
        if (carry != 0) sum.limbs_.push_back(static_cast<std::uint32_t>(carry));
        sum.Trim();
        return sum;
    }

    friend std::strong_ordering operator<=>(const Natural& x, const Natural& y) {
        if (x.limbs_.size() != y.limbs_.size()) return x.limbs_.size() <=> y.limbs_.size();
        for (std::size_t i = x.limbs_.size(); i-- > 0;) {
            if (x.limbs_[i] != y.limbs_[i]) return x.limbs_[i] <=> y.limbs_[i];
        }
        return std::strong_ordering::equal;
    }
    friend bool operator==(const Natural& x, const Natural& y) { return x.limbs_ == y.limbs_; }

private:
    std::uint32_t Limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0u; }
    bool Bit(unsigned i) const { return i / 32 < limbs_.size() && ((limbs_[i / 32] >> (i % 32)) & 1u) != 0; }
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// Every finite double is an integer multiple of the smallest denormal.
inline constexpr unsigned DenormalScale = 1074;

// |x| / 2^-1074 for a finite double x, exactly.
inline Natural UnitsOfSmallestDenormal(double x) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63);
    const unsigned biased = static_cast<unsigned>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) return Natural(fraction);
    // (2^52 + fraction) × 2^(biased - 1075) = (2^52 + fraction) × 2^(biased - 1) × 2^-1074
    Natural units(fraction | (std::uint64_t{1} << 52));
    units.ShiftLeft(biased - 1);
    return units;
}

// A decimal value digits × 10^exponent, digits non-negative.
struct Decimal {
    Natural digits;
    int exponent = 0;
};

// Compares the decimal value with units × 2^-(1074 + halvings).
inline std::strong_ordering CompareWithBinary(const Decimal& value, const Natural& units, unsigned halvings) {
    Natural left = value.digits;
    Natural right = units;
    if (value.exponent >= 0)
        left.MultiplyByPowerOfTen(static_cast<unsigned>(value.exponent));
    else
        right.MultiplyByPowerOfTen(static_cast<unsigned>(-value.exponent));
    left.ShiftLeft(DenormalScale + halvings);
    return left <=> right;
}

// Compares the decimal value with |x| for a finite double x.
inline std::strong_ordering CompareWithDouble(const Decimal& value, double x) {
    return CompareWithBinary(value, UnitsOfSmallestDenormal(x), 0);
}

// Compares the decimal value with the midpoint of the finite doubles x and y (same sign or zero).
inline std::strong_ordering CompareWithMidpoint(const Decimal& value, double x, double y) {
    return CompareWithBinary(value, UnitsOfSmallestDenormal(x) + UnitsOfSmallestDenormal(y), 1);
}

// The six-decimal text of a double by its rules, from the exact value: the magnitude rounded to six
// decimals with ties to even, "-" only when the rounded magnitude is not zero; 40 digits at most
// (from 35 integer digits on the decimals give way, at 40 the point goes too); from 41 integer
// digits on, d.ddd…e+XX with 40 significant digits rounded to nearest, ties to even; "+INF",
// "-INF", "+NAN", "-NAN".
inline std::string ExactDecimalText(double x) {
    const bool negative = std::bit_cast<std::uint64_t>(x) >> 63 != 0;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63);
    if (bits >= 0x7FF0000000000000u) {
        if (bits > 0x7FF0000000000000u) return negative ? "-NAN" : "+NAN";
        return negative ? "-INF" : "+INF";
    }
    Natural scaled = UnitsOfSmallestDenormal(x);
    scaled.MultiplyByPowerOfTen(6);
    const auto remainder = scaled.ShiftRightComparingRemainderWithHalf(DenormalScale);
    if (remainder > 0 || (remainder == 0 && scaled.IsOdd())) scaled.AddSmall(1);

    std::string digits = scaled.DecimalDigits();  // the magnitude in millionths
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    const std::string integer = digits.substr(0, digits.size() - 6);
    const std::string sign = negative && !scaled.IsZero() ? "-" : "";
    if (integer.size() <= 34) return sign + integer + "." + digits.substr(digits.size() - 6);
    if (integer.size() < 40) return sign + integer + "." + std::string(40 - integer.size(), '0');
    if (integer.size() == 40) return sign + integer;

    // Magnitudes this large are integers, so the integer digits are all of them.
    std::string kept = integer.substr(0, 40);
    const char next = integer[40];
    const bool restNonzero = integer.find_first_not_of('0', 41) != std::string::npos;
    std::size_t exponent = integer.size() - 1;
    if (next > '5' || (next == '5' && (restNonzero || (kept.back() - '0') % 2 == 1))) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) {
            kept[0] = '1';
            ++exponent;
        } else {
            ++kept[i - 1];
        }
    }
    return sign + kept.substr(0, 1) + "." + kept.substr(1) + "e+" + std::to_string(exponent);
}

}  // namespace fuzzcheck
