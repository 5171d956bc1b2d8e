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
    Command command = Command::Design;
    formats::Format format = formats::Format::Text;
    std::array<std::string_view, 4> texts;  // GAIN BW FC FS, for Design and Response
    bool frequenciesGiven = false;
    std::vector<std::string_view> frequencies;  // the texts of --freq, in order
    std::optional<std::string_view> frequencyFile;  // --freq-file: one frequency a line, "-" standard input
    std::uint32_t points = 0;                   // --points: N log-spaced frequencies; 0 when not given
    std::optional<std::string_view> output;     // -o, --output: the file the output replaces
    std::vector<std::string_view> files;        // the batch's files in order ("-" standard input)
    bool header = true;                         // the batch's TSV header line (--no-header: false)
    bool strict = false;                        // --strict
    double toleranceDb = DefaultToleranceDb;    // --tolerance, for --strict
    formats::CWords words = formats::CWords::SignExtended;  // --raw-words: Raw
    std::string error;                          // for UsageError: what was wrong, in one line
};

// Reads the arguments after the program's name. The views point into `args`.
Arguments ParseArguments(const std::vector<std::string_view>& args);

// The text of --help.
std::string_view HelpText();

}  // namespace cli
