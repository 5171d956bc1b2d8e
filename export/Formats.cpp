// The writers of the formats. Each follows the record field by field in the order of emission, so
// a faulted design shows exactly the texts its run reached.
#include "export/Formats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "export/ShortCopy.h"
#include "filter/OutputFields.h"
#include "filter/ValueText.h"

namespace formats {

namespace {

using filter::CoefficientOutputs;
using filter::Coefficients;
using filter::OutputDescription;
using filter::OutputKind;
using filter::Outputs;

constexpr std::string_view Overflow = "overflow";

OutputField FieldAt(std::size_t i) { return static_cast<OutputField>(i); }

// ---- The stored values and the coded section, shared by the formats ----------------------------

// Each stored value is written beside the decimal text made from it, and only when that text was
// reached (the value was stored then).
constexpr bool IsStoredValue(const OutputDescription& o) { return o.Kind == OutputKind::Decimal; }
constexpr std::size_t StoredValueCount =
    static_cast<std::size_t>(std::count_if(Outputs.begin(), Outputs.end(), IsStoredValue));

// The texts of the analysis, in the order every format lists them.
struct CodesTexts {
    std::string FcDb, DeviationDb, PoleRadius;
    std::string_view Stable;
};

CodesTexts TextsOf(const CodedSection& c) {
    return {filter::DecimalText(c.FcDb), filter::DecimalText(c.DeviationDb), RadiusText(c.PoleRadius),
            c.Stable ? "true" : "false"};
}

// ---- Text -------------------------------------------------------------------------------------

constexpr std::size_t CaptionWidth = 14;
constexpr std::size_t NumberWidth = 10;  // right-aligned, so the decimal points line up

void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool right) {
    const std::size_t fill = text.size() < width ? width - text.size() : 0;
    if (right) out.append(fill, ' ');
    out += text;
    if (!right) out.append(fill, ' ');
}

std::size_t WellFormedLength(std::string_view text, std::size_t& illFormed);

// An input text as a terminal shows it, with nothing in it a terminal would take for a command:
// control characters (C0, DEL and the C1 controls U+0080 to U+009F) and bytes that are not UTF-8
// as \xHH, a backslash as \\ so that the escapes cannot be mistaken; printable UTF-8 as it is.
void AppendVisible(std::string& out, std::string_view text) {
    constexpr char HexDigits[] = "0123456789ABCDEF";
    const auto escape = [&](unsigned char c) {
        out += "\\x";
        out += HexDigits[c >> 4];
        out += HexDigits[c & 0xF];
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\\')
                out += "\\\\";
            else if (c < 0x20 || c == 0x7F)
                escape(c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t illFormed = 0;
        const std::size_t length = WellFormedLength(text.substr(i), illFormed);
        const bool c1Control = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length > 0 && !c1Control) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            const std::size_t bytes = length > 0 ? length : illFormed;
            for (std::size_t k = 0; k < bytes; ++k) escape(static_cast<unsigned char>(text[i + k]));
            i += bytes;
        }
    }
}

void AppendInputRow(std::string& out, std::string_view caption, std::string_view text) {
    AppendPadded(out, caption, CaptionWidth, false);
    AppendVisible(out, text);
    out += '\n';
}

// The coded section's block, its numbers lined up with the coefficients' (the radius has three
// decimals more); or the one line that says why there is none.
void WriteTextCodes(const DesignRecord& r, std::string& out) {
    out += '\n';
    if (!r.Coded.Analysed) {
        out += "Codes read back: no analysis, ";
        out += r.Coded.Reason;
        out += '\n';
        return;
    }
    const CodesTexts t = TextsOf(r.Coded);
    out += "Codes read back as n/2^20, the section the processor runs:\n";
    AppendPadded(out, "Level at fc:", CaptionWidth, false);
    AppendPadded(out, t.FcDb, NumberWidth, true);
    out += " dB\n";
    AppendPadded(out, "Deviation:", CaptionWidth, false);
    AppendPadded(out, t.DeviationDb, NumberWidth, true);
    out += " dB, the largest from the design up to Fs/2\n";
    AppendPadded(out, "Pole radius:", CaptionWidth, false);
    AppendPadded(out, t.PoleRadius, NumberWidth + 3, true);
    out += r.Coded.Stable ? " (stable)\n" : " (not stable: a pole on or outside the unit circle)\n";
}

void WriteText(const DesignRecord& r, std::string& out) {
    AppendInputRow(out, "Gain (dB):", r.Inputs.GainDb);
    AppendInputRow(out, "BW:", r.Inputs.BW);
    AppendInputRow(out, "fc:", r.Inputs.Fc);
    AppendInputRow(out, "Fs:", r.Inputs.Fs);
    // The design values in a block, then the coefficients', each with its code beside it.
    for (const OutputDescription& o : Outputs) {
        if (o.Kind == OutputKind::Code) continue;
        if (!r.Has(o.Field)) break;
        if (o.Field == OutputField::QText || o.Field == OutputField::B0Text) out += '\n';
        AppendPadded(out, o.Caption, CaptionWidth, false);
        AppendPadded(out, r.Text(o.Field), NumberWidth, true);
        const OutputDescription* code = filter::CodeBeside(o.Field);
        if (code != nullptr && r.Has(code->Field)) {
            out += "  ";
            out += r.Text(code->Field);
        }
        out += '\n';
    }
    WriteTextCodes(r, out);
}

// ---- TSV --------------------------------------------------------------------------------------

void AppendTsvPair(std::string& out, std::string_view name, std::string_view text) {
    out += name;
    out += '\t';
    out += text;
    out += '\n';
}

void WriteTsv(const DesignRecord& r, std::string& out) {
    for (std::size_t i = 0; i < OutputFieldCount; ++i) {
        if (r.Has(FieldAt(i))) AppendTsvPair(out, Outputs[i].Name, r.Text(FieldAt(i)));
    }
    if (!r.Coded.Analysed) {
        AppendTsvPair(out, "codes.reason", r.Coded.Reason);
        return;
    }
    const CodesTexts t = TextsOf(r.Coded);
    AppendTsvPair(out, "codes.fc_db", t.FcDb);
    AppendTsvPair(out, "codes.deviation_db", t.DeviationDb);
    AppendTsvPair(out, "codes.pole_radius", t.PoleRadius);
    AppendTsvPair(out, "codes.stable", t.Stable);
}

// How many bytes of a text are of a kind, eight bytes at a time: `mark(word)` sets the high bit of
// each byte of the kind in a word of eight (byte k at bits 8k). The four inputs of a TSV line read in
// are looked at so in one pass, and are all plain when only their three tabs are counted; a loop
// over the bytes would end at a different byte on each line, a mispredicted branch every time.
std::uint64_t WordAt(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// The number of high bits set in a word with no other bits set: a multiplication adds its eight
// bytes (each 0 or 1 once shifted down) into the top one. Without a population count instruction
// in the base instruction set, std::popcount is a call.
std::size_t HighBitCount(std::uint64_t marks) {
    return static_cast<std::size_t>(((marks >> 7) * 0x0101010101010101u) >> 56);
}

template <typename Mark>
std::size_t CountMarked(std::string_view text, Mark mark) {
    const char* const at = text.data();
    const std::size_t n = text.size();
    std::size_t count = 0;
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            count += HighBitCount(mark(std::uint64_t{static_cast<unsigned char>(at[i])}) & 0x80);
        return count;
    }
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) count += HighBitCount(mark(WordAt(at + i)));
    // The last bytes, as the top of the word that ends the text.
    if (i < n) count += HighBitCount(mark(WordAt(at + n - 8)) >> (8 * (8 - (n - i))));
    return count;
}

constexpr std::uint64_t EachByte = 0x0101010101010101u;
constexpr std::uint64_t HighBits = 0x8080808080808080u;
constexpr std::uint64_t LowBits = 0x7F7F7F7F7F7F7F7Fu;

// The high bit of each zero byte: adding 0x7F to a byte's low seven bits reaches its high bit
// unless they are all clear, and no sum carries into the next byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t w) { return ~(((w & LowBits) + LowBits) | w | LowBits); }
constexpr std::uint64_t BytesEqual(std::uint64_t w, unsigned char c) { return ZeroBytes(w ^ (EachByte * c)); }
// Below 0x20: the low seven bits plus 0x60 stay under 0x80, and the high bit is clear.
constexpr std::uint64_t ControlBytes(std::uint64_t w) { return ~(((w & LowBits) + EachByte * 0x60) | w | LowBits); }

// The bytes a TSV cell escapes (a tab, a line feed, a carriage return, a backslash), and those a
// JSON string does not take as they are (controls, bytes from 0x80, the quote, the backslash).
constexpr std::uint64_t TsvEscapes(std::uint64_t w) {
    return BytesEqual(w, '\t') | BytesEqual(w, '\n') | BytesEqual(w, '\r') | BytesEqual(w, '\\');
}
constexpr std::uint64_t JsonEscapes(std::uint64_t w) {
    return (w & HighBits) | ControlBytes(w) | BytesEqual(w, '"') | BytesEqual(w, '\\');
}
constexpr std::size_t TabsBetweenInputs = 3;

// The same bytes one at a time, in a table: one look-up a byte where the tests would be four. A
// byte is plain when its mark, alone in a word, is clear.
template <typename Mark>
constexpr std::array<bool, 256> PlainBytes(Mark mark) {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = (mark(std::uint64_t{c}) & 0x80) == 0;
    return table;
}

// Printable ASCII other than the quote and the backslash: as it is in a JSON string.
constexpr auto PlainJsonBytes = PlainBytes(JsonEscapes);
bool IsPlainJson(unsigned char c) { return PlainJsonBytes[c]; }

// All but the tab, the line feed, the carriage return and the backslash: as it is in a TSV cell.
constexpr auto PlainTsvBytes = PlainBytes(TsvEscapes);
bool IsPlainTsv(char c) { return PlainTsvBytes[static_cast<unsigned char>(c)]; }

// ---- Lines assembled in place -------------------------------------------------------------------

// A text of the record (DesignRecord::Text), after which more may be read, at a pointer: a short
// one is copied as one piece of TextPieceSize characters, so the room needs that many. Returns the
// new end.
constexpr std::size_t TextPieceSize = 16;
static_assert(DesignRecord::TextSlotSize >= TextPieceSize);

// A long text, which only a value of 10^16 or more has, is copied out of line, so that the copy of
// a short one stays a few instructions wherever it is written.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
char* LongTextAt(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* RecordTextAt(char* at, std::string_view text) {
    if (text.size() > TextPieceSize) [[unlikely]]
        return LongTextAt(at, text);
    std::memcpy(at, text.data(), TextPieceSize);
    return at + text.size();
}

// The first `length` characters of `piece` at a pointer, copied as one piece of the whole size, so
// the room needs that size. Returns the new end.
template <std::size_t Size>
char* PieceAt(char* at, const std::array<char, Size>& piece, std::size_t length) {
    std::memcpy(at, piece.data(), Size);
    return at + length;
}

// A batch line, or a JSON object, is assembled at a cursor: room for the most it can take is made
// in `out` first, every piece stored at the cursor, and what is left over cut off at the end. A
// line of twenty-odd short texts then costs a few stores per text, where appending each piece to
// the string costs a call and a capacity check.
class LineWriter {
public:
    LineWriter(std::string& out, std::size_t most) : out_(out) {
        const std::size_t start = out.size();
        out.resize(start + most);
        at_ = out.data() + start;
    }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter() {
        const auto length = static_cast<std::size_t>(at_ - out_.data());
        assert(length + Slack <= out_.size());  // the room held every piece copied whole
        out_.resize(length);
    }

    void Put(char c) { *at_++ = c; }

    void Put(std::string_view text) {
        CopyShort(at_, text.data(), text.size());
        at_ += text.size();
    }

    // RecordTextAt and PieceAt at the cursor; the room needs Slack characters beyond the line.
    static constexpr std::size_t Slack = TextPieceSize;
    void PutRecordText(std::string_view text) { at_ = RecordTextAt(at_, text); }
    template <std::size_t Size>
    void PutPiece(const std::array<char, Size>& piece, std::size_t length) {
        at_ = PieceAt(at_, piece, length);
    }

    // The cursor, for a run of pieces stored at a pointer of the caller's own: the compiler keeps
    // that in a register, where it must assume that a character stored at the writer's cursor may
    // have changed the cursor itself. Resume takes the pointer back.
    char* At() const { return at_; }
    void Resume(char* at) { at_ = at; }

    // Writes with a function of the value texts (DecimalTextTo, ...): fn(char*) returns the length.
    template <typename Write>
    void PutWith(Write write) {
        at_ += write(at_);
    }

private:
    std::string& out_;
    char* at_;
};

// The shortest text that reads back as the same double, at most 24 characters (std::to_chars); an
// infinity or a NaN as the designer's text of it ("+INF", "-NAN").
constexpr std::size_t ExactMaxLength = 32;

bool IsFinite(double value) { return std::isfinite(value); }

std::size_t ExactTo(char* out, double value) {
    if (!IsFinite(value)) return filter::DecimalTextTo(out, value);
    return static_cast<std::size_t>(std::to_chars(out, out + ExactMaxLength, value).ptr - out);
}

std::size_t ReportsLength(const DesignRecord& r) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < r.ReportCount(); ++i) length += r.Report(i).size() + 2;
    return length;
}

// The texts of the analysis, or the reason there is none, and how long they are together.
struct CodesPart {
    bool Analysed;
    CodesTexts Texts;
    std::size_t Length;
};

CodesPart CodesOf(const DesignRecord& r) {
    if (!r.Coded.Analysed) return {false, {}, r.Coded.Reason.size()};
    CodesTexts t = TextsOf(r.Coded);
    const std::size_t length = t.FcDb.size() + t.DeviationDb.size() + t.PoleRadius.size() + t.Stable.size();
    return {true, std::move(t), length};
}

// ---- TSV lines ----------------------------------------------------------------------------------

// An input text as one TSV cell: the bytes that would end the cell or the line, and the backslash
// that introduces their escapes, are written as \t, \n, \r and \\ (the texts the program makes
// never hold them). At most twice the text's length.
void PutTsvCell(LineWriter& line, std::string_view text) {
    if (std::all_of(text.begin(), text.end(), IsPlainTsv)) {
        line.Put(text);
        return;
    }
    for (const char c : text) {
        switch (c) {
            case '\t': line.Put("\\t"); break;
            case '\n': line.Put("\\n"); break;
            case '\r': line.Put("\\r"); break;
            case '\\': line.Put("\\\\"); break;
            default: line.Put(c);
        }
    }
}

// The five codes.* cells, each after its tab: four values and an empty reason, or four empty
// cells and the reason.
void PutTsvCodes(LineWriter& line, const DesignRecord& r, const CodesPart& codes) {
    if (codes.Analysed) {
        const CodesTexts& t = codes.Texts;
        for (const std::string_view text :
             {std::string_view(t.FcDb), std::string_view(t.DeviationDb), std::string_view(t.PoleRadius), t.Stable}) {
            line.Put('\t');
            line.Put(text);
        }
        line.Put('\t');
    } else {
        line.Put("\t\t\t\t\t");
        line.Put(r.Coded.Reason);
    }
}

// The seventeen texts of a design that reached them all, each followed by its tab, written out
// field by field with no loop: each text is then a copy of fixed size and a step.
template <std::size_t... Field>
void PutTsvTexts(LineWriter& line, const DesignRecord& r, std::index_sequence<Field...>) {
    char* at = line.At();
    ((at = RecordTextAt(at, r.ReachedText(FieldAt(Field))), *at++ = '\t'), ...);
    line.Resume(at);
}

// The line with the analysis's texts when `codes` is not null.
void WriteTsvLine(const DesignRecord& r, const CodesPart* codes, bool exact, std::string& out) {
    const std::string_view inputs[] = {r.Inputs.GainDb, r.Inputs.BW, r.Inputs.Fc, r.Inputs.Fs};

    // The line feed, the tabs and the escapes of the inputs at twice their length.
    std::size_t most = 1 + OutputFieldCount + 2 + 5 + StoredValueCount + r.Fault().size() + ReportsLength(r) +
                       (codes ? codes->Length : 0);
    for (const std::string_view input : inputs) most += 2 * input.size() + 1;
    most += r.TextsLengthBound();
    if (exact) most += StoredValueCount * ExactMaxLength;
    most += LineWriter::Slack;

    LineWriter line(out, most);
    const std::string_view joined = r.Inputs.JoinedByTabs;
    if (!joined.empty() && CountMarked(joined, TsvEscapes) == TabsBetweenInputs) {
        line.Put(joined);
        line.Put('\t');
    } else {
        for (const std::string_view input : inputs) {
            PutTsvCell(line, input);
            line.Put('\t');
        }
    }
    if (r.AllReached()) {
        PutTsvTexts(line, r, std::make_index_sequence<OutputFieldCount>());
    } else {
        for (std::size_t i = 0; i < OutputFieldCount; ++i) {
            line.PutRecordText(r.Text(FieldAt(i)));
            line.Put('\t');
        }
    }
    line.Put(r.Fault());
    line.Put('\t');
    for (std::size_t i = 0; i < r.ReportCount(); ++i) {
        if (i > 0) line.Put("; ");
        line.Put(r.Report(i));
    }
    if (codes) PutTsvCodes(line, r, *codes);
    if (exact) {
        for (const OutputDescription& v : Outputs) {
            if (!IsStoredValue(v)) continue;
            line.Put('\t');
            if (r.Has(v.Field)) line.PutWith([&](char* at) { return ExactTo(at, r.Values.*v.Value); });
        }
    }
    line.Put('\n');
}

void WriteTsvLine(const DesignRecord& r, BatchColumns columns, std::string& out) {
    if (!columns.Analysis) return WriteTsvLine(r, nullptr, columns.Exact, out);
    const CodesPart codes = CodesOf(r);
    WriteTsvLine(r, &codes, columns.Exact, out);
}

// ---- JSON -------------------------------------------------------------------------------------

// The most an object's names and punctuation take, part by part, so that the room made for a line
// (and zero-filled by std::string) is not much more than the line: the fixed pieces are summed
// from the very texts written, alternatives and all.
constexpr std::size_t TotalLength(std::initializer_list<std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    return length;
}
// Around the inputs and the outputs, and the end: the fault and the reports' brackets.
constexpr std::size_t JsonSkeletonMost =
    TotalLength({"{\"inputs\":{", "\"},\"outputs\":{", "},\"outputs\":{", "}", "\"", ",\"fault\":", "null",
                 ",\"reports\":[", "]}\n", ",\"fault\":null,\"reports\":[]}\n"});
// The outputs' members without their texts: ","NAME":" for each.
constexpr std::size_t JsonOutputsMost = [] {
    std::size_t length = 0;
    for (const OutputDescription& o : Outputs) length += o.Name.size() + 6;
    return length;
}();
// "exact" without the numbers: ,"NAME": and the quotes of an infinity or a NaN for each.
constexpr std::size_t JsonExactMost = [] {
    std::size_t length = TotalLength({",\"exact\":{", "}"});
    for (const OutputDescription& o : Outputs)
        if (IsStoredValue(o)) length += o.Name.size() + 6;
    return length;
}();
constexpr std::size_t JsonCodesMost =
    TotalLength({",\"codes\":", "{\"fc_db\":\"", "\",\"deviation_db\":\"", "\",\"pole_radius\":\"",
                 "\",\"stable\":", "},\"codes_reason\":null", "null,\"codes_reason\":"});

// A member's opening, its name in quotes and the colon, in a piece of fixed size that is copied
// whole: a member then costs one copy, not a copy of a text of its own length.
struct MemberOpening {
    static constexpr std::size_t Size = 16;
    std::array<char, Size> Chars{};
    std::size_t Length = 0;
};
constexpr MemberOpening OpeningOf(std::string_view name, std::string_view after, std::string_view before = {}) {
    MemberOpening o;
    for (const char c : before) o.Chars[o.Length++] = c;
    o.Chars[o.Length++] = '"';
    for (const char c : name) o.Chars[o.Length++] = c;
    o.Chars[o.Length++] = '"';
    for (const char c : after) o.Chars[o.Length++] = c;
    return o;
}

// Each output's ("Q":", then ","GainLin":" ... ","a2.code":"), the quote of its text included and,
// but for the first, the end of the member before it: a member is two copies.
constexpr std::array<MemberOpening, OutputFieldCount> OutputMemberOpenings = [] {
    std::array<MemberOpening, OutputFieldCount> openings{};
    for (std::size_t i = 0; i < OutputFieldCount; ++i)
        openings[i] = OpeningOf(Outputs[i].Name, ":\"", i == 0 ? "" : "\",");
    return openings;
}();
static_assert(std::all_of(OutputMemberOpenings.begin(), OutputMemberOpenings.end(),
                          [](const MemberOpening& o) { return o.Length < MemberOpening::Size; }));

// The members of a design that reached every output, written out member by member with no loop.
template <std::size_t... Field>
void PutJsonOutputs(LineWriter& line, const DesignRecord& r, std::index_sequence<Field...>) {
    char* at = line.At();
    ((at = PieceAt(at, OutputMemberOpenings[Field].Chars, OutputMemberOpenings[Field].Length),
      at = RecordTextAt(at, r.ReachedText(FieldAt(Field)))),
     ...);
    line.Resume(at);
}

// The members of "inputs", in the order of DesignInputs (web/make-page reads them here).
constexpr std::string_view JsonInputNames[] = {"GainDb", "BW", "Fc", "Fs"};
constexpr std::array<MemberOpening, 4> InputMemberOpenings = {
    OpeningOf(JsonInputNames[0], ":"), OpeningOf(JsonInputNames[1], ":"), OpeningOf(JsonInputNames[2], ":"),
    OpeningOf(JsonInputNames[3], ":")};
// The same for inputs that go out as they are, the quote of the text included and, but for the
// first, the end of the member before it.
constexpr std::array<MemberOpening, 4> PlainInputMemberOpenings = {
    OpeningOf(JsonInputNames[0], ":\""), OpeningOf(JsonInputNames[1], ":\"", "\","),
    OpeningOf(JsonInputNames[2], ":\"", "\","), OpeningOf(JsonInputNames[3], ":\"", "\",")};

// The most a JSON string literal of a text takes: its quotes, and six characters for a byte
// ("\u001f", or "\ufffd" for an ill-formed one).
std::size_t JsonStringMost(std::string_view text) { return 2 + 6 * text.size(); }

// A text as a JSON string literal: plain ASCII at once, anything else through AppendJsonString.
void PutJsonString(LineWriter& line, std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return IsPlainJson(static_cast<unsigned char>(c)); })) {
        line.Put('"');
        line.Put(text);
        line.Put('"');
        return;
    }
    std::string literal;
    AppendJsonString(text, literal);
    line.Put(literal);
}

void PutJsonExact(LineWriter& line, const DesignRecord& r) {
    line.Put(",\"exact\":{");
    bool first = true;
    for (const OutputDescription& v : Outputs) {
        if (!IsStoredValue(v) || !r.Has(v.Field)) continue;
        if (!first) line.Put(',');
        first = false;
        line.Put('"');
        line.Put(v.Name);
        line.Put("\":");
        const double value = r.Values.*v.Value;
        // An infinity or a NaN is no JSON number: its text goes in quotes.
        if (!IsFinite(value)) line.Put('"');
        line.PutWith([&](char* at) { return ExactTo(at, value); });
        if (!IsFinite(value)) line.Put('"');
    }
    line.Put('}');
}

void PutJsonCodes(LineWriter& line, const DesignRecord& r, const CodesPart& codes) {
    line.Put(",\"codes\":");
    if (codes.Analysed) {
        const CodesTexts& t = codes.Texts;
        line.Put("{\"fc_db\":\"");
        line.Put(t.FcDb);
        line.Put("\",\"deviation_db\":\"");
        line.Put(t.DeviationDb);
        line.Put("\",\"pole_radius\":\"");
        line.Put(t.PoleRadius);
        line.Put("\",\"stable\":");
        line.Put(t.Stable);
        line.Put("},\"codes_reason\":null");
    } else {
        line.Put("null,\"codes_reason\":");
        PutJsonString(line, r.Coded.Reason);
    }
}

// The object with the analysis's texts when `codes` is not null.
void WriteJsonObject(const DesignRecord& r, const CodesPart* codes, bool exact, std::string& out) {
    const std::string_view inputs[] = {r.Inputs.GainDb, r.Inputs.BW, r.Inputs.Fc, r.Inputs.Fs};

    // Inputs read from a TSV line are looked at in one pass: plain ones go out as they are.
    const std::string_view joined = r.Inputs.JoinedByTabs;
    const bool plain = !joined.empty() && CountMarked(joined, JsonEscapes) == TabsBetweenInputs;

    std::size_t most = JsonSkeletonMost + JsonOutputsMost + JsonStringMost(r.Fault()) + r.TextsLengthBound();
    for (std::size_t i = 0; i < 4; ++i) {
        most += std::max(InputMemberOpenings[i].Length + 1, PlainInputMemberOpenings[i].Length);
        most += plain ? inputs[i].size() : JsonStringMost(inputs[i]);
    }
    for (std::size_t i = 0; i < r.ReportCount(); ++i) most += JsonStringMost(r.Report(i)) + 1;
    if (codes) most += JsonCodesMost + 2 + 6 * codes->Length;  // the reason's quotes
    if (exact) most += JsonExactMost + StoredValueCount * ExactMaxLength;
    most += LineWriter::Slack;

    LineWriter line(out, most);
    line.Put("{\"inputs\":{");
    if (plain) {
        for (std::size_t i = 0; i < 4; ++i) {
            line.PutPiece(PlainInputMemberOpenings[i].Chars, PlainInputMemberOpenings[i].Length);
            line.Put(inputs[i]);
        }
        line.Put("\"},\"outputs\":{");
    } else {
        for (std::size_t i = 0; i < 4; ++i) {
            if (i > 0) line.Put(',');
            line.PutPiece(InputMemberOpenings[i].Chars, InputMemberOpenings[i].Length);
            PutJsonString(line, inputs[i]);
        }
        line.Put("},\"outputs\":{");
    }
    // Names and output texts are plain ASCII (digits, signs, points, letters): nothing to escape.
    // The texts are reached in order, so every member but the first ends the one before it.
    if (r.AllReached()) {
        PutJsonOutputs(line, r, std::make_index_sequence<OutputFieldCount>());
        line.Put('"');
    } else {
        std::size_t reached = 0;
        for (; reached < OutputFieldCount && r.Has(FieldAt(reached)); ++reached) {
            const MemberOpening& opening = OutputMemberOpenings[reached];
            line.PutPiece(opening.Chars, opening.Length);
            line.PutRecordText(r.Text(FieldAt(reached)));
        }
        if (reached > 0) line.Put('"');
    }
    line.Put('}');
    if (exact) PutJsonExact(line, r);
    if (codes) PutJsonCodes(line, r, *codes);
    // Most designs end the same way.
    if (!r.Faulted() && r.ReportCount() == 0) {
        line.Put(",\"fault\":null,\"reports\":[]}\n");
        return;
    }
    line.Put(",\"fault\":");
    if (r.Faulted())
        PutJsonString(line, r.Fault());
    else
        line.Put("null");
    line.Put(",\"reports\":[");
    for (std::size_t i = 0; i < r.ReportCount(); ++i) {
        if (i > 0) line.Put(',');
        PutJsonString(line, r.Report(i));
    }
    line.Put("]}\n");
}

void WriteJsonObject(const DesignRecord& r, BatchColumns columns, std::string& out) {
    if (!columns.Analysis) return WriteJsonObject(r, nullptr, columns.Exact, out);
    const CodesPart codes = CodesOf(r);
    WriteJsonObject(r, &codes, columns.Exact, out);
}

// ---- C ----------------------------------------------------------------------------------------

// Input texts go into a comment of the fragment, where "*/" would end it and "??/" (a trigraph)
// could splice the next line into it. Only characters that can do neither are written as they are;
// every other byte is written as \xHH.
bool SafeInComment(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return std::string_view(" .+-,_:;=()[]{}#%&!~^<>|'@$`").find(static_cast<char>(c)) != std::string_view::npos;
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

void WriteCHeader(const DesignRecord& r, CWords words, std::string& out) {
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
    out += words == CWords::Raw
               ? " * Values: uint32_t, each code as its raw 24-bit word (bit 23 the sign: 0xE035F8 is -0x1FCA08).\n"
               : " * Values: int32_t, each code sign-extended (the code E035F8 is -0x1FCA08).\n";
    out += " * Order: b0, b1, b2, a0, a1, a2.\n";
    if (r.Coded.Analysed) {
        const CodesTexts t = TextsOf(r.Coded);
        out += " * Coded section: level at fc ";
        out += t.FcDb;
        out += " dB, deviation ";
        out += t.DeviationDb;
        out += " dB, pole radius ";
        out += t.PoleRadius;
        out += r.Coded.Stable ? " (stable).\n" : " (not stable).\n";
    }
    for (std::size_t i = 0; i < r.ReportCount(); ++i) {
        out += " * Report: ";
        AppendCommentText(out, r.Report(i));
        out += '\n';
    }
    out += " */\n";
}

// A code as a C constant: sign-extended ("-0x1FCA08", "0x100F94", lined up in nine columns), or its
// raw word ("0xE035F8").
void AppendCValue(const DesignRecord& r, std::size_t i, CWords words, std::string& out) {
    if (words == CWords::Raw) {
        out += "0x";
        out += r.Text(Coefficients[i].Code.Field);
        return;
    }
    constexpr char HexDigits[] = "0123456789ABCDEF";
    const std::int32_t n = r.Coded.Codes[i];
    out += n < 0 ? "-0x" : " 0x";
    const std::uint32_t magnitude = n < 0 ? static_cast<std::uint32_t>(-n) : static_cast<std::uint32_t>(n);
    for (int shift = 20; shift >= 0; shift -= 4) out += HexDigits[(magnitude >> shift) & 0xF];
}

void WriteCInitializer(const DesignRecord& r, CWords words, std::string& out) {
    out += "{\n";
    for (std::size_t i = 0; i < Coefficients.size(); ++i) {
        const CoefficientOutputs& c = Coefficients[i];
        out += "    ";
        AppendCValue(r, i, words, out);
        out += i + 1 < Coefficients.size() ? ", " : "  ";
        out += "/* ";
        out += c.Text.Name;
        out += ' ';
        out += r.Text(c.Text.Field);
        out += ", code ";
        out += r.Text(c.Code.Field);
        out += " */\n";
    }
    out += "}\n";
}

// What the design reached, as a comment, then an #error for each coefficient without a code, for
// the fault and for a coded section that is not stable.
void WriteCErrors(const DesignRecord& r, std::string& out) {
    const std::size_t start = out.size();
    for (const CoefficientOutputs& c : Coefficients) {
        if (!r.Has(c.Text.Field)) break;
        out += "/* ";
        out += c.Text.Name;
        out += ' ';
        out += r.Text(c.Text.Field);
        out += ' ';
        out += r.Has(c.Code.Field) ? r.Text(c.Code.Field) : "(no code)";
        out += " */\n";
    }
    for (const CoefficientOutputs& c : Coefficients) {
        if (r.Text(c.Code.Field) != Overflow) continue;
        out += "#error \"";
        out += c.Text.Name;
        out += " = ";
        out += r.Text(c.Text.Field);
        out += " has no 24-bit code (overflow)\"\n";
    }
    if (r.Faulted()) {
        out += "#error \"the design faulted: ";
        AppendCommentBytes(out, r.Fault());
        out += "\"\n";
    }
    if (r.Coded.Analysed && !r.Coded.Stable) {
        out += "#error \"the coded section is not stable: pole radius ";
        out += RadiusText(r.Coded.PoleRadius);
        out += " (a pole on or outside the unit circle)\"\n";
    }
    if (out.find("#error", start) == std::string::npos) {
        out += "#error \"the coded section could not be analysed: ";
        AppendCommentBytes(out, r.Coded.Reason);
        out += "\"\n";
    }
}

void WriteC(const DesignRecord& r, CWords words, std::string& out) {
    WriteCHeader(r, words, out);
    if (r.Coded.Analysed && r.Coded.Stable)
        WriteCInitializer(r, words, out);
    else
        WriteCErrors(r, out);
}

// ---- UTF-8 --------------------------------------------------------------------------------------

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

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
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        illFormed = 1;
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits = i < text.size() && (i == 1 ? byte(i) >= low && byte(i) <= high : IsContinuation(byte(i)));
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

void WriteDesign(Format format, const DesignRecord& record, std::string& out, CWords words) {
    switch (format) {
        case Format::Text: WriteText(record, out); break;
        case Format::Tsv: WriteTsv(record, out); break;
        case Format::Json: WriteJsonObject(record, {}, out); break;
        case Format::C: WriteC(record, words, out); break;
    }
}

void WriteBatchHeader(Format format, std::string& out, BatchColumns columns) {
    if (format != Format::Tsv) return;
    out += "GainDb\tBW\tFc\tFs";
    for (const OutputDescription& o : Outputs) {
        out += '\t';
        out += o.Name;
    }
    out += "\tfault\treports";
    if (columns.Analysis) out += "\tcodes.fc_db\tcodes.deviation_db\tcodes.pole_radius\tcodes.stable\tcodes.reason";
    for (const OutputDescription& v : Outputs) {
        if (!columns.Exact) break;
        if (!IsStoredValue(v)) continue;
        out += '\t';
        out += v.Name;
        out += ".exact";
    }
    out += '\n';
}

void WriteBatchLine(Format format, const DesignRecord& record, std::string& out, BatchColumns columns) {
    if (format == Format::Json)
        WriteJsonObject(record, columns, out);
    else
        WriteTsvLine(record, columns, out);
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
