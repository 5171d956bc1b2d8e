// The batch: lines read across any split of the input into reads, the fields of a line, and a batch
// of hostile lines where each unusable line gets its message and every other line still comes out.
#include "cli/Batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/MemoryStreams.h"
#include "tests/export/JsonValidator.h"

namespace {

using cli::Line;
using cli::LineReader;
using cli_test::MemorySink;
using cli_test::MemorySource;

// Each line as "N:text", or "N:too long".
std::vector<std::string> ReadLines(std::string_view input, std::size_t piece, std::size_t lineLimit) {
    MemorySource source(input, piece);
    LineReader reader(source, lineLimit);
    std::vector<std::string> lines;
    Line line;
    while (reader.Next(line))
        lines.push_back(std::to_string(line.Number) + ":" + (line.TooLong ? "too long" : std::string(line.Text)));
    return lines;
}

struct LinesCase {
    std::string input;
    std::vector<std::string> lines;
};

TEST(LineReader, LinesWhateverTheReadsSplit) {
    const LinesCase cases[] = {
        {"", {}},
        {"\n", {"1:"}},
        {"a", {"1:a"}},
        {"a\n", {"1:a"}},
        {"a\nb", {"1:a", "2:b"}},
        {"a\n\nb\n", {"1:a", "2:", "3:b"}},
        {"a\r\nb\r", {"1:a", "2:b"}},  // CR LF line ends, also on a last line
        {"\r\r\n", {"1:\r"}},
        {"x\ry\n", {"1:x\ry"}},
        {std::string("\0\xff\n", 3), {std::string("1:\0\xff", 4)}},
        // The limit is 8: a line of 8 bytes passes, one of 9 is skipped whole, also at the very end.
        {"12345678\n123456789\nok", {"1:12345678", "2:too long", "3:ok"}},
        {"12345678\r\n", {"1:12345678"}},
        {"ok\n123456789", {"1:ok", "2:too long"}},
        {std::string(100, 'x') + "\nafter\n" + std::string(30, 'y'), {"1:too long", "2:after", "3:too long"}},
    };
    for (const LinesCase& c : cases) {
        for (const std::size_t piece : {1u, 3u, 8u, 1000u}) {
            SCOPED_TRACE(std::string(c.input) + " in pieces of " + std::to_string(piece));
            EXPECT_EQ(ReadLines(c.input, piece, 8), c.lines);
        }
    }
}

// A line many times longer than the buffer is skipped without being held.
TEST(LineReader, SkipsALineFarLongerThanItsBuffer) {
    const std::string input = "1,2,3,4\n" + std::string(3 * LineReader::DefaultLineLimit, '7') + "\n5,6,7,8";
    EXPECT_EQ(ReadLines(input, LineReader::BlockSize, LineReader::DefaultLineLimit),
              (std::vector<std::string>{"1:1,2,3,4", "2:too long", "3:5,6,7,8"}));
}

struct FieldsCase {
    std::string_view line;
    std::size_t count;
    std::array<std::string_view, 4> texts;
};

TEST(SplitFields, TabsOrElseCommas) {
    const FieldsCase cases[] = {
        {"4\t200\t200\t96000", 4, {"4", "200", "200", "96000"}},
        {"4,200,200,96000", 4, {"4", "200", "200", "96000"}},
        {"1,5\t200\t200\t96000", 4, {"1,5", "200", "200", "96000"}},  // a tab: commas are text
        {"\t\t\t", 4, {"", "", "", ""}},
        {",,,", 4, {"", "", "", ""}},
        {" 4 , 200,200 ,96000 ", 4, {" 4 ", " 200", "200 ", "96000 "}},
        {"", 1, {}},
        {"4", 1, {}},
        {"4,200,200", 3, {}},
        {"4,200,200,96000,", 5, {}},
        {"4\t200\t200\t96000\t1", 5, {}},
        {"4\t200,200,96000", 2, {}},
    };
    for (const FieldsCase& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        const cli::Fields fields = cli::SplitFields(c.line);
        EXPECT_EQ(fields.Count, c.count);
        EXPECT_EQ(fields.Texts, c.texts);
    }
}

constexpr std::string_view DefaultLine =
    "4\t200\t200\t96000\t1.000000\t1.584893\t-0.986995\t0.584893\t-0.999914\t1.003803\t100F94\t"
    "-1.986825\tE035F8\t0.983192\t0FBB27\t1.000000\t100000\t-1.986825\tE035F8\t0.986995\t0FCABB\t\t\n";

// Each line cut after its first 23 columns (inputs, texts, fault, reports): the columns of the coded
// section and the exact values after them are the formats' (tests/export).
std::string First23Columns(const std::string& text) {
    std::string cut;
    int tabs = 0;
    for (const char c : text) {
        if (c == '\n') {
            cut += c;
            tabs = 0;
            continue;
        }
        if (c == '\t' && ++tabs == 23) continue;
        if (tabs < 23) cut += c;
    }
    return cut;
}

std::string Repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Hostile lines among good ones: each unusable one is skipped with its message, a fault is a line
// of its own, and the good lines around them come out as if alone.
TEST(RunBatch, HostileLinesAmongGoodOnes) {
    const std::string input = std::string("4\t200\t200\t96000\n") +                // 1
                              "\n" +                                               // 2 empty
                              "4\n" +                                              // 3 one field
                              "4,200,200,96000,5\n" +                              // 4 five fields
                              std::string(100, '9') + "\n" +                       // 5 longer than the limit of 64
                              "+INF,200,200,96000\n" +                             // 6 faults
                              std::string("\xff\x00\x01,200,200,96000\r\n", 19) +  // 7 binary bytes
                              "4\r5,200,200,96000\n" +                             // 8 a carriage return inside
                              "a\\b,200,200,96000\n" +                             // 9 a backslash
                              "4,200,200,96000";                                   // 10, without a line feed
    for (const std::size_t piece : {1u, 7u, 4096u}) {
        SCOPED_TRACE(piece);
        MemorySource source(input, piece);
        MemorySink out, err;
        const int status = cli::RunBatch(source, out, err, formats::Format::Tsv, 64);
        EXPECT_EQ(status, 1);
        const std::string header =
            "GainDb\tBW\tFc\tFs\tQ\tGainLin\ta\tH\td\tb0\tb0.code\tb1\tb1.code\tb2\tb2.code\t"
            "a0\ta0.code\ta1\ta1.code\ta2\ta2.code\tfault\treports\n";
        const std::string faulted =
            "+INF\t200\t200\t96000\t1.000000\t+INF\t-0.986995\t+INF\t-0.999914\t+INF\t\t\t\t\t\t\t\t\t\t\t\t"
            "Invalid floating point operation.\tpow: OVERFLOW error\n";
        // The binary gain text reads as 0 dB: a flat section, its text passed on as it was given.
        const std::string binary = std::string("\xff\x00\x01\t200\t200\t96000\t", 18) +
                                   "1.000000\t1.000000\t-0.986995\t0.000000\t-0.999914\t1.000000\t100000\t"
                                   "-1.986825\tE035F8\t0.986995\t0FCABB\t1.000000\t100000\t-1.986825\tE035F8\t"
                                   "0.986995\t0FCABB\t\t\n";
        // A carriage return or backslash in an input is escaped, so that the row stays one row.
        const std::string carriageReturn = "4\\r5" + std::string(DefaultLine).substr(1);
        const std::string backslash = "a\\\\b" + binary.substr(3);
        EXPECT_EQ(First23Columns(out.text), header + std::string(DefaultLine) + faulted + binary + carriageReturn +
                                                backslash + std::string(DefaultLine));
        EXPECT_EQ(err.text,
                  "line 2: empty, expected 4 fields; skipped\n"
                  "line 3: 1 field, expected 4 separated by tabs or commas; skipped\n"
                  "line 4: 5 fields, expected 4; skipped\n"
                  "line 5: longer than 64 bytes; skipped\n"
                  "line 6: pow: OVERFLOW error\n"
                  "line 6: Invalid floating point operation.\n");
    }
}

TEST(RunBatch, StatusZeroOnlyWhenEveryLineCompleted) {
    struct Case {
        std::string_view input;
        int status;
    };
    const Case cases[] = {
        {"", 0},
        {"4,200,200,96000\n-6\t1000\t1000\t48000\n40,24000,24000,96000\n", 0},  // overflow is no fault
        {"4,200,200,96000\n4,200,200,+NAN\n", 1},
        {"4,200,200,96000\n\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        MemorySource source(c.input);
        MemorySink out, err;
        EXPECT_EQ(cli::RunBatch(source, out, err, formats::Format::Tsv), c.status);
        EXPECT_EQ(err.text.empty(), c.status == 0);
    }
}

// JSON Lines: one valid object per design, whatever bytes its inputs hold.
TEST(RunBatch, JsonLinesStayValidWithHostileInputs) {
    std::string input;
    for (int b = 1; b < 256; ++b) {
        if (b == '\n' || b == '\t' || b == ',') continue;
        input += std::string(1, static_cast<char>(b)) + "\"\\,200,200,96000\n";
    }
    input += "+NAN,200,200,96000\n";
    MemorySource source(input, 333);
    MemorySink out, err;
    EXPECT_EQ(cli::RunBatch(source, out, err, formats::Format::Json), 1);
    std::size_t lines = 0, begin = 0;
    while (begin < out.text.size()) {
        const std::size_t end = out.text.find('\n', begin);
        ASSERT_NE(end, std::string::npos);
        const std::string_view line(out.text.data() + begin, end - begin);
        EXPECT_TRUE(json_check::IsValidJson(line)) << line;
        ++lines;
        begin = end + 1;
    }
    EXPECT_EQ(lines, 253u);
}

// Inputs whose escapes are the longest there are (a backslash twice in TSV, a control character
// six times in JSON, "\u0001") come out whole, with the line's other parts after them.
TEST(RunBatch, InputsThatEscapeToTheirLongestComeOutWhole) {
    const std::string backslashes(3000, '\\'), controls(3000, '\x01');
    const std::string tsvInput = backslashes + "," + backslashes + ",200,96000\n";
    MemorySource tsvSource(tsvInput);
    MemorySink tsv, tsvErr;
    cli::RunBatch(tsvSource, tsv, tsvErr, formats::Format::Tsv);
    const std::string tsvLine = tsv.text.substr(tsv.text.find('\n') + 1);
    EXPECT_EQ(tsvLine.substr(0, 12001), std::string(6000, '\\') + "\t" + std::string(6000, '\\'));
    EXPECT_EQ(std::count(tsvLine.begin(), tsvLine.end(), '\t'), 38);

    const std::string jsonInput = controls + "," + controls + ",200,96000\n";
    MemorySource jsonSource(jsonInput);
    MemorySink json, jsonErr;
    cli::RunBatch(jsonSource, json, jsonErr, formats::Format::Json);
    std::string escaped;
    for (int i = 0; i < 3000; ++i) escaped += "\\u0001";
    EXPECT_TRUE(json.text.starts_with("{\"inputs\":{\"GainDb\":\"" + escaped + "\",\"BW\":\"" + escaped + "\",\"Fc\""));
    EXPECT_TRUE(json.text.ends_with("\"fault\":null,\"reports\":[]}\n")) << json.text.substr(json.text.size() - 100);
    EXPECT_TRUE(json_check::IsValidJson(std::string_view(json.text).substr(0, json.text.size() - 1)));
}

// Output is written in large blocks, and all of it by the end.
TEST(RunBatch, WritesInBlocks) {
    const std::string input = Repeated("4\t200\t200\t96000\n", 5000);
    MemorySource source(input);
    struct CountingSink final : cli::ByteSink {
        void Write(std::string_view bytes) override {
            ++writes;
            size += bytes.size();
        }
        int writes = 0;
        std::size_t size = 0;
    } out;
    MemorySink err;
    EXPECT_EQ(cli::RunBatch(source, out, err, formats::Format::Tsv), 0);
    std::string header, line;
    formats::WriteBatchHeader(formats::Format::Tsv, header);
    formats::DesignRecord record;
    formats::RecordDesign({"4", "200", "200", "96000"}, record);
    formats::WriteBatchLine(formats::Format::Tsv, record, line);
    EXPECT_EQ(out.size, header.size() + 5000 * line.size());
    EXPECT_LE(out.writes, static_cast<int>(out.size / cli::BufferedOutput::FlushSize) + 1);
}

}  // namespace
