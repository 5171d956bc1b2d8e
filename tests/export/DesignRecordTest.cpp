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

// A gain of 6000 dB makes texts of the exponent form, b2's of the longest length a text can have:
// the record keeps each text exactly as the run emitted it.
TEST(DesignRecord, KeepsTheLongestTextsWhole) {
    struct Sink final : filter::OutputSink {
        void Emit(OutputField, std::string_view text) override { texts.emplace_back(text); }
        std::vector<std::string> texts;
    } emitted;
    filter::FilterState = {};
    filter::RecalculateFilter("6000", "200", "200", "96000", emitted);
    DesignRecord r;
    formats::RecordDesign({"6000", "200", "200", "96000"}, r);
    ASSERT_TRUE(r.Completed());
    EXPECT_EQ(r.Text(OutputField::B2Text).size(), filter::DecimalTextMaxLength);
    ASSERT_EQ(emitted.texts.size(), formats::OutputFieldCount);
    for (std::size_t i = 0; i < formats::OutputFieldCount; ++i)
        EXPECT_EQ(r.Text(static_cast<OutputField>(i)), emitted.texts[i]) << i;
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
