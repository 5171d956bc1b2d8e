// Exact conversions between doubles and decimal texts, for a standard library that lacks the
// floating-point std::to_chars and std::from_chars (Emscripten 3.1.6's libc++). The texts are the
// ones GCC's libstdc++ writes and reads, so that the browser's designer gives the desktop's bytes:
//   to_chars    shortest round trip (plain, fixed, scientific, general) and with a precision
//               (fixed, scientific, general), ties to even; "inf", "-inf", "nan", "-nan"
//   from_chars  general, fixed and scientific (not hex), correctly rounded, ties to even; a
//               result that overflows or rounds to zero from nonzero digits is result_out_of_range
//               and leaves the value as it was
//
// Every double is an integer times a power of two, so it has a finite decimal expansion: it is
// written out in full with a small big-integer type and rounded as a string of digits, which is
// exact by construction. Slow next to Ryu, but the designer converts a few dozen numbers a design.
// Plain C++20 with no use of the floating-point conversions it stands in for, so that the native
// build can test it against libstdc++.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace biquad_compat {

// ---- An unsigned big integer, little-endian limbs of 32 bits -----------------------------------

class BigNat {
public:
    explicit BigNat(std::uint64_t value = 0) {
        if (value != 0) limbs_.push_back(static_cast<std::uint32_t>(value));
        if ((value >> 32) != 0) limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
    }

    bool IsZero() const { return limbs_.empty(); }

    void MulAddSmall(std::uint32_t factor, std::uint32_t addend = 0) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        Trim();
    }

    // Multiplies by base^count, 13 factors of 5 or 9 of 10 at a time, which fit in 32 bits.
    void MulPower(std::uint32_t base, int count) {
        const int chunk = base == 5 ? 13 : 9;
        std::uint32_t chunkFactor = 1;
        for (int i = 0; i < chunk; ++i) chunkFactor *= base;
        for (; count >= chunk; count -= chunk) MulAddSmall(chunkFactor);
        std::uint32_t rest = 1;
        for (int i = 0; i < count; ++i) rest *= base;
        if (rest != 1) MulAddSmall(rest);
    }

    void ShiftLeft(int bits) {
        if (IsZero() || bits == 0) return;
        const int limbShift = bits / 32;
        const int bitShift = bits % 32;
        if (bitShift != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - bitShift);
                limb = (limb << bitShift) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(limbShift), 0u);
    }

    // Divides in place and returns the remainder.
    std::uint32_t DivSmall(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }

    int BitLength() const {
        if (IsZero()) return 0;
        int top = 32;
        while ((limbs_.back() >> (top - 1)) == 0) --top;
        return static_cast<int>(limbs_.size() - 1) * 32 + top;
    }

    bool Bit(int i) const {
        const auto limb = static_cast<std::size_t>(i / 32);
        return i >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1u) != 0;
    }

    // Whether any of the bits below position i is set.
    bool AnyBitBelow(int i) const {
        for (int b = 0; b < i && b < BitLength(); ++b) {
            if (b % 32 == 0 && i - b >= 32 && limbs_[static_cast<std::size_t>(b / 32)] == 0) {
                b += 31;
                continue;
            }
            if (Bit(b)) return true;
        }
        return false;
    }

    // The bits from position `from` up, which must number at most 64.
    std::uint64_t BitsFrom(int from) const {
        std::uint64_t value = 0;
        for (int b = BitLength() - 1; b >= from; --b) value = (value << 1) | (Bit(b) ? 1u : 0u);
        return value;
    }

    std::string Decimal() const {
        if (IsZero()) return "0";
        BigNat rest = *this;
        std::string reversed;
        while (!rest.IsZero()) {
            std::uint32_t chunk = rest.DivSmall(1000000000u);
            for (int i = 0; i < 9; ++i, chunk /= 10) reversed.push_back(static_cast<char>('0' + chunk % 10));
        }
        while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
        return std::string(reversed.rbegin(), reversed.rend());
    }

private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// ---- The parts of a double ----------------------------------------------------------------------

struct DoubleParts {
    bool Negative;
    bool Infinite;
    bool NaN;
    std::uint64_t Mantissa;  // the value is Mantissa * 2^Exponent
    int Exponent;
    bool LowerGapHalved;  // a power of two above the smallest normal: the double below is closer
};

inline DoubleParts PartsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    DoubleParts parts{
        (bits >> 63) != 0, biased == 0x7FF && fraction == 0, biased == 0x7FF && fraction != 0, 0, 0, false};
    if (biased == 0) {
        parts.Mantissa = fraction;
        parts.Exponent = -1074;
    } else {
        parts.Mantissa = fraction | (std::uint64_t{1} << 52);
        parts.Exponent = biased - 1075;
        parts.LowerGapHalved = fraction == 0 && biased > 1;
    }
    return parts;
}

// ---- Decimal digit strings ----------------------------------------------------------------------

// A nonnegative number Digits * 10^Exponent.
struct Decimal {
    std::string Digits;
    int Exponent;
};

// mantissa * 2^exponent written out exactly.
inline Decimal ExactDecimal(BigNat mantissa, int exponent) {
    if (exponent >= 0) {
        mantissa.ShiftLeft(exponent);
        return {mantissa.Decimal(), 0};
    }
    mantissa.MulPower(5, -exponent);
    return {mantissa.Decimal(), exponent};
}

// The first `keep` digits of `digits` rounded to nearest, ties to even, on what follows; one digit
// longer when the rounding carries out ("999" to 2 digits gives "100").
inline std::string RoundDigits(const std::string& digits, std::ptrdiff_t keep) {
    if (keep >= static_cast<std::ptrdiff_t>(digits.size()))
        return digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    if (keep < 0) return "";
    std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
    const char first = digits[static_cast<std::size_t>(keep)];
    const bool restZero = digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) == std::string::npos;
    const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (!restZero || lastOdd));
    if (!up) return kept;
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) return "1" + kept;
    ++kept[i - 1];
    return kept;
}

// Digits of equal width, compared as numbers.
inline bool NotGreater(const std::string& a, const std::string& b) { return a <= b; }

inline std::string Increment(std::string digits) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) return "1" + digits;
    ++digits[i - 1];
    return digits;
}

inline std::string Decrement(std::string digits) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '0') digits[--i] = '9';
    if (i > 0) --digits[i - 1];
    return digits;
}

inline std::string PadLeft(const std::string& digits, std::size_t width) {
    return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

inline std::string StripLeadingZeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// The shortest digits that read back as the double (a positive finite one), the nearest to it
// where there are several: value = Digits * 10^Exponent with no trailing zeros.
inline Decimal ShortestDecimal(const DoubleParts& parts) {
    // The value and the midpoints to its neighbours, all in units of 2^(Exponent - 2).
    const std::uint64_t value = parts.Mantissa * 4;
    const std::uint64_t low = value - (parts.LowerGapHalved ? 1 : 2);
    const std::uint64_t high = value + 2;
    const Decimal v = ExactDecimal(BigNat(value), parts.Exponent - 2);
    const std::size_t width = ExactDecimal(BigNat(high), parts.Exponent - 2).Digits.size() + 1;
    const std::string vDigits = PadLeft(v.Digits, width);
    const std::string lowDigits = PadLeft(ExactDecimal(BigNat(low), parts.Exponent - 2).Digits, width);
    const std::string highDigits = PadLeft(ExactDecimal(BigNat(high), parts.Exponent - 2).Digits, width);
    // With an even mantissa a text on a midpoint reads back as this double (ties to even).
    const bool inclusive = parts.Mantissa % 2 == 0;

    // The least and the greatest multiple of 10^drop inside the interval, in units of 10^drop.
    auto bounds = [&](std::size_t drop, std::string& least, std::string& greatest) {
        const std::size_t keep = width - drop;
        least = lowDigits.substr(0, keep);
        const bool lowRestZero = lowDigits.find_first_not_of('0', keep) == std::string::npos;
        if (!inclusive || !lowRestZero) least = Increment(least);
        greatest = highDigits.substr(0, keep);
        const bool highRestZero = highDigits.find_first_not_of('0', keep) == std::string::npos;
        if (!inclusive && highRestZero) greatest = Decrement(greatest);
        least = PadLeft(least, keep + 1);
        greatest = PadLeft(greatest, keep + 1);
        return NotGreater(least, greatest);
    };

    std::size_t drop = 0;
    std::string least, greatest;
    while (drop + 1 < width && bounds(drop + 1, least, greatest)) ++drop;
    bounds(drop, least, greatest);
    std::string nearest = PadLeft(RoundDigits(vDigits, static_cast<std::ptrdiff_t>(width - drop)), width - drop + 1);
    if (!NotGreater(least, nearest)) nearest = least;
    if (!NotGreater(nearest, greatest)) nearest = greatest;

    Decimal result{StripLeadingZeros(nearest), v.Exponent + static_cast<int>(drop)};
    while (result.Digits.size() > 1 && result.Digits.back() == '0') {
        result.Digits.pop_back();
        ++result.Exponent;
    }
    return result;
}

// ---- Writing ------------------------------------------------------------------------------------

enum class Style { Fixed, Scientific, General, Shortest };

inline std::string ExponentText(int exponent) {
    std::string text = exponent < 0 ? "e-" : "e+";
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < 2) text += '0';
    return text + digits;
}

// Digits * 10^exponent with `precision` decimals, rounded.
inline std::string FixedText(const Decimal& exact, int precision) {
    const std::ptrdiff_t keep = static_cast<std::ptrdiff_t>(exact.Digits.size()) + exact.Exponent + precision;
    std::string n = exact.Digits == "0" ? "0" : RoundDigits(exact.Digits, keep);
    n = PadLeft(n, static_cast<std::size_t>(precision) + 1);
    if (precision == 0) return n;
    const std::size_t point = n.size() - static_cast<std::size_t>(precision);
    return n.substr(0, point) + "." + n.substr(point);
}

// d.ddd (precision decimals) and the exponent of the first digit.
inline std::string ScientificText(const Decimal& exact, int precision) {
    if (exact.Digits == "0")
        return precision == 0 ? "0e+00" : "0." + std::string(static_cast<std::size_t>(precision), '0') + "e+00";
    std::string r = RoundDigits(exact.Digits, precision + 1);
    int exponent = static_cast<int>(exact.Digits.size()) - 1 + exact.Exponent;
    if (static_cast<int>(r.size()) > precision + 1) {
        r.pop_back();
        ++exponent;
    }
    std::string text(1, r[0]);
    if (precision > 0) text += "." + r.substr(1);
    return text + ExponentText(exponent);
}

inline std::string WithoutTrailingZeros(std::string text) {
    const std::size_t e = text.find('e');
    std::string exponent = e == std::string::npos ? "" : text.substr(e);
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + exponent;
}

// printf's %.{precision}g.
inline std::string GeneralText(const Decimal& exact, int precision) {
    const int p = precision == 0 ? 1 : precision;
    int exponent = 0;
    if (exact.Digits != "0") {
        const std::string r = RoundDigits(exact.Digits, p);
        exponent =
            static_cast<int>(exact.Digits.size()) - 1 + exact.Exponent + (static_cast<int>(r.size()) > p ? 1 : 0);
    }
    if (exponent < p && exponent >= -4) return WithoutTrailingZeros(FixedText(exact, p - 1 - exponent));
    return WithoutTrailingZeros(ScientificText(exact, p - 1));
}

inline std::string ShortestFixedText(const DoubleParts& parts, const Decimal& shortest) {
    // An integer is written with all its digits, as printf's %.0f writes it.
    if (shortest.Exponent >= 0) return FixedText(ExactDecimal(BigNat(parts.Mantissa), parts.Exponent), 0);
    const auto n = static_cast<std::ptrdiff_t>(shortest.Digits.size());
    const std::ptrdiff_t point = n + shortest.Exponent;
    if (point > 0)
        return shortest.Digits.substr(0, static_cast<std::size_t>(point)) + "." +
               shortest.Digits.substr(static_cast<std::size_t>(point));
    return "0." + std::string(static_cast<std::size_t>(-point), '0') + shortest.Digits;
}

inline std::string ShortestScientificText(const Decimal& shortest) {
    std::string text(1, shortest.Digits[0]);
    if (shortest.Digits.size() > 1) text += "." + shortest.Digits.substr(1);
    return text + ExponentText(static_cast<int>(shortest.Digits.size()) - 1 + shortest.Exponent);
}

// The text of a double; `precision` < 0 asks for the shortest round trip in the style.
inline std::string DoubleText(double value, Style style, int precision) {
    const DoubleParts parts = PartsOf(value);
    const std::string sign = parts.Negative ? "-" : "";
    if (parts.NaN) return sign + "nan";
    if (parts.Infinite) return sign + "inf";
    if (precision >= 0) {
        const Decimal exact = ExactDecimal(BigNat(parts.Mantissa), parts.Exponent);
        switch (style) {
            case Style::Fixed: return sign + FixedText(exact, precision);
            case Style::Scientific: return sign + ScientificText(exact, precision);
            default: return sign + GeneralText(exact, precision);
        }
    }
    if (parts.Mantissa == 0) return sign + (style == Style::Scientific ? "0e+00" : "0");
    const Decimal shortest = ShortestDecimal(parts);
    const int exponent = static_cast<int>(shortest.Digits.size()) - 1 + shortest.Exponent;
    switch (style) {
        case Style::Fixed: return sign + ShortestFixedText(parts, shortest);
        case Style::Scientific: return sign + ShortestScientificText(shortest);
        case Style::General:
            return sign + (exponent >= -4 && exponent < 6 ? ShortestFixedText(parts, shortest)
                                                          : ShortestScientificText(shortest));
        case Style::Shortest: {
            const std::string fixed = ShortestFixedText(parts, shortest);
            const std::string scientific = ShortestScientificText(shortest);
            return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
        }
    }
    return {};
}

struct WriteResult {
    char* Ptr;
    std::errc Ec;
};

inline WriteResult Write(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// ---- Reading ------------------------------------------------------------------------------------

struct ReadResult {
    const char* Ptr;
    std::errc Ec;
};

inline bool MatchesNoCase(const char* at, const char* last, const char* word) {
    for (; *word != '\0'; ++word, ++at) {
        if (at == last || (*at | 0x20) != *word) return false;
    }
    return true;
}

// Rounds q * 2^scale, plus less than 2^scale when `sticky`, to a double; false when the result
// overflows or is zero.
inline bool RoundToDouble(const BigNat& q, int scale, bool sticky, double& result) {
    const int length = q.BitLength();
    const int topExponent = length - 1 + scale;
    if (topExponent > 1023) return false;
    const int keep = topExponent >= -1022 ? 53 : topExponent + 1075;
    const int shift = length - keep;
    double magnitude;
    if (shift <= 0) {
        magnitude = std::ldexp(static_cast<double>(q.BitsFrom(0)), scale);
    } else {
        std::uint64_t mantissa = shift >= length ? 0 : q.BitsFrom(shift);
        const bool roundBit = q.Bit(shift - 1);
        const bool below = sticky || q.AnyBitBelow(shift - 1);
        if (roundBit && (below || (mantissa & 1u) != 0)) ++mantissa;
        magnitude = std::ldexp(static_cast<double>(mantissa), scale + shift);
    }
    if (magnitude == 0 || std::isinf(magnitude)) return false;
    result = magnitude;
    return true;
}

enum class ReadFormat { General, Fixed, Scientific };

inline ReadResult ReadDouble(const char* first, const char* last, double& value, ReadFormat format) {
    const char* at = first;
    const bool negative = at != last && *at == '-';
    if (negative) ++at;
    if (MatchesNoCase(at, last, "inf")) {
        at += MatchesNoCase(at, last, "infinity") ? 8 : 3;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {at, std::errc{}};
    }
    if (MatchesNoCase(at, last, "nan")) {
        at += 3;
        if (at != last && *at == '(') {
            const char* close = at + 1;
            while (close != last && (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_')) ++close;
            if (close != last && *close == ')') at = close + 1;
        }
        value = negative ? -std::nan("") : std::nan("");
        return {at, std::errc{}};
    }

    // Significant digits, at most MaxDigits of them, then one nonzero digit standing for any
    // dropped ones: no midpoint between doubles has more than 767 significant digits.
    constexpr std::size_t MaxDigits = 800;
    std::string digits;
    bool dropped = false;
    long long exponent = 0;
    bool anyDigit = false;
    for (; at != last && *at >= '0' && *at <= '9'; ++at) {
        anyDigit = true;
        if (digits.empty() && *at == '0') continue;
        if (digits.size() < MaxDigits)
            digits.push_back(*at);
        else {
            dropped = dropped || *at != '0';
            ++exponent;
        }
    }
    if (at != last && *at == '.') {
        const char* point = at;
        for (++at; at != last && *at >= '0' && *at <= '9'; ++at) {
            anyDigit = true;
            if (digits.empty() && *at == '0') {
                --exponent;
                continue;
            }
            if (digits.size() < MaxDigits) {
                digits.push_back(*at);
                --exponent;
            } else {
                dropped = dropped || *at != '0';
            }
        }
        if (!anyDigit) at = point;
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};

    bool exponentRead = false;
    if (format != ReadFormat::Fixed && at != last && (*at == 'e' || *at == 'E')) {
        const char* e = at + 1;
        const bool exponentNegative = e != last && *e == '-';
        if (e != last && (*e == '+' || *e == '-')) ++e;
        if (e != last && *e >= '0' && *e <= '9') {
            long long written = 0;
            for (; e != last && *e >= '0' && *e <= '9'; ++e)
                written = std::min(written * 10 + (*e - '0'), 1'000'000'000LL);
            exponent += exponentNegative ? -written : written;
            at = e;
            exponentRead = true;
        }
    }
    if (format == ReadFormat::Scientific && !exponentRead) return {first, std::errc::invalid_argument};

    if (digits.empty()) {
        value = negative ? -0.0 : 0.0;
        return {at, std::errc{}};
    }
    if (dropped) {
        digits.push_back('1');
        --exponent;
    }
    // Far outside the range the digits cannot come back from.
    const long long order = static_cast<long long>(digits.size()) + exponent;
    if (order > 400 || order < -400) return {at, std::errc::result_out_of_range};

    BigNat n;
    for (const char c : digits) n.MulAddSmall(10, static_cast<std::uint32_t>(c - '0'));
    double magnitude;
    bool inRange;
    if (exponent >= 0) {
        n.MulPower(10, static_cast<int>(exponent));
        inRange = RoundToDouble(n, 0, false, magnitude);
    } else {
        // floor(n * 2^s / 10^-exponent) with at least 64 bits, and whether it was exact.
        const int tenths = static_cast<int>(-exponent);
        const int s = std::max(0, 70 + tenths * 10 / 3 + 1 - n.BitLength());
        n.ShiftLeft(s);
        bool sticky = false;
        int left = tenths;
        for (; left >= 9; left -= 9) sticky = n.DivSmall(1000000000u) != 0 || sticky;
        std::uint32_t rest = 1;
        for (int i = 0; i < left; ++i) rest *= 10;
        if (rest != 1) sticky = n.DivSmall(rest) != 0 || sticky;
        inRange = RoundToDouble(n, -s, sticky, magnitude);
    }
    if (!inRange) return {at, std::errc::result_out_of_range};
    value = negative ? -magnitude : magnitude;
    return {at, std::errc{}};
}

}  // namespace biquad_compat
