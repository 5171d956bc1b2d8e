// How often each fast path has settled a value itself, without the extended evaluation: a count
// the tests read, so that a comparison of a fast path with the definition fails when the fast path
// never ran (a machine without FMA, a domain test that rejects everything, a bound so wide that
// no rounding test passes).
//
// Only the test build of the entry points (filter_counted, filter_soft) counts: it is compiled with
// BIQUAD_COUNT_SETTLED, and only there do Settled() and the counts exist, so a test that reads them
// cannot be linked against the shipped core by mistake. Everywhere else CountSettled is empty and
// the hot paths carry no counter.
#pragma once

#include <cstdint>

#if defined(BIQUAD_COUNT_SETTLED)
#include <array>
#include <cstddef>
#endif

namespace filter::dd {

enum class FastPath { Pow10, Cos, Sin, Decibels, Response, ResponseColumns };

#if defined(BIQUAD_COUNT_SETTLED)

inline std::array<std::uint64_t, 6> settledCounts{};

inline void CountSettled(FastPath path, std::uint64_t count = 1) {
    settledCounts[static_cast<std::size_t>(path)] += count;
}

inline std::uint64_t Settled(FastPath path) { return settledCounts[static_cast<std::size_t>(path)]; }

#else

inline void CountSettled(FastPath, std::uint64_t = 1) {}

#endif

}  // namespace filter::dd
