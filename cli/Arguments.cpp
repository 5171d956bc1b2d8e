// The command line: a first pass sorts the arguments into options and texts, a second one checks
// that they make one command.
#include "cli/Arguments.h"

#include <optional>

namespace cli {

namespace {

// An argument quoted in a one-line message: control characters would break the line.
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    quoted += "'";
    return quoted;
}

struct Collected {
    bool batch = false, response = false, help = false, version = false;
    std::optional<std::string_view> format, frequencies;
    std::vector<std::string_view> texts;
    std::string error;  // the first one found
};

void Fail(Collected& c, std::string message) {
    if (c.error.empty()) c.error = std::move(message);
}

Collected Collect(const std::vector<std::string_view>& args) {
    Collected c;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || !arg.starts_with("--")) {
            c.texts.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(2, equals == std::string_view::npos ? equals : equals - 2);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);

        if (name == "help" || name == "version" || name == "batch" || name == "response") {
            if (value) Fail(c, "--" + std::string(name) + " takes no value");
            (name == "help"      ? c.help
             : name == "version" ? c.version
             : name == "batch"   ? c.batch
                                 : c.response) = true;
        } else if (name == "format" || name == "freq") {
            if (!value) {
                if (i + 1 == args.size()) {
                    Fail(c, "--" + std::string(name) + " needs a value");
                    continue;
                }
                value = args[++i];
            }
            (name == "format" ? c.format : c.frequencies) = value;
        } else {
            Fail(c, "unknown option " + Quoted(arg));
        }
    }
    return c;
}

bool SplitFrequencies(std::string_view list, Arguments& a) {
    if (list.empty()) {
        a.error = "--freq needs at least one frequency";
        return false;
    }
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = list.find(',', begin);
        const std::string_view item = list.substr(begin, comma == std::string_view::npos ? comma : comma - begin);
        if (item.empty()) {
            a.error = "--freq has an empty frequency in " + Quoted(list);
            return false;
        }
        a.frequencies.push_back(item);
        if (comma == std::string_view::npos) return true;
        begin = comma + 1;
    }
}

Arguments UsageError(Arguments a, std::string message) {
    a.command = Command::UsageError;
    a.error = std::move(message);
    return a;
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string_view>& args) {
    const Collected c = Collect(args);
    Arguments a;
    if (c.help) {
        a.command = Command::Help;
        return a;
    }
    if (c.version) {
        a.command = Command::Version;
        return a;
    }
    if (!c.error.empty()) return UsageError(a, c.error);
    if (c.batch && c.response) return UsageError(a, "--batch and --response cannot be combined");
    if (c.frequencies && !c.response) return UsageError(a, "--freq goes with --response");

    a.command = c.batch ? Command::Batch : c.response ? Command::Response : Command::Design;
    if (c.format) {
        const std::optional<formats::Format> format = formats::FormatNamed(*c.format);
        if (!format) return UsageError(a, "unknown format " + Quoted(*c.format) + " (text, tsv, json or c)");
        a.format = *format;
    }

    if (a.command == Command::Batch) {
        if (!c.format) a.format = formats::Format::Tsv;
        if (a.format != formats::Format::Tsv && a.format != formats::Format::Json)
            return UsageError(a, "--batch writes tsv or json");
        if (!c.texts.empty())
            return UsageError(a, "--batch reads its designs from standard input, not " + Quoted(c.texts[0]));
        return a;
    }
    if (a.command == Command::Response && c.format)
        return UsageError(a, "--response writes FREQUENCY<TAB>DB lines and takes no --format");
    if (c.texts.size() != 4)
        return UsageError(a, "expected the four texts GAIN BW FC FS, got " + std::to_string(c.texts.size()));
    for (std::size_t i = 0; i < 4; ++i) a.texts[i] = c.texts[i];
    if (c.frequencies) {
        a.frequenciesGiven = true;
        if (!SplitFrequencies(*c.frequencies, a)) return UsageError(a, a.error);
    }
    return a;
}

std::string_view HelpText() {
    return R"(Usage: biquad-cli [--format=text|tsv|json|c] GAIN BW FC FS
       biquad-cli --batch [--format=tsv|json] < DESIGNS
       biquad-cli --response [--freq=F1,F2,...] GAIN BW FC FS

Designs one second-order peak section for the Morvane processor, with exactly
the texts and 24-bit codes biquad-designer shows. GAIN is the peak gain in dB;
BW the bandwidth, FC the centre frequency and FS the sampling rate, in Hz. Each
is read as the designer reads a typed text: what is not a number reads as 0.
Negative values need no quoting: biquad-cli -6 1000 1000 48000

  --format=text  a table with the designer's captions (the default)
  --format=tsv   NAME<TAB>TEXT lines: Q GainLin a H d b0 b0.code ... a2.code
  --format=json  one JSON object: inputs, outputs, fault, reports
  --format=c     a C99 initializer of the codes b0 b1 b2 a0 a1 a2, or #error
  --batch        one design per line of standard input, four fields separated
                 by tabs (or by commas when the line holds no tab); writes tsv
                 or json (JSON Lines)
  --response     FREQUENCY<TAB>DB at the designer's 415 plot frequencies, or
                 at those of --freq
  --help, --version

Reports of the mathematical functions and fault messages go to standard error.
Exit status: 0 every design completed, 1 a design faulted or a batch line was
unusable, 2 a usage error.
)";
}

}  // namespace cli
