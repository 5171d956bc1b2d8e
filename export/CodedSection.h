// The section the processor runs: the six codes read back as coefficients, and what that section
// does compared with the design it was coded from.
//
// A code keeps 20 fraction bits of its coefficient, truncated toward zero. For a narrow band at a
// low frequency and a high sampling rate that moves the poles so far that the coded section is
// another filter, or no stable filter at all, while every code looks fine. The analysis reads each
// code back as the processor does (n / 2^20, n the 24-bit two's-complement number) and gives its
// level at fc, its largest deviation from the design's level over the plot's frequencies up to
// Fs/2, and the largest magnitude of its poles, decided exactly on the unit circle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "filter/FilterState.h"
#include "filter/OutputFields.h"

namespace formats {

// The coefficients in the order of their codes: b0, b1, b2, a0, a1, a2 (filter::Coefficients).
inline constexpr std::size_t CoefficientCount = filter::CoefficientOutputCount;
inline constexpr double CodeScale = 1048576.0;  // 2^20: a code n stands for n / 2^20

struct CodedSection {
    // False when the design did not make all six codes (or the analysis faulted); Reason says why.
    bool Analysed = false;
    std::string Reason;

    std::array<std::int32_t, CoefficientCount> Codes{};  // n, from -2^23 to 2^23 - 1
    filter::FilterValues Values;                         // b0 ... a2 = n / 2^20 and the design's Fs; the rest zero
    double FcDb = 0;                                     // the coded section's level at fc
    double DeviationDb = 0;                              // max |coded level - designed level| over the plot up to Fs/2
    double PoleRadius = 0;                               // exactly 1 for a pole on the unit circle
    bool Stable = false;                                 // PoleRadius < 1
};

// The number n of a six-digit code text ("E035F8" gives -0x1FCA08); nullopt for "overflow" or any
// other text.
std::optional<std::int32_t> CodeNumber(std::string_view code);

// The largest magnitude of the roots of z^2 + (n1 / 2^20) z + n2 / 2^20, exactly 1 when a root lies
// on the unit circle, below 1 exactly when both lie inside it.
double PoleRadius(std::int32_t n1, std::int32_t n2);

// The decimal text of a pole radius: nine decimals, enough to tell every radius other than 1 from
// 1 (none lies closer to it than about 2^-21, 4.7e-7).
std::string RadiusText(double radius);

// Analyses the section of the six code texts (b0 ... a2) of a design whose stored values are
// `design`. Every code must be a six-digit text; `Reason` is left for the caller when one is not.
// The levels are evaluated with the reports of the mathematical functions dropped (they belong to
// no design) and a fault of the arithmetic makes the analysis fail with its message.
void AnalyseCodes(const filter::FilterValues& design, const std::array<std::string_view, CoefficientCount>& codes,
                  CodedSection& section);

// The largest |coded level - designed level| over `frequencies` (at most the plot's 415), where
// equal levels (also equal infinities) differ by 0 and a NaN on either side makes it NaN. The
// levels are ResponseDb's, all the designed section's before the coded one's, so a fault is the
// first in that order. Only the columns the double pass of DeviationScreen.h cannot rule out are
// evaluated exactly; the result and the faults are those of evaluating every column.
double CodedDeviation(const filter::FilterValues& designed, const filter::FilterValues& coded,
                      std::span<const double> frequencies);

// The same by the exact levels at every column: what CodedDeviation is held to.
double CodedDeviationByFullEvaluation(const filter::FilterValues& designed, const filter::FilterValues& coded,
                                      std::span<const double> frequencies);

// The plot's frequencies up to `half` (Fs/2): how many of PlotFirstColumn, PlotFirstColumn + 1, ...
// lie at or below it, and their values.
struct PlotFrequencies {
    const double* Values;
    std::size_t Count;
};
PlotFrequencies PlotFrequenciesUpTo(double half);

}  // namespace formats
