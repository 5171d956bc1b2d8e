// The fast evaluations (the stored function values and the response) must give bit for bit the doubles of the
// extended-format evaluation they stand for. Each is compared with its defining expression over
// many seeded arguments: the ranges the designer uses, wide log-uniform magnitudes, and arguments
// next to the places where the fast kernels switch table entries or give up.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"
#include "filter/Response.h"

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

struct FunctionUnderTest {
    const char* name;
    std::function<double(double)> fast;
    std::function<double(double)> reference;
    std::vector<Generator> arguments;
};

TEST(StoredFunctions, FastEvaluationsStoreExactlyWhatTheExtendedEvaluationStores) {
    constexpr double Pi = 3.141592653589793;
    const std::vector<FunctionUnderTest> functions = {
        {"pow10", StoredPow10, [](double y) { return Store(Pow(10.0, y)); },
         {[](auto& rng) { return Uniform(rng, -2.5, 2.5); },            // gains of -50..50 dB
          [](auto& rng) { return (static_cast<int>(rng() % 415) - 4) * 0.01 + 1; },  // plot columns
          [](auto& rng) { return Uniform(rng, -40, 40); },
          [](auto& rng) { return LogUniform(rng, -1030, 6, true); },
          [](auto& rng) { return NearMultiple(rng, 1.0 / 64, 2048); }}},
        {"cos", StoredCos, [](double x) { return Store(Cos(x)); },
         {[](auto& rng) { return Uniform(rng, -2 * Pi, 2 * Pi); },
          [](auto& rng) { return LogUniform(rng, -1074, 60, true); },
          [](auto& rng) { return NearMultiple(rng, Pi / 128, 20000); },
          [](auto& rng) { return NearMultiple(rng, Pi / 2, 3000); }}},
        {"sin", StoredSin, [](double x) { return Store(Sin(x)); },
         {[](auto& rng) { return Uniform(rng, -2 * Pi, 2 * Pi); },
          [](auto& rng) { return LogUniform(rng, -1074, 60, true); },
          [](auto& rng) { return NearMultiple(rng, Pi / 128, 20000); },
          [](auto& rng) { return NearMultiple(rng, Pi, 3000); }}},
        {"decibels", StoredDecibels, [](double m) { return Store(20 * Checked(Log10(m))); },
         {[](auto& rng) { return Uniform(rng, 0.25, 4); },
          [](auto& rng) { return 1 + LogUniform(rng, -60, -2, true); },
          [](auto& rng) { return LogUniform(rng, -1074, 1024, false); },
          [](auto& rng) { return std::ldexp(1.0, static_cast<int>(rng() % 2000) - 1000); },
          [](auto& rng) { return std::pow(10.0, static_cast<int>(rng() % 600) - 300); }}},
    };
    constexpr int SamplesPerGenerator = 40000;
    for (const FunctionUnderTest& function : functions) {
        SCOPED_TRACE(function.name);
        std::mt19937_64 rng(20261222);
        int mismatches = 0;
        for (const Generator& generate : function.arguments) {
            for (int i = 0; i < SamplesPerGenerator; ++i) {
                const double x = generate(rng);
                const double fast = function.fast(x);
                const double reference = function.reference(x);
                if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(reference) &&
                    ++mismatches <= 5) {
                    ADD_FAILURE() << std::hexfloat << "argument " << x << ": fast " << fast
                                  << ", extended " << reference;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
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
};

Evaluation Evaluate(double (*response)(const FilterValues&, double), const FilterValues& s, double f) {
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
    return e;
}

TEST(StoredFunctions, FastResponseGivesTheExtendedResultsAndFaults) {
    std::mt19937_64 rng(1222);
    const double plotFrequencies[] = {9.120108393559097, 10, 199.52623149688787, 1000, 95499.25860214369,
                                      125892.54117941661};
    int mismatches = 0;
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
            if ((fast.ending != plain.ending || fast.bits != plain.bits) && ++mismatches <= 5) {
                ADD_FAILURE() << std::hexfloat << "design " << design << " at " << f << ": fast "
                              << std::bit_cast<double>(fast.bits) << " ending "
                              << static_cast<int>(fast.ending) << ", extended "
                              << std::bit_cast<double>(plain.bits) << " ending "
                              << static_cast<int>(plain.ending);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace filter
