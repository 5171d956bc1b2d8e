// --strict: the reasons a design is not one to ship, each one line naming its field.
//
// Without --strict the program reads any text as the designer does (what is not a number reads as
// 0) and writes whatever the design gives. With it, a design fails, and the status becomes 1, when
// an input is not wholly a number text, a coefficient has no code, the design faults, or the
// section of the codes is not stable or deviates from the design by more than the tolerance.
#pragma once

#include <string>
#include <string_view>

#include "export/DesignRecord.h"

namespace cli {

// The default of --tolerance in dB: the step an equaliser's gain is set and specified in. A healthy
// design's codes stay one to two orders of magnitude below it (the default design 0.0085 dB), the
// designs the codes break are off by whole dB.
inline constexpr double DefaultToleranceDb = 0.1;

// Whether the whole text is one number of the input grammar: white space around it is allowed,
// nothing else ("4,5", "12abc", "1e", "abc" and the empty text are not; "+INF" and "-NAN" are).
bool IsNumberText(std::string_view text);

// Appends one line for each reason the design fails --strict ("strict: GainDb ..."), each ending in
// a line feed; appends nothing when it passes. Returns whether it passed.
bool CheckStrict(const formats::DesignRecord& record, double toleranceDb, std::string& lines);

// An argument or input quoted in a one-line message: at most 40 characters of it, control
// characters shown as '?', and "..." when it was longer.
std::string Quoted(std::string_view text);

// A file's name quoted in a message: whole, since a shortened one names no file (Windows' temporary
// folders alone are longer than 40 characters); control characters shown as '?'.
std::string QuotedName(std::string_view name);

}  // namespace cli
