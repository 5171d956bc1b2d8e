// The response listing at the edges of its blocks: a fault of the design or of the coded section,
// an empty line and an over-long line of the frequency file, each just before, at and just after
// the edge of a block, give the transcript a listing made one frequency at a time gives. Each
// expected row is a fixture from tests/export/coded-section-reference (levels GAIN BW FC FS F...).
#include "cli/ResponseListing.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/Cli.h"
#include "tests/cli/MemoryStreams.h"

namespace {

using cli_test::MemorySource;

// Standard output and standard error in the order they were written, error lines marked.
struct Transcript {
    struct Stream final : cli::ByteSink {
        Stream(std::string& all, bool error) : all_(all), error_(error) {}
        void Write(std::string_view bytes) override {
            if (error_) all_ += "err: ";
            all_ += bytes;
        }
        std::string& all_;
        bool error_;
    };
    std::string all;
    Stream out{all, false}, err{all, true};

    int Run(const std::vector<std::string_view>& design, std::string_view input) {
        std::vector<std::string_view> args = {"--response", "--freq-file=-"};
        args.insert(args.end(), design.begin(), design.end());
        MemorySource in(input, 1000);  // lines straddle the reads
        return cli::RunCli(args, in, out, err);
    }
};

constexpr std::size_t Block = cli::ResponseListing::BlockSize;
// The lines (from 1) of the special cases: the first, each side of the first and the second edge.
constexpr std::size_t Positions[] = {1, Block - 1, Block, Block + 1, 2 * Block, 2 * Block + 1};
constexpr std::size_t Lines = 2 * Block + 4;

std::string Repeat(std::string_view text, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i) all += text;
    return all;
}

// The codes of -7.888 dB, BW 24.6, fc 6 Hz at 192 kHz put a zero and a pole exactly at z = 1, so
// the coded section is 0 / 0 at 0 Hz while the design is exactly 0 dB there: two rows at 0 Hz
// have the third column empty, and the listing goes on.
TEST(ResponseListing, ACodedFaultAtABlockEdgeCostsOnlyItsColumn) {
    const std::string row6 = "6.000000\t-7.888000\t-7.675609\n";
    const std::string zero =
        "err: the coded section at 0.000000 Hz: Invalid floating point operation.\n"
        "0.000000\t0.000000\t\n";
    for (const std::size_t k : Positions) {
        SCOPED_TRACE(k);
        const std::string input = Repeat("6\n", k - 1) + "0\n-0\n" + Repeat("6\n", Lines - k - 1);
        Transcript t;
        EXPECT_EQ(t.Run({"-7.888", "24.6", "6", "192000"}, input), 1);
        EXPECT_EQ(t.all, Repeat(row6, k - 1) + zero + zero + Repeat(row6, Lines - k - 1));
    }
}

// At 0 Hz the design of -400 dB is 0 / 0: the listing ends there, after the rows before it with
// their reports (each level of -400 dB reads log10(0)), and what follows is neither listed nor
// named, not even an empty line.
TEST(ResponseListing, TheDesignsFaultAtABlockEdgeEndsTheListing) {
    const std::string row10 = "err: log10: SING error\n10.000000\t-INF\t-INF\n";
    for (const std::size_t k : Positions) {
        SCOPED_TRACE(k);
        const std::string input = Repeat("10\n", k - 1) + "0\n\n" + Repeat("10\n", Lines - k - 1);
        Transcript t;
        EXPECT_EQ(t.Run({"-400", "200", "200", "96000"}, input), 1);
        EXPECT_EQ(t.all, Repeat(row10, k - 1) + "err: Invalid floating point operation.\n");
    }
}

// An empty line and an over-long one are named after the rows before them and skipped; so is the
// last line, empty, after the last row.
TEST(ResponseListing, SkippedLinesAtABlockEdgeAreNamedInTheirPlace) {
    const std::string_view frequencies[] = {"200\n", "10\n"};
    const std::string_view rows[] = {"200.000000\t4.000000\t3.999904\n", "10.000000\t0.016426\t0.016335\n"};
    for (const std::size_t k : Positions) {
        SCOPED_TRACE(k);
        // k - 1 rows, then at line k an empty line and at k + 1 one of 4097 digits, then the rest.
        std::string input, expected;
        for (std::size_t line = 1; line <= Lines; ++line) {
            if (line == k || line == Lines) {
                input += "\r\n";
                expected +=
                    "err: standard input: line " + std::to_string(line) + ": empty, expected a frequency; skipped\n";
            } else if (line == k + 1) {
                input += std::string(4097, '1') + "\n";
                expected += "err: standard input: line " + std::to_string(line) + ": longer than 4096 bytes; skipped\n";
            } else {
                input += frequencies[line % 2];
                expected += rows[line % 2];
            }
        }
        Transcript t;
        EXPECT_EQ(t.Run({"4", "200", "200", "96000"}, input), 1);
        EXPECT_EQ(t.all, expected);
    }
}

}  // namespace
