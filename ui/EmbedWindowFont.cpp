// A build tool: takes the window font's TrueType file from its Debian package, gives the face a
// family name of its own and writes it as a C++ source of one byte array, which the program
// registers with Qt at start-up.
//
//   embed_window_font FONT.ttf EXPECTED_FAMILY FAMILY OUTPUT.cpp
//
// The new name is what makes the face the program's own: under its packaged name a request for the
// family could be answered by an installed copy (of another version, or by another face of the
// same typographic family, which is the name Qt registers it under); and its licences let a changed
// copy go out only under a name without "Bitstream", "Vera", "Arev" or "Tavmjong Bah". Only the name table changes: the
// family, the full, unique and PostScript names; the typographic family and subfamily records go, so that the face is a
// family of one. Every other table, the outlines and the hinting with them, is copied byte for byte. The tool fails on
// a file whose family is not EXPECTED_FAMILY, so that a packaged font of another name is noticed at build time rather
// than on the screen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Read16(const Bytes& b, std::size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("truncated font file");
    return std::uint32_t(b[at]) << 8 | b[at + 1];
}

std::uint32_t Read32(const Bytes& b, std::size_t at) { return Read16(b, at) << 16 | Read16(b, at + 2); }

void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}

void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}

// The sum of the big-endian 32-bit words, the last one padded with zeros.
std::uint32_t CheckSum(const Bytes& b, std::size_t from, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j) word = word << 8 | (i + j < length ? b[from + i + j] : 0u);
        sum += word;
    }
    return sum;
}

struct Table {
    std::string Tag;
    Bytes Data;
};

struct NameRecord {
    std::uint32_t Platform, Encoding, Language, NameId;
    Bytes Text;
    auto Key() const { return std::tie(Platform, Encoding, Language, NameId); }
};

constexpr std::uint32_t MacintoshPlatform = 1;
constexpr std::uint32_t WindowsPlatform = 3;

enum NameId : std::uint32_t {
    FamilyName = 1,
    UniqueName = 3,
    FullName = 4,
    PostScriptName = 6,
    TypographicFamily = 16,
    TypographicSubfamily = 17,
};

// Names are ASCII here: Mac Roman is ASCII there, and Windows names are UTF-16BE.
Bytes Encoded(const std::string& text, std::uint32_t platform) {
    Bytes out;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F) throw std::runtime_error("a name must be ASCII");
        if (platform != MacintoshPlatform) out.push_back(0);
        out.push_back(std::uint8_t(c));
    }
    return out;
}

std::string Decoded(const Bytes& text, std::uint32_t platform) {
    std::string out;
    const std::size_t step = platform == MacintoshPlatform ? 1 : 2;
    for (std::size_t i = step - 1; i < text.size(); i += step) out += char(text[i]);
    return out;
}

std::vector<NameRecord> ReadNames(const Bytes& name) {
    if (Read16(name, 0) != 0) throw std::runtime_error("name table of an unknown format");
    const std::uint32_t count = Read16(name, 2);
    const std::uint32_t storage = Read16(name, 4);
    std::vector<NameRecord> records;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + 12 * std::size_t(i);
        NameRecord r{Read16(name, at), Read16(name, at + 2), Read16(name, at + 4), Read16(name, at + 6), {}};
        const std::size_t length = Read16(name, at + 8);
        const std::size_t offset = storage + Read16(name, at + 10);
        if (offset + length > name.size()) throw std::runtime_error("name record outside its table");
        r.Text.assign(name.begin() + std::ptrdiff_t(offset), name.begin() + std::ptrdiff_t(offset + length));
        records.push_back(std::move(r));
    }
    return records;
}

Bytes WriteNames(std::vector<NameRecord> records) {
    std::sort(records.begin(), records.end(),
              [](const NameRecord& a, const NameRecord& b) { return a.Key() < b.Key(); });
    Bytes out;
    Put16(out, 0);
    Put16(out, std::uint32_t(records.size()));
    Put16(out, std::uint32_t(6 + 12 * records.size()));
    Bytes storage;
    for (const NameRecord& r : records) {
        Put16(out, r.Platform);
        Put16(out, r.Encoding);
        Put16(out, r.Language);
        Put16(out, r.NameId);
        Put16(out, std::uint32_t(r.Text.size()));
        Put16(out, std::uint32_t(storage.size()));
        storage.insert(storage.end(), r.Text.begin(), r.Text.end());
    }
    out.insert(out.end(), storage.begin(), storage.end());
    return out;
}

// The face's names under the new family; every record not naming the face stays (the copyright,
// the version, the licence and its address among them).
Bytes RenamedNames(const Bytes& name, const std::string& expected, const std::string& family) {
    std::vector<NameRecord> kept;
    bool familyFound = false;
    std::string postScript;
    for (const char c : family) {
        if (c != ' ') postScript += c;
    }
    for (NameRecord& r : ReadNames(name)) {
        const bool known = r.Platform == MacintoshPlatform || r.Platform == WindowsPlatform;
        switch (r.NameId) {
            case FamilyName:
                if (!known) throw std::runtime_error("a family name on an unknown platform");
                if (Decoded(r.Text, r.Platform) != expected) {
                    throw std::runtime_error("the font's family is " + Decoded(r.Text, r.Platform) + ", not " +
                                             expected);
                }
                familyFound = true;
                r.Text = Encoded(family, r.Platform);
                break;
            case UniqueName: r.Text = Encoded(family + " (from " + expected + ")", r.Platform); break;
            case FullName: r.Text = Encoded(family, r.Platform); break;
            case PostScriptName: r.Text = Encoded(postScript, r.Platform); break;
            case TypographicFamily:
            case TypographicSubfamily: continue;
            default: break;
        }
        kept.push_back(std::move(r));
    }
    if (!familyFound) throw std::runtime_error("the font names no family");
    return WriteNames(std::move(kept));
}

std::vector<Table> ReadTables(const Bytes& font) {
    const std::uint32_t version = Read32(font, 0);
    if (version != 0x00010000u) throw std::runtime_error("not a TrueType font file");
    const std::uint32_t count = Read16(font, 4);
    std::vector<Table> tables;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * std::size_t(i);
        Read32(font, at + 12);  // the record is whole
        const std::string tag(font.begin() + std::ptrdiff_t(at), font.begin() + std::ptrdiff_t(at + 4));
        const std::size_t offset = Read32(font, at + 8);
        const std::size_t length = Read32(font, at + 12);
        if (offset + length > font.size()) throw std::runtime_error("table " + tag + " outside the file");
        tables.push_back(
            {tag, Bytes(font.begin() + std::ptrdiff_t(offset), font.begin() + std::ptrdiff_t(offset + length))});
    }
    return tables;
}

// The tables in tag order with a fresh directory, each table on a 4-byte boundary, and the head
// table's whole-file check sum adjusted.
Bytes WriteFont(std::vector<Table> tables) {
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.Tag < b.Tag; });
    const std::uint32_t count = std::uint32_t(tables.size());
    std::uint32_t entrySelector = 0;
    while ((2u << entrySelector) <= count) ++entrySelector;
    const std::uint32_t searchRange = 16u << entrySelector;
    Bytes out;
    Put32(out, 0x00010000u);
    Put16(out, count);
    Put16(out, searchRange);
    Put16(out, entrySelector);
    Put16(out, count * 16 - searchRange);
    std::size_t offset = 12 + 16 * tables.size();
    std::size_t headAt = 0;
    for (Table& t : tables) {
        if (t.Tag == "head") {
            if (t.Data.size() < 12) throw std::runtime_error("head table too short");
            Set32(t.Data, 8, 0);  // the check sum adjustment counts as 0 in every sum
            headAt = offset;
        }
        out.insert(out.end(), t.Tag.begin(), t.Tag.end());
        Put32(out, CheckSum(t.Data, 0, t.Data.size()));
        Put32(out, std::uint32_t(offset));
        Put32(out, std::uint32_t(t.Data.size()));
        offset += (t.Data.size() + 3) / 4 * 4;
    }
    for (const Table& t : tables) {
        out.insert(out.end(), t.Data.begin(), t.Data.end());
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    if (headAt == 0) throw std::runtime_error("the font has no head table");
    Set32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out, 0, out.size()));
    return out;
}

// One character literal per byte, sixteen to a line: a string literal would be far beyond the
// length C++ compilers are required to take (clang -Wpedantic warns of it), and the bytes must stay
// one array that the program registers in place. Bytes that are printable stand for themselves;
// every other byte is a three-digit octal escape.
std::string CppSource(const Bytes& font, const std::string& family, const std::string& from) {
    std::string out = "// Made by embed_window_font at build time from " + from + ":\n// the face renamed \"" + family +
                      "\", every table but the names as packaged.\n" +
                      "#include \"ui/BuiltInFontData.h\"\n\nnamespace ui {\n\n" + "const char BuiltInFontData[] = {";
    char escape[8];
    for (std::size_t i = 0; i < font.size(); ++i) {
        out += i % 16 == 0 ? "\n    '" : " '";
        const std::uint8_t byte = font[i];
        if (byte >= 0x20 && byte < 0x7F && byte != '\'' && byte != '\\') {
            out += char(byte);
        } else {
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        }
        out += "',";
    }
    out += "\n};\n\nconst std::size_t BuiltInFontSize = " + std::to_string(font.size()) + ";\n\n";
    out += "const char BuiltInFontFamily[] = \"" + family + "\";\n\n}  // namespace ui\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: embed_window_font FONT.ttf EXPECTED_FAMILY FAMILY OUTPUT.cpp\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const Bytes original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<Table> tables = ReadTables(original);
        bool renamed = false;
        for (Table& t : tables) {
            if (t.Tag != "name") continue;
            t.Data = RenamedNames(t.Data, argv[2], argv[3]);
            renamed = true;
        }
        if (!renamed) throw std::runtime_error("the font has no name table");
        const std::string source = CppSource(WriteFont(std::move(tables)), argv[3], argv[1]);
        std::ofstream out(argv[4], std::ios::binary);
        out << source;
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[4]);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "embed_window_font: %s\n", fault.what());
        return 1;
    }
    return 0;
}
