// The batch of biquad-cli in-process: designs read from memory, designed, formatted and written to
// a sink that discards, in TSV and in JSON Lines, the twelve designs of the spread in turn. Set
// beside 2.5 million designs a second for information (4 ms for each batch of 10000): the goal is
// held by cli_bench on the real process and realistic input. Beside it, the same designs through
// RecalculateFilter alone, to show what share of the batch the design itself takes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/Summary.h"
#include "cli/Batch.h"
#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "tests/cli/MemoryStreams.h"

namespace {

constexpr int BatchSize = 10000;
constexpr double GoalRateNs = BatchSize * 400.0;  // 2.5 million designs a second

// Boosts and cuts, narrow and wide, at the usual sampling rates, in both separators; none faults.
constexpr std::array<std::string_view, 12> Lines = {
    "4\t200\t200\t96000\n",      "-6\t1000\t1000\t48000\n", "12,50,60,44100\n",       "-15,3000,8000,192000\n",
    "0\t200\t200\t96000\n",      "4\t0\t200\t96000\n",      "40,24000,24000,96000\n", "2.5\t125.5\t1234.5\t48000\n",
    "-3.25,10000,16000,44100\n", "9\t31.5\t31.5\t32000\n",  "-24,2.5,20,8000\n",      "18.75\t6000\t12000\t88200\n",
};

std::string BatchInput() {
    std::string input;
    for (int i = 0; i < BatchSize; ++i) input += Lines[i % Lines.size()];
    return input;
}

const std::string Input = BatchInput();

class Discarding final : public cli::ByteSink {
public:
    void Write(std::string_view bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        written += bytes.size();
    }
    std::size_t written = 0;
};

void RunBatch(benchmark::State& state, formats::Format format) {
    Discarding out, err;
    for (auto _ : state) {
        cli_test::MemorySource in(Input);
        if (cli::RunBatch(in, out, err, format) != 0) state.SkipWithError("a design did not complete");
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
    state.SetBytesProcessed(static_cast<std::int64_t>(out.written));
}

void BM_BatchTsv(benchmark::State& state) { RunBatch(state, formats::Format::Tsv); }
BENCHMARK(BM_BatchTsv)->Unit(benchmark::kMillisecond);

void BM_BatchJson(benchmark::State& state) { RunBatch(state, formats::Format::Json); }
BENCHMARK(BM_BatchJson)->Unit(benchmark::kMillisecond);

class DiscardingSink final : public filter::OutputSink {
public:
    void Emit(filter::OutputField, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

// The designs alone: the fields split beforehand, no reading, no formatting, no output.
void BM_BatchDesignsOnly(benchmark::State& state) {
    std::array<cli::Fields, Lines.size()> fields;
    for (std::size_t i = 0; i < Lines.size(); ++i)
        fields[i] = cli::SplitFields(Lines[i].substr(0, Lines[i].size() - 1));
    DiscardingSink sink;
    for (auto _ : state) {
        for (int i = 0; i < BatchSize; ++i) {
            const auto& t = fields[i % fields.size()].Texts;
            filter::RecalculateFilter(t[0], t[1], t[2], t[3], sink);
        }
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}
BENCHMARK(BM_BatchDesignsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    filter::InstallFpuEnvironment();
    bench::ShowAgainstTime("in-process batch TSV, 10000 designs", "BM_BatchTsv", GoalRateNs);
    bench::ShowAgainstTime("in-process batch JSON, 10000 designs", "BM_BatchJson", GoalRateNs);
    bench::ShowShare("batch TSV: the designs alone", "BM_BatchTsv", "BM_BatchDesignsOnly");
    return bench::RunWithSummary(argc, argv);
}
