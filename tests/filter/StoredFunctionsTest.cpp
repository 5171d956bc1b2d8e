// The fast evaluations of the stored function values must give bit for bit the doubles of the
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
