// RecordDesign: the texts, reports and fault of a run, each design on its own.
#include "export/DesignRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "filter/Arithmetic.h"

namespace {

using formats::DesignRecord;
using formats::OutputField;

std::vector<std::string> Reports(const DesignRecord& r) {
    std::vector<std::string> reports;
    for (std::size_t i = 0; i < r.ReportCount(); ++i) reports.emplace_back(r.Report(i));
    return reports;
}

TEST(DesignRecord, HoldsTheTextsReportsAndFaultOfARun) {
    DesignRecord r;
    formats::RecordDesign({"+NAN", "200", "200", "96000"}, r);
    EXPECT_TRUE(r.Faulted());
    EXPECT_FALSE(r.Completed());
    EXPECT_EQ(r.Fault(), "Invalid floating point operation.");
    EXPECT_EQ(Reports(r), std::vector<std::string>{"pow: OVERFLOW error"});
    EXPECT_EQ(r.Text(OutputField::GainLinText), "+NAN");
    EXPECT_FALSE(r.Has(OutputField::AText));  // the comparison of the next step faulted
    EXPECT_EQ(r.Text(OutputField::AText), "");

    formats::RecordDesign({"4", "200", "200", "96000"}, r);
    EXPECT_TRUE(r.Completed());
    EXPECT_FALSE(r.Faulted());
    EXPECT_EQ(r.Fault(), "");
    EXPECT_EQ(r.ReportCount(), 0u);
    EXPECT_EQ(r.Inputs.Fs, "96000");
    EXPECT_EQ(r.Text(OutputField::A2Code), "0FCABB");
}

// The record lends its slots to the run, which makes some texts from texts made before (a1's are
// b1's, a2's is a's with the sign turned): the record must hold what a sink that takes every text
// through Emit is given. At BW = Fs / 4, tan = 1 and a is next to zero; 0.0076 Hz either side
// moves a just under 5e-7 away (a and a2 both "0.000000"), 0.0077 Hz just over (a sign, and a
// digit). A gain of 6000 dB makes texts of the exponent form, b2's of the longest length a text
// can have; a rate of +NAN stops the run after Q.
TEST(DesignRecord, HoldsTheTextsEmitIsGiven) {
    struct Case {
        const char* gain;
        const char* bandwidth;
        const char* rate;
    };
    constexpr Case cases[] = {
        {"6000", "200", "96000"},      {"4", "200", "96000"},         {"-6", "12000", "48000"},
        {"0", "12000", "48000"},       {"3", "12000.0076", "48000"},  {"3", "12000.0077", "48000"},
        {"-3", "11999.9924", "48000"}, {"-3", "11999.9923", "48000"}, {"12", "30000", "48000"},
        {"4", "200", "+NAN"},
    };
    struct Sink final : filter::OutputSink {
        void Emit(OutputField, std::string_view text) override { texts.emplace_back(text); }
        std::vector<std::string> texts;
    };
    DesignRecord r;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gain) + " " + c.bandwidth + " " + c.rate);
        Sink emitted;
        filter::FilterState = {};
        try {
            filter::RecalculateFilter(c.gain, c.bandwidth, "200", c.rate, emitted);
        } catch (const filter::Exception&) {
            filter::InstallFpuEnvironment();
        }
        formats::RecordDesign({c.gain, c.bandwidth, "200", c.rate}, r);
        for (std::size_t i = 0; i < formats::OutputFieldCount; ++i) {
            const auto field = static_cast<OutputField>(i);
            ASSERT_EQ(r.Has(field), i < emitted.texts.size()) << i;
            if (r.Has(field)) {
                EXPECT_EQ(r.Text(field), emitted.texts[i]) << i;
            }
        }
    }
    formats::RecordDesign({"6000", "200", "200", "96000"}, r);
    EXPECT_EQ(r.Text(OutputField::B2Text).size(), filter::DecimalTextMaxLength);
}

TEST(DesignRecord, FaultTextsAreTheDesignersMessagesWithAFullStop) {
    struct Case {
        const char* gain;
        const char* bandwidth;
        const char* rate;
        const char* fault;
    };
    const Case cases[] = {
        {"4", "200", "+NAN", "Invalid floating point operation."},
        {"4", "200", "1e-320", "Floating point overflow."},  // pi * BW / Fs beyond the double range
        {"-INF", "0", "96000", "Invalid floating point operation."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        DesignRecord r;
        formats::RecordDesign({c.gain, c.bandwidth, "200", c.rate}, r);
        EXPECT_EQ(r.Fault(), c.fault);
    }
}

// Each design starts from an all-zero state: what a faulted design leaves is its own work only.
TEST(DesignRecord, EachDesignStartsFromAZeroState) {
    DesignRecord r;
    formats::RecordDesign({"4", "200", "200", "96000"}, r);
    formats::RecordDesign({"4", "200", "200", "+NAN"}, r);
    EXPECT_TRUE(r.Faulted());
    EXPECT_EQ(filter::FilterState.GainDb, 4.0);
    EXPECT_EQ(filter::FilterState.Q, 0.0);
    EXPECT_EQ(filter::FilterState.b0, 0.0);
    EXPECT_EQ(filter::FilterState.a0, 0.0);
}

TEST(DesignRecord, TheHandlerFoundStandsAgainAfterTheRun) {
    std::vector<std::string> seenByPrevious;
    const filter::ScopedMathReports previous([&](std::string_view text) { seenByPrevious.emplace_back(text); });
    DesignRecord r;
    formats::RecordDesign({"+INF", "200", "200", "96000"}, r);
    EXPECT_EQ(Reports(r), std::vector<std::string>{"pow: OVERFLOW error"});
    EXPECT_TRUE(seenByPrevious.empty());
    filter::Pow(10.0, INFINITY);
    EXPECT_EQ(seenByPrevious, std::vector<std::string>{"pow: OVERFLOW error"});
    EXPECT_EQ(r.ReportCount(), 1u);
}

}  // namespace
