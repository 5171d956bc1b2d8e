// Magnitude response of a second-order section: the one held in the FilterState, or any other; and
// where the plot draws it. These are the entry points: each gives the definition's result
// (filter/PlainResponse.h), by the fast path (filter/fast/) wherever that settles it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "filter/FilterState.h"
#include "filter/PlainResponse.h"
#include "filter/StoredFunctions.h"

namespace filter {

// The frequencies of the plot's curve: column x (PlotFirstColumn to PlotLastColumn, 100 columns a
// decade from 10 Hz at x = 30) evaluates 10^((x - 30) * 0.01 + 1) Hz, formed as
// Store(Pow(10.0, Store((x - 30) * 0.01 + 1))). The command line lists the same doubles.
inline constexpr int PlotFirstColumn = 26;
inline constexpr int PlotLastColumn = 440;
inline constexpr int PlotTenHzColumn = 30;
double PlotFrequency(int x);

// The row of the plot's curve at a level of g dB: 12.5 rows a dB upwards from 0 dB at row 120,
// 120 - 12.5 g evaluated in the extended format and truncated toward zero (TruncateToInteger, so a
// NaN or a row beyond the 64-bit range is an invalid operation).
inline constexpr int PlotZeroDbRow = 120;
inline constexpr double PlotRowsPerDb = 12.5;
std::int64_t PlotRow(double level);

// 20 log10 |H(e^jw)| in dB at frequency f (Hz), w = 2 pi f / Fs, from b0..a2 and Fs of the
// section. Reads only; may report through the mathematical functions and may fault (EInvalidOp,
// EZeroDivide, EOverflow). Equal numerator and denominator give exactly 0 dB. Exactly the results,
// reports and faults of ResponseDbWithoutFastPath.
double ResponseDb(const FilterValues& section, double f);

// The same for the FilterState as it is at the time of the call; what the plot draws.
double ResponseDb(double f);

// ResponseDb(section, f) for a run of frequencies taken in order, as the plot takes its columns:
// Next() gives the value of the next frequency, exactly as the call would give it, with the same
// reports and faults at the same column. Columns ahead are evaluated several at a time where that
// settles them without the extended evaluation (which never reports or faults); any other column
// is evaluated by ResponseDb when its turn comes. The section and the frequencies must outlive
// the object and stay as they are while it is used.
class ResponseColumns {
public:
    ResponseColumns(const FilterValues& section, std::span<const double> frequencies);
    double Next();

private:
    using Kernel = unsigned (*)(const FilterValues&, const double*, double*);
    const FilterValues& section_;
    std::span<const double> frequencies_;
    Kernel kernel_;
    std::size_t lanes_;  // the columns the kernel evaluates at once
    std::size_t next_ = 0;
    std::size_t blockStart_ = 0;
    std::size_t blockEnd_ = 0;
    unsigned settledLanes_ = 0;
    std::array<double, 8> values_{};
};

// results[i] = ResponseDb(section, frequencies[i]) in order of i; a fault leaves the results
// before its column written.
void ResponseDbColumns(const FilterValues& section, std::span<const double> frequencies, std::span<double> results);

}  // namespace filter
