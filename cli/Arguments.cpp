// The command line: a first pass sorts the arguments into options and texts, a second one checks
// that they make one command.
#include "cli/Arguments.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "cli/Strict.h"
#include "filter/ValueText.h"

namespace cli {

namespace {

// The options, each with its long name, its short letter (or 0) and whether it takes a value.
enum class Option {
    Batch,
    Format,
    Freq,
    FreqFile,
    Help,
    NoAnalysis,
    NoExact,
    NoHeader,
    Output,
    Points,
    RawWords,
    Response,
    Strict,
    Tolerance,
    Version
};

// LongOption matches Long and the cluster loop in Collect matches Short. Both hand Id to Set, so a
// new option needs an entry in the table below and a case in Set.
struct OptionEntry {
    std::string_view Long;
    char Short;
    bool TakesValue;
    Option Id;
};

// The order of entries does not change which option is chosen, as LongOption scans on past a
// prefix match, but it sets the order of names in the "ambiguous" message. A new name can make an
// abbreviation ambiguous that was unique before.
constexpr OptionEntry Options[] = {
    {"batch", 0, false, Option::Batch},        {"format", 'f', true, Option::Format},
    {"freq", 0, true, Option::Freq},           {"freq-file", 0, true, Option::FreqFile},
    {"help", 'h', false, Option::Help},        {"no-analysis", 0, false, Option::NoAnalysis},
    {"no-exact", 0, false, Option::NoExact},   {"no-header", 0, false, Option::NoHeader},
    {"output", 'o', true, Option::Output},     {"points", 0, true, Option::Points},
    {"raw-words", 0, false, Option::RawWords}, {"response", 0, false, Option::Response},
    {"strict", 0, false, Option::Strict},      {"tolerance", 0, true, Option::Tolerance},
    {"version", 'V', false, Option::Version},
};

// What the first pass found, not yet checked for sense. The optionals keep "not given" apart from
// "given but empty": "--output=" leaves an empty view here, which ParseArguments refuses with its
// own message. The views point into the argument texts.
struct Collected {
    bool batch = false, response = false, help = false, version = false, strict = false, rawWords = false,
         noHeader = false, noAnalysis = false, noExact = false;
    std::optional<std::string_view> format, frequencies, tolerance, output, frequencyFile, points;
    std::vector<std::string_view> texts;
    std::string error;  // the first one found
};

// Collecting goes on after a failure, so a --help further along is still seen. Later failures are
// dropped, as they may only follow from the first.
void Fail(Collected& c, std::string message) {
    if (c.error.empty()) c.error = std::move(message);
}

// A repeated option overwrites the earlier value, so "-f json -f tsv" ends as tsv. For the options
// without a value the third argument is not looked at.
void Set(Collected& c, Option id, std::optional<std::string_view> value) {
    switch (id) {
        case Option::Batch: c.batch = true; break;
        case Option::Help: c.help = true; break;
        case Option::NoAnalysis: c.noAnalysis = true; break;
        case Option::NoExact: c.noExact = true; break;
        case Option::NoHeader: c.noHeader = true; break;
        case Option::RawWords: c.rawWords = true; break;
        case Option::Response: c.response = true; break;
        case Option::Strict: c.strict = true; break;
        case Option::Version: c.version = true; break;
        case Option::Format: c.format = value; break;
        case Option::Freq: c.frequencies = value; break;
        case Option::FreqFile: c.frequencyFile = value; break;
        case Option::Output: c.output = value; break;
        case Option::Points: c.points = value; break;
        case Option::Tolerance: c.tolerance = value; break;
    }
}

// The option a long name stands for: its exact name, or else the one option it begins (an
// unambiguous abbreviation, as getopt_long takes them); nullptr with the error set otherwise.
const OptionEntry* LongOption(std::string_view name, std::string_view arg, Collected& c) {
    const OptionEntry* found = nullptr;
    std::string candidates;
    int count = 0;
    for (const OptionEntry& o : Options) {
        // An exact name wins even when it also begins another one: "freq" is found although
        // "freq-file" starts with it, while "fre" fits both and is refused.
        if (o.Long == name) return &o;
        // An empty name, as in "--=x", begins every entry and so ends as ambiguous.
        if (!o.Long.starts_with(name)) continue;
        found = &o;
        ++count;
        candidates += candidates.empty() ? "--" : ", --";
        candidates += o.Long;
    }
    if (count == 1) return found;
    Fail(c,
         count == 0 ? "unknown option " + Quoted(arg) : "option " + Quoted(arg) + " is ambiguous (" + candidates + ")");
    return nullptr;
}

// "-6", "-.5", "-INF", "-NAN" and a lone "-" are texts: a negative value is never an option.
bool IsOptionCluster(std::string_view arg) {
    // The size test sends a lone "-" to the texts, where a batch takes it as standard input.
    if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-') return false;
    const char second = arg[1];
    if ((second >= '0' && second <= '9') || second == '.') return false;
    // The match is on upper case and on the beginning alone: "-INF" is a text, while "-inf" is
    // read as a cluster starting with the letter i.
    return !arg.substr(1).starts_with("INF") && !arg.substr(1).starts_with("NAN");
}

// Options in the manner of getopt_long, without depending on it (it is not there on every
// platform the program builds for): long options with "=VALUE" or the next argument as their
// value, unambiguous abbreviations of them, short options clustered ("-hV"), a short option's value
// joined to it or in the next argument ("-fjson", "-f json"), options among the texts in any
// order, and "--" ending the options.
Collected Collect(const std::vector<std::string_view>& args) {
    Collected c;
    bool optionsEnded = false;
    // The loop runs by index because an option that takes the next argument as its value moves i
    // past it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded) {
            // From here on even a second "--" is a text.
            c.texts.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg.starts_with("--")) {
            // The first "=" divides name from value, so "--output=a=b" gives the value "a=b".
            const std::size_t equals = arg.find('=');
            // The count leaves out the two dashes: in "--format=json" the "=" is at 8, so 6
            // characters from 2 on give "format". Without an "=", npos as the count takes the
            // rest.
            const std::string_view name = arg.substr(2, equals == std::string_view::npos ? equals : equals - 2);
            std::optional<std::string_view> value;
            if (equals != std::string_view::npos) value = arg.substr(equals + 1);
            const OptionEntry* o = LongOption(name, arg.substr(0, equals), c);
            if (!o) continue;
            // The messages below show the full name even when the user typed an abbreviation.
            const std::string shown = "--" + std::string(o->Long);
            // The test is on the presence of a value, not its length, so "--help=" is refused too.
            if (!o->TakesValue && value) {
                Fail(c, shown + " takes no value");
                continue;
            }
            if (o->TakesValue && !value) {
                if (i + 1 == args.size()) {
                    Fail(c, shown + " needs a value");
                    continue;
                }
                // The next argument is taken whatever it looks like: after "--output", a
                // "--strict" becomes the file name and is not read as an option.
                value = args[++i];
            }
            Set(c, o->Id, value);
        } else if (IsOptionCluster(arg)) {
            for (std::size_t k = 1; k < arg.size(); ++k) {
                const OptionEntry* o = nullptr;
                for (const OptionEntry& each : Options) {
                    // Entries without a short letter hold 0 and are left out, so that a zero
                    // character in the argument cannot match them.
                    if (each.Short != 0 && each.Short == arg[k]) o = &each;
                }
                if (!o) {
                    Fail(c, "unknown option " + Quoted(std::string("-") + arg[k]) +
                                (arg.size() > 2 ? " in " + Quoted(arg) : std::string()));
                    // The rest of the cluster is dropped, but letters before the unknown one have
                    // taken effect: "-hx" still shows the help, "-xh" is a usage error.
                    break;
                }
                if (!o->TakesValue) {
                    Set(c, o->Id, std::nullopt);
                    continue;
                }
                // What follows the letter is the value, even if it could be read as more options:
                // "-hfjson" sets help, then takes "json" as the format.
                if (k + 1 < arg.size()) {
                    Set(c, o->Id, arg.substr(k + 1));
                } else if (i + 1 < args.size()) {
                    Set(c, o->Id, args[++i]);
                } else {
                    Fail(c, std::string("-") + o->Short + " needs a value");
                }
                // The value used up the rest of the cluster or the next argument, so no letters
                // are left to read.
                break;
            }
        } else {
            c.texts.push_back(arg);
        }
    }
    return c;
}

// Cuts the list at its commas into views, without checking that the pieces are numbers. On false,
// a.Error holds the reason and a.Frequencies may already hold the pieces before the empty one.
bool SplitFrequencies(std::string_view list, Arguments& a) {
    if (list.empty()) {
        a.Error = "--freq needs at least one frequency";
        return false;
    }
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = list.find(',', begin);
        const std::string_view item = list.substr(begin, comma == std::string_view::npos ? comma : comma - begin);
        // A comma at either end or two in a row gives an empty piece. For "100," begin becomes 4,
        // the size of the list, where substr still yields an empty view.
        if (item.empty()) {
            a.Error = "--freq has an empty frequency in " + Quoted(list);
            return false;
        }
        a.Frequencies.push_back(item);
        if (comma == std::string_view::npos) return true;
        begin = comma + 1;
    }
}

// Works on a copy of what was parsed so far; Command tells the caller that the other fields are
// not to be used.
Arguments UsageError(Arguments a, std::string message) {
    a.Command = Command::UsageError;
    a.Error = std::move(message);
    return a;
}

}  // namespace

// The order of the checks decides which message is shown when several things are wrong, since the
// first one that fails returns.
Arguments ParseArguments(const std::vector<std::string_view>& args) {
    const Collected c = Collect(args);
    Arguments a;
    // Help and version come before the collected error, so "--bogus --help" shows the help. With
    // both given, help wins.
    if (c.help) {
        a.Command = Command::Help;
        return a;
    }
    if (c.version) {
        a.Command = Command::Version;
        return a;
    }
    if (!c.error.empty()) return UsageError(a, c.error);
    if (c.batch && c.response) return UsageError(a, "--batch and --response cannot be combined");
    if (c.frequencies && !c.response) return UsageError(a, "--freq goes with --response");
    if (c.frequencyFile && !c.response) return UsageError(a, "--freq-file goes with --response");
    if (c.points && !c.response) return UsageError(a, "--points goes with --response");
    // Each of the three names its own source of frequencies, so at most one may be present.
    if (int(c.frequencies.has_value()) + int(c.frequencyFile.has_value()) + int(c.points.has_value()) > 1)
        return UsageError(a, "--freq, --freq-file and --points cannot be combined");
    if (c.noHeader && !c.batch) return UsageError(a, "--no-header goes with --batch");
    if (c.noAnalysis && !c.batch) return UsageError(a, "--no-analysis goes with --batch");
    if (c.noExact && !c.batch) return UsageError(a, "--no-exact goes with --batch");
    if (c.output) {
        if (c.output->empty()) return UsageError(a, "--output needs a file name");
        a.Output = *c.output;
    }

    // Batch and response together were refused above, so the order of this choice does not matter.
    a.Command = c.batch ? Command::Batch : c.response ? Command::Response : Command::Design;
    if (c.format) {
        const std::optional<formats::Format> format = formats::FormatNamed(*c.format);
        if (!format) return UsageError(a, "unknown format " + Quoted(*c.format) + " (text, tsv, json or c)");
        a.Format = *format;
    }
    a.Strict = c.strict;
    if (c.tolerance) {
        if (!c.strict) return UsageError(a, "--tolerance goes with --strict");
        const double tolerance = filter::ParseNumber(*c.tolerance);
        // The text is checked as well as its value, since text that is no number could otherwise
        // pass as 0. Writing !(tolerance >= 0) also catches a NaN, for which tolerance < 0 would
        // be false; isfinite refuses infinity.
        if (!IsNumberText(*c.tolerance) || !(tolerance >= 0) || !std::isfinite(tolerance))
            return UsageError(a, "--tolerance needs a number of dB of 0 or more, not " + Quoted(*c.tolerance));
        a.ToleranceDb = tolerance;
    }
    if (c.rawWords) {
        // Format is still Text when --format was not given, so --raw-words on its own is refused
        // as well.
        if (a.Format != formats::Format::C) return UsageError(a, "--raw-words goes with --format=c");
        a.Words = formats::CWords::Raw;
    }

    if (a.Command == Command::Batch) {
        // This asks whether --format was given, not whether Format is Text: a plain --batch
        // becomes TSV, while an explicit "-f text" is refused just below.
        if (!c.format) a.Format = formats::Format::Tsv;
        if (a.Format != formats::Format::Tsv && a.Format != formats::Format::Json)
            return UsageError(a, "--batch writes tsv or json");
        for (const std::string_view file : c.texts) {
            if (file.empty()) return UsageError(a, "--batch needs file names, not an empty text");
        }
        // The list may be empty, which the help text describes as reading standard input.
        a.Files = c.texts;
        a.Header = !c.noHeader;
        a.Analysis = !c.noAnalysis;
        a.Exact = !c.noExact;
        return a;
    }
    // Tested on c.format because a.Format cannot tell the default from an explicit "text".
    if (a.Command == Command::Response && c.format)
        return UsageError(a, "--response writes FREQUENCY<TAB>DB<TAB>CODES_DB lines and takes no --format");
    // The count must be exactly four before the loop below indexes c.texts. A batch has returned
    // by now, so its file names are not counted here.
    if (c.texts.size() != 4)
        return UsageError(a, "expected the four texts GAIN BW FC FS, got " + std::to_string(c.texts.size()));
    for (std::size_t i = 0; i < 4; ++i) a.Texts[i] = c.texts[i];
    if (c.frequencies) {
        a.FrequenciesGiven = true;
        if (!SplitFrequencies(*c.frequencies, a)) return UsageError(a, a.Error);
    }
    if (c.frequencyFile) {
        if (c.frequencyFile->empty()) return UsageError(a, "--freq-file needs a file name");
        a.FrequencyFile = *c.frequencyFile;
    }
    if (c.points) {
        const std::string_view text = *c.points;
        std::uint32_t points = 0;
        // from_chars takes no white space or minus sign and stops at the first character that is
        // no digit, so the end pointer must reach the end of the text: "10x" fails there.
        // "5000000000" fails by its error code, as it exceeds 32 bits, and "2000000000" fits but
        // fails against MaxPoints.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), points);
        if (text.empty() || text[0] == '+' || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            points < 1 || points > MaxPoints)
            return UsageError(a, "--points needs a whole number from 1 to 1000000000, not " + Quoted(text));
        // At least 1 here, so 0 keeps its meaning of "not given".
        a.Points = points;
    }
    return a;
}

// The view is of a string literal and stays valid for the whole run. The text repeats option
// names, letters and defaults held elsewhere in the code, so a change there needs one here.
std::string_view HelpText() {
    return R"(Usage: biquad-cli [-f text|tsv|json|c] [OPTION...] GAIN BW FC FS
       biquad-cli --batch [-f tsv|json] [OPTION...] [FILE...]
       biquad-cli --response [FREQUENCY OPTION] GAIN BW FC FS
Designs a Morvane peak section as biquad-designer does (GAIN in dB; BW, FC, FS
in Hz; what is not a number reads as 0; -6 is a value) and analyses the section
its 24-bit codes make: level at FC, deviation up to FS/2, pole radius.
  -f, --format=FORMAT  text (default), tsv, json (with exact values), c (C99)
      --raw-words      c: raw 24-bit words (uint32_t), not sign-extended int32_t
  -o, --output=FILE    replace FILE with the output, whole or not at all
      --batch          one design a line (tabs or commas) of each FILE, "-" or
                       none standard input; writes tsv or json (JSON Lines)
      --no-header      no TSV header line in a batch
      --no-analysis    a batch without the codes' analysis (many times faster)
      --no-exact       a batch without the shortest round-trip .exact values
      --response       FREQ<TAB>DB<TAB>CODES_DB at the 415 plot frequencies, at
                       --freq, at --freq-file (one a line, "-" standard input)
                       or at --points=N log-spaced from 9.12 Hz to FS/2
      --strict         fail when an input is not wholly a number, a code
                       overflows, the design faults, or the codes are unstable
                       or deviate by more than --tolerance=DB (default 0.1)
  -h, --help  -V, --version
Long options may be abbreviated. Exit status: 0 all completed, 1 a design or
input failed, 2 a usage error. More in biquad-cli(1).
)";
}

}  // namespace cli
