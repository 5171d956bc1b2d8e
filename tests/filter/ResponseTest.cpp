// The magnitude response of designed and of hand-made sections: values at known frequencies, the
// exact 0 dB of equal numerator and denominator, and the faults and reports at the limits.
#include "filter/Response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "filter/ValueText.h"
#include "support/MathReports.h"
#include "support/RecordingSink.h"

namespace filter {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

void Design(const char* gain, const char* bw, const char* fc, const char* fs) {
    ASSERT_EQ(test_support::Recalculate(gain, bw, fc, fs).end, test_support::RunEnd::Completed);
}

// The plot's frequency at column x by its definition, evaluated the plain way.
double DefinedPlotFrequency(int x) { return Store(Pow(10.0, Store(Checked(x - 30) * 0.01 + 1))); }

TEST(Response, DesignedSectionsAtKnownFrequencies) {
    struct Case {
        const char* inputs[4];
        double f;
        const char* level;
    };
    const Case cases[] = {
        {{"4", "200", "200", "96000"}, 10, "0.016426"},      {{"4", "200", "200", "96000"}, 100, "1.659004"},
        {{"4", "200", "200", "96000"}, 200, "4.000000"},     {{"4", "200", "200", "96000"}, 1000, "0.264723"},
        {{"4", "200", "200", "96000"}, 10000, "0.002441"},   {{"4", "200", "200", "96000"}, 48000, "0.000000"},
        {{"4", "200", "200", "96000"}, 95800, "4.000000"},   {{"-6", "1000", "1000", "48000"}, 1000, "-6.000000"},
        {{"-6", "1000", "1000", "48000"}, 500, "-2.833989"}, {{"-6", "1000", "1000", "48000"}, 10000, "-0.094919"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inputs[0]) + " at " + std::to_string(c.f));
        Design(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]);
        EXPECT_EQ(DecimalText(ResponseDb(c.f)), c.level);
    }
}

TEST(Response, PeakSectionsAreUnityAtZeroAndHalfTheRateAndMirrorAboutIt) {
    Design("4", "200", "200", "96000");
    EXPECT_NEAR(ResponseDb(0), 0.0, 1e-9);
    EXPECT_NEAR(ResponseDb(48000), 0.0, 1e-9);
    for (double f : {10.0, 150.0, 200.0, 3000.0, 47000.0}) EXPECT_NEAR(ResponseDb(96000 - f), ResponseDb(f), 1e-6) << f;
    EXPECT_NEAR(ResponseDb(96000 + 200), 4.0, 1e-6);
}

// The frequencies the plot and the command line evaluate are the defined doubles, the decades exact.
TEST(Response, PlotFrequenciesAreTheDefinedDoubles) {
    for (int x = PlotFirstColumn; x <= PlotLastColumn; ++x) {
        ASSERT_EQ(PlotFrequency(x), DefinedPlotFrequency(x)) << x;
    }
    EXPECT_EQ(PlotFrequency(PlotTenHzColumn), 10.0);
    EXPECT_EQ(PlotFrequency(130), 100.0);
    EXPECT_EQ(PlotFrequency(430), 100000.0);
}

// 120 - 12.5 g in the extended format, truncated toward zero. The rows were worked out with
// Python's fractions, rounding the product and the difference to the 64-bit significand: where
// 12.5 g is a little above a whole number, as for the double 0.08 (1.0000000000000000208), the
// extended difference stays below the whole row that double arithmetic would give.
TEST(Response, PlotRowsAreTheTruncatedExtendedRows) {
    struct Case {
        double level;
        std::int64_t row;
    };
    constexpr Case cases[] = {
        {0.0, 120},   {1.0, 107},  {10.0, -5},   {0.08, 118},
        {0.16, 117},  {1.6, 99},   {-7.92, 218},  // 119, 118, 100 and 219 in double
        {-0.08, 121}, {0.24, 117}, {9.7, -1},     // -1.2499999999999911: toward zero, not down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(PlotRow(c.level), c.row);
    }
    EXPECT_THROW(PlotRow(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
    EXPECT_THROW(PlotRow(Inf), EInvalidOp);
    EXPECT_THROW(PlotRow(1e300), EInvalidOp);  // beyond the 64-bit integers
}

TEST(Response, EqualNumeratorAndDenominatorGiveExactlyZeroAtEveryPlotFrequency) {
    const char* const designs[][4] = {
        {"0", "200", "200", "96000"}, {"4", "0", "200", "96000"}, {"-9", "0", "1234", "44100"}};
    for (const auto& inputs : designs) {
        SCOPED_TRACE(std::string(inputs[0]) + " " + inputs[1]);
        Design(inputs[0], inputs[1], inputs[2], inputs[3]);
        for (int x = PlotFirstColumn; x <= PlotLastColumn; ++x) {
            ASSERT_EQ(ResponseDb(DefinedPlotFrequency(x)), 0.0) << x;
        }
    }
}

TEST(Response, UsesTheStoredLeadingDenominatorCoefficient) {
    FilterValues section;
    section.Fs = 48000;
    section.b0 = 2;
    section.a0 = 1;
    EXPECT_NEAR(ResponseDb(section, 1000), 6.020599913279624, 1e-12);
    section.a0 = 2;
    EXPECT_EQ(ResponseDb(section, 1000), 0.0);
}

// The plot's form reads the program-wide state at the time of the call, not a copy of it.
TEST(Response, WithoutASectionReadsTheFilterStateAtTheCall) {
    Design("4", "200", "200", "96000");
    const FilterValues designed = FilterState;
    EXPECT_EQ(DecimalText(ResponseDb(200)), "4.000000");
    FilterState.b0 *= 2, FilterState.b1 *= 2, FilterState.b2 *= 2;
    EXPECT_EQ(DecimalText(ResponseDb(200)), "10.020600");  // 4 dB and 20 log10 2
    EXPECT_EQ(DecimalText(ResponseDb(designed, 200)), "4.000000");
    FilterState = designed;
}

TEST(Response, ZeroNumeratorReportsTheSingularityOnEveryCall) {
    Design("-400", "200", "200", "96000");
    ASSERT_EQ(FilterState.b0, 0.0);
    ASSERT_EQ(FilterState.b1, 0.0);
    ASSERT_EQ(FilterState.b2, 0.0);
    test_support::MathReportRecorder recorder;
    EXPECT_EQ(ResponseDb(DefinedPlotFrequency(26)), -Inf);
    EXPECT_EQ(ResponseDb(1000), -Inf);
    EXPECT_EQ(recorder.Reports(), (std::vector<std::string>{"log10: SING error", "log10: SING error"}));
}

enum class Outcome { Value, InvalidOp, ZeroDivide, Overflow };

TEST(Response, LimitsOfTheSection) {
    struct Case {
        const char* name;
        FilterValues state;  // GainDb BW Fc Fs Q GainLin a H d b0 b1 b2 a0 a1 a2
        double f;
        Outcome outcome;
        std::function<bool(double)> check;
        const char* report;
    };
    const auto nan = [](double v) { return std::isnan(v); };
    const auto any = [](double) { return true; };
    const double q = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"zero denominator", {0, 0, 0, 48000, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 1000, Outcome::InvalidOp, any, nullptr},
        {"denominator squares underflow",
         {0, 0, 0, 48000, 0, 0, 0, 0, 0, 1, 0, 0, 1e-170, 0, 0},
         1000,
         Outcome::ZeroDivide,
         any,
         nullptr},
        {"squares of the magnitude overflow",
         {0, 0, 0, 48000, 0, 0, 0, 0, 0, 1e200, 0, 0, 1, 0, 0},
         1000,
         Outcome::Overflow,
         any,
         nullptr},
        // |H|^2 stored: 0 below about 1.57e-162, beyond the double range above about 1.34e154.
        {"magnitude just above 1.57e-162",
         {0, 0, 0, 48000, 0, 0, 0, 0, 0, 1.58e-162, 0, 0, 1, 0, 0},
         1000,
         Outcome::Value,
         [](double v) { return v > -3234 && v < -3233; },
         nullptr},
        {"magnitude just below 1.57e-162",
         {0, 0, 0, 48000, 0, 0, 0, 0, 0, 1.56e-162, 0, 0, 1, 0, 0},
         1000,
         Outcome::Value,
         [](double v) { return v == -Inf; },
         "log10: SING error"},
        {"magnitude just below 1.34e154",
         {0, 0, 0, 48000, 0, 0, 0, 0, 0, 1.34e154, 0, 0, 1, 0, 0},
         1000,
         Outcome::Value,
         [](double v) { return v > 3082 && v < 3083; },
         nullptr},
        {"magnitude just above 1.34e154",
         {0, 0, 0, 48000, 0, 0, 0, 0, 0, 1.35e154, 0, 0, 1, 0, 0},
         1000,
         Outcome::Overflow,
         any,
         nullptr},
        {"infinite numerator",
         {0, 0, 0, 48000, 0, 0, 0, 0, 0, Inf, 0, 0, 1, -1.9, 0.98},
         1000,
         Outcome::Value,
         [](double v) { return v == Inf; },
         "log10: OVERFLOW error"},
        {"zero rate", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}, 1000, Outcome::ZeroDivide, any, nullptr},
        {"zero rate at zero frequency",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0},
         0,
         Outcome::InvalidOp,
         any,
         nullptr},
        {"angle beyond 2^53",
         {0, 0, 0, 1e-12, 0, 0, 0, 0, 0, 1, 0.5, 0, 1, 0.5, 0},
         1000,
         Outcome::Value,
         nan,
         nullptr},
        {"NaN coefficient", {0, 0, 0, 48000, 0, 0, 0, 0, 0, q, 0, 0, 1, 0, 0}, 1000, Outcome::Value, nan, nullptr},
        // A NaN keeps its sign through the sums and products, so sqrt sees it negative.
        {"NaN coefficient with its sign set",
         {0, 0, 0, 48000, 0, 0, 0, 0, 0, -q, 0, 0, 1, 0, 0},
         1000,
         Outcome::Value,
         nan,
         "sqrt: DOMAIN error"},
        {"NaN rate", {0, 0, 0, q, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}, 1000, Outcome::Value, nan, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::MathReportRecorder recorder;
        Outcome outcome = Outcome::Value;
        double value = 0;
        try {
            value = ResponseDb(c.state, c.f);
        } catch (const EInvalidOp&) {
            outcome = Outcome::InvalidOp;
        } catch (const EZeroDivide&) {
            outcome = Outcome::ZeroDivide;
        } catch (const EOverflow&) {
            outcome = Outcome::Overflow;
        }
        EXPECT_EQ(outcome, c.outcome);
        if (outcome == Outcome::Value) {
            EXPECT_TRUE(c.check(value)) << value;
        }
        if (c.report) {
            EXPECT_EQ(recorder.Reports(), std::vector<std::string>{c.report});
        } else {
            EXPECT_TRUE(recorder.Reports().empty());
        }
    }
}

}  // namespace
}  // namespace filter
