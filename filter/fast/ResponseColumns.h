// The kernels behind ResponseColumns (filter/Response.h): eight columns at a time in two AVX
// registers where the machine has them, else four in portable lanes; tests choose one to hold both
// to ResponseDb.
#pragma once

#include "filter/FilterState.h"

namespace filter::dd {

enum class ColumnKernel {
    Automatic,  // AVX lanes where AvxLanesAvailable(), else portable lanes where FastPathsAvailable()
    Avx,        // AVX lanes where AvxLanesAvailable(), else as Automatic
    Portable,   // the same steps lane by lane; only where FastPathsAvailable()
    None,       // every column one by one through ResponseDb
};

// The kernel ResponseColumns objects made from now on use; gives the previous choice.
ColumnKernel UseColumnKernel(ColumnKernel kernel);

// Evaluates the response of the section at `lanes` frequencies (results[i] for frequencies[i]) and
// gives a bit set for each lane it settled, bit i for lane i; the other lanes' results are to be
// evaluated by ResponseDb. Never reports and never faults.
using LaneKernel = unsigned (*)(const FilterValues& section, const double* frequencies, double* results);

struct LaneKernelChoice {
    LaneKernel settle;  // null when every column is to go through ResponseDb
    int lanes;          // at most MaxColumnLanes
};
inline constexpr int MaxColumnLanes = 8;

// The kernel chosen by UseColumnKernel, as this machine can run it.
LaneKernelChoice ChosenLaneKernel();

// Whether the kernels are written for this section (finite values, a positive rate); for any other,
// every column is left to ResponseDb.
bool LanesApply(const FilterValues& section);

}  // namespace filter::dd
