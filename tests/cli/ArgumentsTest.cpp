// The command line: which command and format each argument list asks for, and a clear one-line
// error for every list that makes no command.
#include "cli/Arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::Command;
using formats::Format;

std::vector<std::string_view> Args(std::initializer_list<std::string_view> list) { return list; }

struct Accepted {
    std::vector<std::string_view> args;
    Command command;
    Format format;
    std::array<std::string_view, 4> texts;
};

TEST(Arguments, AcceptedCommandLines) {
    const Accepted cases[] = {
        {Args({"4", "200", "200", "96000"}), Command::Design, Format::Text, {"4", "200", "200", "96000"}},
        {Args({"--format=tsv", "-6", "1000", "1000", "48000"}), Command::Design, Format::Tsv,
         {"-6", "1000", "1000", "48000"}},
        {Args({"-6", "1000", "--format", "json", "1000", "48000"}), Command::Design, Format::Json,
         {"-6", "1000", "1000", "48000"}},
        {Args({"--format=c", "--format=text", "a", "", "-", "x"}), Command::Design, Format::Text, {"a", "", "-", "x"}},
        {Args({"--format=c", "--", "--5", "-h", "--help", "1"}), Command::Design, Format::C, {"--5", "-h", "--help", "1"}},
        {Args({"--batch"}), Command::Batch, Format::Tsv, {}},
        {Args({"--batch", "--format=json"}), Command::Batch, Format::Json, {}},
        {Args({"--response", "4", "200", "200", "96000"}), Command::Response, Format::Text, {"4", "200", "200", "96000"}},
        {Args({"--help"}), Command::Help, Format::Text, {}},
        {Args({"1", "--bogus", "--help"}), Command::Help, Format::Text, {}},
        {Args({"--version", "--batch", "x"}), Command::Version, Format::Text, {}},
    };
    for (const Accepted& c : cases) {
        std::string line;
        for (const auto a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        const cli::Arguments a = cli::ParseArguments(c.args);
        EXPECT_EQ(a.command, c.command) << a.error;
        EXPECT_EQ(a.format, c.format);
        EXPECT_EQ(a.texts, c.texts);
        EXPECT_FALSE(a.frequenciesGiven);
    }
}

TEST(Arguments, FrequencyLists) {
    cli::Arguments a = cli::ParseArguments(Args({"--response", "--freq=10,1e3,abc", "4", "200", "200", "96000"}));
    EXPECT_EQ(a.command, Command::Response) << a.error;
    EXPECT_TRUE(a.frequenciesGiven);
    EXPECT_EQ(a.frequencies, (std::vector<std::string_view>{"10", "1e3", "abc"}));

    a = cli::ParseArguments(Args({"--response", "4", "200", "200", "96000", "--freq", "-5"}));
    EXPECT_EQ(a.command, Command::Response) << a.error;
    EXPECT_EQ(a.frequencies, (std::vector<std::string_view>{"-5"}));
}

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
        SCOPED_TRACE(std::string(c.args[0]) + " " + std::string(c.args[1]));
        const cli::Arguments a = cli::ParseArguments(c.args);
        EXPECT_NE(a.command, Command::UsageError) << a.error;
        EXPECT_EQ(a.strict, c.strict);
        EXPECT_EQ(a.toleranceDb, c.tolerance);
        EXPECT_EQ(a.words, c.words);
    }
}

struct Refused {
    std::vector<std::string_view> args;
    std::string_view error;
};

TEST(Arguments, UsageErrors) {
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
        {Args({"--batch", "4"}), "--batch reads its designs from standard input, not '4'"},
        {Args({"--batch", "--response"}), "--batch and --response cannot be combined"},
        {Args({"--freq=10", "4", "200", "200", "96000"}), "--freq goes with --response"},
        {Args({"--response", "--format=tsv", "4", "200", "200", "96000"}),
         "--response writes FREQUENCY<TAB>DB lines and takes no --format"},
        {Args({"--response", "--freq=", "4", "200", "200", "96000"}), "--freq needs at least one frequency"},
        {Args({"--response", "--freq=10,,20", "4", "200", "200", "96000"}), "--freq has an empty frequency in '10,,20'"},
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
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(std::string(c.error));
        const cli::Arguments a = cli::ParseArguments(c.args);
        EXPECT_EQ(a.command, Command::UsageError);
        EXPECT_EQ(a.error, c.error);
    }
}

TEST(Arguments, HelpFitsOneScreen) {
    const std::string_view help = cli::HelpText();
    std::size_t lines = 0, longest = 0, start = 0;
    for (std::size_t i = 0; i < help.size(); ++i) {
        if (help[i] != '\n') continue;
        ++lines;
        longest = std::max(longest, i - start);
        start = i + 1;
    }
    EXPECT_LE(lines, 24u);
    EXPECT_LE(longest, 80u);
    EXPECT_EQ(help.back(), '\n');
}

}  // namespace
