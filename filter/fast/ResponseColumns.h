// The kernels behind ResponseColumns (Response.h): eight columns at a time in two AVX registers
// where the machine has them, else four in portable lanes; tests choose one to hold both to
// ResponseDb.
#pragma once

namespace filter::dd {

enum class ColumnKernel {
    Automatic,  // AVX lanes where AvxLanesAvailable(), else portable lanes where FastPathsAvailable()
    Avx,        // AVX lanes where AvxLanesAvailable(), else as Automatic
    Portable,   // the same steps lane by lane; only where FastPathsAvailable()
    None,       // every column one by one through ResponseDb
};

// The kernel ResponseColumns objects made from now on use; gives the previous choice.
ColumnKernel UseColumnKernel(ColumnKernel kernel);

}  // namespace filter::dd
