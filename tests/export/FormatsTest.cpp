// The formats of a design, each written for the default design, a cut, a design whose coefficients
// overflow the code range and one that faults, compared text for text; JSON strings of hostile
// texts; input texts that try to break out of a JSON string or a C comment.
#include "export/Formats.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/DesignRecord.h"
#include "filter/ValueText.h"
#include "tests/export/JsonValidator.h"

namespace {

using formats::DesignInputs;
using formats::Format;

// The four texts are gain in dB, bandwidth, centre and sample rate, in that order. 4 dB is the
// factor 10^(4/20) = 1.584893, and b0 = 1.003803 times 2^20 is about 1052564, the code 100F94. The
// negative b1 = -1.986825 gives E035F8, which is 2^24 - 0x1FCA08.
constexpr DesignInputs Default{"4", "200", "200", "96000"};
// A gain below 0 dB makes H negative: -6 dB is the factor 0.501187, and 0.501187 - 1 = -0.498813.
// Its codes still fit, so this design is analysed like the default one.
constexpr DesignInputs Cut{"-6", "1000", "1000", "48000"};
// 40 dB is a factor of 100, which makes b0 50.5 and b2 -49.5. A 24-bit code with 20 fraction bits
// reaches from -8 to just under 8, so these two have no code while the other four do. The run
// itself completes: this is an overflow without a fault.
constexpr DesignInputs Overflowing{"40", "24000", "24000", "96000"};
// An infinite gain draws a pow report and yet the run goes on; the fault comes after the decimal
// text of b0. The record then holds both a report and a fault, and only the first six outputs.
constexpr DesignInputs Faulting{"+INF", "200", "200", "96000"};

// Runs the whole path from input texts to written text on a fresh record, so no case sees what
// another left. The inputs are lent as views, so what they point to must live until the call
// returns. The last argument picks the signed or the raw words of the C fragment; the default is
// the signed form that the tables below expect.
std::string Written(Format format, const DesignInputs& inputs, formats::CWords words = formats::CWords::SignExtended) {
    formats::DesignRecord record;
    formats::RecordDesign(inputs, record);
    std::string out;
    formats::WriteDesign(format, record, out, words);
    return out;
}

// The JSON with the members of its "exact" object taken out (they are checked on their own).
std::string WithoutExactValues(std::string json) {
    // The search includes the opening brace, so it finds the object itself and not a name such as
    // b0.exact.
    const std::size_t begin = json.find(R"("exact":{)");
    // The text, TSV and C forms have no such object and come back unchanged, which lets one loop
    // treat all formats alike.
    if (begin == std::string::npos) return json;
    // The sought text is 9 characters long, so this is the first character after the opening
    // brace. Erasing from here up to the next closing brace leaves an empty object behind. That
    // works because the members are plain numbers or short quoted texts and hold no brace of their
    // own.
    const std::size_t open = begin + 9;
    return json.erase(open, json.find('}', open) - open);
}

// The counterpart of Written for one line of a batch: the same fresh record and the same run, but
// the writer puts the inputs and the outputs on one line. The line feed is part of what it
// returns.
std::string BatchLine(Format format, const DesignInputs& inputs) {
    formats::DesignRecord record;
    formats::RecordDesign(inputs, record);
    std::string out;
    formats::WriteBatchLine(format, record, out);
    return out;
}

// One design in one format. The expected text is a view of a string literal, so it stays valid for
// the whole run of the tests; the name serves to tell which row failed.
struct FormatCase {
    const char* name;
    DesignInputs inputs;
    Format format;
    std::string_view expected;
};

// Four designs times four formats, sixteen rows. The exact values are cut out before the
// comparison, which is why the JSON rows show an empty exact object. A design without all six
// codes has a reason in place of the analysis; in JSON, codes is then null and codes_reason a
// string, and the other way round when the analysis was made.
const FormatCase FormatCases[] = {
    {"default, text", Default, Format::Text,
     "Gain (dB):    4\n"
     "BW:           200\n"
     "fc:           200\n"
     "Fs:           96000\n"
     "\n"
     "Q:              1.000000\n"
     "Gain (lin.):    1.584893\n"
     "a:             -0.986995\n"
     "H:              0.584893\n"
     "d:             -0.999914\n"
     "\n"
     "b0:             1.003803  100F94\n"
     "b1:            -1.986825  E035F8\n"
     "b2:             0.983192  0FBB27\n"
     "a0:             1.000000  100000\n"
     "a1:            -1.986825  E035F8\n"
     "a2:             0.986995  0FCABB\n"
     "\n"
     "Codes read back as n/2^20, the section the processor runs:\n"
     "Level at fc:    3.999904 dB\n"
     "Deviation:      0.008539 dB, the largest from the design up to Fs/2\n"
     "Pole radius:    0.993476091 (stable)\n"},
    {"cut, text", Cut, Format::Text,
     "Gain (dB):    -6\n"
     "BW:           1000\n"
     "fc:           1000\n"
     "Fs:           48000\n"
     "\n"
     "Q:              1.000000\n"
     "Gain (lin.):    0.501187\n"
     "a:             -0.768696\n"
     "H:             -0.498813\n"
     "d:             -0.991445\n"
     "\n"
     "b0:             0.942311  0F13B5\n"
     "b1:            -1.753565  E3F167\n"
     "b2:             0.826385  0D38DF\n"
     "a0:             1.000000  100000\n"
     "a1:            -1.753565  E3F167\n"
     "a2:             0.768696  0C4C94\n"
     "\n"
     "Codes read back as n/2^20, the section the processor runs:\n"
     "Level at fc:   -5.999997 dB\n"
     "Deviation:      0.000138 dB, the largest from the design up to Fs/2\n"
     "Pole radius:    0.883905129 (stable)\n"},
    {"overflow, text", Overflowing, Format::Text,
     "Gain (dB):    40\n"
     "BW:           24000\n"
     "fc:           24000\n"
     "Fs:           96000\n"
     "\n"
     "Q:              1.000000\n"
     "Gain (lin.):  100.000000\n"
     "a:              0.000000\n"
     "H:             99.000000\n"
     "d:              0.000000\n"
     "\n"
     "b0:            50.500000  overflow\n"
     "b1:             0.000000  000000\n"
     "b2:           -49.500000  overflow\n"
     "a0:             1.000000  100000\n"
     "a1:             0.000000  000000\n"
     "a2:             0.000000  000000\n"
     "\n"
     "Codes read back: no analysis, no code for b0, b2 (overflow)\n"},
    // The run ends at the code of b0: its decimal text is the last one shown.
    {"fault, text", Faulting, Format::Text,
     "Gain (dB):    +INF\n"
     "BW:           200\n"
     "fc:           200\n"
     "Fs:           96000\n"
     "\n"
     "Q:              1.000000\n"
     "Gain (lin.):        +INF\n"
     "a:             -0.986995\n"
     "H:                  +INF\n"
     "d:             -0.999914\n"
     "\n"
     "b0:                 +INF\n"
     "\n"
     "Codes read back: no analysis, the design faulted before all six codes were made\n"},

    {"default, tsv", Default, Format::Tsv,
     "Q\t1.000000\nGainLin\t1.584893\na\t-0.986995\nH\t0.584893\nd\t-0.999914\n"
     "b0\t1.003803\nb0.code\t100F94\nb1\t-1.986825\nb1.code\tE035F8\nb2\t0.983192\nb2.code\t0FBB27\n"
     "a0\t1.000000\na0.code\t100000\na1\t-1.986825\na1.code\tE035F8\na2\t0.986995\na2.code\t0FCABB\n"
     "codes.fc_db\t3.999904\ncodes.deviation_db\t0.008539\ncodes.pole_radius\t0.993476091\ncodes.stable\ttrue\n"},
    {"cut, tsv", Cut, Format::Tsv,
     "Q\t1.000000\nGainLin\t0.501187\na\t-0.768696\nH\t-0.498813\nd\t-0.991445\n"
     "b0\t0.942311\nb0.code\t0F13B5\nb1\t-1.753565\nb1.code\tE3F167\nb2\t0.826385\nb2.code\t0D38DF\n"
     "a0\t1.000000\na0.code\t100000\na1\t-1.753565\na1.code\tE3F167\na2\t0.768696\na2.code\t0C4C94\n"
     "codes.fc_db\t-5.999997\ncodes.deviation_db\t0.000138\ncodes.pole_radius\t0.883905129\ncodes.stable\ttrue\n"},
    {"overflow, tsv", Overflowing, Format::Tsv,
     "Q\t1.000000\nGainLin\t100.000000\na\t0.000000\nH\t99.000000\nd\t0.000000\n"
     "b0\t50.500000\nb0.code\toverflow\nb1\t0.000000\nb1.code\t000000\nb2\t-49.500000\nb2.code\toverflow\n"
     "a0\t1.000000\na0.code\t100000\na1\t0.000000\na1.code\t000000\na2\t0.000000\na2.code\t000000\n"
     "codes.reason\tno code for b0, b2 (overflow)\n"},
    {"fault, tsv", Faulting, Format::Tsv,
     "Q\t1.000000\nGainLin\t+INF\na\t-0.986995\nH\t+INF\nd\t-0.999914\nb0\t+INF\n"
     "codes.reason\tthe design faulted before all six codes were made\n"},

    {"default, json", Default, Format::Json,
     R"({"inputs":{"GainDb":"4","BW":"200","Fc":"200","Fs":"96000"},)"
     R"("outputs":{"Q":"1.000000","GainLin":"1.584893","a":"-0.986995","H":"0.584893","d":"-0.999914",)"
     R"("b0":"1.003803","b0.code":"100F94","b1":"-1.986825","b1.code":"E035F8","b2":"0.983192",)"
     R"("b2.code":"0FBB27","a0":"1.000000","a0.code":"100000","a1":"-1.986825","a1.code":"E035F8",)"
     R"("a2":"0.986995","a2.code":"0FCABB"},"exact":{},)"
     R"("codes":{"fc_db":"3.999904","deviation_db":"0.008539","pole_radius":"0.993476091","stable":true},)"
     R"("codes_reason":null,"fault":null,"reports":[]})"
     "\n"},
    {"cut, json", Cut, Format::Json,
     R"({"inputs":{"GainDb":"-6","BW":"1000","Fc":"1000","Fs":"48000"},)"
     R"("outputs":{"Q":"1.000000","GainLin":"0.501187","a":"-0.768696","H":"-0.498813","d":"-0.991445",)"
     R"("b0":"0.942311","b0.code":"0F13B5","b1":"-1.753565","b1.code":"E3F167","b2":"0.826385",)"
     R"("b2.code":"0D38DF","a0":"1.000000","a0.code":"100000","a1":"-1.753565","a1.code":"E3F167",)"
     R"("a2":"0.768696","a2.code":"0C4C94"},"exact":{},)"
     R"("codes":{"fc_db":"-5.999997","deviation_db":"0.000138","pole_radius":"0.883905129","stable":true},)"
     R"("codes_reason":null,"fault":null,"reports":[]})"
     "\n"},
    {"overflow, json", Overflowing, Format::Json,
     R"({"inputs":{"GainDb":"40","BW":"24000","Fc":"24000","Fs":"96000"},)"
     R"("outputs":{"Q":"1.000000","GainLin":"100.000000","a":"0.000000","H":"99.000000","d":"0.000000",)"
     R"("b0":"50.500000","b0.code":"overflow","b1":"0.000000","b1.code":"000000","b2":"-49.500000",)"
     R"("b2.code":"overflow","a0":"1.000000","a0.code":"100000","a1":"0.000000","a1.code":"000000",)"
     R"("a2":"0.000000","a2.code":"000000"},"exact":{},)"
     R"j("codes":null,"codes_reason":"no code for b0, b2 (overflow)","fault":null,"reports":[]})j"
     "\n"},
    {"fault, json", Faulting, Format::Json,
     R"({"inputs":{"GainDb":"+INF","BW":"200","Fc":"200","Fs":"96000"},)"
     R"("outputs":{"Q":"1.000000","GainLin":"+INF","a":"-0.986995","H":"+INF","d":"-0.999914","b0":"+INF"},)"
     R"("exact":{},"codes":null,"codes_reason":"the design faulted before all six codes were made",)"
     R"("fault":"Invalid floating point operation.","reports":["pow: OVERFLOW error"]})"
     "\n"},

    {"default, c", Default, Format::C,
     "/* Peak section for the Morvane processor, designed by biquad-cli.\n"
     " * Inputs: GainDb \"4\", BW \"200\", Fc \"200\", Fs \"96000\"\n"
     " * Codes: 24-bit two's complement, 20 fraction bits, truncated toward zero.\n"
     " * Values: int32_t, each code sign-extended (the code E035F8 is -0x1FCA08).\n"
     " * Order: b0, b1, b2, a0, a1, a2.\n"
     " * Coded section: level at fc 3.999904 dB, deviation 0.008539 dB, pole radius 0.993476091 (stable).\n"
     " */\n"
     "{\n"
     "     0x100F94, /* b0 1.003803, code 100F94 */\n"
     "    -0x1FCA08, /* b1 -1.986825, code E035F8 */\n"
     "     0x0FBB27, /* b2 0.983192, code 0FBB27 */\n"
     "     0x100000, /* a0 1.000000, code 100000 */\n"
     "    -0x1FCA08, /* a1 -1.986825, code E035F8 */\n"
     "     0x0FCABB  /* a2 0.986995, code 0FCABB */\n"
     "}\n"},
    {"cut, c", Cut, Format::C,
     "/* Peak section for the Morvane processor, designed by biquad-cli.\n"
     " * Inputs: GainDb \"-6\", BW \"1000\", Fc \"1000\", Fs \"48000\"\n"
     " * Codes: 24-bit two's complement, 20 fraction bits, truncated toward zero.\n"
     " * Values: int32_t, each code sign-extended (the code E035F8 is -0x1FCA08).\n"
     " * Order: b0, b1, b2, a0, a1, a2.\n"
     " * Coded section: level at fc -5.999997 dB, deviation 0.000138 dB, pole radius 0.883905129 (stable).\n"
     " */\n"
     "{\n"
     "     0x0F13B5, /* b0 0.942311, code 0F13B5 */\n"
     "    -0x1C0E99, /* b1 -1.753565, code E3F167 */\n"
     "     0x0D38DF, /* b2 0.826385, code 0D38DF */\n"
     "     0x100000, /* a0 1.000000, code 100000 */\n"
     "    -0x1C0E99, /* a1 -1.753565, code E3F167 */\n"
     "     0x0C4C94  /* a2 0.768696, code 0C4C94 */\n"
     "}\n"},
    {"overflow, c", Overflowing, Format::C,
     "/* Peak section for the Morvane processor, designed by biquad-cli.\n"
     " * Inputs: GainDb \"40\", BW \"24000\", Fc \"24000\", Fs \"96000\"\n"
     " * Codes: 24-bit two's complement, 20 fraction bits, truncated toward zero.\n"
     " * Values: int32_t, each code sign-extended (the code E035F8 is -0x1FCA08).\n"
     " * Order: b0, b1, b2, a0, a1, a2.\n"
     " */\n"
     "/* b0 50.500000 overflow */\n"
     "/* b1 0.000000 000000 */\n"
     "/* b2 -49.500000 overflow */\n"
     "/* a0 1.000000 100000 */\n"
     "/* a1 0.000000 000000 */\n"
     "/* a2 0.000000 000000 */\n"
     "#error \"b0 = 50.500000 has no 24-bit code (overflow)\"\n"
     "#error \"b2 = -49.500000 has no 24-bit code (overflow)\"\n"},
    {"fault, c", Faulting, Format::C,
     "/* Peak section for the Morvane processor, designed by biquad-cli.\n"
     " * Inputs: GainDb \"+INF\", BW \"200\", Fc \"200\", Fs \"96000\"\n"
     " * Codes: 24-bit two's complement, 20 fraction bits, truncated toward zero.\n"
     " * Values: int32_t, each code sign-extended (the code E035F8 is -0x1FCA08).\n"
     " * Order: b0, b1, b2, a0, a1, a2.\n"
     " * Report: \"pow: OVERFLOW error\"\n"
     " */\n"
     "/* b0 +INF (no code) */\n"
     "#error \"the design faulted: Invalid floating point operation.\"\n"},
};

TEST(Formats, EachFormatOfTheFourDesigns) {
    for (const FormatCase& c : FormatCases) {
        SCOPED_TRACE(c.name);
        // The cut is applied to every format, but it changes JSON alone. A change to the layout of
        // any format must be carried into its four rows above.
        EXPECT_EQ(WithoutExactValues(Written(c.format, c.inputs)), c.expected);
    }
}

// As FormatCase, but without a format: the rows hold the TSV line, while the JSON line is checked
// against the single design's output instead of a table.
struct BatchCase {
    const char* name;
    DesignInputs inputs;
    std::string_view expected;
};

// Each row has 28 columns: 4 inputs, 17 outputs, the fault, the reports and 5 on the coded
// section. What a run did not make stays an empty column, so the columns keep their places. In the
// fault row b0 is the sixth output; the eleven after it are empty, which makes twelve tabs in a
// row before the fault's text.
const BatchCase TsvLines[] = {
    {"default", Default,
     "4\t200\t200\t96000\t1.000000\t1.584893\t-0.986995\t0.584893\t-0.999914\t1.003803\t100F94\t"
     "-1.986825\tE035F8\t0.983192\t0FBB27\t1.000000\t100000\t-1.986825\tE035F8\t0.986995\t0FCABB\t\t\t"
     "3.999904\t0.008539\t0.993476091\ttrue\t"},
    {"cut", Cut,
     "-6\t1000\t1000\t48000\t1.000000\t0.501187\t-0.768696\t-0.498813\t-0.991445\t0.942311\t0F13B5\t"
     "-1.753565\tE3F167\t0.826385\t0D38DF\t1.000000\t100000\t-1.753565\tE3F167\t0.768696\t0C4C94\t\t\t"
     "-5.999997\t0.000138\t0.883905129\ttrue\t"},
    {"overflow", Overflowing,
     "40\t24000\t24000\t96000\t1.000000\t100.000000\t0.000000\t99.000000\t0.000000\t50.500000\toverflow\t"
     "0.000000\t000000\t-49.500000\toverflow\t1.000000\t100000\t0.000000\t000000\t0.000000\t000000\t\t\t"
     "\t\t\t\tno code for b0, b2 (overflow)"},
    {"fault", Faulting,
     "+INF\t200\t200\t96000\t1.000000\t+INF\t-0.986995\t+INF\t-0.999914\t+INF\t\t\t\t\t\t\t\t\t\t\t\t"
     "Invalid floating point operation.\tpow: OVERFLOW error\t\t\t\t\tthe design faulted before all six codes were "
     "made"},
};

// A batch line split before its eleven exact values, which are returned apart.
std::string WithoutExactColumns(const std::string& line, std::vector<std::string>& exact) {
    // Walks from the right, because the exact values are the last eleven columns whatever stands
    // before them. The line must end in a line feed and hold at least eleven tabs. On each turn
    // `end` is the index just past the column being taken, so it starts on the line feed and then
    // moves to the tab in front of the column.
    std::size_t end = line.size() - 1;  // the line feed
    // Resets what the caller's vector held, so that the indexing below is within range even for an
    // empty vector.
    exact.assign(11, "");
    for (int i = 10; i >= 0; --i) {
        // The search starts one place before `end`, or it would find the tab already used. An
        // empty column has its tab at end - 1, and the length end - tab - 1 is then 0.
        const std::size_t tab = line.rfind('\t', end - 1);
        exact[static_cast<std::size_t>(i)] = line.substr(tab + 1, end - tab - 1);
        end = tab;
    }
    // `end` is now the tab before the first exact column. It is left out, so the result ends with
    // the reason column, empty or not, and has no line feed.
    return line.substr(0, end);
}

TEST(Formats, BatchLinesOfTheFourDesigns) {
    std::string header;
    formats::WriteBatchHeader(Format::Tsv, header);
    // The header names 39 columns in the order the lines fill them: the 28 of the table above and
    // the 11 exact values. A column added to the lines has to be added here at the same place, and
    // the counts of tabs in the tests below change with it.
    EXPECT_EQ(header,
              "GainDb\tBW\tFc\tFs\tQ\tGainLin\ta\tH\td\tb0\tb0.code\tb1\tb1.code\tb2\tb2.code\t"
              "a0\ta0.code\ta1\ta1.code\ta2\ta2.code\tfault\treports\t"
              "codes.fc_db\tcodes.deviation_db\tcodes.pole_radius\tcodes.stable\tcodes.reason\t"
              "Q.exact\tGainLin.exact\ta.exact\tH.exact\td.exact\tb0.exact\tb1.exact\tb2.exact\t"
              "a0.exact\ta1.exact\ta2.exact\n");
    // JSON Lines name their members in every object, so the header writes nothing and the string
    // stays empty.
    std::string jsonHeader;
    formats::WriteBatchHeader(Format::Json, jsonHeader);
    EXPECT_EQ(jsonHeader, "");

    for (const BatchCase& c : TsvLines) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> exact;
        EXPECT_EQ(WithoutExactColumns(BatchLine(Format::Tsv, c.inputs), exact), c.expected);
        // JSON Lines: the object of the single design, which ends in its line feed.
        EXPECT_EQ(BatchLine(Format::Json, c.inputs), Written(Format::Json, c.inputs));
    }
}

// Fills a record by hand, without a run, because one design seldom gives two different reports and
// a fault together. The outputs are all missing, which also shows that the writer takes its empty
// columns from the record's state.
TEST(Formats, ReportsJoinInTheBatchLine) {
    formats::DesignRecord record;
    record.Inputs = Default;
    record.AddReport("pow: OVERFLOW error");
    record.AddReport("log10: SING error");
    record.SetFault("Floating point overflow.");
    std::string line;
    formats::WriteBatchLine(Format::Tsv, record, line);
    // After the four inputs come 17 tabs for the 17 missing outputs and one more before the fault.
    // The two reports share one column, joined by a semicolon and a space in the order they were
    // added. The 16 tabs after them stand for 5 columns on the coded section and 11 exact values.
    EXPECT_EQ(line, "4\t200\t200\t96000" + std::string(17, '\t') +
                        "\tFloating point overflow.\tpow: OVERFLOW error; log10: SING error" + std::string(16, '\t') +
                        "\n");
    std::string json;
    formats::WriteDesign(Format::Json, record, json);
    // JSON needs no joining: the reports stay separate strings in an array, in the same order.
    EXPECT_NE(json.find(R"("reports":["pow: OVERFLOW error","log10: SING error"])"), std::string::npos) << json;
}

// Both texts are views with a length, so a case can hold a NUL byte in its middle; a plain C
// string would end there.
struct JsonCase {
    const char* name;
    std::string_view text;
    std::string_view expected;
};

// Valid UTF-8 passes through as it is, as do the slash and 0x7F, which JSON does not require to be
// escaped. For broken UTF-8 the longest start of a valid sequence counts as one replacement, and a
// byte that can start nothing as one each. So E2 82 at the end gives one, since a third byte could
// have completed it, while ED A0 80 gives three, since A0 may not follow ED.
const JsonCase JsonCases[] = {
    {"plain", "1.5e3", R"("1.5e3")"},
    {"empty", "", R"("")"},
    {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
    {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
    {"other controls", std::string_view("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
    {"slash stays", "</script>", R"("</script>")"},
    {"two-byte", "\xC3\xA9", "\"\xC3\xA9\""},
    {"three-byte", "\xE2\x82\xAC", "\"\xE2\x82\xAC\""},
    {"four-byte", "\xF0\x9F\x8E\xB5", "\"\xF0\x9F\x8E\xB5\""},
    {"highest code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
    {"lone continuation", "a\x80z", R"("a\ufffdz")"},
    {"invalid leads", "\xC0\xC1\xF5\xFF", R"("\ufffd\ufffd\ufffd\ufffd")"},
    {"overlong two-byte", "\xC0\xAF", R"("\ufffd\ufffd")"},
    {"overlong three-byte", "\xE0\x80\xAF", R"("\ufffd\ufffd\ufffd")"},
    {"surrogate", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
    {"truncated at the end", "x\xE2\x82", R"("x\ufffd")"},
    {"truncated before ASCII", "\xF0\x9F\x8E\"", R"("\ufffd\"")"},
    {"truncated before a lead", "\xE2\x82\xE2\x82\xAC", "\"\\ufffd\xE2\x82\xAC\""},
};

// The result is compared with the table and also read by the validator, so an expected text that
// is itself no valid JSON would fail here instead of fixing a wrong form in place.
TEST(Formats, JsonStringsOfHostileTexts) {
    for (const JsonCase& c : JsonCases) {
        SCOPED_TRACE(c.name);
        std::string out;
        formats::AppendJsonString(c.text, out);
        EXPECT_EQ(out, c.expected);
        EXPECT_TRUE(json_check::IsValidJson(out)) << out;
    }
}

// Every byte value, in every position of a short text, must give a valid JSON string.
TEST(Formats, EveryByteGivesValidJson) {
    // The counter is an int because an 8-bit type could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        // The surroundings decide what the byte means. After E2 82 or C3 a continuation byte
        // completes a character: E2 82 AC is one of three bytes, while E2 82 41 is a cut sequence
        // followed by a letter. The empty one tests the byte alone.
        for (const std::string_view around : {"", "a", "\xE2\x82", "\xC3"}) {
            std::string text(around);
            text += static_cast<char>(b);
            // The same text follows the byte as well, so a byte that opens a sequence is met by
            // the wrong successor, and for the two unfinished surroundings the string also ends in
            // a cut sequence.
            text += around;
            std::string out;
            formats::AppendJsonString(text, out);
            ASSERT_TRUE(json_check::IsValidJson(out)) << "byte " << b << ": " << out;
        }
    }
}

// The inputs are written as given; whatever they hold, the JSON stays one valid document and the
// C comment holding them stays one comment.
TEST(Formats, HostileInputsStayInsideTheirStringAndComment) {
    // The length is given because the text has a NUL as its second byte. The string is a named
    // variable since the inputs only lend it, and it must outlive both calls of Written below.
    const std::string binary("4\0\xFF\x01\"}", 6);
    // Each input aims at one way out: the second closes its JSON string and adds a fault member,
    // the third closes the C comment and opens another. The fourth holds two question marks and a
    // slash, which C reads as a trigraph for a backslash, followed by a line feed and a real
    // backslash. Its literal is split so that this test's own source contains no trigraph.
    const DesignInputs hostile{binary, "200\"],\"fault\":\"x", "200 */ int injected; /*",
                               "96000?"
                               "?/\n\\"};

    const std::string json = Written(Format::Json, hostile);
    EXPECT_TRUE(json_check::IsValidJson(json)) << json;
    EXPECT_NE(json.find(R"("GainDb":"4\u0000\ufffd\u0001\"}")"), std::string::npos) << json;
    // The true member is still there and null. In the second input's copy of the name the quotes
    // are escaped, so it cannot be taken for a member. The null also shows that the run completed
    // on these texts.
    EXPECT_NE(json.find(R"("fault":null)"), std::string::npos) << json;

    const std::string c = Written(Format::C, hostile);
    const std::size_t commentEnd = c.find("*/");
    ASSERT_NE(commentEnd, std::string::npos);
    // From the first comment end on, the fragment must be the brace and the words straight away,
    // so nothing of an input stands between them as code. The first word is the default design's
    // 100F94: these inputs are designed as 4, 200, 200 and 96000 in spite of what follows the
    // digits.
    EXPECT_EQ(c.substr(commentEnd), "*/\n{\n" + c.substr(c.find("     0x100F94")));
    // With no pair of question marks in the whole fragment, no trigraph can arise, not even from
    // an input's text next to the writer's own.
    EXPECT_EQ(c.find("??"), std::string::npos) << c;
    // Both the star and the slash are written as hexadecimal escapes, for the opening mark as well
    // as the closing one, so the input forms neither inside the comment.
    EXPECT_NE(c.find(R"(Fc "200 \x2A\x2F int injected; \x2F\x2A")"), std::string::npos) << c;
    EXPECT_NE(c.find(R"(Fs "96000\x3F\x3F\x2F\x0A\x5C")"), std::string::npos) << c;
}

// The three designs whose codes make another filter, in every format: the figures of the reference
// (tests/export/coded-section-reference), the last one on the unit circle and refused by the C
// fragment.
TEST(Formats, TheCodedSectionInEveryFormat) {
    // The figures are texts, since the test is about the digits written and not about a value
    // within some tolerance.
    struct Case {
        DesignInputs inputs;
        const char *fcDb, *deviationDb, *radius;
        bool stable;
    };
    // In the third row the level at the centre is 0.042719 instead of 3, and 3 - 0.042719 =
    // 2.957281 is the whole deviation. In the second the centre is off by 6 - 2.343885 = 3.656115,
    // but the deviation is 4.478830, so the largest difference lies at another frequency. The last
    // row has a deviation of only 0.000015 dB with a pole radius of 2.41: a close match of levels
    // says nothing about stability, which is judged by the radius.
    const Case cases[] = {
        {Default, "3.999904", "0.008539", "0.993476091", true},
        {{"6", "5", "20", "96000"}, "2.343885", "4.478830", "0.999835955", true},
        {{"3", "1", "10", "192000"}, "0.042719", "2.957281", "1.000000000", false},
        {{"4", "60000", "1000", "96000"}, "4.000000", "0.000015", "2.412072677", false},  // real poles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inputs.GainDb) + " " + std::string(c.inputs.BW));
        // Made into std::string so that they can be joined with + and their sizes can be used for
        // the padding.
        const std::string fc(c.fcDb), deviation(c.deviationDb), radius(c.radius);
        const std::string stable = c.stable ? "true" : "false";
        // Level and deviation are set to the right in ten places: 3.999904 has eight characters
        // and gets two more spaces. The radius is not padded. For an unstable section the match
        // stops before the closing bracket, so it does not fix what the writer puts after those
        // words.
        EXPECT_NE(Written(Format::Text, c.inputs)
                      .find("Level at fc:  " + std::string(10 - fc.size(), ' ') + fc +
                            " dB\n"
                            "Deviation:    " +
                            std::string(10 - deviation.size(), ' ') + deviation +
                            " dB, the largest from the design up to Fs/2\n"
                            "Pole radius:    " +
                            radius + (c.stable ? " (stable)\n" : " (not stable")),
                  std::string::npos)
            << Written(Format::Text, c.inputs);
        // The line feeds at both ends anchor the search to whole lines, in the order given.
        EXPECT_NE(Written(Format::Tsv, c.inputs)
                      .find("\ncodes.fc_db\t" + fc + "\ncodes.deviation_db\t" + deviation + "\ncodes.pole_radius\t" +
                            radius + "\ncodes.stable\t" + stable + "\n"),
                  std::string::npos);
        // An unstable section has still been analysed: its codes object is filled, stable is false
        // and the reason stays null.
        EXPECT_NE(Written(Format::Json, c.inputs)
                      .find(R"("codes":{"fc_db":")" + fc + R"(","deviation_db":")" + deviation +
                            R"(","pole_radius":")" + radius + R"(","stable":)" + stable + R"(},"codes_reason":null,)"),
                  std::string::npos);
        // The three tabs in front are the empty columns of fault and reports and the start of the
        // level. The two at the end enclose the empty reason, with the first exact value after
        // them.
        EXPECT_NE(BatchLine(Format::Tsv, c.inputs)
                      .find("\t\t\t" + fc + "\t" + deviation + "\t" + radius + "\t" + stable + "\t\t"),
                  std::string::npos);
        const std::string fragment = Written(Format::C, c.inputs);
        EXPECT_NE(fragment.find(" * Coded section: level at fc " + fc + " dB, deviation " + deviation +
                                " dB, pole radius " + radius + (c.stable ? " (stable).\n" : " (not stable).\n")),
                  std::string::npos)
            << fragment;
        const std::string refusal = "#error \"the coded section is not stable: pole radius " + radius;
        // Both lines compare truth values, so each checks two directions: the error is there when
        // the section is not stable and absent when it is, and the braces with the words the
        // reverse. A refused section thus gives no initializer that could be compiled by mistake.
        EXPECT_EQ(fragment.find(refusal) != std::string::npos, !c.stable) << fragment;
        EXPECT_EQ(fragment.find("\n{\n") != std::string::npos, c.stable) << fragment;
    }
}

// The raw words for a uint32_t array: the codes as they are, the type named in the comment.
TEST(Formats, CFragmentWithRawWords) {
    const std::string fragment = Written(Format::C, Default, formats::CWords::Raw);
    EXPECT_NE(fragment.find(" * Values: uint32_t, each code as its raw 24-bit word"), std::string::npos) << fragment;
    // The raw words have no sign and so no column kept for one: four spaces before each word,
    // against five before the positive words of the signed form. b1 is E035F8 here, where the
    // signed form has -0x1FCA08. The comments beside the words are the same in both.
    EXPECT_NE(fragment.find("{\n"
                            "    0x100F94, /* b0 1.003803, code 100F94 */\n"
                            "    0xE035F8, /* b1 -1.986825, code E035F8 */\n"
                            "    0x0FBB27, /* b2 0.983192, code 0FBB27 */\n"
                            "    0x100000, /* a0 1.000000, code 100000 */\n"
                            "    0xE035F8, /* a1 -1.986825, code E035F8 */\n"
                            "    0x0FCABB  /* a2 0.986995, code 0FCABB */\n"
                            "}\n"),
              std::string::npos)
        << fragment;
    // A faulted design has no words, yet the comment still names the type. The expected text is
    // the signed form's output with that one line exchanged, so any other difference between the
    // two forms fails. The length comes from the full text of the old line, which must be kept
    // equal to what the writer gives.
    EXPECT_EQ(
        Written(Format::C, Faulting, formats::CWords::Raw),
        Written(Format::C, Faulting)
            .replace(
                Written(Format::C, Faulting).find(" * Values: int32_t"),
                std::string_view(" * Values: int32_t, each code sign-extended (the code E035F8 is -0x1FCA08).").size(),
                " * Values: uint32_t, each code as its raw 24-bit word (bit 23 the sign: 0xE035F8 is -0x1FCA08)."));
}

// Each exact value reads back as the very double that was stored, as a JSON number and as a batch
// column, and only the values the run stored are there; infinities and NaNs keep their texts.
TEST(Formats, ExactValuesReadBackAsTheStoredDoubles) {
    // These names, the fields below, the stored values and the exact columns of a batch line run
    // in one order, and the loop uses one index for all four. A value added to one must be added
    // to the others at the same place.
    constexpr std::string_view Names[] = {"Q", "GainLin", "a", "H", "d", "b0", "b1", "b2", "a0", "a1", "a2"};
    constexpr formats::OutputField Texts[] = {
        formats::OutputField::QText,  formats::OutputField::GainLinText, formats::OutputField::AText,
        formats::OutputField::HText,  formats::OutputField::DText,       formats::OutputField::B0Text,
        formats::OutputField::B1Text, formats::OutputField::B2Text,      formats::OutputField::A0Text,
        formats::OutputField::A1Text, formats::OutputField::A2Text,
    };
    // Besides the known designs there are a bandwidth and a centre of 1e21, far beyond the rate,
    // and a gain of 1e-310, smaller than the smallest normal double (about 2.2e-308). The faulting
    // design leaves five of the eleven values out and makes two of the others infinite.
    const DesignInputs designs[] = {Default,
                                    Cut,
                                    Overflowing,
                                    Faulting,
                                    {"6", "5", "20", "96000"},
                                    {"4", "1e21", "200", "96000"},
                                    {"4", "200", "1e21", "96000"},
                                    {"1e-310", "3", "7", "11"}};
    for (const DesignInputs& inputs : designs) {
        SCOPED_TRACE(std::string(inputs.GainDb) + " " + std::string(inputs.BW) + " " + std::string(inputs.Fc));
        formats::DesignRecord record;
        formats::RecordDesign(inputs, record);
        const double stored[] = {record.Values.Q,  record.Values.GainLin, record.Values.a,  record.Values.H,
                                 record.Values.d,  record.Values.b0,      record.Values.b1, record.Values.b2,
                                 record.Values.a0, record.Values.a1,      record.Values.a2};
        std::string json;
        formats::WriteDesign(Format::Json, record, json);
        EXPECT_TRUE(json_check::IsValidJson(json)) << json;
        std::string line;
        formats::WriteBatchLine(Format::Tsv, record, line);
        std::vector<std::string> columns;
        // Called for the columns alone; the shortened line it returns is not needed here.
        WithoutExactColumns(line, columns);

        for (std::size_t i = 0; i < std::size(Names); ++i) {
            SCOPED_TRACE(std::string(Names[i]));
            // The search starts at the exact object because the same names come earlier among the
            // outputs, where b0 holds the six-digit text. The quotes and the colon in the sought
            // text keep "a" from matching "a0" or "a1".
            const std::string member = "\"" + std::string(Names[i]) + "\":";
            const std::size_t exact = json.find("\"exact\":{");
            const std::size_t at = json.find(member, exact);
            // A hit counts only before the object's closing brace; a name found further on belongs
            // to a later part of the document.
            const bool inExact = at != std::string::npos && at < json.find('}', exact);
            // An exact value is written just when its decimal text was made, in JSON and in the
            // batch line alike. A value missing from the run is left out of the object, but keeps
            // its place as an empty column.
            ASSERT_EQ(inExact, record.Has(Texts[i]));
            ASSERT_EQ(columns[i].empty(), !record.Has(Texts[i]));
            if (!inExact) continue;
            const char* begin = json.data() + at + member.size();
            const std::string_view rest(begin, json.size() - (at + member.size()));
            // A number holds neither a comma nor a brace, so the first of them ends the value, be
            // it in the middle of the object or at its end.
            const std::string_view text = rest.substr(0, rest.find_first_of(",}"));
            // JSON has no number for infinity or NaN, so these stand as quoted texts, while the
            // TSV column has the same text without quotes: "+INF" against +INF for the linear gain
            // of the faulting design.
            if (!std::isfinite(stored[i])) {
                EXPECT_EQ(text, "\"" + filter::DecimalText(stored[i]) + "\"");
                EXPECT_EQ(columns[i], filter::DecimalText(stored[i]));
                continue;
            }
            EXPECT_EQ(text, columns[i]);
            double back = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
            // from_chars stops at the first character it cannot use, so the whole text must have
            // been read before the value means anything.
            ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
            EXPECT_EQ(std::memcmp(&back, &stored[i], sizeof back), 0) << text;  // the sign of a zero too
        }
    }
    // The shortest text: a0 is exactly 1, and 1 is written as 1.
    EXPECT_NE(Written(Format::Json, Default).find(R"("a0":1,)"), std::string::npos);
}

// A batch line read in lends its four inputs as one piece, which the writers look at eight bytes at
// a time: each byte that must be escaped, put at every place of lines of every length around the
// word's, gives the line the inputs give one by one.
TEST(Formats, InputsReadAsOneLineAreWrittenAsOneByOne) {
    // The space and the tilde need no escape. They are the neighbours of 0x1F and 0x7F, so a range
    // test that is off by one would show on them; 0x80 and 0xFF are the ends of the range with the
    // top bit set.
    const char escapes[] = {'\\', '\r', '\n', '"', '\x01', '\x1F', '\x7F', '\x80', '\xC3', '\xFF', ' ', '~'};
    // Seven is the shortest line possible: four inputs of one byte and three tabs. Up to 26 the
    // lengths pass 8, 16 and 24, so a last word that is full, nearly full or just begun occurs in
    // turn.
    for (std::size_t length = 7; length <= 26; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            for (const char escape : escapes) {
                // Four inputs of `length` bytes in all with their tabs, digits but for one byte.
                std::string line(length, '4');
                // The tabs have fixed places, so the first three inputs are one byte each and the
                // fourth takes the rest. At length 9 that is 4, 4, 4 and 444, and the tested byte
                // can fall in any of the four.
                line[1] = line[3] = line[5] = '\t';
                if (place == 1 || place == 3 || place == 5) continue;
                line[place] = escape;
                const std::string_view view(line);
                const DesignInputs apart{view.substr(0, 1), view.substr(2, 1), view.substr(4, 1), view.substr(6)};
                DesignInputs joined = apart;
                // The joined view must show the same bytes as the four views with a tab between
                // them; here it does, since they all lie in one string.
                joined.JoinedByTabs = view;
                formats::DesignRecord record;
                // The design is run once for both ways of writing. Only the inputs are exchanged
                // afterwards, so a difference between the two lines can come only from how the
                // inputs were written.
                formats::RecordDesign(apart, record, false);
                for (const Format format : {Format::Tsv, Format::Json}) {
                    SCOPED_TRACE(testing::Message() << "length " << length << ", byte " << int(escape) << " at "
                                                    << place << (format == Format::Tsv ? ", TSV" : ", JSON"));
                    std::string one, each;
                    record.Inputs = joined;
                    formats::WriteBatchLine(format, record, one, {false, false});
                    record.Inputs = apart;
                    formats::WriteBatchLine(format, record, each, {false, false});
                    ASSERT_EQ(one, each);
                }
            }
        }
    }
}

// The text format is read on a terminal: an escape sequence, a C1 control or a byte that is not
// UTF-8 in an input is shown escaped, never sent to the terminal; printable UTF-8 stays as it is.
TEST(Formats, TheTextFormatShowsControlCharactersEscaped) {
    // The second input holds a real backslash followed by x41. It is shown with the backslash
    // doubled, so it cannot be mistaken for an escaped byte. In the third, C2 9B is the control
    // U+009B; the literal is split after it because the digits 31 would otherwise be read as part
    // of the hexadecimal escape. The fourth has its length given, as it contains a NUL.
    const DesignInputs hostile{"4\x1B[2J\x07", "200\\x41",
                               "\xC2\x9B"
                               "31m\xC3\xA9\x7F",
                               std::string_view("\xFF\x00\xE2\x82", 4)};
    const std::string text = Written(Format::Text, hostile);
    // Only the four input lines are compared, as the rest depends on what these texts give as a
    // design. Each byte of a control or of broken UTF-8 is escaped on its own, so the cut sequence
    // E2 82 becomes two escapes, while C3 A9, a printable character, stays.
    EXPECT_TRUE(
        text.starts_with("Gain (dB):    4\\x1B[2J\\x07\n"
                         "BW:           200\\\\x41\n"
                         "fc:           \\xC2\\x9B31m\xC3\xA9\\x7F\n"
                         "Fs:           \\xFF\\x00\\xE2\\x82\n"))
        << text;
    // Runs over the whole text, beyond the lines compared above. The cast matters where char is
    // signed: the bytes C3 and A9 would be negative there and fail the comparison.
    for (const char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

// Names are matched exactly and in lower case. Anything else, the empty text included, gives no
// format instead of a default, so the caller has to deal with an unknown name.
TEST(Formats, FormatNames) {
    EXPECT_EQ(formats::FormatNamed("text"), Format::Text);
    EXPECT_EQ(formats::FormatNamed("tsv"), Format::Tsv);
    EXPECT_EQ(formats::FormatNamed("json"), Format::Json);
    EXPECT_EQ(formats::FormatNamed("c"), Format::C);
    EXPECT_EQ(formats::FormatNamed("C"), std::nullopt);
    EXPECT_EQ(formats::FormatNamed(""), std::nullopt);
}

}  // namespace
