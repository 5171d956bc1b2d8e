// The formats a finished or faulted design is written in: for people (text), for scripts (TSV and
// JSON, one design or one line of a batch) and for firmware builds (a C99 fragment).
//
// Every writer appends to a string the caller owns and reuses, so that writing a design allocates
// nothing once the string has grown to the size of one; none of them depends on the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/DesignRecord.h"

namespace formats {

enum class Format { Text, Tsv, Json, C };

// "text", "tsv", "json", "c"; nullopt for any other name.
std::optional<Format> FormatNamed(std::string_view name);

// The name of an output in TSV and JSON: Q, GainLin, a, H, d, b0, b0.code, ..., a2, a2.code.
std::string_view OutputName(OutputField field);

// One design on its own:
//   Text  a table with the designer's captions, the texts reached and their codes;
//   Tsv   one NAME<TAB>TEXT line per text reached, in the order of emission;
//   Json  one object with the inputs, the outputs reached by name, the fault (or null) and the
//         reports, on one line;
//   C     a comment with the inputs and the code format, then an initializer of the six codes
//         (b0, b1, b2, a0, a1, a2) in 24-bit hexadecimal; when a coefficient has no code or the
//         design faulted, #error lines instead of the initializer, so the fragment cannot compile.
void WriteDesign(Format format, const DesignRecord& record, std::string& out);

// A batch: the header line (TSV: the column names; JSON Lines has none), then one line per design:
//   Tsv   the four inputs as given (a tab, line feed, carriage return or backslash in them
//         written as \t, \n, \r or \\, so that a cell never splits), the 17 texts (empty where
//         not reached), the fault and the reports joined by "; ", separated by tabs;
//   Json  the object of WriteDesign.
// Only Tsv and Json are batch formats.
void WriteBatchHeader(Format format, std::string& out);
void WriteBatchLine(Format format, const DesignRecord& record, std::string& out);

// Appends the text as a JSON string literal. Quotes, backslashes and control characters are
// escaped; bytes that are not well-formed UTF-8 are replaced by U+FFFD (one for each maximal
// ill-formed part), so the result is always valid JSON.
void AppendJsonString(std::string_view text, std::string& out);

}  // namespace formats
