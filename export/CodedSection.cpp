// The analysis of the coded section.
#include "export/CodedSection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

#include "export/DeviationScreen.h"
#include "filter/Arithmetic.h"
#include "filter/OutputFields.h"
#include "filter/Response.h"

namespace formats {

namespace {

// The plot's frequencies, made once: each costs a correctly rounded power of ten.
const std::array<double, PlotColumnCount>& AllPlotFrequencies() {
    static const std::array<double, PlotColumnCount> frequencies = [] {
        std::array<double, PlotColumnCount> f{};
        for (std::size_t i = 0; i < PlotColumnCount; ++i)
            f[i] = filter::PlotFrequency(filter::PlotFirstColumn + static_cast<int>(i));
        return f;
    }();
    return frequencies;
}

// The largest |coded - designed|, where equal levels (also equal infinities) differ by 0 and a NaN
// on either side makes the whole deviation NaN.
double Deviation(std::span<const double> designed, std::span<const double> coded) {
    double deviation = 0;
    for (std::size_t i = 0; i < designed.size(); ++i) {
        if (coded[i] == designed[i]) continue;
        const double difference = std::fabs(coded[i] - designed[i]);
        if (std::isnan(difference)) return difference;
        if (difference > deviation) deviation = difference;
    }
    return deviation;
}

// The exact levels at the columns the screen leaves, all the designed section's first.
double DeviationAt(const filter::FilterValues& designed, const filter::FilterValues& coded,
                   std::span<const double> frequencies, const DeviationColumns& screened) {
    std::array<double, PlotColumnCount> at, designedLevels, codedLevels;  // only the first Count are used
    for (std::size_t i = 0; i < screened.Count; ++i) at[i] = frequencies[screened.Columns[i]];
    const std::span<const double> columns = std::span(at).first(screened.Count);
    // The column batch evaluates several columns at once; for the one or two columns a design
    // mostly leaves, one value at a time costs less. Either gives ResponseDb's values and faults in
    // the columns' order.
    constexpr std::size_t FewColumns = 4;
    if (screened.Count <= FewColumns) {
        for (std::size_t i = 0; i < screened.Count; ++i) designedLevels[i] = filter::ResponseDb(designed, at[i]);
        for (std::size_t i = 0; i < screened.Count; ++i) codedLevels[i] = filter::ResponseDb(coded, at[i]);
    } else {
        filter::ResponseDbColumns(designed, columns, designedLevels);
        filter::ResponseDbColumns(coded, columns, codedLevels);
    }
    return Deviation(std::span(designedLevels).first(screened.Count), std::span(codedLevels).first(screened.Count));
}

// The points of the plot's frequencies up to Fs/2 for the last few rates seen: a batch mostly
// repeats a handful of rates, and the points are a third of the screen's work.
const UnitCirclePoints& PlotPointsFor(double fs, std::span<const double> frequencies) {
    constexpr std::size_t Kept = 8;
    thread_local std::array<UnitCirclePoints, Kept> kept;
    thread_local std::size_t next = 0;
    for (const UnitCirclePoints& p : kept)
        if (p.fs == fs && p.count == frequencies.size() && p.count > 0) return p;
    UnitCirclePoints& p = kept[next];
    next = (next + 1) % Kept;
    PlaceUnitCirclePoints(fs, frequencies, p);
    return p;
}

}  // namespace

double CodedDeviation(const filter::FilterValues& designed, const filter::FilterValues& coded,
                      std::span<const double> frequencies) {
    DeviationColumns screened;
    ScreenDeviationColumns(designed, coded, frequencies, screened);
    return DeviationAt(designed, coded, frequencies, screened);
}

double CodedDeviationByFullEvaluation(const filter::FilterValues& designed, const filter::FilterValues& coded,
                                      std::span<const double> frequencies) {
    std::array<double, PlotColumnCount> designedLevels{}, codedLevels{};
    const std::size_t count = frequencies.size();
    filter::ResponseDbColumns(designed, frequencies, designedLevels);
    filter::ResponseDbColumns(coded, frequencies, codedLevels);
    return Deviation(std::span(designedLevels).first(count), std::span(codedLevels).first(count));
}

std::optional<std::int32_t> CodeNumber(std::string_view code) {
    if (code.size() != 6) return std::nullopt;
    std::uint32_t word = 0;
    for (const char c : code) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        word = word << 4 | static_cast<std::uint32_t>(digit);
    }
    // The top bit of the 24 is the sign.
    return static_cast<std::int32_t>(word) - (word & 0x800000u ? 0x1000000 : 0);
}

// The roots of z^2 + a1 z + a2 with a1 = n1 / S and a2 = n2 / S, S = 2^20, are w / S with w the roots
// of w^2 + n1 w + n2 S, whose discriminant D = n1^2 - 4 n2 S is an integer held exactly (below
// 2^48). Everything that decides where the radius lies against 1 is therefore exact:
//   D < 0: a complex pair, whose product is a2, so the radius is sqrt(a2). n2 / S is an exact
//     double and the square root is correctly rounded, so the radius is exactly 1 when n2 = S and
//     is no double on the other side of 1 when n2 differs from S.
//   D >= 0: real roots; the larger magnitude is (|n1| + sqrt(D)) / (2 S). It is 1 exactly when D is
//     the square (2 S - |n1|)^2: then sqrt(D) is an integer, the sum is exact and the division by a
//     power of two too, so the computed radius is exactly 1.
// A radius other than 1 lies about 2^-21 (at least 4.7e-7) away from it: for a complex pair |a2 - 1| >= 1/S; for
// real roots r1, r2 with r1 nearest the circle, |(1 - r1)(1 - r2)| or |(1 + r1)(1 + r2)| is the
// polynomial at 1 or -1, a nonzero multiple of 1/S, while the other factor is at most about 2 (and
// when that polynomial is 0, a root is 1 or -1 and the other is +-a2, a multiple of 1/S). The
// rounding errors (a few units in the 53rd bit) can never carry a radius across 1, so
// "radius < 1" is the exact stability of the coded section.
double PoleRadius(std::int32_t n1, std::int32_t n2) {
    constexpr std::int64_t S = 1 << 20;
    const std::int64_t discriminant = std::int64_t{n1} * n1 - 4 * std::int64_t{n2} * S;
    if (discriminant < 0) return std::sqrt(static_cast<double>(n2) / CodeScale);
    const double magnitude = static_cast<double>(n1 < 0 ? -std::int64_t{n1} : std::int64_t{n1});
    return (magnitude + std::sqrt(static_cast<double>(discriminant))) / (2 * CodeScale);
}

std::string RadiusText(double radius) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, radius, std::chars_format::fixed, 9);
    return std::string(digits, result.ptr);
}

PlotFrequencies PlotFrequenciesUpTo(double half) {
    const auto& all = AllPlotFrequencies();
    // The frequencies rise from column to column; a NaN half takes none.
    const auto end = std::partition_point(all.begin(), all.end(), [half](double f) { return f <= half; });
    return {all.data(), static_cast<std::size_t>(end - all.begin())};
}

void AnalyseCodes(const filter::FilterValues& design, const std::array<std::string_view, CoefficientCount>& codes,
                  CodedSection& section) {
    section.Analysed = false;
    section.Reason.clear();
    for (std::size_t i = 0; i < CoefficientCount; ++i) section.Codes[i] = CodeNumber(codes[i]).value_or(0);

    filter::FilterValues& v = section.Values;
    v = {};
    v.Fs = design.Fs;
    for (std::size_t i = 0; i < CoefficientCount; ++i)
        v.*filter::Coefficients[i].Code.Value = section.Codes[i] / CodeScale;

    section.PoleRadius = PoleRadius(section.Codes[4], section.Codes[5]);
    section.Stable = section.PoleRadius < 1.0;

    // The levels of the analysis are no design's reports: they are dropped for its length.
    const filter::ScopedMathReports reportsDropped(nullptr);
    try {
        section.FcDb = filter::ResponseDb(v, design.Fc);
        const PlotFrequencies plot = PlotFrequenciesUpTo(design.Fs / 2);
        const std::span<const double> frequencies(plot.Values, plot.Count);
        DeviationColumns screened;
        ScreenDeviationColumns(design, v, PlotPointsFor(design.Fs, frequencies), screened);
        section.DeviationDb = DeviationAt(design, v, frequencies, screened);
    } catch (const filter::Exception& fault) {
        filter::InstallFpuEnvironment();
        section.Reason = "the levels faulted: ";
        section.Reason += fault.what();
        section.Reason += '.';
        return;
    }
    section.Analysed = true;
}

}  // namespace formats
