// Whole recalculation runs: the seventeen texts in their order, the faults at the points where they
// arise with what each leaves behind, reports ahead of faults, and independence from earlier runs.
#include "filter/Recalculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "filter/ValueText.h"
#include "support/MathReports.h"
#include "support/RecordingSink.h"

namespace filter {
namespace {

using test_support::Recalculate;
using test_support::RunEnd;

// The texts of a completed run, in emission order.
using Texts = std::vector<std::string>;

Texts TextsOf(const test_support::RunResult& run) {
    Texts texts;
    for (const auto& [field, text] : run.emitted) texts.push_back(text);
    return texts;
}

struct CompletedCase {
    const char* inputs[4];
    Texts texts;  // Q, GainLin, a, H, d, b0, code, b1, code, b2, code, a0, code, a1, code, a2, code
};

TEST(Recalculation, CompletedRunsEmitSeventeenTextsInOrder) {
    const CompletedCase cases[] = {
        {{"4", "200", "200", "96000"},
         {"1.000000", "1.584893", "-0.986995", "0.584893", "-0.999914", "1.003803", "100F94", "-1.986825", "E035F8",
          "0.983192", "0FBB27", "1.000000", "100000", "-1.986825", "E035F8", "0.986995", "0FCABB"}},
        {{"-6", "1000", "1000", "48000"},
         {"1.000000", "0.501187", "-0.768696", "-0.498813", "-0.991445", "0.942311", "0F13B5", "-1.753565", "E3F167",
          "0.826385", "0D38DF", "1.000000", "100000", "-1.753565", "E3F167", "0.768696", "0C4C94"}},
        {{"4", "200", "200", ""},
         {"1.000000", "1.584893", "-1.000000", "0.584893", "-1.000000", "1.000000", "100000", "-2.000000", "E00001",
          "1.000000", "0FFFFF", "1.000000", "100000", "-2.000000", "E00001", "1.000000", "0FFFFF"}},
        // No bandwidth: a is exactly -1 and the section passes everything unchanged.
        {{"4", "0", "200", "96000"},
         {"0.000000", "1.584893", "-1.000000", "0.584893", "-0.999914", "1.000000", "100000", "-1.999829", "E000B4",
          "1.000000", "100000", "1.000000", "100000", "-1.999829", "E000B4", "1.000000", "100000"}},
        // Centre at Fs/4: d is about -6e-17 and prints without a minus sign.
        {{"4", "200", "24000", "96000"},
         {"120.000000", "1.584893", "-0.986995", "0.584893", "0.000000", "1.003803", "100F94", "0.000000", "000000",
          "0.983192", "0FBB27", "1.000000", "100000", "0.000000", "000000", "0.986995", "0FCABB"}},
        // b0 = 50.5 and b2 = -49.5 lie outside the code range.
        {{"40", "24000", "24000", "96000"},
         {"1.000000", "100.000000", "0.000000", "99.000000", "0.000000", "50.500000", "overflow", "0.000000", "000000",
          "-49.500000", "overflow", "1.000000", "100000", "0.000000", "000000", "0.000000", "000000"}},
    };
    for (const CompletedCase& c : cases) {
        SCOPED_TRACE(std::string(c.inputs[0]) + " " + c.inputs[1] + " " + c.inputs[2] + " " + c.inputs[3]);
        const auto run = Recalculate(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]);
        ASSERT_EQ(run.end, RunEnd::Completed);
        EXPECT_EQ(TextsOf(run), c.texts);
        ASSERT_EQ(run.emitted.size(), OutputFieldCount);
        for (std::size_t i = 0; i < OutputFieldCount; ++i) EXPECT_EQ(run.emitted[i].first, static_cast<OutputField>(i));
    }
}

// The fifteen fields in the order a run writes them.
constexpr double FilterValues::*Fields[] = {
    &FilterValues::GainDb,  &FilterValues::BW, &FilterValues::Fc, &FilterValues::Fs, &FilterValues::Q,
    &FilterValues::GainLin, &FilterValues::a,  &FilterValues::H,  &FilterValues::d,  &FilterValues::b0,
    &FilterValues::b1,      &FilterValues::b2, &FilterValues::a0, &FilterValues::a1, &FilterValues::a2};
constexpr int FieldCount = 15;

bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

TEST(Recalculation, SelectedTextsOfSingleInputChanges) {
    struct Case {
        const char* inputs[4];
        OutputField field;
        const char* text;
        double FilterValues::*stored = nullptr;  // and a value stored bit for bit, when given
        double value = 0;
    };
    const Case cases[] = {
        {{"0", "200", "200", "96000"}, OutputField::GainLinText, "1.000000"},
        {{"0", "200", "200", "96000"}, OutputField::HText, "0.000000"},
        {{"0", "200", "200", "96000"}, OutputField::B0Code, "100000"},
        {{"20", "200", "200", "96000"}, OutputField::GainLinText, "10.000000"},
        {{"-20", "200", "200", "96000"}, OutputField::GainLinText, "0.100000"},
        // A sampling rate that is not positive designs at 1 Hz while the text stays as typed.
        {{"4", "200", "200", "-96000"}, OutputField::B1Code, "E00001", &FilterValues::Fs, 1.0},
        {{"4", "200", "200", "0"}, OutputField::B1Code, "E00001", &FilterValues::Fs, 1.0},
        {{"4", "200", "200", "-0"}, OutputField::B1Code, "E00001", &FilterValues::Fs, 1.0},
        {{"4", "200", "200", "x"}, OutputField::B1Code, "E00001", &FilterValues::Fs, 1.0},
        {{"4", "", "200", "96000"}, OutputField::QText, "0.000000"},
        // A bandwidth of -0 equals 0, and Q is +0, not Fc / -0.
        {{"4", "-0", "200", "96000"}, OutputField::QText, "0.000000", &FilterValues::Q, +0.0},
        // Below about -6165.08 dB the power of ten is 0, with no report.
        {{"-6165.09", "200", "200", "96000"}, OutputField::GainLinText, "0.000000", &FilterValues::GainLin, 0.0},
        {{"-6165.09", "200", "200", "96000"}, OutputField::AText, "1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inputs[0]) + " " + c.inputs[1] + " " + c.inputs[2] + " " + c.inputs[3]);
        test_support::MathReportRecorder recorder;
        const auto run = Recalculate(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]);
        ASSERT_EQ(run.end, RunEnd::Completed);
        EXPECT_EQ(run.emitted[static_cast<std::size_t>(c.field)].second, c.text);
        if (c.stored) {
            EXPECT_TRUE(SameBits(FilterState.*c.stored, c.value)) << FilterState.*c.stored;
        }
        EXPECT_TRUE(recorder.Reports().empty());
    }
}

struct FaultCase {
    const char* inputs[4];
    RunEnd end;
    Texts texts;  // what was emitted before the fault
    std::vector<std::string> reports;
    int kept;  // from this field of Fields on, the run leaves the values it found
};

TEST(Recalculation, FaultsEndTheRunWhereTheyArise) {
    const FaultCase cases[] = {
        // Whether Fs is already 1 when the guard faults, or Q already 0 when a NaN bandwidth
        // faults, is left open; what follows them is not.
        {{"4", "200", "200", "+NAN"}, RunEnd::InvalidOp, {}, {}, 4},
        {{"4", "+NAN", "200", "96000"}, RunEnd::InvalidOp, {}, {}, 5},
        {{"4", "+INF", "-INF", "96000"}, RunEnd::InvalidOp, {}, {}, 4},
        {{"4", "1e-10", "1e308", "96000"}, RunEnd::Overflow, {}, {}, 4},
        // The code of b0 faults after b0 is stored.
        {{"+INF", "200", "200", "96000"},
         RunEnd::InvalidOp,
         {"1.000000", "+INF", "-0.986995", "+INF", "-0.999914", "+INF"},
         {"pow: OVERFLOW error"},
         10},
        {{"+NAN", "200", "200", "96000"}, RunEnd::InvalidOp, {"1.000000", "+NAN"}, {"pow: OVERFLOW error"}, 6},
        {{"-INF", "200", "200", "96000"}, RunEnd::InvalidOp, {"1.000000", "-INF"}, {"pow: OVERFLOW error"}, 6},
        {{"4", "1e21", "200", "96000"},
         RunEnd::InvalidOp,
         {"0.000000", "1.584893", "+NAN", "0.584893", "-0.999914", "+NAN"},
         {},
         10},
        {{"4", "200", "1e21", "96000"},
         RunEnd::InvalidOp,
         {"5000000000000000000.000000", "1.584893", "-0.986995", "0.584893", "-NAN", "1.003803", "100F94", "-NAN"},
         {},
         11},
        // pi * BW / Fs beyond the double range with a tiny positive rate.
        {{"4", "200", "200", "1e-320"}, RunEnd::Overflow, {"1.000000", "1.584893"}, {}, 6},
        // 2 pi * Fc / Fs beyond it on its own, the bandwidth term being 0.
        {{"4", "0", "200", "1e-320"}, RunEnd::Overflow, {"0.000000", "1.584893", "-1.000000", "0.584893"}, {}, 8},
        {{"4", "+INF", "200", "+INF"}, RunEnd::InvalidOp, {"0.000000", "1.584893"}, {}, 6},
        // Fc and Fs both infinite: Q is infinite, and infinity / infinity in the centre term.
        {{"4", "200", "+INF", "+INF"}, RunEnd::InvalidOp, {"+INF", "1.584893", "-1.000000", "0.584893"}, {}, 8},
        // Zero bandwidth with a linear gain of 0: 0 / 0 in the allpass coefficient.
        {{"-7000", "0", "200", "96000"}, RunEnd::InvalidOp, {"0.000000", "0.000000"}, {}, 6},
        // t and the linear gain of 1e-300 cancel in the denominator, not in the numerator.
        {{"-6000", "-3.1830988618379067e-301", "200", "1"},
         RunEnd::ZeroDivide,
         {"-6.283185307179585904061311423020313424133e+302", "0.000000"},
         {},
         6},
        // 1 + a = 0 while H is infinite: 0 * infinity in b0.
        {{"+INF", "0", "200", "96000"},
         RunEnd::InvalidOp,
         {"0.000000", "+INF", "-1.000000", "+INF", "-0.999914"},
         {"pow: OVERFLOW error"},
         9},
        // A finite H of 1e308 and 1 + a of about -4: b0 beyond the double range.
        {{"6160", "-17968", "200", "96000"},
         RunEnd::Overflow,
         {"-0.011131", "1.000000000000000010979063629440455417405e+308", "-4.999969",
          "1.000000000000000010979063629440455417405e+308", "-0.999914"},
         {},
         9},
        // A gain of 6166 dB and more overflows the power and is reported.
        {{"6166", "200", "200", "96000"},
         RunEnd::InvalidOp,
         {"1.000000", "+INF", "-0.986995", "+INF", "-0.999914", "+INF"},
         {"pow: OVERFLOW error"},
         10},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(std::string(c.inputs[0]) + " " + c.inputs[1] + " " + c.inputs[2] + " " + c.inputs[3]);
        test_support::MathReportRecorder recorder;
        constexpr double Untouched = 777.0;
        for (const auto field : Fields) FilterState.*field = Untouched;
        const auto run = Recalculate(c.inputs[0], c.inputs[1], c.inputs[2], c.inputs[3]);
        EXPECT_EQ(run.end, c.end);
        for (int i = c.kept; i < FieldCount; ++i) EXPECT_EQ(FilterState.*Fields[i], Untouched) << "field " << i;
        EXPECT_EQ(TextsOf(run), c.texts);
        EXPECT_EQ(recorder.Reports(), c.reports);
        for (std::size_t i = 0; i < run.emitted.size(); ++i)
            EXPECT_EQ(run.emitted[i].first, static_cast<OutputField>(i));
    }
}

TEST(Recalculation, AReportReachesTheUserBeforeTheTextsThatFollowIt) {
    std::vector<std::string> events;
    struct EventSink : OutputSink {
        explicit EventSink(std::vector<std::string>& events) : events(events) {}
        void Emit(OutputField, std::string_view text) override { events.emplace_back(text); }
        std::vector<std::string>& events;
    } sink(events);
    {
        const ScopedMathReports reports([&](std::string_view text) { events.emplace_back(text); });
        EXPECT_THROW(RecalculateFilter("+INF", "200", "200", "96000", sink), EInvalidOp);
    }
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "1.000000");
    EXPECT_EQ(events[1], "pow: OVERFLOW error");
    EXPECT_EQ(events[2], "+INF");
}

TEST(Recalculation, AFaultLeavesEarlierValuesNewAndLaterValuesFromThePreviousRun) {
    ASSERT_EQ(Recalculate("4", "200", "200", "96000").end, RunEnd::Completed);
    const FilterValues before = FilterState;

    // Faults at the code of b0: b0 itself is stored, everything after it is the previous run's.
    ASSERT_EQ(Recalculate("+INF", "200", "200", "96000").end, RunEnd::InvalidOp);
    EXPECT_EQ(FilterState.GainDb, std::numeric_limits<double>::infinity());
    EXPECT_EQ(FilterState.GainLin, std::numeric_limits<double>::infinity());
    EXPECT_EQ(FilterState.a, before.a);
    EXPECT_EQ(FilterState.b0, std::numeric_limits<double>::infinity());
    EXPECT_EQ(FilterState.b1, before.b1);
    EXPECT_EQ(FilterState.b2, before.b2);
    EXPECT_EQ(FilterState.a2, before.a2);

    // Faults at the test of the bandwidth: the four inputs are new, Q on is the previous run's.
    ASSERT_EQ(Recalculate("4", "200", "200", "96000").end, RunEnd::Completed);
    ASSERT_EQ(Recalculate("-3", "+NAN", "150", "44100").end, RunEnd::InvalidOp);
    EXPECT_EQ(FilterState.GainDb, -3.0);
    EXPECT_TRUE(std::isnan(FilterState.BW));
    EXPECT_EQ(FilterState.Fc, 150.0);
    EXPECT_EQ(FilterState.Fs, 44100.0);
    EXPECT_EQ(FilterState.Q, before.Q);
    EXPECT_EQ(FilterState.GainLin, before.GainLin);
    EXPECT_EQ(FilterState.a2, before.a2);
}

TEST(Recalculation, SameTextsGiveTheSameStateWhateverRanBefore) {
    const char* const designs[][4] = {
        {"4", "200", "200", "96000"},      {"-6", "1000", "1000", "48000"}, {"+INF", "200", "200", "96000"},
        {"12.5", "3000", "8000", "44100"}, {"4", "200", "1e21", "96000"},
    };
    const auto first = Recalculate("-3.25", "77", "1234.5", "44100");
    const FilterValues reference = FilterState;
    for (const auto& design : designs) {
        SCOPED_TRACE(design[0]);
        (void)Recalculate(design[0], design[1], design[2], design[3]);
        const auto again = Recalculate("-3.25", "77", "1234.5", "44100");
        EXPECT_EQ(TextsOf(again), TextsOf(first));
        EXPECT_EQ(std::memcmp(&FilterState, &reference, sizeof reference), 0);
    }
}

// The value behind each output, in emission order, and whether the output is its code.
struct Source {
    double FilterValues::*value;
    bool code;
};
constexpr Source Sources[OutputFieldCount] = {
    {&FilterValues::Q, false}, {&FilterValues::GainLin, false}, {&FilterValues::a, false}, {&FilterValues::H, false},
    {&FilterValues::d, false}, {&FilterValues::b0, false},      {&FilterValues::b0, true}, {&FilterValues::b1, false},
    {&FilterValues::b1, true}, {&FilterValues::b2, false},      {&FilterValues::b2, true}, {&FilterValues::a0, false},
    {&FilterValues::a0, true}, {&FilterValues::a1, false},      {&FilterValues::a1, true}, {&FilterValues::a2, false},
    {&FilterValues::a2, true}};

// Checks each text the moment it is emitted against the value then stored: a value is stored
// before its texts are made.
class StoredValueSink : public OutputSink {
public:
    void Emit(OutputField field, std::string_view text) override {
        const std::size_t i = count++;
        EXPECT_EQ(field, static_cast<OutputField>(i));
        EXPECT_LE(text.size(), 47u);
        if (i >= OutputFieldCount) return;
        const double value = FilterState.*Sources[i].value;
        EXPECT_EQ(text, Sources[i].code ? CoefficientCode(value) : DecimalText(value)) << "output " << i;
    }
    std::size_t count = 0;
};

// Whatever the texts, a run either completes with seventeen texts or ends with one fault before
// them, and every text emitted, also before a fault, is the text of the value stored.
TEST(Recalculation, ArbitraryTextsGiveTheTextsOfTheStoredValues) {
    const std::string huge(1 << 20, '7');
    const std::string thousandDigits = "0." + std::string(1000, '3');
    const std::string texts[] = {"",     " ",     "-",       "+",         ".",       "-.",          "+INF",
                                 "-NAN", "+IN",   "1e99999", "-1e-99999", "\t\n1,5", "0x1A",        "abc",
                                 "1e",   "9e307", "-0",      "4.9e-324",  huge,      thousandDigits};
    for (const std::string& text : texts) {
        for (int slot = 0; slot < 4; ++slot) {
            std::string inputs[4] = {"4", "200", "200", "96000"};
            inputs[slot] = text;
            SCOPED_TRACE("slot " + std::to_string(slot) + " text '" + text.substr(0, 20) + "'");
            StoredValueSink sink;
            bool completed = true;
            try {
                RecalculateFilter(inputs[0], inputs[1], inputs[2], inputs[3], sink);
            } catch (const EMathError&) {
                completed = false;
            }
            if (completed) {
                EXPECT_EQ(sink.count, OutputFieldCount);
            } else {
                EXPECT_LT(sink.count, OutputFieldCount);
            }
        }
    }
    EXPECT_EQ(Recalculate(huge, huge, huge, huge).end, RunEnd::InvalidOp);  // +inf gain
    EXPECT_EQ(Recalculate("4", thousandDigits, "200", "96000").end, RunEnd::Completed);
}

}  // namespace
}  // namespace filter
