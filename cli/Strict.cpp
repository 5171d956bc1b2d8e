// The checks of --strict.
#include "cli/Strict.h"

#include "filter/OutputFields.h"
#include "filter/ValueText.h"

namespace cli {

namespace {

// Turns a recorded design into the reasons it fails --strict. CheckStrict goes through the inputs,
// the codes, the fault and then the coded section, appending a line to the caller's string for
// each finding. IsNumberText judges an input by whether NumberLength and white space cover it
// whole. The record must already hold its analysis, since none is made here.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the number at the start of `text` (after its white space), 0 when there is none.
// It follows the grammar ParseNumber reads, and stops where ParseNumber stops.
std::size_t NumberLength(std::string_view text) {
    std::size_t i = 0;
    const bool signed_ = i < text.size() && (text[i] == '+' || text[i] == '-');
    if (signed_) ++i;
    // The sign is required: "+INF" gives 4, while a bare "INF" goes on, finds no digit and gives
    // 0.
    if (signed_ && (text.substr(i, 3) == "INF" || text.substr(i, 3) == "NAN")) return i + 3;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // Digits on either side of the point count, so "5." and ".5" both give 2, but a lone "." or
    // sign gives 0.
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead and i follows only once an exponent digit is found: "1e-3" gives 4, but
        // "1e" gives 1, which leaves the e for IsNumberText to reject.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Must keep the order of the inputs array in CheckStrict, which shares its index.
constexpr std::string_view InputNames[] = {"GainDb", "BW", "Fc", "Fs"};

}  // namespace

namespace {

std::string QuotedPrefix(std::string_view text, std::size_t longest) {
    std::string quoted = "'";
    // Without the cast, bytes from 0x80 up, as in UTF-8 text, would be negative where char is
    // signed and turn into '?'.
    for (const char c : text.substr(0, longest)) quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    quoted += text.size() > longest ? "'..." : "'";
    return quoted;
}

}  // namespace

std::string Quoted(std::string_view text) { return QuotedPrefix(text, 40); }

std::string QuotedName(std::string_view name) { return QuotedPrefix(name, name.size()); }

bool IsNumberText(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsSpace(text[begin])) ++begin;
    text.remove_prefix(begin);
    const std::size_t length = NumberLength(text);
    if (length == 0) return false;
    for (std::size_t i = length; i < text.size(); ++i) {
        if (!IsSpace(text[i])) return false;
    }
    return true;
}

bool CheckStrict(const formats::DesignRecord& r, double toleranceDb, std::string& lines) {
    const std::size_t start = lines.size();
    const std::string_view inputs[] = {r.Inputs.GainDb, r.Inputs.BW, r.Inputs.Fc, r.Inputs.Fs};
    for (std::size_t i = 0; i < 4; ++i) {
        if (IsNumberText(inputs[i])) continue;
        lines += "strict: ";
        lines += InputNames[i];
        lines += ' ';
        lines += Quoted(inputs[i]);
        lines += " is not wholly a number (it reads as ";
        lines += filter::DecimalText(filter::ParseNumber(inputs[i]));
        lines += ")\n";
    }
    // A fault or an overflow gets its own line, so either clears this and the missing analysis it
    // causes is not reported again below.
    bool allCodes = !r.Faulted();
    for (const filter::CoefficientOutputs& c : filter::Coefficients) {
        if (r.Text(c.Code.Field) != "overflow") continue;
        allCodes = false;
        lines += "strict: ";
        lines += c.Code.Name;
        lines += ": overflow, ";
        lines += c.Text.Name;
        lines += " = ";
        lines += r.Text(c.Text.Field);
        lines += " has no 24-bit code\n";
    }
    if (r.Faulted()) {
        lines += "strict: fault: the design faulted (";
        lines += r.Fault();
        lines += ")\n";
    }
    const formats::CodedSection& coded = r.Coded;
    if (coded.Analysed) {
        if (!coded.Stable) {
            lines += "strict: codes.stable: false, the pole radius of the codes is ";
            lines += formats::RadiusText(coded.PoleRadius);
            lines += '\n';
        }
        // Negated so that a NaN deviation, for which <= is false, fails too.
        if (!(coded.DeviationDb <= toleranceDb)) {
            lines += "strict: codes.deviation_db: ";
            lines += filter::DecimalText(coded.DeviationDb);
            lines += " dB exceeds the tolerance of ";
            lines += filter::DecimalText(toleranceDb);
            lines += " dB\n";
        }
    } else if (allCodes) {
        lines += "strict: codes: ";
        lines += coded.Reason;
        lines += '\n';
    }
    return lines.size() == start;
}

}  // namespace cli
