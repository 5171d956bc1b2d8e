// Benchmarks of the filter core beside their floors and peers, in one binary so they share one
// machine state.
//
// Recalculation: RecalculateFilter with a sink that discards, for the default design and for a
// spread of designs. Its floor does what no implementation can avoid, the fastest way the standard
// library allows: four std::from_chars readings, pow(10, y), tan(x) and cos(xc) in double on the
// same arguments, the handful of double operations between them, and the seventeen texts the
// design emits handed to the same sink: eleven six-decimal std::to_chars texts and the six codes,
// each a truncation to 20 fraction bits and six hexadecimal digits from a table.
//
// Response: the plot's 415 levels for the default design, through ResponseColumns as the plot
// takes them (one ResponseDb call per column is shown for information). Its floor is the
// tightest double evaluation of the same curve: one sincos per point, z^2 = z * z, and the level
// as 10 log10(|N|^2 / |D|^2). A vectorised double floor is shown for information: four frequencies
// at a time in GCC vector extensions, with |N|^2 and |D|^2 as polynomials in sin^2(w/2) (no cosine,
// and no cancellation near w = 0), a sine and a logarithm of its own on the lanes. Its peer is
// SciPy's freqz on the same coefficients and frequencies
// (bench/scipy-peer, run by bench/run in the same run), with the levels 20 log10|h|. The plain
// std::complex<double> evaluation (two complex exponentials, a complex division and abs) is shown
// for information.
//
// Texts: the cost of one six-decimal text over the eleven decimal values of each design of the
// batch, for information: DecimalText (a string each), DecimalTextTo (into a buffer) and
// std::to_chars writing the same text into a buffer.
//
// Batch: whole designs one after the other, each RecalculateFilter with its seventeen texts
// written into an output line, over a fixed batch of designs, beside the peer designing the same
// batch with NumPy and formatting the same texts (biquad_batch_bench holds biquad-cli's batch to its
// goal of a million designs a second).
//
//   biquad_bench --peer-data     prints the design, the frequencies, our levels and the batch for
//                                the peer instead of benchmarking
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/Summary.h"
#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "filter/Response.h"
#include "filter/ValueText.h"

// A bench build with BENCH_CODE_PADDING=N moves all the code linked after this file (the whole
// filter core) by N bytes, to show whether a figure depends on where the linker places hot loops.
#ifdef BENCH_CODE_PADDING
#define BENCH_TEXT(x) #x
#define BENCH_SKIP(n) ".pushsection .text\n\t.skip " BENCH_TEXT(n) ", 0xcc\n\t.popsection"
asm(BENCH_SKIP(BENCH_CODE_PADDING));
#endif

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

// The code: n = value * 2^20 truncated, its low 24 bits in six digits when -2^24 <= n < 2^24.
void EmitCode(filter::OutputField field, double value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const double scaled = value * 0x1p20;
    if (!(scaled > -16777217.0 && scaled < 16777216.0)) {
        sink.Emit(field, "overflow");
        return;
    }
    const auto n = static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
    std::array<char, 6> buffer;
    for (int i = 0; i < 6; ++i) buffer[i] = Digits[(n >> (20 - 4 * i)) & 15];
    sink.Emit(field, std::string_view(buffer.data(), buffer.size()));
}

void EmitSixDecimals(filter::OutputField field, double value) {
    std::array<char, 48> buffer;
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6).ptr;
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
        EmitCode(static_cast<OutputField>(field++), c);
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
    state.counters["per_design"] = benchmark::Counter(double(state.iterations() * SpreadOfDesigns.size()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateSpread);

void BM_RecalculateSpreadFloor(benchmark::State& state) {
    for (auto _ : state) {
        for (const Design& design : SpreadOfDesigns) FloorRun(design);
    }
    state.counters["per_design"] = benchmark::Counter(double(state.iterations() * SpreadOfDesigns.size()),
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

constexpr double TwoPi = 6.283185307179586;

// The least a double evaluation of the level can do.
double TightResponseDb(const filter::FilterValues& s, double f) {
    double sine, cosine;
    sincos(TwoPi * f / s.Fs, &sine, &cosine);
    const double zr = cosine, zi = -sine;  // z^-1 = e^(-jw)
    const double z2r = zr * zr - zi * zi, z2i = 2 * zr * zi;
    const double nr = s.b0 + s.b1 * zr + s.b2 * z2r, ni = s.b1 * zi + s.b2 * z2i;
    const double dr = s.a0 + s.a1 * zr + s.a2 * z2r, di = s.a1 * zi + s.a2 * z2i;
    return 10 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
}

double PlainResponseDb(const filter::FilterValues& s, double f) {
    using Complex = std::complex<double>;
    const double theta = -TwoPi * f / s.Fs;
    const Complex z1 = std::exp(Complex(0, theta));
    const Complex z2 = std::exp(Complex(0, 2 * theta));
    const Complex denominator = s.a0 + s.a1 * z1 + s.a2 * z2;
    const Complex numerator = s.b0 + s.b1 * z1 + s.b2 * z2;
    return 20 * std::log10(std::abs(numerator / denominator));
}

// What the plot does: the 415 levels in column order through ResponseColumns.
void BM_Response(benchmark::State& state) {
    Recalculate(DefaultDesign);
    std::array<double, CurvePoints> levels;
    for (auto _ : state) {
        filter::ResponseDbColumns(filter::FilterState, Frequencies, levels);
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Response);

// One ResponseDb call per column, for information.
void BM_ResponseOneByOne(benchmark::State& state) {
    Recalculate(DefaultDesign);
    for (auto _ : state) {
        for (const double f : Frequencies) benchmark::DoNotOptimize(filter::ResponseDb(f));
    }
}
BENCHMARK(BM_ResponseOneByOne);

template <double (*Evaluate)(const filter::FilterValues&, double)>
void BM_ResponseInDouble(benchmark::State& state) {
    Recalculate(DefaultDesign);
    const filter::FilterValues& s = filter::FilterState;
    for (auto _ : state) {
        for (const double f : Frequencies) {
            benchmark::DoNotOptimize(&s);
            benchmark::DoNotOptimize(Evaluate(s, f));
        }
    }
}
void BM_ResponseFloor(benchmark::State& state) { BM_ResponseInDouble<TightResponseDb>(state); }
BENCHMARK(BM_ResponseFloor);
void BM_ResponsePlainComplex(benchmark::State& state) { BM_ResponseInDouble<PlainResponseDb>(state); }
BENCHMARK(BM_ResponsePlainComplex);

// ---- The vectorised double floor -------------------------------------------------------------

// Four lanes of doubles and of their bits; without AVX the compiler runs each as two SSE2 halves.
// The helpers are inlined into the one loop, so how a lane vector would be passed to a call (what
// GCC's -Wpsabi warns of) never matters.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#define LANES_INLINE [[gnu::always_inline]] inline
constexpr int Lanes = 4;
using DoubleLanes = double __attribute__((vector_size(Lanes * sizeof(double))));
using BitLanes = std::int64_t __attribute__((vector_size(Lanes * sizeof(double))));

LANES_INLINE DoubleLanes Splat(double value) { return DoubleLanes{} + value; }

LANES_INLINE DoubleLanes Select(BitLanes mask, DoubleLanes yes, DoubleLanes no) {
    return reinterpret_cast<DoubleLanes>((reinterpret_cast<BitLanes>(yes) & mask) |
                                         (reinterpret_cast<BitLanes>(no) & ~mask));
}

constexpr double InverseFactorial(int n) {
    double value = 1;
    for (int i = 2; i <= n; ++i) value /= i;
    return value;
}

// sin^2 x for 0 <= x < 2^20: x less the nearest multiple k of pi/2 (pi/2 in three parts, the first
// two short enough that k times them is exact), then sin^2 r, or 1 - sin^2 r = cos^2 r for odd k.
// |r| <= pi/4, where the Taylor series to r^17 is within a relative 1e-19 of sin r.
LANES_INLINE DoubleLanes SineSquared(DoubleLanes x) {
    constexpr double PiOver2 = 1.5707963267948966;
    constexpr double PiOver2High =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(PiOver2) & ~((std::uint64_t{1} << 22) - 1));
    constexpr double PiOver2Middle = PiOver2 - PiOver2High;
    constexpr double PiOver2Low = 6.123233995736766e-17;  // pi/2 less its double
    constexpr double Shift = 0x1.8p52;                    // adding it rounds to an integer
    const DoubleLanes shifted = x * (1 / PiOver2) + Shift;
    const BitLanes odd = -(reinterpret_cast<BitLanes>(shifted) & 1);
    const DoubleLanes k = shifted - Shift;
    const DoubleLanes r = ((x - k * PiOver2High) - k * PiOver2Middle) - k * PiOver2Low;
    const DoubleLanes r2 = r * r;
    constexpr std::array<double, 8> Terms = {InverseFactorial(17),  -InverseFactorial(15), InverseFactorial(13),
                                             -InverseFactorial(11), InverseFactorial(9),   -InverseFactorial(7),
                                             InverseFactorial(5),   -InverseFactorial(3)};
    DoubleLanes p = Splat(Terms[0]);
    for (std::size_t i = 1; i < Terms.size(); ++i) p = p * r2 + Terms[i];
    const DoubleLanes sine = r + r * r2 * p;
    const DoubleLanes s2 = sine * sine;
    return Select(odd, 1 - s2, s2);
}

// log10 x for positive normal x: x = m 2^e with sqrt(1/2) <= m < sqrt(2), and
// ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (m - 1) / (m + 1), |s| <= 0.1716; the
// series to s^21 is within a relative 1e-18 of it.
LANES_INLINE DoubleLanes Log10(DoubleLanes x) {
    constexpr std::int64_t Exponent = 0x7FF0000000000000;
    constexpr std::int64_t One = 0x3FF0000000000000;
    constexpr double Log10Of2 = 0.30102999566398120;
    constexpr double Log10OfE = 0.43429448190325182;
    const BitLanes bits = reinterpret_cast<BitLanes>(x);
    DoubleLanes m = reinterpret_cast<DoubleLanes>((bits & ~Exponent) | One);  // in [1, 2)
    DoubleLanes e = __builtin_convertvector(((bits & Exponent) >> 52) - 1023, DoubleLanes);
    const BitLanes high = m > 1.4142135623730951;
    m = Select(high, m * 0.5, m);
    e = Select(high, e + 1, e);
    const DoubleLanes s = (m - 1) / (m + 1);
    const DoubleLanes s2 = s * s;
    constexpr std::array<double, 11> Terms = {1.0 / 21, 1.0 / 19, 1.0 / 17, 1.0 / 15, 1.0 / 13, 1.0 / 11,
                                              1.0 / 9,  1.0 / 7,  1.0 / 5,  1.0 / 3,  1.0};
    DoubleLanes p = Splat(Terms[0]);
    for (std::size_t i = 1; i < Terms.size(); ++i) p = p * s2 + Terms[i];
    return e * Log10Of2 + (2 * Log10OfE) * (s * p);
}

// |H|^2 = N(phi) / D(phi) with phi = sin^2(w/2): for a section c0 + c1 z^-1 + c2 z^-2,
// |.|^2 = (c0 + c1 + c2)^2 - 4 (c0 c1 + 4 c0 c2 + c1 c2) phi + 16 c0 c2 phi^2.
struct SquaredMagnitude {
    double constant, linear, square;
    SquaredMagnitude(double c0, double c1, double c2)
        : constant((c0 + c1 + c2) * (c0 + c1 + c2)),
          linear(-4 * (c0 * c1 + 4 * c0 * c2 + c1 * c2)),
          square(16 * c0 * c2) {}
    LANES_INLINE DoubleLanes operator()(DoubleLanes phi) const { return constant + (linear + square * phi) * phi; }
};

constexpr int PaddedPoints = (CurvePoints + Lanes - 1) / Lanes * Lanes;

// The plot's frequencies, the last repeated to fill the last group of lanes.
std::array<double, PaddedPoints> PaddedFrequencies() {
    std::array<double, PaddedPoints> padded;
    for (int i = 0; i < PaddedPoints; ++i) padded[i] = Frequencies[std::min(i, CurvePoints - 1)];
    return padded;
}

const std::array<double, PaddedPoints> LaneFrequencies = PaddedFrequencies();

void VectorResponseDb(const filter::FilterValues& s, std::array<double, PaddedPoints>& levels) {
    constexpr double Pi = 3.141592653589793;
    const SquaredMagnitude numerator(s.b0, s.b1, s.b2), denominator(s.a0, s.a1, s.a2);
    const double scale = Pi / s.Fs;
    for (int i = 0; i < PaddedPoints; i += Lanes) {
        DoubleLanes f;
        std::memcpy(&f, &LaneFrequencies[i], sizeof f);
        const DoubleLanes phi = SineSquared(f * scale);
        const DoubleLanes db = 10 * Log10(numerator(phi) / denominator(phi));
        std::memcpy(&levels[i], &db, sizeof db);
    }
}

void BM_ResponseVectorFloor(benchmark::State& state) {
    Recalculate(DefaultDesign);
    std::array<double, PaddedPoints> levels;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&filter::FilterState);
        VectorResponseDb(filter::FilterState, levels);
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResponseVectorFloor);

bool VectorFloorAgreesWithResponse() {
    Recalculate(DefaultDesign);
    std::array<double, PaddedPoints> levels;
    VectorResponseDb(filter::FilterState, levels);
    for (int i = 0; i < CurvePoints; ++i) {
        const double ours = filter::ResponseDb(Frequencies[i]);
        if (!(std::fabs(ours - levels[i]) <= 1e-9)) {
            std::fprintf(stderr, "the vectorised floor differs at %.17g Hz: %.17g against %.17g\n", Frequencies[i],
                         ours, levels[i]);
            return false;
        }
    }
    return true;
}

// A double evaluation must compute the same curve, or it measures something else.
bool AgreesWithResponse(const char* name, double (*evaluate)(const filter::FilterValues&, double)) {
    Recalculate(DefaultDesign);
    for (const double f : Frequencies) {
        const double ours = filter::ResponseDb(f);
        const double other = evaluate(filter::FilterState, f);
        if (!(std::fabs(ours - other) <= 1e-9)) {
            std::fprintf(stderr, "%s differs at %.17g Hz: %.17g against %.17g\n", name, f, ours, other);
            return false;
        }
    }
    return true;
}

// ---- Batch design ----------------------------------------------------------------------------

struct BatchDesign {
    std::string gain, bandwidth, centre, samplingRate;
};

// Boosts and cuts of two decimals, bandwidths and centres of one decimal over the audio band, at
// the usual sampling rates; none of them faults or reports.
std::vector<BatchDesign> MakeBatch() {
    constexpr std::size_t Count = 1024;
    constexpr const char* Rates[] = {"44100", "48000", "96000", "192000"};
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const auto unit = [&state] {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
    };
    const auto text = [](const char* format, double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, format, value);
        return std::string(buffer);
    };
    std::vector<BatchDesign> batch;
    for (std::size_t i = 0; i < Count; ++i) {
        const double gain = -24 + 48 * unit();
        const double bandwidth = 10 * std::pow(800.0, unit());
        const double centre = 20 * std::pow(1000.0, unit());
        const char* rate = Rates[static_cast<std::size_t>(unit() * 4)];
        batch.push_back({text("%.2f", gain), text("%.1f", bandwidth), text("%.1f", centre), rate});
    }
    return batch;
}

const std::vector<BatchDesign> Batch = MakeBatch();

// The texts of each design in one output line, tab-separated, as a batch run writes them.
class LineSink final : public filter::OutputSink {
public:
    void Emit(filter::OutputField, std::string_view text) override {
        output.append(text);
        output.push_back('\t');
    }
    void EndLine() {
        output.back() = '\n';
        if (output.size() > 65536) {
            benchmark::DoNotOptimize(output.data());
            output.clear();
        }
    }
    std::string output;
};

// One design per iteration, going round the batch.
void BM_BatchDesign(benchmark::State& state) {
    LineSink lines;
    lines.output.reserve(70000);
    std::size_t i = 0;
    for (auto _ : state) {
        const BatchDesign& d = Batch[i];
        i = (i + 1) % Batch.size();
        filter::RecalculateFilter(d.gain, d.bandwidth, d.centre, d.samplingRate, lines);
        lines.EndLine();
    }
}
BENCHMARK(BM_BatchDesign);

// ---- Six-decimal texts ----------------------------------------------------------------------

// The eleven values each design of the batch shows as decimal texts, in the order it shows them.
std::vector<double> BatchTextValues() {
    std::vector<double> values;
    const filter::FilterValues& s = filter::FilterState;
    for (const BatchDesign& d : Batch) {
        Recalculate({d.gain, d.bandwidth, d.centre, d.samplingRate});
        for (const double v : {s.Q, s.GainLin, s.a, s.H, s.d, s.b0, s.b1, s.b2, s.a0, s.a1, s.a2}) values.push_back(v);
    }
    return values;
}

const std::vector<double> TextValues = BatchTextValues();

// One iteration formats every value once; "per_text" is the time of one text.
template <class Format>
void FormatEveryValue(benchmark::State& state, Format format) {
    for (auto _ : state) {
        for (const double v : TextValues) format(v);
    }
    state.counters["per_text"] = benchmark::Counter(double(state.iterations() * TextValues.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecimalText(benchmark::State& state) {
    FormatEveryValue(state, [](double v) {
        const std::string text = filter::DecimalText(v);
        benchmark::DoNotOptimize(text.data());
    });
}
BENCHMARK(BM_DecimalText);

void BM_DecimalTextTo(benchmark::State& state) {
    FormatEveryValue(state, [](double v) {
        std::array<char, filter::DecimalTextMaxLength> buffer;
        const std::size_t length = filter::DecimalTextTo(buffer.data(), v);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(length);
    });
}
BENCHMARK(BM_DecimalTextTo);

void BM_SixDecimalsToChars(benchmark::State& state) {
    FormatEveryValue(state, [](double v) {
        std::array<char, 48> buffer;
        const auto end =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, 6).ptr;
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(end);
    });
}
BENCHMARK(BM_SixDecimalsToChars);

// ---- What the peer needs ---------------------------------------------------------------------

void PrintHex(double value) { std::printf(" %a", value); }

// The default design's coefficients and rate, the plot's frequencies and our levels there, then
// each design of the batch with the coefficients we give it.
void PrintPeerData() {
    Recalculate(DefaultDesign);
    const filter::FilterValues& s = filter::FilterState;
    std::printf("design");
    for (const double v : {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2, s.Fs}) PrintHex(v);
    std::printf("\nfrequencies");
    for (const double f : Frequencies) PrintHex(f);
    std::printf("\nlevels");
    for (const double f : Frequencies) PrintHex(filter::ResponseDb(f));
    std::printf("\nbatch %zu\n", Batch.size());
    for (const BatchDesign& d : Batch) {
        Recalculate({d.gain, d.bandwidth, d.centre, d.samplingRate});
        std::printf("%s %s %s %s", d.gain.c_str(), d.bandwidth.c_str(), d.centre.c_str(), d.samplingRate.c_str());
        for (const double v : {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2}) PrintHex(v);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    filter::InstallFpuEnvironment();
    if (argc == 2 && std::strcmp(argv[1], "--peer-data") == 0) {
        PrintPeerData();
        return 0;
    }
    if (!AgreesWithResponse("the response floor", TightResponseDb) ||
        !AgreesWithResponse("the plain complex response", PlainResponseDb) || !VectorFloorAgreesWithResponse())
        return 1;
    bench::CompareWithFloor("recalculation, default design", "BM_Recalculate", "BM_RecalculateFloor", 1.3);
    bench::CompareWithFloor("recalculation, spread of designs", "BM_RecalculateSpread", "BM_RecalculateSpreadFloor",
                            1.3);
    bench::CompareWithPeer("response against SciPy freqz", "BM_Response", "SciPy freqz", 0.8);
    bench::CompareWithFloor("response against its double floor", "BM_Response", "BM_ResponseFloor", 2.0);
    bench::ShowRatio("response against a vectorised double floor", "BM_Response", "BM_ResponseVectorFloor");
    bench::ShowRatio("the vectorised floor against the double floor", "BM_ResponseVectorFloor", "BM_ResponseFloor");
    bench::ShowRatio("response against plain std::complex", "BM_Response", "BM_ResponsePlainComplex");
    bench::ShowRatio("response column by column against one call per column", "BM_Response", "BM_ResponseOneByOne");
    // A million designs a second on one core is 1 us a design.
    // The goal of a million designs a second is held by biquad_batch_bench on biquad-cli's own batch;
    // here one design and its texts are set beside NumPy designing the same sections.
    bench::CompareWithPeer("a design and its 17 texts against NumPy", "BM_BatchDesign", "NumPy batch", 0);
    bench::ShowRatio("six-decimal text against std::to_chars", "BM_DecimalText", "BM_SixDecimalsToChars");
    bench::ShowRatio("six-decimal text into a buffer against std::to_chars", "BM_DecimalTextTo",
                     "BM_SixDecimalsToChars");
    return bench::RunWithSummary(argc, argv);
}
