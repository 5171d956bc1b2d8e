// The command line of biquad-cli: which command, which format, which texts.
//
// Options are long ("--name" or "--name=value"; "--name value" as well for the ones that take a
// value). Everything else is a design text, so negative gains need no quoting ("-6"); "--" ends
// the options for a text that itself begins with "--".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Strict.h"
#include "export/Formats.h"

namespace cli {

enum class Command {
    Design,    // one design from four texts
    Batch,     // one design per line of standard input
    Response,  // one design, then its response in dB at a list of frequencies
    Help,
    Version,
    UsageError,
};

struct Arguments {
    Command command = Command::Design;
    formats::Format format = formats::Format::Text;
    std::array<std::string_view, 4> texts;  // GAIN BW FC FS, for Design and Response
    bool frequenciesGiven = false;
    std::vector<std::string_view> frequencies;  // the texts of --freq, in order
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
