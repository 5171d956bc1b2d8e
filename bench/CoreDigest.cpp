// A digest of everything the filter core computes, over a fixed stream of pseudo-random inputs:
// the texts, reports, faults and FilterState of whole recalculations, ResponseDb at plot and random
// frequencies with the plot's rows, the rounded mathematical functions, the value texts and the
// truncations. One line per case (a hash, or the whole record with --show), so two builds of the
// core can be compared for bit-identical results (bench/compare-core does that against an earlier
// revision).
//   core_digest [--cases N] [--first K] [--show]
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "filter/Response.h"
#include "filter/ValueText.h"

namespace {

// The rounded mathematical functions as the core uses them. A core that has its own entry points
// for them is digested through those (DIGEST_STORED_FUNCTIONS).
#ifdef DIGEST_STORED_FUNCTIONS
double Pow10Stored(double y) { return filter::StoredPow10(y); }
double CosStored(double x) { return filter::StoredCos(x); }
double SinStored(double x) { return filter::StoredSin(x); }
double DecibelsStored(double m) { return filter::StoredDecibels(m); }
#else
double Pow10Stored(double y) { return filter::Store(filter::Pow(10.0, y)); }
double CosStored(double x) { return filter::Store(filter::Cos(x)); }
double SinStored(double x) { return filter::Store(filter::Sin(x)); }
double DecibelsStored(double m) { return filter::Store(20 * filter::Checked(filter::Log10(m))); }
#endif

// ---- The record of one case ------------------------------------------------------------------

std::string record;

void Put(std::string_view text) {
    record += text;
    record += ' ';
}

void PutBits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, bits);
    Put(text);
}

std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = 14695981039346656037u;
    for (const unsigned char c : text) h = (h ^ c) * 1099511628211u;
    return h;
}

void RecordReport(std::string_view text) { Put("report:" + std::string(text)); }

// Runs one computation, recording its fault by class if it ends with one.
template <class Computation>
void Guarded(Computation computation) {
    try {
        computation();
    } catch (const filter::EInvalidOp&) {
        Put("fault:invalid");
    } catch (const filter::EZeroDivide&) {
        Put("fault:zerodivide");
    } catch (const filter::EOverflow&) {
        Put("fault:overflow");
    }
}

class RecordingSink final : public filter::OutputSink {
public:
    void Emit(filter::OutputField field, std::string_view text) override {
        Put(std::to_string(static_cast<int>(field)) + "=" + std::string(text));
    }
};

// ---- Pseudo-random inputs ----------------------------------------------------------------------
// Each draw is a statement of its own: the order in which the operands of one expression are
// evaluated is the compiler's, and the stream must be the same whichever compiler built it.

struct Random {
    std::uint64_t state;

    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    double LogUniform(double low, double high) { return std::exp(Between(std::log(low), std::log(high))); }
    // Any double but a signalling NaN, which no computation or reading of the program makes.
    double AnyBits() {
        std::uint64_t bits = Next();
        if ((bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0x000FFFFFFFFFFFFFu) != 0)
            bits |= 0x0008000000000000u;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

std::string Formatted(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// A number as a user might type it: a few significant digits, sometimes an exponent.
std::string TypedNumber(Random& r, double value) {
    std::string text = Formatted(value, 1 + r.Below(8));
    if (r.Below(8) == 0) text = " " + text;
    return text;
}

// Texts of the input grammar and beyond it: signs, points, exponents, words, junk.
std::string OddText(Random& r) {
    static constexpr std::string_view pieces[] = {"0",
                                                  "1",
                                                  "5",
                                                  "9",
                                                  "00",
                                                  "123",
                                                  "4567",
                                                  ".",
                                                  "e",
                                                  "E",
                                                  "+",
                                                  "-",
                                                  " ",
                                                  "\t",
                                                  "INF",
                                                  "NAN",
                                                  "inf",
                                                  "x",
                                                  ",",
                                                  "e308",
                                                  "e-320",
                                                  "e400",
                                                  "999999999999999999999",
                                                  "1e",
                                                  "0.000",
                                                  "17976931348623157"};
    std::string text;
    const int count = r.Below(7);
    for (int i = 0; i < count; ++i) text += pieces[r.Below(static_cast<int>(std::size(pieces)))];
    return text;
}

std::string GainText(Random& r) {
    switch (r.Below(10)) {
        case 0: return OddText(r);
        case 1: return TypedNumber(r, r.Between(-7000, 7000));
        case 2: return std::to_string(r.Below(61) - 30);
        default: return TypedNumber(r, r.Between(-30, 30));
    }
}

std::string FrequencyText(Random& r, double low, double high) {
    switch (r.Below(12)) {
        case 0: return OddText(r);
        case 1: {
            const double magnitude = r.LogUniform(1e-300, 1e300);
            return TypedNumber(r, r.Below(4) == 0 ? -magnitude : magnitude);
        }
        case 2: return "0";
        default: return TypedNumber(r, r.LogUniform(low, high));
    }
}

std::string RateText(Random& r) {
    static constexpr std::string_view rates[] = {"8000", "44100", "48000", "88200", "96000", "192000"};
    if (r.Below(3) != 0) return std::string(rates[r.Below(6)]);
    return FrequencyText(r, 1, 1e6);
}

// An argument of the trigonometric functions: response angles, wide magnitudes, and values right
// next to multiples of pi/4 and pi/2, where the results are hardest to round.
double Angle(Random& r) {
    const double sign = r.Below(2) == 0 ? -1 : 1;
    switch (r.Below(6)) {
        case 0: return sign * r.LogUniform(0x1p-1074, 0x1p60);
        case 1: return r.AnyBits();
        case 2: {
            const double k = std::floor(r.LogUniform(1, 1e7));
            const double near = k * 0.78539816339744830962;
            const double direction = r.Below(2) == 0 ? -1 : 1;
            const double steps = r.Below(4);
            return sign * std::nextafter(near, near + direction * steps * 1e300);
        }
        default: return sign * r.LogUniform(1e-7, 1e4);
    }
}

// ---- One case ------------------------------------------------------------------------------------

constexpr int PlotFirstX = 26;
constexpr int PlotLastX = 440;

double PlotFrequency(int x) { return Pow10Stored(filter::Store(filter::Checked(x - 30) * 0.01 + 1)); }

// The plot's row for a level, as the plot truncates it.
std::int64_t PlotRow(double level) {
    return filter::TruncateToInteger((filter::Checked(120) - filter::Checked(12.5) * level).Value());
}

// x * 2^power and a full 64-bit significand as an extended value, both exact. The core digested
// may be one whose Extended is still the platform's long double (bench/compare-core).
#if __has_include("filter/Extended.h")
filter::Extended Scaled(filter::Extended x, int power) { return x * std::ldexp(1.0, power); }
filter::Extended FullSignificand(std::uint64_t significand) {
    return filter::Extended::FromBits({significand, filter::ExtendedBits::Bias + 63});
}
#else
filter::Extended Scaled(filter::Extended x, int power) { return std::ldexp(x, power); }
filter::Extended FullSignificand(std::uint64_t significand) { return static_cast<filter::Extended>(significand); }
#endif

// An extended value to truncate: any magnitude, next to whole numbers (closer than a double can
// tell apart), next to the ends of the 64-bit range, and full 64-bit significands.
filter::Extended TruncationArgument(Random& r) {
    using filter::Extended;
    const Extended sign = r.Below(2) == 0 ? -1 : 1;
    switch (r.Below(4)) {
        case 0: {
            const Extended value = r.AnyBits();
            return Scaled(value, r.Below(131) - 65);
        }
        case 1: {
            const Extended whole = std::floor(r.Between(-1e7, 1e7));
            const Extended offset = std::ldexp(1.0, -r.Below(64));
            return r.Below(2) == 0 ? whole + offset : whole - offset;
        }
        case 2: {
            constexpr double nearEnds[] = {0, 1, -1, 0.5, -0.5, 0x1p-1, 2};
            return sign * Extended(0x1p63) + nearEnds[r.Below(7)];
        }
        default: {
            const Extended significand = FullSignificand(r.Next() | (std::uint64_t{1} << 63));
            return sign * Scaled(significand, r.Below(67) - 66);
        }
    }
}

void Case(std::uint64_t index) {
    Random r{index * 0x2545F4914F6CDD1Du + 1};
    filter::FilterState = {};  // each case on its own, whatever ran before

    // A whole recalculation and the state it leaves.
    const std::string gain = GainText(r);
    const std::string bandwidth = FrequencyText(r, 0.01, 50000);
    const std::string centre = FrequencyText(r, 1, 100000);
    const std::string rate = RateText(r);
    Put("[" + gain + "|" + bandwidth + "|" + centre + "|" + rate + "]");
    RecordingSink sink;
    Guarded([&] { filter::RecalculateFilter(gain, bandwidth, centre, rate, sink); });
    const filter::FilterValues& s = filter::FilterState;
    for (const double v :
         {s.GainDb, s.BW, s.Fc, s.Fs, s.Q, s.GainLin, s.a, s.H, s.d, s.b0, s.b1, s.b2, s.a0, s.a1, s.a2})
        PutBits(v);

    // The response of that state: the whole plot now and then, otherwise a few frequencies.
    if (index % 64 == 0) {
        for (int x = PlotFirstX; x <= PlotLastX; ++x)
            Guarded([&] {
                const double level = filter::ResponseDb(PlotFrequency(x));
                PutBits(level);
                Put(std::to_string(PlotRow(level)));
            });
    }
    for (int i = 0; i < 6; ++i) {
        double f = r.LogUniform(1, 3e5);
        if (r.Below(16) == 0) f = std::array<double, 6>{0, s.Fs / 2, s.Fs, -f, 1e12, 1e17}[r.Below(6)];
        Guarded([&] { PutBits(filter::ResponseDb(f)); });
    }

    // The rounded functions on their own.
    for (int i = 0; i < 4; ++i) {
        double y = r.AnyBits();
        if (r.Below(8) != 0) {
            const double wide = r.Between(-330, 330);
            y = r.Below(2) == 0 ? wide : wide / 100;
        }
        PutBits(Pow10Stored(y));
    }
    for (int i = 0; i < 8; ++i) {
        const double x = Angle(r);
        PutBits(CosStored(x));
        PutBits(SinStored(x));
    }
    for (int i = 0; i < 4; ++i) {
        double m = r.Below(4) == 0 ? r.AnyBits() : r.LogUniform(1e-3, 1e3);
        if (r.Below(8) == 0) {
            const double direction = r.Below(2) == 0 ? -1 : 1;
            m = 1 + direction * r.LogUniform(0x1p-53, 1e-3);
        }
        Guarded([&] { PutBits(DecibelsStored(m)); });
    }

    // The value texts.
    for (int i = 0; i < 4; ++i) {
        const std::string text = r.Below(2) == 0 ? OddText(r) : TypedNumber(r, r.LogUniform(1e-30, 1e30));
        PutBits(filter::ParseNumber(text));
        double v = r.AnyBits();
        if (r.Below(2) == 0) {
            const double whole = std::floor(r.Between(-1e7, 1e7));
            v = std::ldexp(whole, -r.Below(40));
        }
        Put(filter::DecimalText(v));
        Guarded([&] { Put(filter::CoefficientCode(v)); });
    }
    for (int i = 0; i < 4; ++i) {
        const filter::Extended v = TruncationArgument(r);
        Guarded([&] { Put(std::to_string(filter::TruncateToInteger(v))); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t cases = 200000;
    std::uint64_t first = 0;
    bool show = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cases") == 0 && i + 1 < argc)
            cases = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--first") == 0 && i + 1 < argc)
            first = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--show") == 0)
            show = true;
    }
    filter::InstallFpuEnvironment();
#if defined(DIGEST_SCOPED_REPORTS)
    const filter::ScopedMathReports reports(RecordReport);
#else
    // An earlier core takes its report handler as a function pointer.
    filter::SetMathErrorHandler([](const char* text) { RecordReport(text); });
#endif
    for (std::uint64_t index = first; index < first + cases; ++index) {
        record.clear();
        Case(index);
        if (show)
            std::printf("%" PRIu64 " %s\n", index, record.c_str());
        else
            std::printf("%" PRIu64 " %016" PRIx64 "\n", index, Hash(record));
    }
    return 0;
}
