// The writers of the formats. Each follows the record field by field in the order of emission, so
// a faulted design shows exactly the texts its run reached.
#include "export/Formats.h"

#include <array>
#include <cstdint>

namespace formats {

namespace {

constexpr std::array<std::string_view, OutputFieldCount> OutputNames = {
    "Q",  "GainLin", "a",  "H",       "d",  "b0",      "b0.code", "b1",      "b1.code",
    "b2", "b2.code", "a0", "a0.code", "a1", "a1.code", "a2",      "a2.code",
};

// The designer's captions of the outputs that have one; a code sits beside its coefficient.
constexpr std::array<std::string_view, 5> DesignValueCaptions = {"Q:", "Gain (lin.):", "a:", "H:", "d:"};

struct Coefficient {
    std::string_view Name;
    OutputField Text;
    OutputField Code;
};

constexpr std::array<Coefficient, 6> Coefficients = {{
    {"b0", OutputField::B0Text, OutputField::B0Code},
    {"b1", OutputField::B1Text, OutputField::B1Code},
    {"b2", OutputField::B2Text, OutputField::B2Code},
    {"a0", OutputField::A0Text, OutputField::A0Code},
    {"a1", OutputField::A1Text, OutputField::A1Code},
    {"a2", OutputField::A2Text, OutputField::A2Code},
}};

constexpr std::string_view Overflow = "overflow";

OutputField FieldAt(std::size_t i) { return static_cast<OutputField>(i); }

// ---- Text -------------------------------------------------------------------------------------

constexpr std::size_t CaptionWidth = 14;
constexpr std::size_t NumberWidth = 10;  // right-aligned, so the decimal points line up

void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool right) {
    const std::size_t fill = text.size() < width ? width - text.size() : 0;
    if (right) out.append(fill, ' ');
    out += text;
    if (!right) out.append(fill, ' ');
}

void AppendInputRow(std::string& out, std::string_view caption, std::string_view text) {
    AppendPadded(out, caption, CaptionWidth, false);
    out += text;
    out += '\n';
}

void WriteText(const DesignRecord& r, std::string& out) {
    AppendInputRow(out, "Gain (dB):", r.Inputs.GainDb);
    AppendInputRow(out, "BW:", r.Inputs.BW);
    AppendInputRow(out, "fc:", r.Inputs.Fc);
    AppendInputRow(out, "Fs:", r.Inputs.Fs);
    if (r.Has(OutputField::QText)) out += '\n';
    for (std::size_t i = 0; i < DesignValueCaptions.size(); ++i) {
        if (!r.Has(FieldAt(i))) break;
        AppendPadded(out, DesignValueCaptions[i], CaptionWidth, false);
        AppendPadded(out, r.Text(FieldAt(i)), NumberWidth, true);
        out += '\n';
    }
    if (r.Has(OutputField::B0Text)) out += '\n';
    for (const Coefficient& c : Coefficients) {
        if (!r.Has(c.Text)) break;
        out += c.Name;
        out += ':';
        AppendPadded(out, {}, CaptionWidth - c.Name.size() - 1, false);
        AppendPadded(out, r.Text(c.Text), NumberWidth, true);
        if (r.Has(c.Code)) {
            out += "  ";
            out += r.Text(c.Code);
        }
        out += '\n';
    }
}

// ---- TSV --------------------------------------------------------------------------------------

void WriteTsv(const DesignRecord& r, std::string& out) {
    for (std::size_t i = 0; i < OutputFieldCount; ++i) {
        if (!r.Has(FieldAt(i))) continue;
        out += OutputNames[i];
        out += '\t';
        out += r.Text(FieldAt(i));
        out += '\n';
    }
}

// An input text as one TSV cell: the bytes that would end the cell or the line, and the backslash
// that introduces their escapes, are written as \t, \n, \r and \\ (the texts the program makes
// never hold them).
void AppendTsvCell(std::string_view text, std::string& out) {
    for (const char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
}

void WriteTsvLine(const DesignRecord& r, std::string& out) {
    for (const std::string_view input : {r.Inputs.GainDb, r.Inputs.BW, r.Inputs.Fc, r.Inputs.Fs}) {
        AppendTsvCell(input, out);
        out += '\t';
    }
    for (std::size_t i = 0; i < OutputFieldCount; ++i) {
        out += r.Text(FieldAt(i));
        out += '\t';
    }
    out += r.Fault();
    out += '\t';
    for (std::size_t i = 0; i < r.ReportCount(); ++i) {
        if (i > 0) out += "; ";
        out += r.Report(i);
    }
    out += '\n';
}

// ---- JSON -------------------------------------------------------------------------------------

void AppendJsonMember(std::string& out, std::string_view name, std::string_view value) {
    AppendJsonString(name, out);
    out += ':';
    AppendJsonString(value, out);
}

void WriteJsonObject(const DesignRecord& r, std::string& out) {
    out += "{\"inputs\":{";
    AppendJsonMember(out, "GainDb", r.Inputs.GainDb);
    out += ',';
    AppendJsonMember(out, "BW", r.Inputs.BW);
    out += ',';
    AppendJsonMember(out, "Fc", r.Inputs.Fc);
    out += ',';
    AppendJsonMember(out, "Fs", r.Inputs.Fs);
    out += "},\"outputs\":{";
    // Names and output texts are plain ASCII (digits, signs, points, letters): nothing to escape.
    bool first = true;
    for (std::size_t i = 0; i < OutputFieldCount; ++i) {
        if (!r.Has(FieldAt(i))) continue;
        if (!first) out += ',';
        first = false;
        out += '"';
        out += OutputNames[i];
        out += "\":\"";
        out += r.Text(FieldAt(i));
        out += '"';
    }
    out += "},\"fault\":";
    if (r.Faulted())
        AppendJsonString(r.Fault(), out);
    else
        out += "null";
    out += ",\"reports\":[";
    for (std::size_t i = 0; i < r.ReportCount(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(r.Report(i), out);
    }
    out += "]}\n";
}

// ---- C ----------------------------------------------------------------------------------------

// Input texts go into a comment of the fragment, where "*/" would end it and "??/" (a trigraph)
// could splice the next line into it. Only characters that can do neither are written as they are;
// every other byte is written as \xHH.
bool SafeInComment(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return std::string_view(" .+-,_:;=()[]{}#%&!~^<>|'@$`").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

void AppendCommentBytes(std::string& out, std::string_view text) {
    constexpr char HexDigits[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (SafeInComment(c)) {
            out += ch;
        } else {
            out += "\\x";
            out += HexDigits[c >> 4];
            out += HexDigits[c & 0xF];
        }
    }
}

void AppendCommentText(std::string& out, std::string_view text) {
    out += '"';
    AppendCommentBytes(out, text);
    out += '"';
}

void WriteCHeader(const DesignRecord& r, std::string& out) {
    out += "/* Peak section for the Morvane processor, designed by biquad-cli.\n";
    out += " * Inputs: GainDb ";
    AppendCommentText(out, r.Inputs.GainDb);
    out += ", BW ";
    AppendCommentText(out, r.Inputs.BW);
    out += ", Fc ";
    AppendCommentText(out, r.Inputs.Fc);
    out += ", Fs ";
    AppendCommentText(out, r.Inputs.Fs);
    out += "\n * Codes: 24-bit two's complement, 20 fraction bits, truncated toward zero.\n";
    out += " * Order: b0, b1, b2, a0, a1, a2.\n";
    for (std::size_t i = 0; i < r.ReportCount(); ++i) {
        out += " * Report: ";
        AppendCommentText(out, r.Report(i));
        out += '\n';
    }
    out += " */\n";
}

bool AllCodesMade(const DesignRecord& r) {
    if (!r.Completed()) return false;
    for (const Coefficient& c : Coefficients) {
        if (r.Text(c.Code) == Overflow) return false;
    }
    return true;
}

void WriteCInitializer(const DesignRecord& r, std::string& out) {
    out += "{\n";
    for (std::size_t i = 0; i < Coefficients.size(); ++i) {
        const Coefficient& c = Coefficients[i];
        out += "    0x";
        out += r.Text(c.Code);
        out += i + 1 < Coefficients.size() ? ", " : "  ";
        out += "/* ";
        out += c.Name;
        out += ' ';
        out += r.Text(c.Text);
        out += " */\n";
    }
    out += "}\n";
}

// What the design reached, as a comment, then an #error for each coefficient without a code and for
// the fault.
void WriteCErrors(const DesignRecord& r, std::string& out) {
    for (const Coefficient& c : Coefficients) {
        if (!r.Has(c.Text)) break;
        out += "/* ";
        out += c.Name;
        out += ' ';
        out += r.Text(c.Text);
        out += ' ';
        out += r.Has(c.Code) ? r.Text(c.Code) : "(no code)";
        out += " */\n";
    }
    for (const Coefficient& c : Coefficients) {
        if (r.Text(c.Code) != Overflow) continue;
        out += "#error \"";
        out += c.Name;
        out += " = ";
        out += r.Text(c.Text);
        out += " has no 24-bit code (overflow)\"\n";
    }
    if (r.Faulted()) {
        out += "#error \"the design faulted: ";
        AppendCommentBytes(out, r.Fault());
        out += "\"\n";
    }
}

void WriteC(const DesignRecord& r, std::string& out) {
    WriteCHeader(r, out);
    if (AllCodesMade(r))
        WriteCInitializer(r, out);
    else
        WriteCErrors(r, out);
}

// ---- UTF-8 --------------------------------------------------------------------------------------

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsPlainJson(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// The length of the well-formed UTF-8 sequence at the start of `text` (which is not empty and does
// not start with ASCII), or 0 with `illFormed` set to the length of its maximal ill-formed part.
std::size_t WellFormedLength(std::string_view text, std::size_t& illFormed) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        if (lead == 0xED) high = 0x9F;      // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;       // no overlong forms
        if (lead == 0xF4) high = 0x8F;      // nothing beyond U+10FFFF
    } else {
        illFormed = 1;
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits = i < text.size() &&
                          (i == 1 ? byte(i) >= low && byte(i) <= high : IsContinuation(byte(i)));
        if (!fits) {
            illFormed = i;
            return 0;
        }
    }
    return length;
}

}  // namespace

std::optional<Format> FormatNamed(std::string_view name) {
    if (name == "text") return Format::Text;
    if (name == "tsv") return Format::Tsv;
    if (name == "json") return Format::Json;
    if (name == "c") return Format::C;
    return std::nullopt;
}

std::string_view OutputName(OutputField field) { return OutputNames[static_cast<std::size_t>(field)]; }

void WriteDesign(Format format, const DesignRecord& record, std::string& out) {
    switch (format) {
        case Format::Text: WriteText(record, out); break;
        case Format::Tsv: WriteTsv(record, out); break;
        case Format::Json: WriteJsonObject(record, out); break;
        case Format::C: WriteC(record, out); break;
    }
}

void WriteBatchHeader(Format format, std::string& out) {
    if (format != Format::Tsv) return;
    out += "GainDb\tBW\tFc\tFs";
    for (const std::string_view name : OutputNames) {
        out += '\t';
        out += name;
    }
    out += "\tfault\treports\n";
}

void WriteBatchLine(Format format, const DesignRecord& record, std::string& out) {
    if (format == Format::Json)
        WriteJsonObject(record, out);
    else
        WriteTsvLine(record, out);
}

void AppendJsonString(std::string_view text, std::string& out) {
    constexpr char HexDigits[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Printable ASCII other than the quote and the backslash goes out as it is, a run at a time.
        std::size_t plain = i;
        while (plain < text.size() && IsPlainJson(static_cast<unsigned char>(text[plain]))) ++plain;
        out.append(text.data() + i, plain - i);
        i = plain;
        if (i == text.size()) break;

        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t illFormed = 0;
            const std::size_t length = WellFormedLength(text.substr(i), illFormed);
            if (length > 0) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                out += "\\ufffd";
                i += illFormed;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += HexDigits[c >> 4];
                    out += HexDigits[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

}  // namespace formats
