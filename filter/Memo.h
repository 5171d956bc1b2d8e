// A small memo of a pure function of one double, keyed by the argument's bits.
//
// A batch repeats its inputs a great deal (the same gains, rates and third-octave centres over and
// over), and the correctly rounded functions of the design cost tens of nanoseconds each. Their
// results are pure functions of the argument's bits, so a value kept from an earlier call is the
// value the call would give. Only calls that return are kept: a call that raises a fault keeps
// nothing, and a caller keeps no call that may report (a report must be made on every call).
//
// Direct-mapped: a hit costs a multiplication, a load and a comparison; a miss replaces the entry.
// Not for use by two threads at once; the design, which keeps its values in the one FilterState,
// runs one at a time anyway.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace filter {

template <typename Result, unsigned SizeBits>
class Memo {
public:
    template <typename Compute>
    Result operator()(double argument, Compute compute) {
        const auto bits = std::bit_cast<std::uint64_t>(argument);
        // Fibonacci hashing: the top bits of the product mix every bit of the argument.
        Entry& entry = entries_[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> (64 - SizeBits))];
        if (entry.used && entry.key == bits) return entry.value;
        const Result result = compute(argument);
        entry = {bits, result, true};
        return result;
    }

private:
    struct Entry {
        std::uint64_t key = 0;
        Result value{};
        bool used = false;
    };
    std::array<Entry, std::size_t{1} << SizeBits> entries_{};
};

}  // namespace filter
