// How often each fast path has settled a value itself, without the extended evaluation: a count
// the tests read, so that a comparison of a fast path with the definition fails when the fast path
// never ran (a machine without FMA, a domain test that rejects everything, a bound so wide that
// no rounding test passes).
#pragma once

#include <array>
#include <cstdint>

namespace filter::dd {

enum class FastPath { Pow10, Cos, Sin, Decibels, Response, ResponseColumns };

inline std::array<std::uint64_t, 6> settledCounts{};

inline void CountSettled(FastPath path, std::uint64_t count = 1) {
    settledCounts[static_cast<int>(path)] += count;
}

inline std::uint64_t Settled(FastPath path) { return settledCounts[static_cast<int>(path)]; }

}  // namespace filter::dd
