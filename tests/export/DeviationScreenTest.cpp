// The screen of the deviation's columns: its bound held against the exact levels, and the deviation
// it gives (with the fault, where there is one) held bit for bit against the exact evaluation of
// every column, on seeded designs as people type them, on extreme ones (near a pole, huge gains,
// tiny bandwidths, centres near Fs/2) and on sections built so that columns tie or nearly tie.
#include "export/DeviationScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "export/CodedSection.h"
#include "export/DesignRecord.h"
#include "filter/Arithmetic.h"
#include "filter/Response.h"

namespace {

std::string Text(double x) {
    char digits[64];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
}

constexpr double DecibelsPerNeper = 8.685889638065037;  // 20 / ln 10, rounded up

// A designed section and its coded one, as the analysis sees them.
struct Pair {
    filter::FilterValues designed, coded;
};

// Draws from the standard's mt19937 with arithmetic of our own (no distribution of the library, no
// libm), so that the designs are the same on every platform.
class Draws {
public:
    explicit Draws(std::uint32_t seed) : random_(seed) {}
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(random_()) / 0x1p32); }
    // Spread over the decades: a mantissa from 1 to 10 times a whole power of ten, kept within
    // [lo, hi].
    double Decades(double lo, double hi) {
        double power = 1;
        for (std::uint32_t e = Below(7); e > 0; --e) power *= 10;
        for (double p = 1; p < 1 / lo && Below(2) == 0; p *= 10) power /= 10;
        const double v = Uniform(1, 10) * power;
        return std::clamp(v, lo, hi);
    }

private:
    std::mt19937 random_;
};

// Seeded designs: most as typed, some at the edges where the codes move the poles the most.
std::vector<Pair> SeededDesigns(std::uint32_t seed, int count, bool extremes = true) {
    Draws draw(seed);
    const double rates[] = {8000, 44100, 48000, 96000, 192000, 384000, 1e6};
    std::vector<Pair> pairs;
    formats::DesignRecord record;
    for (int i = 0; i < count; ++i) {
        const double fs = rates[draw.Below(std::size(rates))];
        double gain = std::round(draw.Uniform(-24, 24) * 10) / 10, bw = draw.Decades(2, fs / 4),
               fc = draw.Decades(10, fs / 2);
        switch (extremes ? draw.Below(8) : 8) {
            case 0:  // near a pole
                bw = draw.Uniform(0.001, 2);
                fc = draw.Uniform(1, 60);
                break;
            case 1: gain = draw.Uniform(-400, 400); break;                // huge gains
            case 2: bw = draw.Decades(1e-6, 0.01); break;                 // tiny bandwidths
            case 3: fc = fs / 2 * (1 - draw.Decades(1e-9, 1e-2)); break;  // near Fs/2
            default: break;
        }
        const std::string texts[] = {Text(gain), Text(bw), Text(fc), Text(fs)};
        formats::RecordDesign({texts[0], texts[1], texts[2], texts[3]}, record);
        if (!record.Coded.Analysed) continue;
        pairs.push_back({record.Values, record.Coded.Values});
    }
    return pairs;
}

// Sections whose columns tie or nearly tie for the largest difference: the numerator scaled by a
// power of two (the same difference everywhere, but for the roundings), or by 1 + 2^-40, or a
// coefficient moved by one unit in the last place.
std::vector<Pair> TiedPairs(const std::vector<Pair>& designs) {
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < designs.size() && pairs.size() < 1500; i += 7) {
        Pair p{designs[i].designed, designs[i].designed};
        p.coded.b0 *= 2, p.coded.b1 *= 2, p.coded.b2 *= 2;
        pairs.push_back(p);
        p.coded = p.designed;
        p.coded.b0 *= 1 + 0x1p-40, p.coded.b1 *= 1 + 0x1p-40, p.coded.b2 *= 1 + 0x1p-40;
        pairs.push_back(p);
        p.coded = p.designed;
        p.coded.a1 = std::nextafter(p.coded.a1, 0.0);
        pairs.push_back(p);
    }
    return pairs;
}

// Sections where some columns fault or are not finite, and where the two sections' faults differ:
// the exact evaluation must give the fault of its first faulting column, the designed section's
// before the coded one's.
std::vector<Pair> FaultingPairs() {
    std::vector<Pair> pairs;
    filter::FilterValues normal;
    normal.Fs = 48000;
    normal.b0 = 1.2, normal.b1 = -1.8, normal.b2 = 0.75, normal.a0 = 1, normal.a1 = -1.8, normal.a2 = 0.9;
    // |D|^2 beyond the double range at low frequencies only (|1 + z| is largest there).
    filter::FilterValues overflowLow = normal;
    overflowLow.a0 = 1e154, overflowLow.a1 = 1e154, overflowLow.a2 = 0;
    // No denominator at all: 0/0 at every column.
    filter::FilterValues silent = normal;
    silent.a0 = silent.a1 = silent.a2 = 0;
    // A zero numerator: -INF at every column, on both sides.
    filter::FilterValues mute = normal;
    mute.b0 = mute.b1 = mute.b2 = 0;
    // A numerator of the size of the double range near Fs/2 only.
    filter::FilterValues overflowHigh = normal;
    overflowHigh.b0 = 1e160, overflowHigh.b1 = -1e160, overflowHigh.b2 = 0;
    // Coefficients beyond what the pass takes, and a rate it cannot use.
    filter::FilterValues huge = normal;
    huge.b2 = 1e300;
    filter::FilterValues noRate = normal;
    noRate.Fs = std::nan("");
    const filter::FilterValues sections[] = {normal, overflowLow, silent, mute, overflowHigh, huge, noRate};
    for (const auto& a : sections)
        for (const auto& b : sections) pairs.push_back({a, b});
    return pairs;
}

// What an evaluation of the deviation gives: its bits, or its fault's text.
struct Outcome {
    std::uint64_t bits = 0;
    std::string fault;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <class Evaluation>
Outcome Evaluate(Evaluation evaluation, const Pair& p, std::span<const double> frequencies) {
    Outcome o;
    const filter::ScopedMathReports dropped(nullptr);
    try {
        const double deviation = evaluation(p.designed, p.coded, frequencies);
        std::memcpy(&o.bits, &deviation, sizeof deviation);
    } catch (const filter::Exception& fault) {
        filter::InstallFpuEnvironment();
        o.fault = fault.what();
    }
    return o;
}

// The plot's frequencies up to Fs/2, and some other lists: beyond Fs/2, the last double below it
// and Fs/2 itself, and the first and the last three (which the exact evaluation takes one by one).
std::vector<std::vector<double>> FrequencyLists(double fs) {
    const formats::PlotFrequencies plot = formats::PlotFrequenciesUpTo(fs / 2);
    const formats::PlotFrequencies all = formats::PlotFrequenciesUpTo(1e300);
    const std::vector<double> upToHalf(plot.Values, plot.Values + plot.Count);
    std::vector<double> edge = upToHalf;
    if (!edge.empty()) edge.pop_back();
    edge.push_back(std::nextafter(fs / 2, 0.0));
    edge.push_back(fs / 2);
    const std::size_t few = std::min<std::size_t>(3, upToHalf.size());
    return {upToHalf, edge, std::vector<double>(all.Values, all.Values + all.Count),
            std::vector<double>(upToHalf.begin(), upToHalf.begin() + static_cast<std::ptrdiff_t>(few)),
            std::vector<double>(upToHalf.end() - static_cast<std::ptrdiff_t>(few), upToHalf.end())};
}

std::string Describe(const Pair& p) {
    const filter::FilterValues* sections[] = {&p.designed, &p.coded};
    std::string s;
    for (const auto* v : sections)
        s += Text(v->b0) + " " + Text(v->b1) + " " + Text(v->b2) + " / " + Text(v->a0) + " " + Text(v->a1) + " " +
             Text(v->a2) + " at " + Text(v->Fs) + "; ";
    return s;
}

TEST(DeviationScreen, TheBoundHoldsAtEveryTrustedColumn) {
    std::vector<Pair> pairs = SeededDesigns(22, 1200);
    const std::vector<Pair> tied = TiedPairs(pairs);
    pairs.insert(pairs.end(), tied.begin(), tied.end());
    std::size_t trusted = 0, checked = 0;
    std::array<formats::ScreenedLevel, formats::PlotColumnCount + 1> first, second, pairsFirst, pairsSecond;
    for (const Pair& p : pairs) {
        for (const std::vector<double>& frequencies : FrequencyLists(p.designed.Fs)) {
            if (frequencies.size() > formats::PlotColumnCount) continue;
            formats::ScreenLevels(p.designed, p.coded, frequencies, first, second);
            // The kernel of pairs, which every machine has, gives the bits of the one the machine
            // prefers (quads, with AVX2).
            formats::ScreenLevels(p.designed, p.coded, frequencies, pairsFirst, pairsSecond,
                                  formats::ScreenKernel::Pairs);
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                const formats::ScreenedLevel* sides[][2] = {{&first[i], &pairsFirst[i]}, {&second[i], &pairsSecond[i]}};
                for (const auto& side : sides) {
                    ASSERT_EQ(side[0]->Trusted, side[1]->Trusted) << Describe(p) << " column " << i;
                    if (!side[0]->Trusted) continue;
                    ASSERT_EQ(std::memcmp(&side[0]->SquaredMagnitude, &side[1]->SquaredMagnitude, sizeof(double)), 0);
                    ASSERT_EQ(std::memcmp(&side[0]->Bound, &side[1]->Bound, sizeof(double)), 0);
                }
            }
            const std::pair<const filter::FilterValues*, const formats::ScreenedLevel*> sides[] = {
                {&p.designed, first.data()}, {&p.coded, second.data()}};
            for (const auto& [section, levels] : sides) {
                for (std::size_t i = 0; i < frequencies.size(); ++i) {
                    ++checked;
                    if (!levels[i].Trusted) continue;
                    ++trusted;
                    // A trusted column neither faults nor reports.
                    std::size_t reports = 0;
                    const filter::ScopedMathReports counted([&reports](std::string_view) { ++reports; });
                    double level = 0;
                    ASSERT_NO_THROW(level = filter::ResponseDb(*section, frequencies[i])) << Describe(p);
                    ASSERT_EQ(reports, 0u) << Describe(p);
                    // |L - 10 log10 q| in dB against the bound, the logarithm correctly rounded; the
                    // margin covers this check's own three roundings.
                    const double estimate = 10 * static_cast<double>(filter::Log10(levels[i].SquaredMagnitude));
                    const double allowed = levels[i].Bound * DecibelsPerNeper + 0x1p-51 * (std::fabs(level) + 1e-300);
                    ASSERT_LE(std::fabs(level - estimate), allowed)
                        << Describe(p) << " column " << i << " f " << frequencies[i] << ": " << level << " against "
                        << estimate;
                }
            }
        }
    }
    // The pass vouches for nearly every column of these designs, or the test would show little.
    EXPECT_GT(trusted, checked * 9 / 10) << trusted << " of " << checked;
}

TEST(DeviationScreen, TheDeviationIsTheFullEvaluationsBitForBit) {
    std::vector<Pair> pairs = SeededDesigns(2022, 4000);
    const std::vector<Pair> tied = TiedPairs(pairs);
    const std::vector<Pair> faulting = FaultingPairs();
    pairs.insert(pairs.end(), tied.begin(), tied.end());
    pairs.insert(pairs.end(), faulting.begin(), faulting.end());
    std::size_t faults = 0, nans = 0;
    for (const Pair& p : pairs) {
        for (const std::vector<double>& frequencies : FrequencyLists(p.designed.Fs)) {
            if (frequencies.size() > formats::PlotColumnCount) continue;
            const Outcome screened = Evaluate(formats::CodedDeviation, p, frequencies);
            const Outcome full = Evaluate(formats::CodedDeviationByFullEvaluation, p, frequencies);
            ASSERT_EQ(screened, full) << Describe(p) << " at " << frequencies.size()
                                      << " frequencies: " << screened.fault << " against " << full.fault;
            faults += !full.fault.empty();
            double value;
            std::memcpy(&value, &full.bits, sizeof value);
            nans += full.fault.empty() && std::isnan(value);
        }
    }
    // The cases meant to fault and to be NaN did so.
    EXPECT_GT(faults, 10u);
    EXPECT_GT(nans, 0u);
}

// The screen leaves little to the exact evaluation on designs as people type them (about one column
// in a hundred of these, one column of a design for most); without this the test above would also pass for a screen
// that keeps every column.
TEST(DeviationScreen, FewColumnsAreLeftForTheExactEvaluation) {
    const std::vector<Pair> pairs = SeededDesigns(7, 2000, false);
    std::size_t kept = 0, columns = 0;
    formats::DeviationColumns screened;
    for (const Pair& p : pairs) {
        const formats::PlotFrequencies plot = formats::PlotFrequenciesUpTo(p.designed.Fs / 2);
        formats::ScreenDeviationColumns(p.designed, p.coded, std::span(plot.Values, plot.Count), screened);
        kept += screened.Count;
        columns += plot.Count;
    }
    EXPECT_LT(kept, columns / 50) << kept << " of " << columns;
}

}  // namespace
