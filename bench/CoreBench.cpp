// Benchmarks of the filter core beside their floors, in one binary so they share one machine state.
//
// Recalculation: RecalculateFilter with a sink that discards, for the default design and for a
// spread of designs. Its floor does what no implementation can avoid, the fastest way the standard
// library allows: four std::from_chars readings, pow(10, y), tan(x) and cos(xc) in double on the
// same arguments, the handful of double operations between them, and seventeen six-decimal
// std::to_chars texts handed to the same sink.
//
// Response: ResponseDb over the plot's 415 frequencies for the default design. Its floor is the
// same evaluation written plainly with std::complex<double>.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string_view>

#include "bench/Summary.h"
#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "filter/Response.h"

namespace {

struct Design {
    std::string_view gain, bandwidth, centre, samplingRate;
};

constexpr Design DefaultDesign{"4", "200", "200", "96000"};

// Boosts and cuts, narrow and wide, at the usual sampling rates; none of them faults.
constexpr std::array<Design, 12> SpreadOfDesigns{{
    {"4", "200", "200", "96000"},
    {"-6", "1000", "1000", "48000"},
    {"12", "50", "60", "44100"},
    {"-15", "3000", "8000", "192000"},
    {"0", "200", "200", "96000"},
    {"4", "0", "200", "96000"},
    {"40", "24000", "24000", "96000"},
    {"2.5", "125.5", "1234.5", "48000"},
    {"-3.25", "10000", "16000", "44100"},
    {"9", "31.5", "31.5", "32000"},
    {"-24", "2.5", "20", "8000"},
    {"18.75", "6000", "12000", "88200"},
}};

class DiscardingSink final : public filter::OutputSink {
public:
    void Emit(filter::OutputField, std::string_view text) override {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(text.size());
    }
};

DiscardingSink sink;

// ---- Recalculation and its floor --------------------------------------------------------------

double ReadNumber(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void EmitSixDecimals(filter::OutputField field, double value) {
    std::array<char, 48> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, 6).ptr;
    sink.Emit(field, std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

void FloorRun(const Design& design) {
    using filter::OutputField;
    const double gainDb = ReadNumber(design.gain);
    const double bw = ReadNumber(design.bandwidth);
    const double fc = ReadNumber(design.centre);
    double fs = ReadNumber(design.samplingRate);
    if (!(fs > 0)) fs = 1;

    const double q = bw == 0 ? 0 : fc / bw;
    EmitSixDecimals(OutputField::QText, q);
    const double gainLin = std::pow(10.0, gainDb * 0.05);
    EmitSixDecimals(OutputField::GainLinText, gainLin);
    const double t = std::tan(3.141592653589793 * bw / fs);
    const double one = gainLin < 1 ? gainLin : 1;
    const double a = (t - one) / (t + one);
    EmitSixDecimals(OutputField::AText, a);
    const double h = gainLin - 1;
    EmitSixDecimals(OutputField::HText, h);
    const double d = -std::cos(6.283185307179586 * fc / fs);
    EmitSixDecimals(OutputField::DText, d);

    const double b0 = (1 + a) * h * 0.5 + 1;
    const double b1 = (1 - a) * d;
    const double b2 = -a - (1 + a) * h * 0.5;
    const std::array<double, 6> coefficients{b0, b1, b2, 1.0, b1, -a};
    int field = static_cast<int>(OutputField::B0Text);
    for (const double c : coefficients) {
        EmitSixDecimals(static_cast<OutputField>(field++), c);
        EmitSixDecimals(static_cast<OutputField>(field++), c);
    }
}

void Recalculate(const Design& design) {
    filter::RecalculateFilter(design.gain, design.bandwidth, design.centre, design.samplingRate, sink);
}

void BM_Recalculate(benchmark::State& state) {
    for (auto _ : state) Recalculate(DefaultDesign);
}
BENCHMARK(BM_Recalculate);

void BM_RecalculateFloor(benchmark::State& state) {
    for (auto _ : state) FloorRun(DefaultDesign);
}
BENCHMARK(BM_RecalculateFloor);

// One iteration runs every design of the spread; "per_design" is the time of one.
void BM_RecalculateSpread(benchmark::State& state) {
    for (auto _ : state) {
        for (const Design& design : SpreadOfDesigns) Recalculate(design);
    }
    state.counters["per_design"] = benchmark::Counter(
        double(state.iterations() * SpreadOfDesigns.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateSpread);

void BM_RecalculateSpreadFloor(benchmark::State& state) {
    for (auto _ : state) {
        for (const Design& design : SpreadOfDesigns) FloorRun(design);
    }
    state.counters["per_design"] = benchmark::Counter(
        double(state.iterations() * SpreadOfDesigns.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateSpreadFloor);

// ---- Response and its floor ---------------------------------------------------------------------

constexpr int CurveFirstX = 26;
constexpr int CurveLastX = 440;
constexpr int CurvePoints = CurveLastX - CurveFirstX + 1;

// The plot's frequencies, formed as the plot forms them: f = 10^((x - 30) * 0.01 + 1).
std::array<double, CurvePoints> PlotFrequencies() {
    std::array<double, CurvePoints> frequencies;
    for (int x = CurveFirstX; x <= CurveLastX; ++x) {
        const double e = filter::Store(filter::Checked(x - 30) * 0.01 + 1);
        frequencies[x - CurveFirstX] = filter::Store(filter::Pow(10.0, e));
    }
    return frequencies;
}

const std::array<double, CurvePoints> Frequencies = PlotFrequencies();

double PlainResponseDb(const filter::FilterValues& s, double f) {
    using Complex = std::complex<double>;
    const double theta = -6.283185307179586 * f / s.Fs;
    const Complex z1 = std::exp(Complex(0, theta));
    const Complex z2 = std::exp(Complex(0, 2 * theta));
    const Complex denominator = s.a0 + s.a1 * z1 + s.a2 * z2;
    const Complex numerator = s.b0 + s.b1 * z1 + s.b2 * z2;
    return 20 * std::log10(std::abs(numerator / denominator));
}

void BM_Response(benchmark::State& state) {
    Recalculate(DefaultDesign);
    for (auto _ : state) {
        for (const double f : Frequencies) benchmark::DoNotOptimize(filter::ResponseDb(f));
    }
}
BENCHMARK(BM_Response);

void BM_ResponseFloor(benchmark::State& state) {
    Recalculate(DefaultDesign);
    const filter::FilterValues& s = filter::FilterState;
    for (auto _ : state) {
        for (const double f : Frequencies) {
            benchmark::DoNotOptimize(&s);
            benchmark::DoNotOptimize(PlainResponseDb(s, f));
        }
    }
}
BENCHMARK(BM_ResponseFloor);

// The floor must compute the same curve, or it measures something else.
bool FloorAgreesWithResponse() {
    Recalculate(DefaultDesign);
    for (const double f : Frequencies) {
        const double ours = filter::ResponseDb(f);
        const double plain = PlainResponseDb(filter::FilterState, f);
        if (!(std::fabs(ours - plain) <= 1e-9)) {
            std::fprintf(stderr, "response floor differs at %.17g Hz: %.17g against %.17g\n", f, ours,
                         plain);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    filter::InstallFpuEnvironment();
    if (!FloorAgreesWithResponse()) return 1;
    bench::CompareWithFloor("recalculation, default design", "BM_Recalculate", "BM_RecalculateFloor", 1.5);
    bench::CompareWithFloor("recalculation, spread of designs", "BM_RecalculateSpread",
                            "BM_RecalculateSpreadFloor", 1.5);
    bench::CompareWithFloor("response, 415 plot frequencies", "BM_Response", "BM_ResponseFloor", 1.5);
    return bench::RunWithSummary(argc, argv);
}
