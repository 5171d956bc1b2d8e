// The formats of a design, each written for the default design, a cut, a design whose coefficients
// overflow the code range and one that faults, compared text for text; JSON strings of hostile
// texts; input texts that try to break out of a JSON string or a C comment.
#include "export/Formats.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "export/DesignRecord.h"
#include "tests/export/JsonValidator.h"

namespace {

using formats::DesignInputs;
using formats::Format;

constexpr DesignInputs Default{"4", "200", "200", "96000"};
constexpr DesignInputs Cut{"-6", "1000", "1000", "48000"};
constexpr DesignInputs Overflowing{"40", "24000", "24000", "96000"};
constexpr DesignInputs Faulting{"+INF", "200", "200", "96000"};

std::string Written(Format format, const DesignInputs& inputs) {
    formats::DesignRecord record;
    formats::RecordDesign(inputs, record);
    std::string out;
    formats::WriteDesign(format, record, out);
    return out;
}

std::string BatchLine(Format format, const DesignInputs& inputs) {
    formats::DesignRecord record;
    formats::RecordDesign(inputs, record);
    std::string out;
    formats::WriteBatchLine(format, record, out);
    return out;
}

struct FormatCase {
    const char* name;
    DesignInputs inputs;
    Format format;
    std::string_view expected;
};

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
     "a2:             0.986995  0FCABB\n"},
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
     "a2:             0.768696  0C4C94\n"},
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
     "a2:             0.000000  000000\n"},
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
     "b0:                 +INF\n"},

    {"default, tsv", Default, Format::Tsv,
     "Q\t1.000000\nGainLin\t1.584893\na\t-0.986995\nH\t0.584893\nd\t-0.999914\n"
     "b0\t1.003803\nb0.code\t100F94\nb1\t-1.986825\nb1.code\tE035F8\nb2\t0.983192\nb2.code\t0FBB27\n"
     "a0\t1.000000\na0.code\t100000\na1\t-1.986825\na1.code\tE035F8\na2\t0.986995\na2.code\t0FCABB\n"},
    {"cut, tsv", Cut, Format::Tsv,
     "Q\t1.000000\nGainLin\t0.501187\na\t-0.768696\nH\t-0.498813\nd\t-0.991445\n"
     "b0\t0.942311\nb0.code\t0F13B5\nb1\t-1.753565\nb1.code\tE3F167\nb2\t0.826385\nb2.code\t0D38DF\n"
     "a0\t1.000000\na0.code\t100000\na1\t-1.753565\na1.code\tE3F167\na2\t0.768696\na2.code\t0C4C94\n"},
    {"overflow, tsv", Overflowing, Format::Tsv,
     "Q\t1.000000\nGainLin\t100.000000\na\t0.000000\nH\t99.000000\nd\t0.000000\n"
     "b0\t50.500000\nb0.code\toverflow\nb1\t0.000000\nb1.code\t000000\nb2\t-49.500000\nb2.code\toverflow\n"
     "a0\t1.000000\na0.code\t100000\na1\t0.000000\na1.code\t000000\na2\t0.000000\na2.code\t000000\n"},
    {"fault, tsv", Faulting, Format::Tsv,
     "Q\t1.000000\nGainLin\t+INF\na\t-0.986995\nH\t+INF\nd\t-0.999914\nb0\t+INF\n"},

    {"default, json", Default, Format::Json,
     R"({"inputs":{"GainDb":"4","BW":"200","Fc":"200","Fs":"96000"},)"
     R"("outputs":{"Q":"1.000000","GainLin":"1.584893","a":"-0.986995","H":"0.584893","d":"-0.999914",)"
     R"("b0":"1.003803","b0.code":"100F94","b1":"-1.986825","b1.code":"E035F8","b2":"0.983192",)"
     R"("b2.code":"0FBB27","a0":"1.000000","a0.code":"100000","a1":"-1.986825","a1.code":"E035F8",)"
     R"("a2":"0.986995","a2.code":"0FCABB"},"fault":null,"reports":[]})"
     "\n"},
    {"cut, json", Cut, Format::Json,
     R"({"inputs":{"GainDb":"-6","BW":"1000","Fc":"1000","Fs":"48000"},)"
     R"("outputs":{"Q":"1.000000","GainLin":"0.501187","a":"-0.768696","H":"-0.498813","d":"-0.991445",)"
     R"("b0":"0.942311","b0.code":"0F13B5","b1":"-1.753565","b1.code":"E3F167","b2":"0.826385",)"
     R"("b2.code":"0D38DF","a0":"1.000000","a0.code":"100000","a1":"-1.753565","a1.code":"E3F167",)"
     R"("a2":"0.768696","a2.code":"0C4C94"},"fault":null,"reports":[]})"
     "\n"},
    {"overflow, json", Overflowing, Format::Json,
     R"({"inputs":{"GainDb":"40","BW":"24000","Fc":"24000","Fs":"96000"},)"
     R"("outputs":{"Q":"1.000000","GainLin":"100.000000","a":"0.000000","H":"99.000000","d":"0.000000",)"
     R"("b0":"50.500000","b0.code":"overflow","b1":"0.000000","b1.code":"000000","b2":"-49.500000",)"
     R"("b2.code":"overflow","a0":"1.000000","a0.code":"100000","a1":"0.000000","a1.code":"000000",)"
     R"("a2":"0.000000","a2.code":"000000"},"fault":null,"reports":[]})"
     "\n"},
    {"fault, json", Faulting, Format::Json,
     R"({"inputs":{"GainDb":"+INF","BW":"200","Fc":"200","Fs":"96000"},)"
     R"("outputs":{"Q":"1.000000","GainLin":"+INF","a":"-0.986995","H":"+INF","d":"-0.999914","b0":"+INF"},)"
     R"("fault":"Invalid floating point operation.","reports":["pow: OVERFLOW error"]})"
     "\n"},

    {"default, c", Default, Format::C,
     "/* Peak section for the Morvane processor, designed by biquad-cli.\n"
     " * Inputs: GainDb \"4\", BW \"200\", Fc \"200\", Fs \"96000\"\n"
     " * Codes: 24-bit two's complement, 20 fraction bits, truncated toward zero.\n"
     " * Order: b0, b1, b2, a0, a1, a2.\n"
     " */\n"
     "{\n"
     "    0x100F94, /* b0 1.003803 */\n"
     "    0xE035F8, /* b1 -1.986825 */\n"
     "    0x0FBB27, /* b2 0.983192 */\n"
     "    0x100000, /* a0 1.000000 */\n"
     "    0xE035F8, /* a1 -1.986825 */\n"
     "    0x0FCABB  /* a2 0.986995 */\n"
     "}\n"},
    {"cut, c", Cut, Format::C,
     "/* Peak section for the Morvane processor, designed by biquad-cli.\n"
     " * Inputs: GainDb \"-6\", BW \"1000\", Fc \"1000\", Fs \"48000\"\n"
     " * Codes: 24-bit two's complement, 20 fraction bits, truncated toward zero.\n"
     " * Order: b0, b1, b2, a0, a1, a2.\n"
     " */\n"
     "{\n"
     "    0x0F13B5, /* b0 0.942311 */\n"
     "    0xE3F167, /* b1 -1.753565 */\n"
     "    0x0D38DF, /* b2 0.826385 */\n"
     "    0x100000, /* a0 1.000000 */\n"
     "    0xE3F167, /* a1 -1.753565 */\n"
     "    0x0C4C94  /* a2 0.768696 */\n"
     "}\n"},
    {"overflow, c", Overflowing, Format::C,
     "/* Peak section for the Morvane processor, designed by biquad-cli.\n"
     " * Inputs: GainDb \"40\", BW \"24000\", Fc \"24000\", Fs \"96000\"\n"
     " * Codes: 24-bit two's complement, 20 fraction bits, truncated toward zero.\n"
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
     " * Order: b0, b1, b2, a0, a1, a2.\n"
     " * Report: \"pow: OVERFLOW error\"\n"
     " */\n"
     "/* b0 +INF (no code) */\n"
     "#error \"the design faulted: Invalid floating point operation.\"\n"},
};

TEST(Formats, EachFormatOfTheFourDesigns) {
    for (const FormatCase& c : FormatCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.format, c.inputs), c.expected);
    }
}

struct BatchCase {
    const char* name;
    DesignInputs inputs;
    std::string_view expected;
};

const BatchCase TsvLines[] = {
    {"default", Default,
     "4\t200\t200\t96000\t1.000000\t1.584893\t-0.986995\t0.584893\t-0.999914\t1.003803\t100F94\t"
     "-1.986825\tE035F8\t0.983192\t0FBB27\t1.000000\t100000\t-1.986825\tE035F8\t0.986995\t0FCABB\t\t\n"},
    {"cut", Cut,
     "-6\t1000\t1000\t48000\t1.000000\t0.501187\t-0.768696\t-0.498813\t-0.991445\t0.942311\t0F13B5\t"
     "-1.753565\tE3F167\t0.826385\t0D38DF\t1.000000\t100000\t-1.753565\tE3F167\t0.768696\t0C4C94\t\t\n"},
    {"overflow", Overflowing,
     "40\t24000\t24000\t96000\t1.000000\t100.000000\t0.000000\t99.000000\t0.000000\t50.500000\toverflow\t"
     "0.000000\t000000\t-49.500000\toverflow\t1.000000\t100000\t0.000000\t000000\t0.000000\t000000\t\t\n"},
    {"fault", Faulting,
     "+INF\t200\t200\t96000\t1.000000\t+INF\t-0.986995\t+INF\t-0.999914\t+INF\t\t\t\t\t\t\t\t\t\t\t\t"
     "Invalid floating point operation.\tpow: OVERFLOW error\n"},
};

TEST(Formats, BatchLinesOfTheFourDesigns) {
    std::string header;
    formats::WriteBatchHeader(Format::Tsv, header);
    EXPECT_EQ(header,
              "GainDb\tBW\tFc\tFs\tQ\tGainLin\ta\tH\td\tb0\tb0.code\tb1\tb1.code\tb2\tb2.code\t"
              "a0\ta0.code\ta1\ta1.code\ta2\ta2.code\tfault\treports\n");
    std::string jsonHeader;
    formats::WriteBatchHeader(Format::Json, jsonHeader);
    EXPECT_EQ(jsonHeader, "");

    for (const BatchCase& c : TsvLines) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BatchLine(Format::Tsv, c.inputs), c.expected);
        // JSON Lines: the object of the single design, which ends in its line feed.
        EXPECT_EQ(BatchLine(Format::Json, c.inputs), Written(Format::Json, c.inputs));
    }
}

TEST(Formats, ReportsJoinInTheBatchLine) {
    formats::DesignRecord record;
    record.Inputs = Default;
    record.AddReport("pow: OVERFLOW error");
    record.AddReport("log10: SING error");
    record.SetFault("Floating point overflow.");
    std::string line;
    formats::WriteBatchLine(Format::Tsv, record, line);
    EXPECT_EQ(line, "4\t200\t200\t96000" + std::string(17, '\t') +
                        "\tFloating point overflow.\tpow: OVERFLOW error; log10: SING error\n");
    std::string json;
    formats::WriteDesign(Format::Json, record, json);
    EXPECT_NE(json.find(R"("reports":["pow: OVERFLOW error","log10: SING error"])"), std::string::npos) << json;
}

struct JsonCase {
    const char* name;
    std::string_view text;
    std::string_view expected;
};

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
    for (int b = 0; b < 256; ++b) {
        for (const std::string_view around : {"", "a", "\xE2\x82", "\xC3"}) {
            std::string text(around);
            text += static_cast<char>(b);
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
    const std::string binary("4\0\xFF\x01\"}", 6);
    const DesignInputs hostile{binary, "200\"],\"fault\":\"x", "200 */ int injected; /*", "96000?" "?/\n\\"};

    const std::string json = Written(Format::Json, hostile);
    EXPECT_TRUE(json_check::IsValidJson(json)) << json;
    EXPECT_NE(json.find(R"("GainDb":"4\u0000\ufffd\u0001\"}")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("fault":null)"), std::string::npos) << json;

    const std::string c = Written(Format::C, hostile);
    const std::size_t commentEnd = c.find("*/");
    ASSERT_NE(commentEnd, std::string::npos);
    EXPECT_EQ(c.substr(commentEnd), "*/\n{\n" + c.substr(c.find("    0x")));
    EXPECT_EQ(c.find("??"), std::string::npos) << c;
    EXPECT_NE(c.find(R"(Fc "200 \x2A\x2F int injected; \x2F\x2A")"), std::string::npos) << c;
    EXPECT_NE(c.find(R"(Fs "96000\x3F\x3F\x2F\x0A\x5C")"), std::string::npos) << c;
}

TEST(Formats, FormatNames) {
    EXPECT_EQ(formats::FormatNamed("text"), Format::Text);
    EXPECT_EQ(formats::FormatNamed("tsv"), Format::Tsv);
    EXPECT_EQ(formats::FormatNamed("json"), Format::Json);
    EXPECT_EQ(formats::FormatNamed("c"), Format::C);
    EXPECT_EQ(formats::FormatNamed("C"), std::nullopt);
    EXPECT_EQ(formats::FormatNamed(""), std::nullopt);
}

}  // namespace
