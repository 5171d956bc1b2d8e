// The coded section: codes read back as numbers, the pole radius decided exactly against 1 (held to
// the stability triangle of a second-order denominator, which needs no square root), and what the
// analysis of a design gives where the codes cannot stand for the design.
#include "export/CodedSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "export/DesignRecord.h"
#include "filter/ValueText.h"

namespace {

constexpr std::int64_t S = 1 << 20;

TEST(CodedSection, CodesReadBackAsTwentyFourBitTwosComplement) {
    struct Case {
        std::string_view code;
        std::optional<std::int32_t> n;
    };
    const Case cases[] = {
        {"000000", 0},
        {"000001", 1},
        {"100000", 0x100000},
        {"7FFFFF", 0x7FFFFF},
        {"800000", -0x800000},
        {"FFFFFF", -1},
        {"E035F8", -0x1FCA08},
        {"F00000", -0x100000},
        {"overflow", std::nullopt},
        {"e035f8", std::nullopt},
        {"E035F", std::nullopt},
        {"E035F8 ", std::nullopt},
        {"", std::nullopt},
        {"G00000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code));
        EXPECT_EQ(formats::CodeNumber(c.code), c.n);
    }
}

// A second-order denominator 1 + a1 z^-1 + a2 z^-2 has both poles inside the unit circle exactly when
// |a2| < 1 and |a1| < 1 + a2; on the edge of that triangle a pole lies on the circle.
bool InsideTriangle(std::int64_t n1, std::int64_t n2) { return std::abs(n2) < S && std::abs(n1) < S + n2; }
bool OnTriangleEdge(std::int64_t n1, std::int64_t n2) {
    return (std::abs(n2) <= S && std::abs(n1) == S + n2) || (n2 == S && std::abs(n1) <= 2 * S);
}

TEST(CodedSection, PoleRadiusIsBelowOneExactlyInsideTheStabilityTriangle) {
    // Every pair of codes within a few steps of the triangle's edges and corners.
    const std::int64_t rows[] = {-S - 2, -S - 1, -S, -S + 1, -S + 2, -1, 0, 1, S / 2, S - 2, S - 1, S, S + 1, S + 2};
    for (const std::int64_t n2 : rows) {
        const std::int64_t edges[] = {S + n2, -(S + n2), 2 * S, -2 * S, 0};
        for (const std::int64_t edge : edges) {
            for (std::int64_t k = -3; k <= 3; ++k) {
                const std::int64_t n1 = edge + k;
                if (n1 < -0x800000 || n1 > 0x7FFFFF) continue;
                SCOPED_TRACE(std::to_string(n1) + ", " + std::to_string(n2));
                const double r = formats::PoleRadius(static_cast<std::int32_t>(n1), static_cast<std::int32_t>(n2));
                EXPECT_EQ(r < 1.0, InsideTriangle(n1, n2)) << r;
                if (OnTriangleEdge(n1, n2) && std::abs(n2) <= S) {
                    EXPECT_EQ(r, 1.0);
                    EXPECT_EQ(formats::RadiusText(r), "1.000000000");
                } else {
                    // Nothing other than the circle itself comes closer to it than about 2^-21.
                    EXPECT_GE(std::fabs(r - 1.0), 4.7e-7) << r;
                    EXPECT_NE(formats::RadiusText(r), "1.000000000");
                }
            }
        }
    }
    // And any codes at all.
    std::mt19937 random(18);
    std::uniform_int_distribution<std::int32_t> code(-0x800000, 0x7FFFFF);
    for (int i = 0; i < 200000; ++i) {
        const std::int32_t n1 = code(random), n2 = code(random);
        const double r = formats::PoleRadius(n1, n2);
        ASSERT_EQ(r < 1.0, InsideTriangle(n1, n2)) << n1 << ", " << n2 << ": " << r;
        // The product of the roots is a2: the radius is at least sqrt(|a2|).
        ASSERT_GE(r, std::sqrt(std::abs(n2) / 1048576.0) * (1 - 1e-15)) << n1 << ", " << n2;
    }
}

TEST(CodedSection, RadiusTextHasNineDecimals) {
    EXPECT_EQ(formats::RadiusText(1.0), "1.000000000");
    EXPECT_EQ(formats::RadiusText(0.0), "0.000000000");
    EXPECT_EQ(formats::RadiusText(std::sqrt(1 - 0x1p-20)), "0.999999523");
    EXPECT_EQ(formats::RadiusText(std::sqrt(1 + 0x1p-20)), "1.000000477");
    EXPECT_EQ(formats::RadiusText(2.412072677090340), "2.412072677");
}

formats::DesignRecord Designed(formats::DesignInputs inputs) {
    formats::DesignRecord record;
    formats::RecordDesign(inputs, record);
    return record;
}

// The codes of a flat section are equal above and below: the coded section is flat too, exactly.
TEST(CodedSection, AFlatDesignGivesAFlatCodedSection) {
    const formats::DesignRecord r = Designed({"0", "200", "200", "96000"});
    ASSERT_TRUE(r.Coded.Analysed) << r.Coded.Reason;
    EXPECT_EQ(r.Coded.FcDb, 0.0);
    EXPECT_EQ(r.Coded.DeviationDb, 0.0);
    EXPECT_TRUE(r.Coded.Stable);
}

// A cut so deep that b0, b1 and b2 are 0: design and codes are silent (-INF at every frequency),
// equal levels that deviate by nothing, and the log10 reports of those levels do not become the
// design's reports.
TEST(CodedSection, ASilentCodedSectionAndItsReports) {
    const formats::DesignRecord r = Designed({"-400", "200", "200", "96000"});
    ASSERT_TRUE(r.Completed());
    EXPECT_EQ(r.Text(formats::OutputField::B0Code), "000000");
    EXPECT_EQ(r.ReportCount(), 0u);
    ASSERT_TRUE(r.Coded.Analysed) << r.Coded.Reason;
    EXPECT_EQ(filter::DecimalText(r.Coded.FcDb), "-INF");
    EXPECT_EQ(r.Coded.DeviationDb, 0.0);
}

// Without all six codes there is no analysis, and the reason says which are missing.
TEST(CodedSection, ReasonsWhenThereIsNoAnalysis) {
    struct Case {
        formats::DesignInputs inputs;
        std::string_view reason;
    };
    const Case cases[] = {
        {{"40", "24000", "24000", "96000"}, "no code for b0, b2 (overflow)"},
        {{"4", "200", "200", "+NAN"}, "the design faulted before all six codes were made"},
        {{"+INF", "200", "200", "96000"}, "the design faulted before all six codes were made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason));
        formats::DesignRecord r;
        formats::RecordDesign({"4", "200", "200", "96000"}, r);  // an analysis before must not stay
        formats::RecordDesign(c.inputs, r);
        EXPECT_FALSE(r.Coded.Analysed);
        EXPECT_EQ(r.Coded.Reason, c.reason);
    }
}

// Below a sampling rate of twice the plot's lowest frequency no plot frequency is left: the
// deviation is 0 over none, while the level at fc is still the coded section's.
TEST(CodedSection, TheDeviationCountsThePlotFrequenciesUpToHalfTheRate) {
    EXPECT_EQ(formats::PlotFrequenciesUpTo(48000).Count, 398u - 26u + 1u);  // 47863 Hz at x = 398
    EXPECT_EQ(formats::PlotFrequenciesUpTo(0.5).Count, 0u);
    EXPECT_EQ(formats::PlotFrequenciesUpTo(1e9).Count, 415u);

    const formats::DesignRecord r = Designed({"4", "200", "200", ""});  // Fs reads as 0 and becomes 1
    ASSERT_TRUE(r.Coded.Analysed) << r.Coded.Reason;
    EXPECT_EQ(r.Coded.DeviationDb, 0.0);
}

}  // namespace
