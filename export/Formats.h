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

// How the C fragment writes the codes: as int32_t values, each code sign-extended (-0x1FCA08 for
// the code E035F8; the default), or as the raw 24-bit words for a uint32_t array (0xE035F8).
enum class CWords { SignExtended, Raw };

// "text", "tsv", "json", "c"; nullopt for any other name.
std::optional<Format> FormatNamed(std::string_view name);

// The outputs go by the names of filter::Outputs (Q, GainLin, a, H, d, b0, b0.code, ..., a2.code).
// The analysis of the coded section goes into every format under the names codes.fc_db,
// codes.deviation_db, codes.pole_radius (nine decimals) and codes.stable (true or false), or, when
// there is none, codes.reason with why.
//
// One design on its own:
//   Text  a table with the designer's captions, the texts reached and their codes, then the coded
//         section's block; the input texts with control characters and bytes that are not UTF-8
//         written as \xHH and a backslash as \\, so that nothing reaches a terminal as a command;
//   Tsv   one NAME<TAB>TEXT line per text reached, in the order of emission, then the codes' lines;
//   Json  one object on one line: the inputs, the outputs reached by name, "exact" (each stored
//         value Q ... a2 as the shortest number that reads back as the same double, a JSON number;
//         an infinity or NaN as its text "+INF" ...), "codes" (an object, or null with
//         "codes_reason"), the fault (or null) and the reports;
//   C     a comment with the inputs, the code format, the C type of the values and the coded
//         section, then an initializer of the six codes (b0, b1, b2, a0, a1, a2); when a
//         coefficient has no code, the design faulted or the coded section is not stable, #error
//         lines instead of the initializer, so the fragment cannot compile.
void WriteDesign(Format format, const DesignRecord& record, std::string& out, CWords words = CWords::SignExtended);

// Which of the optional parts a batch line carries. A batch that wants only the texts and codes
// leaves out the analysis of the coded section (the costliest part of a design by far: two exact
// responses of up to 373 columns) and the exact values, and is many times faster.
struct BatchColumns {
    bool Analysis = true;  // codes.* (TSV), "codes" and "codes_reason" (JSON)
    bool Exact = true;     // Q.exact ... a2.exact (TSV), "exact" (JSON)
};

// A batch: the header line (TSV: the column names; JSON Lines has none), then one line per design:
//   Tsv   the four inputs as given (a tab, line feed, carriage return or backslash in them
//         written as \t, \n, \r or \\, so that a cell never splits), the 17 texts (empty where
//         not reached), the fault, the reports joined by "; ", the five codes.* columns and the
//         eleven exact values (Q.exact ... a2.exact, empty where not stored), separated by tabs;
//   Json  the object of WriteDesign.
// The columns or members that `columns` leaves out are left out whole, names and all. Only Tsv
// and Json are batch formats.
void WriteBatchHeader(Format format, std::string& out, BatchColumns columns = {});
void WriteBatchLine(Format format, const DesignRecord& record, std::string& out, BatchColumns columns = {});

// Appends the text as a JSON string literal. Quotes, backslashes and control characters are
// escaped; bytes that are not well-formed UTF-8 are replaced by U+FFFD (one for each maximal
// ill-formed part), so the result is always valid JSON.
void AppendJsonString(std::string_view text, std::string& out);

}  // namespace formats
