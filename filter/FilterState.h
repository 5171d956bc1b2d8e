// The design held between a recalculation and the paints that read it.
//
// FilterValues is the record itself, so that code reading a design (the response) can be handed
// any record; FilterState is the one program-wide instance that the recalculation writes.
#pragma once

namespace filter {

// Fifteen doubles in the order the recalculation writes them. Starts as all zeros.
struct FilterValues {
    double GainDb = 0, BW = 0, Fc = 0, Fs = 0;              // inputs after conversion (Fs after its guard)
    double Q = 0, GainLin = 0, a = 0, H = 0, d = 0;         // design values
    double b0 = 0, b1 = 0, b2 = 0, a0 = 0, a1 = 0, a2 = 0;  // section coefficients
};

// The one program-wide instance; lives for the whole run.
extern FilterValues FilterState;

}  // namespace filter
