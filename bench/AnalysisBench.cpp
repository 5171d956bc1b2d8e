// The analysis of the coded section, as every batch line makes it: the level at fc, the deviation over
// the plot's columns up to Fs/2 and the pole radius (AnalyseCodes), beside the same analysis with the
// exact levels at every column (the evaluation the screen replaced), for information.
//
// Two sets of designs, each analysed one after the other in every iteration: designs as people type
// them (the rates, gains and bands of scripts/generate-realistic-designs) and designs drawn over
// the whole range (near a pole, huge gains, tiny bandwidths, centres near Fs/2).
//
//   analysis_bench --designs FILE   the second set is the first 4096 analysed designs of FILE, lines
//                                   of four tab-separated fields as biquad-cli --batch reads them
//                                   (scripts/generate-designs, scripts/generate-realistic-designs)
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/Summary.h"
#include "export/CodedSection.h"
#include "export/DesignRecord.h"
#include "filter/Arithmetic.h"
#include "filter/Response.h"

namespace {

struct AnalysedDesign {
    filter::FilterValues values;
    std::array<std::string, formats::CoefficientCount> codes;
};

std::string Text(double x) {
    char digits[64];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
}

// Designs the inputs and keeps the values and codes of a design whose codes were analysed.
void KeepAnalysed(const formats::DesignInputs& inputs, formats::DesignRecord& record,
                  std::vector<AnalysedDesign>& designs) {
    formats::RecordDesign(inputs, record);
    if (!record.Coded.Analysed) return;
    AnalysedDesign d{record.Values, {}};
    for (std::size_t i = 0; i < formats::CoefficientCount; ++i)
        d.codes[i] = std::string(record.Text(filter::Coefficients[i].Code.Field));
    designs.push_back(d);
}

std::vector<AnalysedDesign> Designs(bool realistic) {
    std::mt19937 random(realistic ? 1 : 2);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const double typical[] = {48000, 48000, 48000, 44100, 44100, 44100, 96000, 192000, 88200, 32000};
    const double wide[] = {8000, 22050, 44100, 48000, 96000, 192000, 384000, 1e6, 12345.6};
    std::vector<AnalysedDesign> designs;
    formats::DesignRecord record;
    while (designs.size() < 256) {
        const double fs = realistic ? typical[random() % std::size(typical)] : wide[random() % std::size(wide)];
        double gain = std::round(uniform(-24, 24)),
               fc = std::round(std::exp(uniform(std::log(20.0), std::log(20000.0))));
        double bw = std::round(fc * std::exp(uniform(std::log(0.05), std::log(2.0))));
        if (!realistic) {
            switch (random() % 5) {
                case 0:
                    bw = uniform(0.001, 2);
                    fc = uniform(1, 60);
                    break;
                case 1: gain = uniform(-300, 300); break;
                case 2: bw = uniform(1e-5, 0.01); break;
                case 3: fc = fs / 2 * (1 - uniform(1e-9, 1e-2)); break;
                default:
                    fc = uniform(1, fs / 2);
                    bw = uniform(0.1, fs / 2);
                    break;
            }
        }
        const std::string texts[] = {Text(gain), Text(std::max(bw, 1.0 / 1024)), Text(std::min(fc, fs / 2)), Text(fs)};
        KeepAnalysed({texts[0], texts[1], texts[2], texts[3]}, record, designs);
    }
    return designs;
}

const char* designFile = nullptr;

std::vector<AnalysedDesign> DesignsOf(const char* path) {
    std::ifstream in(path);
    std::vector<AnalysedDesign> designs;
    formats::DesignRecord record;
    for (std::string line; designs.size() < 4096 && std::getline(in, line);) {
        std::string_view fields[4];
        std::size_t count = 0, start = 0;
        for (std::size_t i = 0; i <= line.size() && count < 5; ++i) {
            if (i < line.size() && line[i] != '\t') continue;
            if (count < 4) fields[count] = std::string_view(line).substr(start, i - start);
            ++count;
            start = i + 1;
        }
        if (count != 4) continue;
        KeepAnalysed({fields[0], fields[1], fields[2], fields[3]}, record, designs);
    }
    return designs;
}

const std::vector<AnalysedDesign>& DesignSet(bool realistic) {
    static const std::vector<AnalysedDesign> sets[] = {designFile ? DesignsOf(designFile) : Designs(false),
                                                       Designs(true)};
    return sets[realistic];
}

std::array<std::string_view, formats::CoefficientCount> Views(const AnalysedDesign& d) {
    std::array<std::string_view, formats::CoefficientCount> v;
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = d.codes[i];
    return v;
}

// What the analysis did before the screen: the same steps with the exact levels at every column.
void AnalyseCodesFully(const filter::FilterValues& design,
                       const std::array<std::string_view, formats::CoefficientCount>& codes,
                       formats::CodedSection& section) {
    filter::FilterValues& v = section.Values;
    v = {};
    v.Fs = design.Fs;
    for (std::size_t i = 0; i < formats::CoefficientCount; ++i) {
        section.Codes[i] = formats::CodeNumber(codes[i]).value_or(0);
        v.*filter::Coefficients[i].Code.Value = section.Codes[i] / formats::CodeScale;
    }
    section.PoleRadius = formats::PoleRadius(section.Codes[4], section.Codes[5]);
    const filter::ScopedMathReports dropped(nullptr);
    try {
        section.FcDb = filter::ResponseDb(v, design.Fc);
        const formats::PlotFrequencies plot = formats::PlotFrequenciesUpTo(design.Fs / 2);
        section.DeviationDb = formats::CodedDeviationByFullEvaluation(design, v, std::span(plot.Values, plot.Count));
        section.Analysed = true;
    } catch (const filter::Exception&) {
        filter::InstallFpuEnvironment();
    }
}

template <bool Screened>
void Analysis(benchmark::State& state, bool realistic) {
    const std::vector<AnalysedDesign>& designs = DesignSet(realistic);
    formats::CodedSection section;
    if (designs.empty()) state.SkipWithError("no analysed design");
    for (auto _ : state) {
        for (const AnalysedDesign& d : designs) {
            if constexpr (Screened)
                formats::AnalyseCodes(d.values, Views(d), section);
            else
                AnalyseCodesFully(d.values, Views(d), section);
            benchmark::DoNotOptimize(section.DeviationDb);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * designs.size()));
}

void ScreenedRealistic(benchmark::State& state) { Analysis<true>(state, true); }
void FullRealistic(benchmark::State& state) { Analysis<false>(state, true); }
void ScreenedWide(benchmark::State& state) { Analysis<true>(state, false); }
void FullWide(benchmark::State& state) { Analysis<false>(state, false); }
BENCHMARK(ScreenedRealistic)->Name("Analysis/Screened/Realistic");
BENCHMARK(FullRealistic)->Name("Analysis/Full/Realistic");
BENCHMARK(ScreenedWide)->Name("Analysis/Screened/Wide");
BENCHMARK(FullWide)->Name("Analysis/Full/Wide");

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--designs") != 0) continue;
        designFile = argv[i + 1];
        for (int j = i; j + 2 < argc + 1; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    bench::ShowRatio("analysis of 256 realistic designs, screened against every column exact",
                     "Analysis/Screened/Realistic", "Analysis/Full/Realistic");
    bench::ShowRatio(designFile ? "analysis of the file's designs, screened against every column exact"
                                : "analysis of 256 designs over the whole range, screened against every column exact",
                     "Analysis/Screened/Wide", "Analysis/Full/Wide");
    return bench::RunWithSummary(argc, argv);
}
