// The fast evaluation behind ResponseDb, for the column batch and the tests.
#pragma once

#include "filter/FilterState.h"
#include "filter/fast/DoubleDouble.h"

namespace filter::dd {

// ResponseDb(s, f) when it returns true: the definition's result, settled step by step. Gives
// false, before any report, for a state or frequency outside what it is written for (then the
// definition is to be evaluated); a step it cannot settle is done the extended way, so it raises
// the definition's fault where the definition raises it. Only to be called when
// FastPathsAvailable().
FILTER_WITH_FMA bool FastResponseDb(const FilterValues& s, double f, double& result);

}  // namespace filter::dd
