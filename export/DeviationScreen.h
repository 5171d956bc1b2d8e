// Which columns decide the coded section's deviation: both sections' levels evaluated in plain
// double at every column, each with a proved bound on how far it can lie from the level the
// definition gives there, so that only the columns whose difference could still be the largest
// need the exact evaluation.
//
// The exact levels cost some 36 ns a column and the deviation looks at up to 373 columns of two
// sections; the double pass costs a few nanoseconds a column, and on a typical design leaves one
// or two columns to evaluate exactly. A column where the bound cannot be trusted (a level near a
// zero of the numerator or denominator, beyond the double range, or where the definition could
// fault) is always left to the exact evaluation, so the result, and any fault with the column it
// comes from, is the exact evaluation's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "filter/FilterState.h"
#include "filter/Response.h"

namespace formats {

inline constexpr std::size_t PlotColumnCount = filter::PlotLastColumn - filter::PlotFirstColumn + 1;

// The widths of the double pass's kernels: pairs everywhere, quads where the processor has AVX2.
// They give the same bits; the tests hold them together.
enum class ScreenKernel { Pairs, Quads };
ScreenKernel PreferredScreenKernel();

// The points e^(j theta) and e^(2j theta) of the columns as the double pass places them, with the
// columns whose angle it trusts; they depend on Fs and the frequencies alone, so a caller that
// screens many designs at a few rates can keep them.
inline constexpr std::size_t ScreenLanes = 4;  // the widest kernel's
inline constexpr std::size_t PaddedColumnCount = (PlotColumnCount + ScreenLanes - 1) / ScreenLanes * ScreenLanes;
struct UnitCirclePoints {
    double fs = 0;
    std::size_t count = 0;
    std::array<double, PaddedColumnCount> c1, s1, c2, s2;
    std::array<double, PaddedColumnCount> angleMargin;  // 0 where the angle is trusted, -1 elsewhere
};
void PlaceUnitCirclePoints(double fs, std::span<const double> frequencies, UnitCirclePoints& points);
void PlaceUnitCirclePoints(double fs, std::span<const double> frequencies, UnitCirclePoints& points,
                           ScreenKernel kernel);

// One section's level at one column as the double pass sees it. Where Trusted, the definition's
// level L (dB, ResponseDb) satisfies |L * ln(10) / 20 - ln(SquaredMagnitude) / 2| <= Bound: the
// level in nepers lies within Bound of the double pass's. Elsewhere the other fields mean nothing.
struct ScreenedLevel {
    bool Trusted = false;
    double SquaredMagnitude = 0;  // |N|^2 / |D|^2 by the double pass
    double Bound = 0;             // nepers
};

// Both sections' levels at `frequencies` (at most PlotColumnCount) by the double pass, for the
// tests of its bound. The sections must have the same Fs, or nothing is trusted.
void ScreenLevels(const filter::FilterValues& first, const filter::FilterValues& second,
                  std::span<const double> frequencies, std::span<ScreenedLevel> firstLevels,
                  std::span<ScreenedLevel> secondLevels, ScreenKernel kernel = PreferredScreenKernel());

// The columns (indices into the frequencies, ascending; at most PlotColumnCount of them) whose
// exact levels decide the largest |coded - designed| over `frequencies`: every column whose
// difference could reach the largest, and every column the double pass cannot vouch for. At the
// columns left out neither level can fault, report or be other than a finite number, and the exact
// difference is 0 or below the largest exact difference among the columns kept.
struct DeviationColumns {
    std::array<std::uint16_t, PlotColumnCount> Columns;  // the first Count
    std::size_t Count = 0;
};
void ScreenDeviationColumns(const filter::FilterValues& designed, const filter::FilterValues& coded,
                            std::span<const double> frequencies, DeviationColumns& columns,
                            ScreenKernel kernel = PreferredScreenKernel());
// The same at the frequencies `points` were placed for, which must be for the sections' Fs (else
// every column is kept).
void ScreenDeviationColumns(const filter::FilterValues& designed, const filter::FilterValues& coded,
                            const UnitCirclePoints& points, DeviationColumns& columns,
                            ScreenKernel kernel = PreferredScreenKernel());

}  // namespace formats
