// The program's side of the reference comparison (reference.py compare): reads designs from
// standard input, four tab-separated texts a line, runs each through RecalculateFilter and prints
// the line reference.py prints for it: the inputs, then the bits of the fifteen FilterState fields
// and the seventeen texts, or with --response the bits and text of the response at the reference's
// frequencies. A fault prints its message in place of the values, so the comparison names it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"
#include "filter/Recalculation.h"
#include "filter/Response.h"
#include "filter/ValueText.h"

namespace {

// Keeps the last text emitted for each field, filed by the enumerator's value, so the order of the
// Emit calls does not matter. A field that was never emitted stays an empty string and still takes
// up its column.
class TextSink final : public filter::OutputSink {
public:
    void Emit(filter::OutputField field, std::string_view text) override {
        // Assigning to a std::string copies the characters, so the stored text does not depend on
        // the lifetime of the view.
        texts[static_cast<std::size_t>(field)] = text;
    }
    std::array<std::string, filter::OutputFieldCount> texts;
};

// Gives the value's bit pattern as sixteen zero-padded hex digits: 1.0 becomes 3ff0000000000000.
// Unlike decimal text, this tells -0.0 from 0.0 and neighbouring doubles from each other.
std::string Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// The same columns and frequencies as reference.py's header.
constexpr std::array<const char*, 15> FieldNames = {"GainDb", "BW", "Fc", "Fs", "Q",  "GainLin", "a", "H",
                                                    "d",      "b0", "b1", "b2", "a0", "a1",      "a2"};
// Only position ties these names to TextSink::texts, so their order must follow the values of
// filter::OutputField.
constexpr std::array<const char*, 17> TextNames = {"Q",       "GainLin", "a",       "H",  "d",       "b0",
                                                   "b0.code", "b1",      "b1.code", "b2", "b2.code", "a0",
                                                   "a0.code", "a1",      "a1.code", "a2", "a2.code"};
constexpr std::array<const char*, 5> Frequencies = {"10", "100", "1000", "10000", "Fc"};

// The order must match FieldNames, because Design prints these values under that header by
// position alone.
std::array<double, 15> Fields(const filter::FilterValues& s) {
    return {s.GainDb, s.BW, s.Fc, s.Fs, s.Q, s.GainLin, s.a, s.H, s.d, s.b0, s.b1, s.b2, s.a0, s.a1, s.a2};
}

std::string Header(bool response) {
    std::string line = "in.GainDb\tin.BW\tin.Fc\tin.Fs";
    if (response) {
        for (const char* f : Frequencies) line += std::string("\tdB(") + f + ").bits\tdB(" + f + ")";
    } else {
        for (const char* name : FieldNames) line += std::string("\t") + name + ".bits";
        for (const char* name : TextNames) line += std::string("\t") + name;
    }
    return line;
}

std::string Design(const std::vector<std::string>& inputs, bool response) {
    std::string line = inputs[0] + "\t" + inputs[1] + "\t" + inputs[2] + "\t" + inputs[3];
    // FilterState is global, so it is reset here to keep one design's values out of the next line.
    filter::FilterState = {};
    TextSink sink;
    try {
        filter::RecalculateFilter(inputs[0], inputs[1], inputs[2], inputs[3], sink);
        const filter::FilterValues& s = filter::FilterState;
        if (response) {
            for (const char* f : Frequencies) {
                // "Fc" stands for the design's own frequency, read after the recalculation;
                // ParseNumber would turn that word into 0. The string_view makes == compare
                // characters, not pointers.
                const double frequency = std::string_view(f) == "Fc" ? s.Fc : filter::ParseNumber(f);
                const double level = filter::ResponseDb(frequency);
                line += "\t" + Bits(level) + "\t" + filter::DecimalText(level);
            }
        } else {
            for (double value : Fields(s)) line += "\t" + Bits(value);
            for (const std::string& text : sink.texts) line += "\t" + text;
        }
    } catch (const filter::Exception& fault) {
        // Sets the same environment again as main did at the start, so the next design does not
        // run with whatever the fault left behind.
        filter::InstallFpuEnvironment();
        // With --response, a fault at a later frequency leaves the columns already appended in
        // front of this message.
        line += "\tfault: ";
        line += fault.Message();
    }
    return line;
}

// Keeps empty fields, so n tabs always give n + 1 fields: "a\t\tb" gives "a", "" and "b", and an
// empty line gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool response = argc == 2 && std::string_view(argv[1]) == "--response";
    if (argc > 2 || (argc == 2 && !response)) {
        std::cerr << "usage: reference_designs [--response] < designs\n";
        return 2;
    }
    filter::InstallFpuEnvironment();
    std::cout << Header(response) << '\n';
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> inputs = SplitTabs(line);
        // The first malformed line, even a blank one, ends the whole run; the designs before it
        // have already been written.
        if (inputs.size() != 4) {
            std::cerr << "not four tab-separated texts: " << line << '\n';
            return 2;
        }
        std::cout << Design(inputs, response) << '\n';
    }
    // A failed write leaves the stream in a failed state, so incomplete output ends with exit code
    // 1.
    return std::cout.flush() ? 0 : 1;
}
