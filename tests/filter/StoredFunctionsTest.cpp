// The fast evaluations (the stored function values and the response) must give bit for bit the
// doubles of the extended-format evaluation they stand for. Each is compared with its defining
// expression over many seeded arguments: the ranges the designer uses, wide log-uniform magnitudes,
// arguments next to the places where the fast kernels switch table entries or give up, and
// arguments whose extended result lies next to a midpoint between two doubles. Each comparison
// also counts how many values the fast path settled itself, and fails when it settled none: a
// comparison of the definition with itself proves nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"
#include "filter/Response.h"
#include "filter/StoredFunctions.h"
#include "filter/fast/AccurateFunctions.h"
#include "filter/fast/Settled.h"
#include "support/MathReports.h"

namespace filter {
namespace {

using Generator = std::function<double(std::mt19937_64&)>;

double Uniform(std::mt19937_64& rng, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
}

double LogUniform(std::mt19937_64& rng, double lowExponent, double highExponent, bool signed_) {
    const double magnitude = std::exp2(Uniform(rng, lowExponent, highExponent));
    return signed_ && (rng() & 1) ? -magnitude : magnitude;
}

// A multiple of step, moved by a few units in the last place.
double NearMultiple(std::mt19937_64& rng, double step, int maxMultiple) {
    const int k = static_cast<int>(rng() % static_cast<std::uint64_t>(2 * maxMultiple + 1)) - maxMultiple;
    double x = k * step;
    const int ulps = static_cast<int>(rng() % 9) - 4;
    for (int i = 0; i < std::abs(ulps); ++i) x = std::nextafter(x, ulps > 0 ? INFINITY : -INFINITY);
    return x;
}

// A value within `spread` of x, log-uniformly from 2^-60 |x| up, either side.
double Near(std::mt19937_64& rng, double x, double spread) {
    const double offset = std::exp2(Uniform(rng, -60, std::log2(spread)));
    return rng() & 1 ? x + offset * std::fabs(x) : x - offset * std::fabs(x);
}

struct FunctionUnderTest {
    const char* name;
    dd::FastPath path;
    std::function<double(double)> fast;
    std::function<Extended(double)> extended;  // the value before it is stored
    std::vector<Generator> arguments;
};

constexpr double Pi = 3.141592653589793;

const std::vector<FunctionUnderTest>& Functions() {
    static const std::vector<FunctionUnderTest> functions = {
        {"pow10",
         dd::FastPath::Pow10,
         StoredPow10,
         [](double y) { return Pow(10.0, y); },
         {[](auto& rng) { return Uniform(rng, -2.5, 2.5); },                         // gains of -50..50 dB
          [](auto& rng) { return (static_cast<int>(rng() % 415) - 4) * 0.01 + 1; },  // plot columns
          [](auto& rng) { return Uniform(rng, -40, 40); }, [](auto& rng) { return LogUniform(rng, -1030, 6, true); },
          [](auto& rng) { return NearMultiple(rng, 1.0 / 64, 2048); },
          // the table grid's half points: y log2 10 = (j + 1/2) / 64
          [](auto& rng) {
              const int j = static_cast<int>(rng() % 4097) - 2048;
              return Near(rng, (j + 0.5) / (64 * 3.321928094887362), 0x1p-30);
          },
          // the domain's edges: |y| = 32, whole numbers, the smallest normal
          [](auto& rng) { return Near(rng, rng() & 1 ? 32.0 : -32.0, 0x1p-20); },
          [](auto& rng) { return Near(rng, static_cast<double>(static_cast<int>(rng() % 65) - 32), 0x1p-30); },
          [](auto& rng) { return Near(rng, 0x1p-1022, 0x1p-2); },
          // beyond the fast domain: where the kernel's scale leaves the doubles (10^y subnormal,
          // zero or infinite) and whole exponents, whose products of tens are not always
          // correctly rounded (10^210)
          [](auto& rng) { return Uniform(rng, -400, 400); },
          [](auto& rng) { return static_cast<double>(static_cast<int>(rng() % 661) - 330); }}},
        {"cos",
         dd::FastPath::Cos,
         StoredCos,
         [](double x) { return Cos(x); },
         {[](auto& rng) { return Uniform(rng, -2 * Pi, 2 * Pi); },
          [](auto& rng) { return LogUniform(rng, -1074, 60, true); },
          [](auto& rng) { return NearMultiple(rng, Pi / 128, 20000); },
          [](auto& rng) { return NearMultiple(rng, Pi / 2, 3000); },
          [](auto& rng) { return Near(rng, (static_cast<int>(rng() % 2001) - 1000) * (Pi / 2), 0x1p-8); },
          [](auto& rng) { return Near(rng, (static_cast<int>(rng() % 4001) - 2000 + 0.5) * (Pi / 128), 0x1p-30); },
          [](auto& rng) { return Near(rng, rng() & 1 ? dd::SinCosLow : dd::SinCosHigh, 0x1p-20); }}},
        {"sin",
         dd::FastPath::Sin,
         StoredSin,
         [](double x) { return Sin(x); },
         {[](auto& rng) { return Uniform(rng, -2 * Pi, 2 * Pi); },
          [](auto& rng) { return LogUniform(rng, -1074, 60, true); },
          [](auto& rng) { return NearMultiple(rng, Pi / 128, 20000); },
          [](auto& rng) { return NearMultiple(rng, Pi, 3000); },
          [](auto& rng) { return Near(rng, (static_cast<int>(rng() % 2001) - 1000) * (Pi / 2), 0x1p-8); },
          [](auto& rng) { return Near(rng, (static_cast<int>(rng() % 4001) - 2000 + 0.5) * (Pi / 128), 0x1p-30); },
          [](auto& rng) { return Near(rng, rng() & 1 ? -dd::SinCosLow : -dd::SinCosHigh, 0x1p-20); }}},
        {"decibels",
         dd::FastPath::Decibels,
         StoredDecibels,
         [](double m) { return (20 * Checked(Log10(m))).Value(); },
         {[](auto& rng) { return Uniform(rng, 0.25, 4); }, [](auto& rng) { return 1 + LogUniform(rng, -60, -2, true); },
          [](auto& rng) { return LogUniform(rng, -1074, 1024, false); },
          [](auto& rng) { return std::ldexp(1.0, static_cast<int>(rng() % 2000) - 1000); },
          [](auto& rng) { return std::pow(10.0, static_cast<int>(rng() % 600) - 300); },
          // the table grid's half points 1 + (i + 1/2) / 128, and the switch at sqrt 2
          [](auto& rng) {
              const double c = 1 + (static_cast<int>(rng() % 92) - 38 + 0.5) / 128;
              return std::ldexp(Near(rng, c, 0x1p-30), static_cast<int>(rng() % 200) - 100);
          },
          [](auto& rng) {
              return std::ldexp(Near(rng, 1.4142135623730951, 0x1p-40), static_cast<int>(rng() % 200) - 100);
          },
          [](auto& rng) { return Near(rng, rng() & 1 ? 0x1p-1022 : 0x1.fffffffffffffp+1023, 0x1p-30); }}},
    };
    return functions;
}

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Compares the fast function with its definition on each argument; gives the number of mismatches
// and reports the first few.
int Mismatches(const FunctionUnderTest& function, const std::vector<double>& arguments) {
    int mismatches = 0;
    for (const double x : arguments) {
        const double fast = function.fast(x);
        const double reference = Store(function.extended(x));
        if (Bits(fast) != Bits(reference) && ++mismatches <= 5) {
            ADD_FAILURE() << std::hexfloat << "argument " << x << ": fast " << fast << ", extended " << reference;
        }
    }
    return mismatches;
}

TEST(StoredFunctions, FastEvaluationsStoreExactlyWhatTheExtendedEvaluationStores) {
    constexpr int SamplesPerGenerator = 40000;
    for (const FunctionUnderTest& function : Functions()) {
        SCOPED_TRACE(function.name);
        std::mt19937_64 rng(20261222);
        const std::uint64_t settledBefore = dd::Settled(function.path);
        for (std::size_t g = 0; g < function.arguments.size(); ++g) {
            SCOPED_TRACE(testing::Message() << "generator " << g);
            std::vector<double> arguments(SamplesPerGenerator);
            for (double& x : arguments) x = function.arguments[g](rng);
            EXPECT_EQ(Mismatches(function, arguments), 0);
        }
        // Most arguments are in the fast kernels' domains, so most values should be settled fast.
        EXPECT_GT(dd::Settled(function.path) - settledBefore, function.arguments.size() * SamplesPerGenerator / 4)
            << "the fast path settled too few";
    }
}

// How many units of the 64-bit significand a finite extended value lies from the nearest midpoint
// between two doubles (the values that double rounding can get wrong); -1 outside the normal range.
int UnitsFromMidpoint(Extended v) {
    const Extended magnitude = v.SignBit() ? -v : v;
    if (!(magnitude >= 0x1p-1022 && magnitude <= 0x1.fffffffffffffp+1023)) return -1;
    const std::uint64_t significand = v.Bits().significand;
    return std::abs(static_cast<int>(significand & 2047) - 1024);
}

// Arguments whose extended result lies near a midpoint between two doubles, found among each
// function's arguments: where a rounding test that trusts its bound too far fails first. Within
// 64 units of the 64-bit significand the fast path still settles some values; within one unit
// (the midpoint itself and its neighbours) the double rounding decides, which the test must follow
// exactly.
std::vector<double> NearMidpoints(const FunctionUnderTest& function, int units, std::size_t wanted) {
    std::mt19937_64 rng(4242);
    std::vector<double> arguments;
    for (int tries = 0; arguments.size() < wanted && tries < 50000000; ++tries) {
        const double x = function.arguments[static_cast<std::size_t>(tries) % function.arguments.size()](rng);
        const int distance = UnitsFromMidpoint(function.extended(x));
        if (distance >= 0 && distance <= units) arguments.push_back(x);
    }
    return arguments;
}

TEST(StoredFunctions, HardToRoundArgumentsStoreWhatTheExtendedEvaluationStores) {
    for (const FunctionUnderTest& function : Functions()) {
        SCOPED_TRACE(function.name);
        const std::vector<double> near = NearMidpoints(function, 64, 3000);
        ASSERT_EQ(near.size(), 3000u);
        const std::uint64_t settledBefore = dd::Settled(function.path);
        EXPECT_EQ(Mismatches(function, near), 0);
        EXPECT_GT(dd::Settled(function.path) - settledBefore, 0u) << "the fast path settled nothing";

        const std::vector<double> nearest = NearMidpoints(function, 1, 3000);
        ASSERT_EQ(nearest.size(), 3000u);
        EXPECT_EQ(Mismatches(function, nearest), 0);
    }
}

// Arguments that broke a bound once it was tightened (the long-double library's, when the
// definition still called it), replayed.
TEST(StoredFunctions, WorstCasesStoreWhatTheExtendedEvaluationStores) {
    struct WorstCase {
        const char* function;
        double argument;
    };
    constexpr WorstCase cases[] = {
        {"pow10", 0x1.64defdc72767cp+2},
        {"pow10", 0x1.a594a70ad2e3p+4},
        {"cos", 0x1.124ce105b0049p+4},
        {"sin", 0x1.820ce3c567ff4p+1},
    };
    for (const WorstCase& worst : cases) {
        SCOPED_TRACE(worst.function);
        for (const FunctionUnderTest& function : Functions()) {
            if (std::string_view(function.name) == worst.function) {
                EXPECT_EQ(Mismatches(function, {worst.argument}), 0);
            }
        }
    }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

enum class Ending { Value, InvalidOp, ZeroDivide, Overflow };

struct Evaluation {
    Ending ending = Ending::Value;
    std::uint64_t bits = 0;
    std::vector<std::string> reports;
};

Evaluation Evaluate(double (*response)(const FilterValues&, double), const FilterValues& s, double f) {
    test_support::MathReportRecorder recorder;
    Evaluation e;
    try {
        e.bits = std::bit_cast<std::uint64_t>(response(s, f));
    } catch (const EInvalidOp&) {
        e.ending = Ending::InvalidOp;
    } catch (const EZeroDivide&) {
        e.ending = Ending::ZeroDivide;
    } catch (const EOverflow&) {
        e.ending = Ending::Overflow;
    }
    e.reports = recorder.Reports();
    return e;
}

TEST(StoredFunctions, FastResponseGivesTheExtendedResultsAndFaults) {
    std::mt19937_64 rng(1222);
    const double plotFrequencies[] = {9.120108393559097, 10, 199.52623149688787, 1000, 95499.25860214369,
                                      125892.54117941661};
    int mismatches = 0;
    const std::uint64_t settledBefore = dd::Settled(dd::FastPath::Response);
    for (int design = 0; design < 3000; ++design) {
        FilterValues s;
        s.Fs = design % 3 == 0 ? 96000.0 : LogUniform(rng, -20, 40, false);
        s.a0 = design % 7 == 0 ? LogUniform(rng, -60, 60, true) : 1.0;
        s.a = Uniform(rng, -1.2, 1.2);
        s.d = Uniform(rng, -1, 1);
        s.H = design % 5 == 0 ? LogUniform(rng, -40, 40, true) : Uniform(rng, -1, 10);
        s.b0 = (1 + s.a) * s.H * 0.5 + 1;
        s.b1 = s.a1 = (1 - s.a) * s.d;
        s.b2 = -s.a - (1 + s.a) * s.H * 0.5;
        s.a2 = -s.a;
        if (design % 11 == 0) s.b0 = s.b1 = s.b2 = 0;  // the log10 singularity: reports, then -inf
        for (int i = 0; i < 40; ++i) {
            const double f = i < 6 ? plotFrequencies[i] : LogUniform(rng, -10, 24, i % 4 == 0);
            const Evaluation fast = Evaluate(ResponseDb, s, f);
            const Evaluation plain = Evaluate(ResponseDbWithoutFastPath, s, f);
            if ((fast.ending != plain.ending || fast.bits != plain.bits || fast.reports != plain.reports) &&
                ++mismatches <= 5) {
                ADD_FAILURE() << std::hexfloat << "design " << design << " at " << f << ": fast "
                              << std::bit_cast<double>(fast.bits) << " ending " << static_cast<int>(fast.ending)
                              << ", extended " << std::bit_cast<double>(plain.bits) << " ending "
                              << static_cast<int>(plain.ending) << ", reports " << fast.reports.size() << " against "
                              << plain.reports.size();
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(dd::Settled(dd::FastPath::Response) - settledBefore, 0u) << "the fast path settled nothing";
}

// Sections scaled so far down that the products of the quotient or of the magnitude fall below
// 2^-900, where the error term of a product may itself be rounded (or lost below the subnormals)
// and the fast steps must leave the step to the extended evaluation: the numerator, the
// denominator or both scaled by 2^-k, k from 440 to 536 (beyond that |D|^2 or |H|^2 is no longer
// a normal double and the fast path gives up), each compared with the plain evaluation.
TEST(StoredFunctions, FastResponseOfSectionsWithTinyProductsGivesTheExtendedResults) {
    std::mt19937_64 rng(900);
    const double frequencies[] = {10, 199.52623149688787, 1000, 4321.5, 19952.623149688792};
    int mismatches = 0;
    const std::uint64_t settledBefore = dd::Settled(dd::FastPath::Response);
    for (int design = 0; design < 1500; ++design) {
        FilterValues s;
        s.Fs = 48000.0;
        const double a = Uniform(rng, -0.99, 0.99), d = Uniform(rng, -1, 1), H = Uniform(rng, -0.9, 8);
        const int k = 440 + design % 97;
        const double numeratorScale = design % 3 == 1 ? 1.0 : std::ldexp(1.0, -k);
        const double denominatorScale = design % 3 == 0 ? 1.0 : std::ldexp(1.0, -k);
        s.b0 = ((1 + a) * H * 0.5 + 1) * numeratorScale;
        s.b1 = (1 - a) * d * numeratorScale;
        s.b2 = (-a - (1 + a) * H * 0.5) * numeratorScale;
        s.a0 = denominatorScale;
        s.a1 = (1 - a) * d * denominatorScale;
        s.a2 = -a * denominatorScale;
        for (const double f : frequencies) {
            const Evaluation fast = Evaluate(ResponseDb, s, f);
            const Evaluation plain = Evaluate(ResponseDbWithoutFastPath, s, f);
            if ((fast.ending != plain.ending || fast.bits != plain.bits || fast.reports != plain.reports) &&
                ++mismatches <= 5) {
                ADD_FAILURE() << std::hexfloat << "design " << design << " (2^-" << k << ") at " << f << ": fast "
                              << std::bit_cast<double>(fast.bits) << ", extended " << std::bit_cast<double>(plain.bits);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(dd::Settled(dd::FastPath::Response) - settledBefore, 0u) << "the fast path settled nothing";
}

}  // namespace
}  // namespace filter
