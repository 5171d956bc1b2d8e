// The command line: which command and format each argument list asks for, and a clear one-line
// error for every list that makes no command.
#include "cli/Arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using cli::Command;
using formats::Format;

// The implicit conversion from the initializer list lets table rows write Args({...}) without
// naming the vector type. The result holds views, so the characters must outlive it: string
// literals do, while a std::string temporary built inside a row would be gone once the table is
// initialized.
std::vector<std::string_view> Args(std::initializer_list<std::string_view> list) { return list; }

// One row of the table: an argument list and what the parser must make of it. Being an array of
// views, texts is filled with empty views where a row gives fewer, so a row ending in {} demands
// that all four texts stay empty, as for --batch or --help.
struct Accepted {
    std::vector<std::string_view> args;
    Command command;
    Format format;
    std::array<std::string_view, 4> texts;
};

// Pins the rules that decide between competing arguments. The last of two --format options wins,
// "--" turns everything after it into texts, and --help or --version takes over even when the rest
// is unusable, as with "1 --bogus --help". A missing --format means Text for a design but Tsv for
// a batch.
TEST(Arguments, AcceptedCommandLines) {
    // The third row shows options mixed in between the texts: in "-6 1000 --format json 1000
    // 48000" the word json is consumed as the option's value, so the remaining words close up to
    // -6, 1000, 1000, 48000. "-6" starts with a dash and still counts as a text.
    const Accepted cases[] = {
        {Args({"4", "200", "200", "96000"}), Command::Design, Format::Text, {"4", "200", "200", "96000"}},
        {Args({"--format=tsv", "-6", "1000", "1000", "48000"}),
         Command::Design,
         Format::Tsv,
         {"-6", "1000", "1000", "48000"}},
        {Args({"-6", "1000", "--format", "json", "1000", "48000"}),
         Command::Design,
         Format::Json,
         {"-6", "1000", "1000", "48000"}},
        {Args({"--format=c", "--format=text", "a", "", "-", "x"}), Command::Design, Format::Text, {"a", "", "-", "x"}},
        {Args({"--format=c", "--", "--5", "-h", "--help", "1"}),
         Command::Design,
         Format::C,
         {"--5", "-h", "--help", "1"}},
        {Args({"--batch"}), Command::Batch, Format::Tsv, {}},
        {Args({"--batch", "--format=json"}), Command::Batch, Format::Json, {}},
        {Args({"--response", "4", "200", "200", "96000"}),
         Command::Response,
         Format::Text,
         {"4", "200", "200", "96000"}},
        {Args({"--help"}), Command::Help, Format::Text, {}},
        {Args({"1", "--bogus", "--help"}), Command::Help, Format::Text, {}},
        {Args({"--version", "--batch", "x"}), Command::Version, Format::Text, {}},
    };
    for (const Accepted& c : cases) {
        // All rows share the same expectations below, so a failure's line number cannot tell which
        // row broke; the joined arguments in the trace do.
        std::string line;
        for (const auto a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        const cli::Arguments a = cli::ParseArguments(c.args);
        // The parser's own message is streamed only when the check fails, and then says why a list
        // meant to be accepted was refused.
        EXPECT_EQ(a.Command, c.command) << a.Error;
        EXPECT_EQ(a.Format, c.format);
        EXPECT_EQ(a.Texts, c.texts);
        // Holds for every row since none passes --freq, the plain --response one included. The
        // flag is how a caller tells a response without --freq from one with a list.
        EXPECT_FALSE(a.FrequenciesGiven);
    }
}

// The parser splits the value at commas and stops there: "abc" is kept beside "10" and "1e3", so
// reading the pieces as numbers is not part of parsing the command line.
TEST(Arguments, FrequencyLists) {
    cli::Arguments a = cli::ParseArguments(Args({"--response", "--freq=10,1e3,abc", "4", "200", "200", "96000"}));
    EXPECT_EQ(a.Command, Command::Response) << a.Error;
    EXPECT_TRUE(a.FrequenciesGiven);
    // The extra parentheses keep the commas of the braced list from being taken as separators
    // between macro arguments.
    EXPECT_EQ(a.Frequencies, (std::vector<std::string_view>{"10", "1e3", "abc"}));

    // An option that needs a value takes the next argument whatever it starts with, so "-5"
    // becomes the frequency and not an option or a fifth text. The option may also follow the four
    // texts.
    a = cli::ParseArguments(Args({"--response", "4", "200", "200", "96000", "--freq", "-5"}));
    EXPECT_EQ(a.Command, Command::Response) << a.Error;
    EXPECT_EQ(a.Frequencies, (std::vector<std::string_view>{"-5"}));
}

// Besides the values themselves, the rows pin that the tolerance is 0.1 when not given, with or
// without --strict, that --tolerance may come before --strict, that 0 is a valid tolerance, and
// that spaces around the number are accepted, so " 2e-3 " reads as 0.002.
TEST(Arguments, StrictToleranceAndRawWords) {
    struct Case {
        std::vector<std::string_view> args;
        bool strict;
        double tolerance;
        formats::CWords words;
    };
    const Case cases[] = {
        {Args({"4", "200", "200", "96000"}), false, 0.1, formats::CWords::SignExtended},
        {Args({"--strict", "4", "200", "200", "96000"}), true, 0.1, formats::CWords::SignExtended},
        {Args({"--strict", "--tolerance=0.5", "4", "200", "200", "96000"}), true, 0.5, formats::CWords::SignExtended},
        {Args({"--tolerance", "0", "--strict", "4", "200", "200", "96000"}), true, 0.0, formats::CWords::SignExtended},
        {Args({"--batch", "--strict", "--tolerance= 2e-3 "}), true, 0.002, formats::CWords::SignExtended},
        {Args({"--format=c", "--raw-words", "4", "200", "200", "96000"}), false, 0.1, formats::CWords::Raw},
    };
    for (const Case& c : cases) {
        // Each row needs at least two arguments, because indexing a vector is unchecked.
        SCOPED_TRACE(std::string(c.args[0]) + " " + std::string(c.args[1]));
        const cli::Arguments a = cli::ParseArguments(c.args);
        // The rows mix designs and a batch, so the check is just that the list was accepted; which
        // command it makes is pinned by the other tests.
        EXPECT_NE(a.Command, Command::UsageError) << a.Error;
        EXPECT_EQ(a.Strict, c.strict);
        // An exact comparison of doubles, with no margin: the parsed text must round to the same
        // double as the literal in the table, so "2e-3" has to give precisely 0.002.
        EXPECT_EQ(a.ToleranceDb, c.tolerance);
        EXPECT_EQ(a.Words, c.words);
    }
}

// --no-analysis and --no-exact: what a batch line leaves out; like --no-header, batch options.
TEST(Arguments, BatchColumnOptions) {
    struct Case {
        std::vector<std::string_view> args;
        // True means the part is kept, the reverse of the options' sense: --no-analysis turns
        // analysis to false.
        bool analysis, exact;
    };
    // "--no-a" and "--no-e" are the shortest forms that work, since --no-analysis, --no-exact and
    // --no-header share everything before that letter; "--no" alone is refused as ambiguous in
    // UsageErrors.
    const Case cases[] = {
        {Args({"--batch"}), true, true},
        {Args({"--batch", "--no-analysis"}), false, true},
        {Args({"--no-exact", "--batch", "-fjson"}), true, false},
        {Args({"--batch", "--no-a", "--no-e", "--strict"}), false, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        const cli::Arguments a = cli::ParseArguments(c.args);
        EXPECT_EQ(a.Command, Command::Batch) << a.Error;
        EXPECT_EQ(a.Analysis, c.analysis);
        EXPECT_EQ(a.Exact, c.exact);
        // Guards against an abbreviation that resolves to the wrong option of the --no- family,
        // which would switch the header off here.
        EXPECT_TRUE(a.Header);
    }
}

// The options of the command line as getopt_long reads them: short ones, clustered or with their
// value joined, unambiguous abbreviations of long ones, and negative numbers still texts.
TEST(Arguments, ShortOptionsAbbreviationsAndFiles) {
    // The members with defaults let a row stop after texts when nothing else is expected.
    // Initialization goes by position, so a row that sets a later member must spell out those
    // before it: points = 5 is preceded by {}, {} and true for files, output and header.
    struct Case {
        std::vector<std::string_view> args;
        Command command;
        Format format;
        std::array<std::string_view, 4> texts;
        std::vector<std::string_view> files = {};
        // Empty means no -o was given. A "-" is handed on as written, like any other name, so its
        // meaning is left to whoever opens the output.
        std::optional<std::string_view> output = {};
        bool header = true;
        // Zero stands for no --points. It cannot be mistaken for a given value, as --points=0 is a
        // usage error, and the largest accepted value, 1000000000, fits in 32 bits.
        std::uint32_t points = 0;
        std::optional<std::string_view> frequencyFile = {};
    };
    constexpr std::array<std::string_view, 4> Texts = {"4", "200", "200", "96000"};
    // Cases worth keeping when the parser changes: "--output=a=b" is split at its first equals
    // sign, leaving "a=b"; "-Vh" asks for both and gives Help; "-x -V" gives Version although -x
    // is unknown; "-INF" and "-NANx" stay texts though a letter follows the dash.
    const Case cases[] = {
        {Args({"-f", "json", "4", "200", "200", "96000"}), Command::Design, Format::Json, Texts},
        {Args({"-fc", "4", "200", "200", "96000"}), Command::Design, Format::C, Texts},
        {Args({"--fo=tsv", "4", "200", "200", "96000"}), Command::Design, Format::Tsv, Texts},
        {Args({"--form", "c", "4", "200", "200", "96000"}), Command::Design, Format::C, Texts},
        {Args({"4", "200", "-o", "out.txt", "200", "96000"}), Command::Design, Format::Text, Texts, {}, "out.txt"},
        {Args({"-oout.txt", "4", "200", "200", "96000"}), Command::Design, Format::Text, Texts, {}, "out.txt"},
        {Args({"--out", "-", "4", "200", "200", "96000"}), Command::Design, Format::Text, Texts, {}, "-"},
        {Args({"--output=a=b", "4", "200", "200", "96000"}), Command::Design, Format::Text, Texts, {}, "a=b"},
        {Args({"-6", "-.5", "-INF", "-NAN"}), Command::Design, Format::Text, {"-6", "-.5", "-INF", "-NAN"}},
        {Args({"-", "-1e3", "-NANx", "-0"}), Command::Design, Format::Text, {"-", "-1e3", "-NANx", "-0"}},
        {Args({"--", "-h", "-f", "--x", "y"}), Command::Design, Format::Text, {"-h", "-f", "--x", "y"}},
        {Args({"--ba"}), Command::Batch, Format::Tsv, {}},
        {Args({"--batch", "a.tsv", "-", "b.tsv"}), Command::Batch, Format::Tsv, {}, {"a.tsv", "-", "b.tsv"}},
        {Args({"--batch", "--no-header", "-fjson", "--", "-x"}), Command::Batch, Format::Json, {}, {"-x"}, {}, false},
        {Args({"--batch", "--no-h"}), Command::Batch, Format::Tsv, {}, {}, {}, false},
        {Args({"--response", "--points=5", "4", "200", "200", "96000"}),
         Command::Response,
         Format::Text,
         Texts,
         {},
         {},
         true,
         5},
        {Args({"--res", "--po", "1000000000", "4", "200", "200", "96000"}),
         Command::Response,
         Format::Text,
         Texts,
         {},
         {},
         true,
         1000000000},
        {Args({"--response", "--freq-file=f.txt", "4", "200", "200", "96000"}),
         Command::Response,
         Format::Text,
         Texts,
         {},
         {},
         true,
         0,
         "f.txt"},
        {Args({"--response", "--freq-f", "-", "4", "200", "200", "96000"}),
         Command::Response,
         Format::Text,
         Texts,
         {},
         {},
         true,
         0,
         "-"},
        {Args({"-h"}), Command::Help, Format::Text, {}},
        {Args({"-V"}), Command::Version, Format::Text, {}},
        {Args({"-Vh"}), Command::Help, Format::Text, {}},
        {Args({"-x", "-V"}), Command::Version, Format::Text, {}},
        {Args({"--he"}), Command::Help, Format::Text, {}},
        {Args({"--vers"}), Command::Version, Format::Text, {}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        const cli::Arguments a = cli::ParseArguments(c.args);
        EXPECT_EQ(a.Command, c.command) << a.Error;
        EXPECT_EQ(a.Format, c.format);
        EXPECT_EQ(a.Texts, c.texts);
        EXPECT_EQ(a.Files, c.files);
        EXPECT_EQ(a.Output, c.output);
        EXPECT_EQ(a.Header, c.header);
        EXPECT_EQ(a.Points, c.points);
        EXPECT_EQ(a.FrequencyFile, c.frequencyFile);
    }
}

// A list that must be refused, with the whole message expected for it; changing the wording of an
// error means changing its row here.
struct Refused {
    std::vector<std::string_view> args;
    std::string_view error;
};

// Kept at namespace scope because the table stores a view of it, which needs a string that lives
// through the whole test.
const std::string LongArgument = "--" + std::string(130000, 'x');

// Messages must stay on one line, so the line feed in "--bad\noption" is shown as a question mark.
// They also name the option as it was typed: "-f needs a value" for the short form, "--format
// needs a value" for the long one.
TEST(Arguments, UsageErrors) {
    // Some rows break two rules and fix which is reported: "--strict --tolerance" also lacks its
    // four texts, yet the missing value is named. The --points rows accept plain digits within the
    // range, so "1e3" and "+5" are refused, and 1000000001 is the first value past the upper
    // limit.
    const Refused cases[] = {
        {Args({}), "expected the four texts GAIN BW FC FS, got 0"},
        {Args({"4", "200", "200"}), "expected the four texts GAIN BW FC FS, got 3"},
        {Args({"4", "200", "200", "96000", "5"}), "expected the four texts GAIN BW FC FS, got 5"},
        {Args({"--frobnicate", "4", "200", "200", "96000"}), "unknown option '--frobnicate'"},
        {Args({"--format=xml", "4", "200", "200", "96000"}), "unknown format 'xml' (text, tsv, json or c)"},
        {Args({"4", "200", "200", "96000", "--format"}), "--format needs a value"},
        {Args({"--batch=yes"}), "--batch takes no value"},
        {Args({"--batch", "--format=c"}), "--batch writes tsv or json"},
        {Args({"--batch", "--format=text"}), "--batch writes tsv or json"},
        {Args({"--batch", "--response"}), "--batch and --response cannot be combined"},
        {Args({"--freq=10", "4", "200", "200", "96000"}), "--freq goes with --response"},
        {Args({"--response", "--format=tsv", "4", "200", "200", "96000"}),
         "--response writes FREQUENCY<TAB>DB<TAB>CODES_DB lines and takes no --format"},
        {Args({"--response", "--freq=", "4", "200", "200", "96000"}), "--freq needs at least one frequency"},
        {Args({"--response", "--freq=10,,20", "4", "200", "200", "96000"}),
         "--freq has an empty frequency in '10,,20'"},
        {Args({"--response", "--freq=10,", "4", "200", "200", "96000"}), "--freq has an empty frequency in '10,'"},
        {Args({"--bad\noption"}), "unknown option '--bad?option'"},
        {Args({"--strict=yes", "4", "200", "200", "96000"}), "--strict takes no value"},
        {Args({"--tolerance=1", "4", "200", "200", "96000"}), "--tolerance goes with --strict"},
        {Args({"--strict", "--tolerance=-1", "4", "200", "200", "96000"}),
         "--tolerance needs a number of dB of 0 or more, not '-1'"},
        {Args({"--strict", "--tolerance=0.1dB", "4", "200", "200", "96000"}),
         "--tolerance needs a number of dB of 0 or more, not '0.1dB'"},
        {Args({"--strict", "--tolerance=+INF", "4", "200", "200", "96000"}),
         "--tolerance needs a number of dB of 0 or more, not '+INF'"},
        {Args({"--strict", "--tolerance=+NAN", "4", "200", "200", "96000"}),
         "--tolerance needs a number of dB of 0 or more, not '+NAN'"},
        {Args({"--strict", "--tolerance"}), "--tolerance needs a value"},
        {Args({"--raw-words", "4", "200", "200", "96000"}), "--raw-words goes with --format=c"},
        {Args({"--raw-words", "--format=json", "4", "200", "200", "96000"}), "--raw-words goes with --format=c"},
        // Abbreviations that fit more than one option, and short options that are none.
        {Args({"--f=tsv", "4", "200", "200", "96000"}), "option '--f' is ambiguous (--format, --freq, --freq-file)"},
        {Args({"--fr", "1", "4", "200", "200", "96000"}), "option '--fr' is ambiguous (--freq, --freq-file)"},
        {Args({"--freq-files=x", "--response", "4", "200", "200", "96000"}), "unknown option '--freq-files'"},
        {Args({"-x", "4", "200", "200", "96000"}), "unknown option '-x'"},
        {Args({"-Zf", "json", "4", "200", "200", "96000"}), "unknown option '-Z' in '-Zf'"},
        {Args({"-i", "4", "200", "200", "96000"}), "unknown option '-i'"},  // not -INF
        {Args({"-fx", "4", "200", "200", "96000"}), "unknown format 'x' (text, tsv, json or c)"},
        {Args({"4", "200", "200", "96000", "-f"}), "-f needs a value"},
        {Args({"4", "200", "200", "96000", "-o"}), "-o needs a value"},
        {Args({"--help=x"}), "--help takes no value"},
        // Only a short prefix of a long argument is quoted.
        {Args({LongArgument}), "unknown option '--xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'..."},
        // -o, --batch's files, --no-header, --freq-file and --points.
        {Args({"--output=", "4", "200", "200", "96000"}), "--output needs a file name"},
        {Args({"--batch", ""}), "--batch needs file names, not an empty text"},
        {Args({"--no-header", "4", "200", "200", "96000"}), "--no-header goes with --batch"},
        {Args({"--no-analysis", "4", "200", "200", "96000"}), "--no-analysis goes with --batch"},
        {Args({"--response", "--no-exact", "4", "200", "200", "96000"}), "--no-exact goes with --batch"},
        {Args({"--batch", "--no"}), "option '--no' is ambiguous (--no-analysis, --no-exact, --no-header)"},
        {Args({"--points=3", "4", "200", "200", "96000"}), "--points goes with --response"},
        {Args({"--freq-file=f", "4", "200", "200", "96000"}), "--freq-file goes with --response"},
        {Args({"--response", "--freq-file=", "4", "200", "200", "96000"}), "--freq-file needs a file name"},
        {Args({"--response", "--freq=1", "--points=2", "4", "200", "200", "96000"}),
         "--freq, --freq-file and --points cannot be combined"},
        {Args({"--response", "--freq-file=-", "--points=2", "4", "200", "200", "96000"}),
         "--freq, --freq-file and --points cannot be combined"},
        {Args({"--response", "--points=0", "4", "200", "200", "96000"}),
         "--points needs a whole number from 1 to 1000000000, not '0'"},
        {Args({"--response", "--points=1e3", "4", "200", "200", "96000"}),
         "--points needs a whole number from 1 to 1000000000, not '1e3'"},
        {Args({"--response", "--points=+5", "4", "200", "200", "96000"}),
         "--points needs a whole number from 1 to 1000000000, not '+5'"},
        {Args({"--response", "--points=-5", "4", "200", "200", "96000"}),
         "--points needs a whole number from 1 to 1000000000, not '-5'"},
        {Args({"--response", "--points=1000000001", "4", "200", "200", "96000"}),
         "--points needs a whole number from 1 to 1000000000, not '1000000001'"},
        {Args({"--response", "--points=", "4", "200", "200", "96000"}),
         "--points needs a whole number from 1 to 1000000000, not ''"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(std::string(c.error));
        const cli::Arguments a = cli::ParseArguments(c.args);
        EXPECT_EQ(a.Command, Command::UsageError);
        // Compared in full, so the quoted argument, the list of candidates and the punctuation are
        // all part of what is tested.
        EXPECT_EQ(a.Error, c.error);
    }
}

TEST(Arguments, HelpFitsOneScreen) {
    const std::string_view help = cli::HelpText();
    // start is the index where the current line begins. For "ab\ncde\n" the line feeds at 2 and 6
    // give lengths 2 - 0 and 6 - 3, so lines ends at 2 and longest at 3.
    std::size_t lines = 0, longest = 0, start = 0;
    for (std::size_t i = 0; i < help.size(); ++i) {
        if (help[i] != '\n') continue;
        ++lines;
        // The line feed itself is not counted. The length is in bytes, which equals columns as
        // long as the help is plain ASCII.
        longest = std::max(longest, i - start);
        start = i + 1;
    }
    // The limits are the classic terminal of 24 lines by 80 columns.
    EXPECT_LE(lines, 24u);
    EXPECT_LE(longest, 80u);
    // The loop measures a line when it meets its line feed, so without this check an unterminated
    // last line would escape both limits.
    EXPECT_EQ(help.back(), '\n');
}

}  // namespace
