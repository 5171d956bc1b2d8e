// biquad-cli run in-process: what each command writes where, in which order, and its exit status.
#include "cli/Cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/Response.h"
#include "tests/cli/MemoryStreams.h"
#include "version/Version.h"

namespace {

using cli_test::MemorySink;
using cli_test::MemorySource;

// Standard output and standard error into one transcript, error lines marked, so that a test sees
// the order in which the two were written.
class Transcript {
public:
    struct Stream final : cli::ByteSink {
        Stream(std::string& all, std::string& own, bool error) : all_(all), own_(own), error_(error) {}
        void Write(std::string_view bytes) override {
            own_ += bytes;
            all_ += error_ ? "err: " : "";
            all_ += bytes;
        }
        std::string& all_;
        std::string& own_;
        bool error_;
    };
    std::string all, out, err;
    Stream outStream{all, out, false}, errStream{all, err, true};

    int Run(std::vector<std::string_view> args, std::string_view input = {}) {
        MemorySource in(input);
        return cli::RunCli(args, in, outStream, errStream);
    }
};

TEST(Cli, OneDesignInEachFormat) {
    Transcript t;
    EXPECT_EQ(t.Run({"--format=tsv", "-6", "1000", "1000", "48000"}), 0);
    EXPECT_EQ(t.err, "");
    EXPECT_TRUE(t.out.starts_with("Q\t1.000000\nGainLin\t0.501187\n")) << t.out;
    EXPECT_TRUE(t.out.ends_with("\na2.code\t0C4C94\n")) << t.out;

    for (const char* format : {"--format=text", "--format=json", "--format=c"}) {
        SCOPED_TRACE(format);
        Transcript each;
        EXPECT_EQ(each.Run({format, "4", "200", "200", "96000"}), 0);
        EXPECT_NE(each.out.find("0FCABB"), std::string::npos) << each.out;
        EXPECT_EQ(each.err, "");
    }
}

// The reports and the fault go to standard error after the output, in the order they occurred, in
// the designer's words; the status is 1.
TEST(Cli, AFaultingDesign) {
    Transcript t;
    EXPECT_EQ(t.Run({"--format=tsv", "+INF", "200", "200", "96000"}), 1);
    EXPECT_EQ(t.all,
              "Q\t1.000000\nGainLin\t+INF\na\t-0.986995\nH\t+INF\nd\t-0.999914\nb0\t+INF\n"
              "err: pow: OVERFLOW error\n"
              "err: Invalid floating point operation.\n");

    Transcript overflow;
    EXPECT_EQ(overflow.Run({"4", "0", "200", "1e-320"}), 1);
    EXPECT_EQ(overflow.err, "Floating point overflow.\n");  // 2 pi Fc / Fs beyond the double range
}

TEST(Cli, UsageErrorsAreOneLineWithAPointerToHelp) {
    Transcript t;
    EXPECT_EQ(t.Run({"4", "200"}), 2);
    EXPECT_EQ(t.out, "");
    EXPECT_EQ(t.err, "biquad-cli: expected the four texts GAIN BW FC FS, got 2 (see biquad-cli --help)\n");
}

TEST(Cli, HelpAndVersion) {
    Transcript help;
    EXPECT_EQ(help.Run({"--help"}), 0);
    EXPECT_TRUE(help.out.starts_with("Usage: biquad-cli [--format=text|tsv|json|c] GAIN BW FC FS\n"));
    EXPECT_EQ(help.err, "");

    Transcript version;
    EXPECT_EQ(version.Run({"--version"}), 0);
    EXPECT_EQ(version.out, std::string("biquad-cli ") + biquad::Version + "\n");
    EXPECT_NE(std::string_view(biquad::Version), "");
}

TEST(Cli, BatchFromStandardInput) {
    Transcript t;
    EXPECT_EQ(t.Run({"--batch", "--format=json"}, "4,200,200,96000\n4,200,200,+NAN\n"), 1);
    EXPECT_TRUE(t.out.starts_with("{\"inputs\":{\"GainDb\":\"4\",")) << t.out;
    EXPECT_EQ(std::count(t.out.begin(), t.out.end(), '\n'), 2);
    EXPECT_EQ(t.err, "line 2: Invalid floating point operation.\n");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// By default the response is listed at the plot's 415 frequencies, the values the plot draws.
TEST(Cli, ResponseAtThePlotFrequencies) {
    Transcript t;
    EXPECT_EQ(t.Run({"--response", "4", "200", "200", "96000"}), 0);
    EXPECT_EQ(t.err, "");
    const std::vector<std::string> lines = Lines(t.out);
    ASSERT_EQ(lines.size(), 415u);
    struct Point {
        int x;
        const char* line;
    };
    const Point points[] = {
        {26, "9.120108\t0.013661"},      {30, "10.000000\t0.016426"},     {130, "100.000000\t1.659004"},
        {160, "199.526231\t3.999941"},   {230, "1000.000000\t0.264723"},  {330, "10000.000000\t0.002441"},
        {428, "95499.258602\t1.067018"}, {440, "125892.541179\t0.000128"},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(lines[p.x - filter::PlotFirstColumn], p.line);
    }
}

TEST(Cli, ResponseAtGivenFrequencies) {
    Transcript t;
    EXPECT_EQ(t.Run({"--response", "--freq=10,100,200,1000,10000,48000,95800", "4", "200", "200", "96000"}), 0);
    EXPECT_EQ(t.out,
              "10.000000\t0.016426\n100.000000\t1.659004\n200.000000\t4.000000\n1000.000000\t0.264723\n"
              "10000.000000\t0.002441\n48000.000000\t0.000000\n95800.000000\t4.000000\n");

    Transcript cut;
    EXPECT_EQ(cut.Run({"--response", "--freq=500,1000,10000", "-6", "1000", "1000", "48000"}), 0);
    EXPECT_EQ(cut.out, "500.000000\t-2.833989\n1000.000000\t-6.000000\n10000.000000\t-0.094919\n");
}

// Reports go to standard error as they occur, between the lines before and after them; a fault ends
// the list at its frequency.
TEST(Cli, ResponseReportsAndFaults) {
    Transcript t;
    EXPECT_EQ(t.Run({"--response", "--freq=10,20,0,30", "-400", "200", "200", "96000"}), 1);
    EXPECT_EQ(t.all,
              "err: log10: SING error\n"
              "10.000000\t-INF\n"
              "err: log10: SING error\n"
              "20.000000\t-INF\n"
              "err: Invalid floating point operation.\n");

    Transcript faultedDesign;
    EXPECT_EQ(faultedDesign.Run({"--response", "-INF", "200", "200", "96000"}), 1);
    EXPECT_EQ(faultedDesign.all, "err: pow: OVERFLOW error\nerr: Invalid floating point operation.\n");
}

}  // namespace
