// The command line: a first pass sorts the arguments into options and texts, a second one checks
// that they make one command.
#include "cli/Arguments.h"

#include <cmath>
#include <optional>

#include "cli/Strict.h"
#include "filter/ValueText.h"

namespace cli {

namespace {

struct Collected {
    bool batch = false, response = false, help = false, version = false, strict = false, rawWords = false;
    std::optional<std::string_view> format, frequencies, tolerance;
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

        if (name == "help" || name == "version" || name == "batch" || name == "response" || name == "strict" ||
            name == "raw-words") {
            if (value) Fail(c, "--" + std::string(name) + " takes no value");
            (name == "help"      ? c.help
             : name == "version" ? c.version
             : name == "batch"   ? c.batch
             : name == "strict"  ? c.strict
             : name == "raw-words" ? c.rawWords
                                 : c.response) = true;
        } else if (name == "format" || name == "freq" || name == "tolerance") {
            if (!value) {
                if (i + 1 == args.size()) {
                    Fail(c, "--" + std::string(name) + " needs a value");
                    continue;
                }
                value = args[++i];
            }
            (name == "format" ? c.format : name == "freq" ? c.frequencies : c.tolerance) = value;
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
    a.strict = c.strict;
    if (c.tolerance) {
        if (!c.strict) return UsageError(a, "--tolerance goes with --strict");
        const double tolerance = filter::ParseNumber(*c.tolerance);
        if (!IsNumberText(*c.tolerance) || !(tolerance >= 0) || !std::isfinite(tolerance))
            return UsageError(a, "--tolerance needs a number of dB of 0 or more, not " + Quoted(*c.tolerance));
        a.toleranceDb = tolerance;
    }
    if (c.rawWords) {
        if (a.format != formats::Format::C) return UsageError(a, "--raw-words goes with --format=c");
        a.words = formats::CWords::Raw;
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
    return R"(Usage: biquad-cli [--format=text|tsv|json|c] [--strict] GAIN BW FC FS
       biquad-cli --batch [--format=tsv|json] [--strict] < DESIGNS
       biquad-cli --response [--freq=F1,F2,...] GAIN BW FC FS

Designs a peak section for the Morvane processor, with exactly the texts and
24-bit codes biquad-designer shows, and analyses the section the codes make
(n/2^20): its level at FC, its deviation from the design up to FS/2 and its
pole radius. GAIN in dB; BW, FC, FS in Hz; what is not a number reads as 0.

  --format=text  a table with the designer's captions (the default)
  --format=tsv   NAME<TAB>TEXT lines: Q GainLin a H d b0 b0.code ... codes.*
  --format=json  one object: inputs, outputs, exact (full-precision numbers),
                 codes, fault, reports
  --format=c     a C99 initializer of the codes as int32_t values, or #error
  --raw-words    with --format=c: the raw 24-bit words, for a uint32_t array
  --batch        one design per line of standard input (tabs, or commas):
                 tsv or json (JSON Lines)
  --response     FREQ<TAB>DB<TAB>CODES_DB at the 415 plot frequencies or --freq
  --strict       exit 1 when an input is not wholly a number, a code overflows,
                 the design faults, or the codes are unstable or deviate by more
                 than --tolerance=DB (default 0.1)
  --help, --version
Exit status: 0 all completed, 1 a design failed, 2 a usage error.
)";
}

}  // namespace cli
