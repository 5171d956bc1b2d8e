// ResponseColumns must give, column by column, what one ResponseDb call per column gives: the same
// bits, the same reports between the same columns, and the same fault at the same column, with
// either kernel (AVX lanes and portable lanes). Seeded designs, some of which report or fault, are
// evaluated over the plot's frequencies and over runs with awkward frequencies mixed in.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"
#include "filter/Response.h"
#include "filter/StoredFunctions.h"
#include "filter/fast/DoubleDouble.h"
#include "filter/fast/ResponseColumns.h"
#include "filter/fast/Settled.h"
#include "support/MathReports.h"

namespace filter {
namespace {

// What a run of columns did, in order: each value's bits, each report's text, the fault that ended it.
using Log = std::vector<std::string>;

template <class Evaluate>
Log Run(std::size_t count, Evaluate evaluate) {
    test_support::MathReportRecorder recorder;
    auto& reports = recorder.Reports();
    Log log;
    auto flushReports = [&] {
        for (const std::string& r : reports) log.push_back("report " + r);
        reports.clear();
    };
    try {
        for (std::size_t i = 0; i < count; ++i) {
            const double value = evaluate(i);
            flushReports();
            log.push_back(std::to_string(std::bit_cast<std::uint64_t>(value)));
        }
    } catch (const EMathError& fault) {
        flushReports();
        log.push_back(std::string("fault ") + fault.what());
    }
    return log;
}

Log OneByOne(const FilterValues& s, const std::vector<double>& frequencies) {
    return Run(frequencies.size(), [&](std::size_t i) { return ResponseDb(s, frequencies[i]); });
}

Log InColumns(const FilterValues& s, const std::vector<double>& frequencies) {
    ResponseColumns columns(s, frequencies);
    return Run(frequencies.size(), [&](std::size_t) { return columns.Next(); });
}

std::vector<double> PlotFrequencies() {
    std::vector<double> frequencies;
    for (int x = 26; x <= 440; ++x) frequencies.push_back(StoredPow10(Store(Checked(x - 30) * 0.01 + 1)));
    return frequencies;
}

double Uniform(std::mt19937_64& rng, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
}

double LogUniform(std::mt19937_64& rng, double lowExponent, double highExponent) {
    return std::exp2(Uniform(rng, lowExponent, highExponent));
}

FilterValues SeededDesign(std::mt19937_64& rng, int design) {
    FilterValues s;
    s.Fs = design % 3 == 0 ? 96000.0 : LogUniform(rng, -4, 20);
    s.a0 = design % 7 == 0 ? LogUniform(rng, -60, 60) : 1.0;
    s.a = Uniform(rng, -1.2, 1.2);
    s.d = Uniform(rng, -1, 1);
    // Peaks so slight that N and D agree to many bits: N conj(D) cancels in its imaginary part.
    s.H = design % 5 == 0   ? LogUniform(rng, -40, 40)
          : design % 4 == 1 ? LogUniform(rng, -40, -8)
                            : Uniform(rng, -1, 10);
    s.b0 = (1 + s.a) * s.H * 0.5 + 1;
    s.b1 = s.a1 = (1 - s.a) * s.d;
    s.b2 = -s.a - (1 + s.a) * s.H * 0.5;
    s.a2 = -s.a;
    if (design % 11 == 0) s.b0 = s.b1 = s.b2 = 0;  // reports at every column
    if (design % 13 == 0) s.a0 = s.a1 = s.a2 = 0;  // faults at the first column
    if (design % 17 == 0) s.b0 = s.b1 = 1e300;     // overflows in the magnitude
    if (design % 19 == 0) s.Fs = 1;                // angles beyond the kernels' domain
    return s;
}

// A run with frequencies that report, fault or leave the kernels' domain mixed in.
std::vector<double> AwkwardFrequencies(std::mt19937_64& rng) {
    std::vector<double> frequencies;
    const double awkward[] = {0.0, -0.0, NAN, INFINITY, -INFINITY, 1e-310, 1e308, -5.0, 4e15};
    for (int i = 0; i < 37; ++i) {
        if (rng() % 9 == 0) {
            frequencies.push_back(awkward[rng() % std::size(awkward)]);
        } else {
            frequencies.push_back(LogUniform(rng, -4, 18));
        }
    }
    return frequencies;
}

class ResponseColumnsTest : public testing::TestWithParam<dd::ColumnKernel> {
protected:
    void SetUp() override { previous_ = dd::UseColumnKernel(GetParam()); }
    void TearDown() override { dd::UseColumnKernel(previous_); }

private:
    dd::ColumnKernel previous_ = dd::ColumnKernel::Automatic;
};

TEST_P(ResponseColumnsTest, GiveTheValuesReportsAndFaultsOfOneCallPerColumn) {
    if (!dd::FastPathsAvailable()) GTEST_FAIL() << "no fast path on this machine";
    const std::vector<double> plot = PlotFrequencies();
    std::mt19937_64 rng(1313);
    const std::uint64_t settledBefore = dd::Settled(dd::FastPath::ResponseColumns);
    int mismatches = 0;
    for (int design = 0; design < 400; ++design) {
        const FilterValues s = SeededDesign(rng, design);
        const std::vector<double> awkward = AwkwardFrequencies(rng);
        for (const std::vector<double>* frequencies : {&plot, &awkward}) {
            const Log expected = OneByOne(s, *frequencies);
            const Log got = InColumns(s, *frequencies);
            if (got != expected && ++mismatches <= 3) {
                std::size_t i = 0;
                while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
                ADD_FAILURE() << "design " << design << ", entry " << i
                              << " of the log: " << (i < got.size() ? got[i] : "(end)") << " against "
                              << (i < expected.size() ? expected[i] : "(end)");
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Most plot columns of most designs are settled by the lanes; none at all means the kernel
    // was never compared.
    EXPECT_GT(dd::Settled(dd::FastPath::ResponseColumns) - settledBefore, 400u * 415 / 2);
}

TEST_P(ResponseColumnsTest, ResponseDbColumnsFillsTheColumnsBeforeAFault) {
    FilterValues s;
    s.Fs = 1;
    s.a0 = s.b0 = 1;
    const std::vector<double> frequencies = {0.1, 0.2, 0.3, 0.4, 0.45, 1e308, 0.25};  // 1e308 overflows the angle
    std::vector<double> results(frequencies.size(), -1.0);
    EXPECT_THROW(ResponseDbColumns(s, frequencies, results), EOverflow);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(results[i], 0.0) << i;
    EXPECT_EQ(results[5], -1.0);
    EXPECT_EQ(results[6], -1.0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, ResponseColumnsTest,
                         testing::Values(dd::ColumnKernel::Avx, dd::ColumnKernel::Portable),
                         [](const testing::TestParamInfo<dd::ColumnKernel>& info) {
                             return info.param == dd::ColumnKernel::Avx ? "Avx" : "Portable";
                         });

}  // namespace
}  // namespace filter
