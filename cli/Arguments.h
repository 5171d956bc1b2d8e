// The command line of biquad-cli: which command, which format, which texts.
//
// Options as GNU getopt_long reads them: long ("--name", "--name=value" or "--name value" for the
// ones that take a value, abbreviated as long as the abbreviation is unambiguous) and short ("-h",
// "-V", "-f FORMAT", "-o FILE", clustered as "-hV" or "-fjson"). An argument that begins with "-"
// and a digit, a point, INF or NAN is a text, so negative gains need no quoting ("-6"); everything
// else that is not an option is a text too, and "--" ends the options for a text that itself
// begins with "-".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Strict.h"
#include "export/Formats.h"

namespace cli {

enum class Command {
    Design,    // one design from four texts
    Batch,     // one design per line of the files, or of standard input
    Response,  // one design, then its response in dB at a list of frequencies
    Help,
    Version,
    UsageError,
};

// The most frequencies --points lists.
inline constexpr std::uint32_t MaxPoints = 1000000000;

struct Arguments {
    cli::Command Command = Command::Design;
    formats::Format Format = formats::Format::Text;
    std::array<std::string_view, 4> Texts;  // GAIN BW FC FS, for Design and Response
    bool FrequenciesGiven = false;
    std::vector<std::string_view> Frequencies;              // the texts of --freq, in order
    std::optional<std::string_view> FrequencyFile;          // --freq-file: one frequency a line, "-" standard input
    std::uint32_t Points = 0;                               // --points: N log-spaced frequencies; 0 when not given
    std::optional<std::string_view> Output;                 // -o, --output: the file the output replaces
    std::vector<std::string_view> Files;                    // the batch's files in order ("-" standard input)
    bool Header = true;                                     // the batch's TSV header line (--no-header: false)
    bool Analysis = true;                                   // the batch's codes.* columns (--no-analysis: false)
    bool Exact = true;                                      // the batch's exact values (--no-exact: false)
    bool Strict = false;                                    // --strict
    double ToleranceDb = DefaultToleranceDb;                // --tolerance, for --strict
    formats::CWords Words = formats::CWords::SignExtended;  // --raw-words: Raw
    std::string Error;                                      // for UsageError: what was wrong, in one line
};

// Reads the arguments after the program's name. The views point into `args`.
Arguments ParseArguments(const std::vector<std::string_view>& args);

// The text of --help.
std::string_view HelpText();

}  // namespace cli
