// Extended: the number format every formula is evaluated in, the same bits on every platform.
//
// The format is the x87 80-bit extended one: a 64-bit significand with its integer bit explicit,
// a 15-bit exponent, round to nearest with ties to even, extended denormals below 2^-16382 and no
// trap on underflow. Beyond the finite values, the results that reach the texts as "+NAN" and
// "-NAN" follow the x87 as well, so a NaN's sign is part of the output:
//   - An invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf, the square root of a negative
//     number) gives the "real indefinite", a negative quiet NaN with significand 0xC000000000000000.
//   - A NaN operand propagates quieted (significand bit 62 set), keeping its sign and payload. Of
//     two NaN operands the one with the larger significand as it stands wins (so a quiet one beats
//     a signalling one, whose bit 62 is clear), and of equal significands the positive one: the
//     x87 chooses so whichever operand comes first, so the order of the operands never matters.
//   - Negation only flips the sign, also of a NaN, which it does not quiet.
//   - An exact zero sum or difference of non-zero values is +0 (x - x, -x + x); (-0) + (-0) is -0;
//     products and quotients take the exclusive or of the signs, zeros included; sqrt(-0) is -0.
//   - From double: exact, a signalling NaN quieted (as fld does). To double: rounded to nearest
//     even, to double denormals and beyond the range to infinity; a NaN keeps its sign and the top
//     52 bits of its fraction and is quieted (as fstp does).
// Unnormals and pseudo-denormals are never made, and nothing here gives them a meaning.
//
// Two implementations give these bits. The software one works on 64-bit integers with a 128-bit
// helper (UInt128.h) and is what every platform can use; on x86, unless BIQUAD_SOFT_EXTENDED is
// defined (FILTER_EXTENDED_X87), the arithmetic is the x87's own `long double`, inline and fast,
// and the tests hold the two bit for bit over millions of operands. The x87 path relies on the
// precision control of 64 bits and rounding to nearest that InstallFpuEnvironment loads (and that
// Linux starts with). The software functions are always compiled (namespace
// soft) so that a test can compare them with the x87 on the same operands.
//
// The type itself never faults: Checked (Arithmetic.h) tests each result for the conditions that do.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "filter/ExtendedBits.h"

// The promise of the same bits needs IEEE doubles that are rounded where the program rounds them.
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "biquad-designer needs IEEE 754 binary64 doubles");
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "biquad-designer needs doubles evaluated as doubles (FLT_EVAL_METHOD 0); on i386 build with -msse2 -mfpmath=sse"
#endif

#if !defined(BIQUAD_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define FILTER_EXTENDED_X87 1
#endif

namespace filter {

// ---- The software arithmetic, on the bits ------------------------------------------------------

namespace soft {

inline constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;
inline constexpr std::uint16_t ExponentMask = 0x7FFF;
inline constexpr std::uint16_t SignMask = 0x8000;

constexpr bool SignOf(ExtendedBits x) { return (x.signExponent & SignMask) != 0; }
constexpr int ExponentOf(ExtendedBits x) { return x.signExponent & ExponentMask; }
constexpr bool IsNaN(ExtendedBits x) { return ExponentOf(x) == ExponentMask && (x.significand & ~IntegerBit) != 0; }
constexpr bool IsInfinite(ExtendedBits x) {
    return ExponentOf(x) == ExponentMask && (x.significand & ~IntegerBit) == 0;
}
constexpr bool IsZero(ExtendedBits x) { return ExponentOf(x) == 0 && x.significand == 0; }

constexpr ExtendedBits Negate(ExtendedBits x) {
    return {x.significand, static_cast<std::uint16_t>(x.signExponent ^ SignMask)};
}

constexpr ExtendedBits FromDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = (bits >> 63) != 0 ? SignMask : 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFu;
    if (exponent == 0x7FF) {
        if (fraction == 0) return {IntegerBit, static_cast<std::uint16_t>(sign | ExponentMask)};
        return {IntegerBit | QuietBit | (fraction << 11), static_cast<std::uint16_t>(sign | ExponentMask)};
    }
    if (exponent == 0) {
        if (fraction == 0) return {0, sign};
        const int shift = std::countl_zero(fraction);  // at least 12
        // fraction * 2^-1074 = (fraction << shift) * 2^(biased - 16383 - 63)
        return {fraction << shift, static_cast<std::uint16_t>(sign | (15372 - shift))};
    }
    return {IntegerBit | (fraction << 11), static_cast<std::uint16_t>(sign | (exponent + 15360))};
}

constexpr ExtendedBits FromInteger(std::int64_t value) {
    if (value == 0) return {};
    const std::uint16_t sign = value < 0 ? SignMask : 0;
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    return {magnitude << shift, static_cast<std::uint16_t>(sign | (ExtendedBits::Bias + 63 - shift))};
}

ExtendedBits Add(ExtendedBits x, ExtendedBits y);
ExtendedBits Subtract(ExtendedBits x, ExtendedBits y);
ExtendedBits Multiply(ExtendedBits x, ExtendedBits y);
ExtendedBits Divide(ExtendedBits x, ExtendedBits y);
ExtendedBits SquareRoot(ExtendedBits x);
double ToDouble(ExtendedBits x);

enum class Order { Less, Equal, Greater, Unordered };
Order Compare(ExtendedBits x, ExtendedBits y);

// Truncation toward zero; nothing for a NaN, an infinity or a value outside the int64 range.
std::optional<std::int64_t> Truncated(ExtendedBits x);

}  // namespace soft

// ---- The type ----------------------------------------------------------------------------------

class Extended {
public:
    constexpr Extended() = default;                                                  // +0
    constexpr Extended(double value) : value_(Of(value)) {}                          // NOLINT: exact, so implicit
    constexpr Extended(int value) : value_(Of(static_cast<std::int64_t>(value))) {}  // NOLINT
    static constexpr Extended FromInteger(std::int64_t value) { return Extended(Of(value), Raw{}); }

    // The value with these bits, as the x87 would hold them in memory; the bits of the value.
    static Extended FromBits(ExtendedBits bits);
    ExtendedBits Bits() const;

    // Rounded to nearest even; beyond the double range, infinity.
    explicit operator double() const;
    // Truncated toward zero; nothing for a NaN, an infinity or a value outside the int64 range.
    std::optional<std::int64_t> Truncated() const;

    bool IsNaN() const;
    bool IsFinite() const;
    bool IsInfinite() const { return !IsFinite() && !IsNaN(); }
    bool IsZero() const { return *this == Extended(); }
    bool SignBit() const;

    friend Extended operator+(Extended x, Extended y);
    friend Extended operator-(Extended x, Extended y);
    friend Extended operator*(Extended x, Extended y);
    friend Extended operator/(Extended x, Extended y);
    friend constexpr Extended operator-(Extended x);
    Extended& operator+=(Extended y) { return *this = *this + y; }
    Extended& operator-=(Extended y) { return *this = *this - y; }
    Extended& operator*=(Extended y) { return *this = *this * y; }
    Extended& operator/=(Extended y) { return *this = *this / y; }
    friend Extended SquareRoot(Extended x);

    // IEEE comparisons: false with a NaN operand (!= true); -0 equals +0.
    friend bool operator==(Extended x, Extended y);
    friend bool operator<(Extended x, Extended y);
    friend bool operator<=(Extended x, Extended y);
    friend bool operator>(Extended x, Extended y) { return y < x; }
    friend bool operator>=(Extended x, Extended y) { return y <= x; }
    friend bool IsUnordered(Extended x, Extended y);

private:
    friend std::numeric_limits<Extended>;
    struct Raw {};

#if defined(FILTER_EXTENDED_X87)
    using Value = long double;
    static constexpr Value Of(double v) { return v; }
    static constexpr Value Of(std::int64_t v) { return static_cast<Value>(v); }
#else
    using Value = ExtendedBits;
    static constexpr Value Of(double v) { return soft::FromDouble(v); }
    static constexpr Value Of(std::int64_t v) { return soft::FromInteger(v); }
#endif
    constexpr Extended(Value value, Raw) : value_(value) {}

    Value value_{};
};

#if defined(FILTER_EXTENDED_X87)

inline Extended Extended::FromBits(ExtendedBits bits) {
    long double value = 0;
    std::memcpy(&value, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + sizeof bits.significand, &bits.signExponent,
                sizeof bits.signExponent);
    return Extended(value, Raw{});
}
inline ExtendedBits Extended::Bits() const {
    ExtendedBits bits;
    std::memcpy(&bits.significand, &value_, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&value_) + sizeof bits.significand,
                sizeof bits.signExponent);
    return bits;
}
inline Extended::operator double() const { return static_cast<double>(value_); }
inline std::optional<std::int64_t> Extended::Truncated() const { return soft::Truncated(Bits()); }
inline bool Extended::IsNaN() const { return __builtin_isnan(value_); }
inline bool Extended::IsFinite() const { return __builtin_isfinite(value_); }
inline bool Extended::SignBit() const { return __builtin_signbit(value_); }
inline Extended operator+(Extended x, Extended y) { return Extended(x.value_ + y.value_, Extended::Raw{}); }
inline Extended operator-(Extended x, Extended y) { return Extended(x.value_ - y.value_, Extended::Raw{}); }
inline Extended operator*(Extended x, Extended y) { return Extended(x.value_ * y.value_, Extended::Raw{}); }
inline Extended operator/(Extended x, Extended y) { return Extended(x.value_ / y.value_, Extended::Raw{}); }
inline constexpr Extended operator-(Extended x) { return Extended(-x.value_, Extended::Raw{}); }
inline Extended SquareRoot(Extended x) { return Extended(__builtin_sqrtl(x.value_), Extended::Raw{}); }
inline bool operator==(Extended x, Extended y) { return x.value_ == y.value_; }
inline bool operator<(Extended x, Extended y) { return x.value_ < y.value_; }
inline bool operator<=(Extended x, Extended y) { return x.value_ <= y.value_; }
inline bool IsUnordered(Extended x, Extended y) { return __builtin_isunordered(x.value_, y.value_); }

#else

inline Extended Extended::FromBits(ExtendedBits bits) { return Extended(bits, Raw{}); }
inline ExtendedBits Extended::Bits() const { return value_; }
inline Extended::operator double() const { return soft::ToDouble(value_); }
inline std::optional<std::int64_t> Extended::Truncated() const { return soft::Truncated(value_); }
inline bool Extended::IsNaN() const { return soft::IsNaN(value_); }
inline bool Extended::IsFinite() const { return soft::ExponentOf(value_) != soft::ExponentMask; }
inline bool Extended::SignBit() const { return soft::SignOf(value_); }
inline Extended operator+(Extended x, Extended y) { return Extended(soft::Add(x.value_, y.value_), Extended::Raw{}); }
inline Extended operator-(Extended x, Extended y) {
    return Extended(soft::Subtract(x.value_, y.value_), Extended::Raw{});
}
inline Extended operator*(Extended x, Extended y) {
    return Extended(soft::Multiply(x.value_, y.value_), Extended::Raw{});
}
inline Extended operator/(Extended x, Extended y) {
    return Extended(soft::Divide(x.value_, y.value_), Extended::Raw{});
}
inline constexpr Extended operator-(Extended x) { return Extended(soft::Negate(x.value_), Extended::Raw{}); }
inline Extended SquareRoot(Extended x) { return Extended(soft::SquareRoot(x.value_), Extended::Raw{}); }
inline bool operator==(Extended x, Extended y) { return soft::Compare(x.value_, y.value_) == soft::Order::Equal; }
inline bool operator<(Extended x, Extended y) { return soft::Compare(x.value_, y.value_) == soft::Order::Less; }
inline bool operator<=(Extended x, Extended y) {
    const soft::Order order = soft::Compare(x.value_, y.value_);
    return order == soft::Order::Less || order == soft::Order::Equal;
}
inline bool IsUnordered(Extended x, Extended y) { return soft::Compare(x.value_, y.value_) == soft::Order::Unordered; }

#endif

}  // namespace filter

// The format's limits, so that generic code (and the tests) can ask for them.
template <>
struct std::numeric_limits<filter::Extended> {
private:
    using Extended = filter::Extended;
#if defined(FILTER_EXTENDED_X87)
    static constexpr Extended Make(long double value) { return Extended(value, Extended::Raw{}); }
#define FILTER_EXTENDED_LIMIT(x87, significand, signExponent) Make(x87)
#else
#define FILTER_EXTENDED_LIMIT(x87, significand, signExponent) \
    Extended(filter::ExtendedBits{significand, signExponent}, Extended::Raw{})
#endif

public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = false;  // never made, and no constant expression gives one
    static constexpr bool is_iec559 = true;
    static constexpr bool is_bounded = true;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr std::float_round_style round_style = std::round_to_nearest;

    static constexpr Extended infinity() noexcept { return Extended(std::numeric_limits<double>::infinity()); }
    // Positive, with significand 0xC000000000000000.
    static constexpr Extended quiet_NaN() noexcept { return Extended(std::numeric_limits<double>::quiet_NaN()); }
    static constexpr Extended max() noexcept { return FILTER_EXTENDED_LIMIT(LDBL_MAX, 0xFFFFFFFFFFFFFFFFu, 0x7FFE); }
    static constexpr Extended lowest() noexcept { return -max(); }
    static constexpr Extended min() noexcept {
        return FILTER_EXTENDED_LIMIT(LDBL_MIN, filter::soft::IntegerBit, 0x0001);
    }
    static constexpr Extended denorm_min() noexcept { return FILTER_EXTENDED_LIMIT(0x1p-16445L, 1u, 0x0000); }
    static constexpr Extended epsilon() noexcept { return Extended(0x1p-63); }
#undef FILTER_EXTENDED_LIMIT
};
