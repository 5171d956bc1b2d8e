// biquad-cli run in-process: what each command writes where, in which order, and its exit status.
#include "cli/Cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <system_error>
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

    int RunOwned(std::vector<std::string> args, std::string_view input = {}) {
        const std::vector<std::string_view> views(args.begin(), args.end());
        MemorySource in(input);
        return cli::RunCli(views, in, outStream, errStream);
    }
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
    EXPECT_TRUE(
        t.out.ends_with("\na2.code\t0C4C94\ncodes.fc_db\t-5.999997\ncodes.deviation_db\t0.000138\n"
                        "codes.pole_radius\t0.883905129\ncodes.stable\ttrue\n"))
        << t.out;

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
              "codes.reason\tthe design faulted before all six codes were made\n"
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
    EXPECT_TRUE(help.out.starts_with("Usage: biquad-cli [-f text|tsv|json|c] [OPTION...] GAIN BW FC FS\n"));
    EXPECT_EQ(help.err, "");

    Transcript version;
    EXPECT_EQ(version.Run({"--version"}), 0);
    // GNU's form: the name and version, the copyright, the licence.
    EXPECT_EQ(version.out, std::string("biquad-cli ") + biquad::Version +
                               "\nCopyright (C) 2026 The biquad-designer developers\n"
                               "License: MIT <https://opensource.org/licenses/MIT>\n"
                               "This is free software: you are free to change and redistribute it.\n"
                               "There is NO WARRANTY, to the extent permitted by law.\n");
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

// By default the response is listed at the plot's 415 frequencies, the values the plot draws, and
// beside each the level of the coded section (tests/export/coded-section-reference levels).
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
        {26, "9.120108\t0.013661\t0.013585"},      {30, "10.000000\t0.016426\t0.016335"},
        {130, "100.000000\t1.659004\t1.651881"},   {160, "199.526231\t3.999941\t3.999775"},
        {230, "1000.000000\t0.264723\t0.264782"},  {330, "10000.000000\t0.002441\t0.002441"},
        {428, "95499.258602\t1.067018\t1.067838"}, {440, "125892.541179\t0.000128\t0.000128"},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(lines[static_cast<std::size_t>(p.x - filter::PlotFirstColumn)], p.line);
    }
}

TEST(Cli, ResponseAtGivenFrequencies) {
    Transcript t;
    EXPECT_EQ(t.Run({"--response", "--freq=10,100,200,1000,10000,48000,95800", "4", "200", "200", "96000"}), 0);
    EXPECT_EQ(t.out,
              "10.000000\t0.016426\t0.016335\n100.000000\t1.659004\t1.651881\n200.000000\t4.000000\t3.999904\n"
              "1000.000000\t0.264723\t0.264782\n10000.000000\t0.002441\t0.002441\n48000.000000\t0.000000\t0.000000\n"
              "95800.000000\t4.000000\t3.999904\n");

    Transcript cut;
    EXPECT_EQ(cut.Run({"--response", "--freq=500,1000,10000", "-6", "1000", "1000", "48000"}), 0);
    EXPECT_EQ(cut.out,
              "500.000000\t-2.833989\t-2.833864\n1000.000000\t-6.000000\t-5.999997\n"
              "10000.000000\t-0.094919\t-0.094919\n");

    // Where the codes have no analysis the third column is empty.
    Transcript overflow;
    EXPECT_EQ(overflow.Run({"--response", "--freq=10", "40", "24000", "24000", "96000"}), 0);
    EXPECT_EQ(overflow.out, "10.000000\t0.018562\t\n");
}

// Reports go to standard error as they occur, between the lines before and after them; a fault ends
// the list at its frequency.
TEST(Cli, ResponseReportsAndFaults) {
    Transcript t;
    EXPECT_EQ(t.Run({"--response", "--freq=10,20,0,30", "-400", "200", "200", "96000"}), 1);
    EXPECT_EQ(t.all,
              "err: log10: SING error\n"
              "10.000000\t-INF\t-INF\n"
              "err: log10: SING error\n"
              "20.000000\t-INF\t-INF\n"
              "err: Invalid floating point operation.\n");

    Transcript faultedDesign;
    EXPECT_EQ(faultedDesign.Run({"--response", "-INF", "200", "200", "96000"}), 1);
    EXPECT_EQ(faultedDesign.all, "err: pow: OVERFLOW error\nerr: Invalid floating point operation.\n");
}

// --strict: each reason a line of its own after the design's messages, the status 1; the output is
// written all the same. Without --strict the same designs pass.
TEST(Cli, StrictRefusesWhatTheProcessorWouldNotRunAsDesigned) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view err;
    };
    const Case cases[] = {
        {{"4", "200", "200", "96000"}, ""},
        {{"3", "1", "10", "192000"},
         "strict: codes.stable: false, the pole radius of the codes is 1.000000000\n"
         "strict: codes.deviation_db: 2.957281 dB exceeds the tolerance of 0.100000 dB\n"},
        {{"--tolerance=0.005", "4", "200", "200", "96000"},
         "strict: codes.deviation_db: 0.008539 dB exceeds the tolerance of 0.005000 dB\n"},
        {{"--tolerance=5", "6", "5", "20", "96000"}, ""},
        {{"4,5", "200", "200abc", "96000"},
         "strict: GainDb '4,5' is not wholly a number (it reads as 4.000000)\n"
         "strict: Fc '200abc' is not wholly a number (it reads as 200.000000)\n"},
        {{"40", "24000", "24000", "96000"},
         "strict: b0.code: overflow, b0 = 50.500000 has no 24-bit code\n"
         "strict: b2.code: overflow, b2 = -49.500000 has no 24-bit code\n"},
        {{"4", "+NAN", "200", "96000"},
         "Invalid floating point operation.\n"
         "strict: fault: the design faulted (Invalid floating point operation.)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> args = {"--strict", "--format=json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(std::string(c.args[c.args.size() - 4]) + " " + std::string(c.args[c.args.size() - 3]));
        Transcript strict;
        EXPECT_EQ(strict.Run(args), c.err.empty() ? 0 : 1);
        EXPECT_EQ(strict.err, c.err);
        EXPECT_TRUE(strict.out.starts_with("{\"inputs\":")) << strict.out;

        if (args[2].starts_with("--tolerance")) continue;
        Transcript lenient;
        args.erase(args.begin());
        EXPECT_EQ(lenient.Run(args), c.args[1] == "+NAN" ? 1 : 0);
        EXPECT_EQ(lenient.out, strict.out);
    }
}

// In a batch a line that fails --strict counts as failed, and the batch goes on.
TEST(Cli, StrictBatchGoesOn) {
    Transcript t;
    EXPECT_EQ(t.Run({"--batch", "--strict"}, "4,200,200,96000\n3,1,10,192000\nGainDb,BW,Fc,Fs\n-6,1000,1000,48000\n"),
              1);
    EXPECT_EQ(std::count(t.out.begin(), t.out.end(), '\n'), 5);  // the header and four designs
    EXPECT_EQ(t.err,
              "line 2: strict: codes.stable: false, the pole radius of the codes is 1.000000000\n"
              "line 2: strict: codes.deviation_db: 2.957281 dB exceeds the tolerance of 0.100000 dB\n"
              "line 3: strict: GainDb 'GainDb' is not wholly a number (it reads as 0.000000)\n"
              "line 3: strict: BW 'BW' is not wholly a number (it reads as 0.000000)\n"
              "line 3: strict: Fc 'Fc' is not wholly a number (it reads as 0.000000)\n"
              "line 3: strict: Fs 'Fs' is not wholly a number (it reads as 0.000000)\n"
              // A rate read as 0 is 1 Hz, and at fc = 0 Hz the coded section (as the design) is 0 / 0.
              "line 3: strict: codes: the levels faulted: Invalid floating point operation.\n");
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = line.find('\t', begin);
        cells.push_back(line.substr(begin, end - begin));
        if (end == std::string::npos) return cells;
        begin = end + 1;
    }
}

// The full batch's output with the left-out parts taken away: in TSV the columns the header names
// codes.* and *.exact, in JSON Lines the members "exact", "codes" and "codes_reason".
std::string WithoutParts(const std::string& full, bool json, bool analysis, bool exact) {
    std::string expected;
    if (json) {
        for (std::string line : Lines(full)) {
            const auto cut = [&line](std::string_view from, std::string_view to) {
                const std::size_t begin = line.find(from);
                line.erase(begin, line.find(to, begin) - begin);
            };
            if (!exact) cut(",\"exact\":{", ",\"codes\":");
            if (!analysis) cut(",\"codes\":", ",\"fault\":");
            expected += line + '\n';
        }
        return expected;
    }
    const std::vector<std::string> lines = Lines(full);
    const std::vector<std::string> names = Cells(lines.front());
    for (const std::string& line : lines) {
        const std::vector<std::string> cells = Cells(line);
        std::string kept;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!analysis && names.at(i).starts_with("codes.")) continue;
            if (!exact && names.at(i).ends_with(".exact")) continue;
            kept += (i == 0 ? "" : "\t") + cells[i];  // the first, GainDb, is always kept
        }
        expected += kept + '\n';
    }
    return expected;
}

// --no-analysis and --no-exact leave out their parts of each line, names and all, and change
// nothing else; with --strict the coded section is still checked, so the messages and the status
// stay those of the full batch.
TEST(Cli, BatchWithoutTheAnalysisOrTheExactValues) {
    // A healthy design, one whose codes are unstable, one with a code that overflows, a fault, and
    // a line that fails --strict on its words.
    const std::string input = "4,200,200,96000\n3,1,10,192000\n30,20000,1000,48000\n4,200,200,+NAN\nabc,1,2,3\n";
    for (const std::string format : {"tsv", "json"}) {
        for (const bool strict : {false, true}) {
            std::vector<std::string> common = {"--batch", "--format=" + format};
            if (strict) common.push_back("--strict");
            Transcript full;
            const int status = full.RunOwned(common, input);
            EXPECT_EQ(status, 1);
            for (const auto& [analysis, exact] : {std::pair{false, true}, {true, false}, {false, false}}) {
                SCOPED_TRACE(format + (strict ? " --strict" : "") + (analysis ? "" : " --no-analysis") +
                             (exact ? "" : " --no-exact"));
                std::vector<std::string> args = common;
                if (!analysis) args.push_back("--no-analysis");
                if (!exact) args.push_back("--no-exact");
                Transcript reduced;
                EXPECT_EQ(reduced.RunOwned(args, input), status);
                EXPECT_EQ(reduced.out, WithoutParts(full.out, format == "json", analysis, exact));
                EXPECT_EQ(reduced.err, full.err);
            }
        }
    }
}

// --points: from the plot's lowest frequency to Fs/2, both exactly, evenly on a log scale between
// (the frequencies and levels from Python's log10 and tests/export/coded-section-reference levels).
TEST(Cli, ResponseAtLogSpacedPoints) {
    Transcript t;
    EXPECT_EQ(t.Run({"--response", "--points=5", "-6", "1000", "1000", "44100"}), 0);
    EXPECT_EQ(t.out,
              "9.120108\t-0.001084\t-0.001084\n63.951708\t-0.053198\t-0.053198\n448.439951\t-2.349093\t-2.349105\n"
              "3144.535090\t-1.218024\t-1.218027\n22050.000000\t0.000000\t0.000000\n");
    Transcript one;
    EXPECT_EQ(one.Run({"--response", "--points", "1", "4", "200", "200", "96000"}), 0);
    EXPECT_EQ(one.out, "9.120108\t0.013661\t0.013585\n");
}

// A new folder of its own (with std::filesystem: there is no mkdtemp on Windows).
std::string TemporaryDirectory() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = testing::TempDir() + "biquad-cli-" + std::to_string(random());
        if (std::filesystem::create_directory(path)) return path;
    }
    ADD_FAILURE() << "no new folder in " << testing::TempDir();
    return testing::TempDir();
}

void WriteFile(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// --freq-file: a file or standard input, one frequency a line; an empty line is named and skipped.
TEST(Cli, ResponseAtTheFrequenciesOfAFile) {
    const std::string dir = TemporaryDirectory();
    WriteFile(dir + "/f.txt", "10\n200\r\n");
    Transcript file;
    EXPECT_EQ(file.RunOwned({"--response", "--freq-file=" + dir + "/f.txt", "4", "200", "200", "96000"}), 0);
    EXPECT_EQ(file.out, "10.000000\t0.016426\t0.016335\n200.000000\t4.000000\t3.999904\n");

    Transcript in;
    EXPECT_EQ(in.Run({"--response", "--freq-file", "-", "4", "200", "200", "96000"}, "10\n\n200"), 1);
    EXPECT_EQ(in.all,
              "10.000000\t0.016426\t0.016335\nerr: standard input: line 2: empty, expected a frequency; skipped\n"
              "200.000000\t4.000000\t3.999904\n");

    Transcript missing;
    EXPECT_EQ(missing.RunOwned({"--response", "--freq-file=" + dir + "/none", "4", "200", "200", "96000"}), 1);
    EXPECT_EQ(missing.err, "biquad-cli: cannot open '" + dir + "/none': No such file or directory\n");
    std::filesystem::remove_all(dir);
}

// --batch FILE...: in order, "-" standard input; a file that cannot be opened is named and the next
// one read; messages name their file; a header line is skipped with a note in each file.
TEST(Cli, BatchOfFiles) {
    const std::string dir = TemporaryDirectory();
    WriteFile(dir + "/a.csv", "\"GainDb\",\"BW\",\"Fc\",\"Fs\"\n4,200,200,96000\n");
    WriteFile(dir + "/b.tsv", "-6\t1000\t1000\t48000\n4\n");
    Transcript t;
    const std::string a = dir + "/a.csv", b = dir + "/b.tsv", none = dir + "/none";
    EXPECT_EQ(t.RunOwned({"--batch", "--no-header", a, "-", none, b}, "GainDb,BW,Fc,Fs\n12,50,60,44100\n"), 1);
    std::vector<std::string> gains;
    for (const std::string& line : Lines(t.out)) gains.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(gains, (std::vector<std::string>{"4", "12", "-6"}));
    EXPECT_EQ(t.err, a +
                         ": line 1: a header (four words, no numbers); skipped\n"
                         "standard input: line 1: a header (four words, no numbers); skipped\n"
                         "biquad-cli: cannot open '" +
                         none + "': No such file or directory\n" + b +
                         ": line 2: 1 field, expected 4 separated by tabs or commas; skipped\n");

    // A header alone fails nothing, also with --strict; the header line of the output stays.
    Transcript header;
    EXPECT_EQ(header.Run({"--batch", "--strict"}, "gain,bandwidth,centre,rate\n4,200,200,96000\n"), 0);
    EXPECT_EQ(Lines(header.out).size(), 2u);
    EXPECT_TRUE(header.out.starts_with("GainDb\tBW\t"));

    // A file is read as its bytes: CR LF as a line's end, and a Ctrl-Z (which ends a file read in
    // Windows' text mode) as any other malformed line.
    WriteFile(dir + "/z.csv", "4,200,200,96000\r\n\x1a\r\n-6,1000,1000,48000\r\n");
    Transcript bytes;
    EXPECT_EQ(bytes.RunOwned({"--batch", "--no-header", dir + "/z.csv"}), 1);
    EXPECT_EQ(Lines(bytes.out).size(), 2u);
    EXPECT_EQ(bytes.err, dir + "/z.csv: line 2: 1 field, expected 4 separated by tabs or commas; skipped\n");
    std::filesystem::remove_all(dir);
}

// -o FILE: the output replaces FILE whole; when the new file cannot be made, FILE stays as it was
// and nothing is left beside it.
TEST(Cli, OutputReplacesTheFileWhole) {
    const std::string dir = TemporaryDirectory();
    const std::string file = dir + "/section.h";
    WriteFile(file, "old\n");
    Transcript t;
    EXPECT_EQ(t.RunOwned({"-fc", "-o", file, "4", "200", "200", "96000"}), 0);
    EXPECT_EQ(t.out, "");
    Transcript direct;
    direct.Run({"-fc", "4", "200", "200", "96000"});
    EXPECT_EQ(ReadFile(file), direct.out);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"section.h"});

    // A faulting design still writes its output, and the status says it faulted.
    Transcript faulted;
    EXPECT_EQ(faulted.RunOwned({"--output=" + file, "-ftsv", "+INF", "200", "200", "96000"}), 1);
    EXPECT_TRUE(ReadFile(file).starts_with("Q\t1.000000\n"));

    // The message names the file whole, however long its name.
    const std::string nowherePath = dir + "/no/such/dir/" + std::string(50, 'n') + ".h";
    Transcript nowhere;
    EXPECT_EQ(nowhere.RunOwned({"-o", nowherePath, "4", "200", "200", "96000"}), 1);
    EXPECT_EQ(nowhere.err, "biquad-cli: cannot write '" + nowherePath + "': No such file or directory\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"section.h"});
    std::filesystem::remove_all(dir);
}

// A read that fails in the middle of a batch keeps every design finished before it.
TEST(Cli, AReadErrorKeepsTheDesignsBeforeIt) {
    struct Failing final : cli::ByteSource {
        std::size_t Read(char* buffer, std::size_t capacity) override {
            if (given) throw std::system_error(EIO, std::generic_category(), "cannot read the input");
            given = true;
            const std::string lines = [] {
                std::string all;
                for (int i = 0; i < 300; ++i) all += "4,200,200,96000\n";
                return all;
            }();
            std::memcpy(buffer, lines.data(), std::min(capacity, lines.size()));
            return std::min(capacity, lines.size());
        }
        bool given = false;
    } in;
    Transcript t;
    EXPECT_EQ(cli::RunCli({"--batch"}, in, t.outStream, t.errStream), 1);
    EXPECT_EQ(Lines(t.out).size(), 301u);
    EXPECT_EQ(t.err, "biquad-cli: cannot read the input: Input/output error\n");
    EXPECT_TRUE(t.all.ends_with("\nerr: biquad-cli: cannot read the input: Input/output error\n"));
}

// Whatever reaches the edge ends the run with one line and the status 1, never std::terminate.
TEST(Cli, AnyExceptionAtTheEdgeIsOneLineAndStatusOne) {
    struct Throwing final : cli::ByteSink {
        explicit Throwing(std::function<void()> fail) : fail(std::move(fail)) {}
        void Write(std::string_view) override { fail(); }
        std::function<void()> fail;
    };
    const struct {
        const char* name;
        std::function<void()> fail;
        std::string_view line;
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, "biquad-cli: std::bad_alloc\n"},
        {"a fault", [] { throw filter::EOverflow(); }, "biquad-cli: Floating point overflow\n"},
        {"no std::exception", [] { throw 42; }, "biquad-cli: an exception of no known class\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Throwing out(c.fail);
        MemorySink err;
        MemorySource in("");
        EXPECT_EQ(cli::RunCli({"4", "200", "200", "96000"}, in, out, err), 1);
        EXPECT_EQ(err.text, c.line);
    }
}

// The messages of a batch are gathered like its output and written after it: a few writes for many
// faulting lines, none of them ahead of the output written before it.
TEST(Cli, BatchMessagesAreWrittenInBlocksAfterTheirOutput) {
    struct Counting final : cli::ByteSink {
        void Write(std::string_view bytes) override {
            ++writes;
            text += bytes;
        }
        int writes = 0;
        std::string text;
    } out, err;
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "4,+NAN,200,96000\n";
    MemorySource in(input);
    EXPECT_EQ(cli::RunCli({"--batch"}, in, out, err), 1);
    EXPECT_EQ(std::count(err.text.begin(), err.text.end(), '\n'), 20000);
    // The messages go out with each block of output (or when they fill a block themselves).
    EXPECT_LE(err.writes, static_cast<int>((out.text.size() + err.text.size()) / cli::BufferedOutput::FlushSize) + 2);

    Transcript t;
    EXPECT_EQ(t.Run({"--batch", "--format=json"}, "4,200,200,96000\n4,+NAN,200,96000\n4,200,200,96000\n"), 1);
    EXPECT_TRUE(t.all.ends_with("}\nerr: line 2: Invalid floating point operation.\n")) << t.all;
}

}  // namespace
