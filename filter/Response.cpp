// The response's entry points: each value by the fast path where the machine has one and it
// settles the value, else by the definition (PlainResponse.cpp); and the plot's frequencies and
// rows.
#include "filter/Response.h"

#include <algorithm>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"
#include "filter/PlainResponse.h"
#include "filter/StoredFunctions.h"
#include "filter/ValueText.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/FastResponse.h"
#include "filter/fast/ResponseColumns.h"
#include "filter/fast/Settled.h"

namespace filter {

double ResponseDb(const FilterValues& section, double f) {
    double result;
    if (dd::FastPathsAvailable() && dd::FastResponseDb(section, f, result)) {
        dd::CountSettled(dd::FastPath::Response);
        return result;
    }
    return ResponseDbWithoutFastPath(section, f);
}

double ResponseDb(double f) { return ResponseDb(FilterState, f); }

ResponseColumns::ResponseColumns(const FilterValues& section, std::span<const double> frequencies)
    : section_(section), frequencies_(frequencies) {
    static_assert(std::tuple_size_v<decltype(values_)> >= dd::MaxColumnLanes);
    const dd::LaneKernelChoice kernel = dd::ChosenLaneKernel();
    kernel_ = kernel.settle;
    lanes_ = static_cast<std::size_t>(kernel.lanes);
}

double ResponseColumns::Next() {
    const std::size_t column = next_++;
    const double f = frequencies_[column];
    if (column >= blockEnd_ && kernel_ != nullptr && dd::LanesApply(section_)) {
        // The next columns; past the end, the last frequency again.
        double block[dd::MaxColumnLanes];
        for (std::size_t i = 0; i < lanes_; ++i) block[i] = frequencies_[std::min(column + i, frequencies_.size() - 1)];
        settledLanes_ = kernel_(section_, block, values_.data());
        blockStart_ = column;
        blockEnd_ = column + lanes_;
    }
    const std::size_t lane = column - blockStart_;
    if (column < blockEnd_ && (settledLanes_ >> lane & 1) != 0) {
        dd::CountSettled(dd::FastPath::ResponseColumns);
        return values_[lane];
    }
    return ResponseDb(section_, f);
}

void ResponseDbColumns(const FilterValues& section, std::span<const double> frequencies, std::span<double> results) {
    ResponseColumns columns(section, frequencies);
    for (std::size_t i = 0; i < frequencies.size(); ++i) results[i] = columns.Next();
}

double PlotFrequency(int x) {
    const double e = Store(Checked(x - PlotTenHzColumn) * 0.01 + 1);
    return StoredPow10(e);  // the double of Store(Pow(10.0, e)), by the fast path
}

std::int64_t PlotRow(double level) {
    return TruncateToInteger((Checked(PlotZeroDbRow) - Checked(PlotRowsPerDb) * level).Value());
}

}  // namespace filter
