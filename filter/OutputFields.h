// The seventeen outputs described once: the name the formats for machines give each, the caption
// the designer shows it under, the kind of text it is, the stored value it is made from, the edit
// of the designer window that shows it and what it means in words.
//
// The formats, the window's binding of its edits and what a screen reader says of each field all
// read this one table, so an output is named, captioned and placed in one row. It is plain data,
// here beside OutputField so that every layer above the core can include it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "filter/FilterState.h"
#include "filter/Recalculation.h"

namespace filter {

enum class OutputKind {
    Decimal,  // DecimalText of the value
    Code,     // CoefficientCode of the value
};

struct OutputDescription {
    OutputField Field;
    std::string_view Name;     // in TSV and JSON: "Q", "b0", "b0.code"
    std::string_view Caption;  // the designer's caption of its row; a code shares its coefficient's
    OutputKind Kind;
    double FilterValues::*Value;  // the stored value the text is made from
    int Edit;                     // the designer window's edit that shows it: 5 for Edit5
    std::string_view Meaning;     // what it is, a sentence
};

inline constexpr std::string_view CodeMeaning =
    "The coefficient as the processor's 24-bit two's-complement code with 20 fraction bits, "
    "truncated toward zero, in six hexadecimal digits; \"overflow\" when it does not fit.";

// In the order of emission: the design values, then each coefficient's decimal text and its code.
// The window shows the design values in a column (Edit5 to Edit9) and the coefficients in a grid
// of rows b0 to b2 and a0 to a2, the decimals of the b group in Edit10 to Edit12 and their codes
// in Edit13 to Edit15, the a group's in Edit16 to Edit18 and Edit19 to Edit21.
inline constexpr std::array<OutputDescription, OutputFieldCount> Outputs = {{
    // field, name, caption, kind, value, edit, meaning
    {OutputField::QText, "Q", "Q:", OutputKind::Decimal, &FilterValues::Q, 5, "Quality factor."},
    {OutputField::GainLinText, "GainLin", "Gain (lin.):", OutputKind::Decimal, &FilterValues::GainLin, 6,
     "Linear gain."},
    {OutputField::AText, "a", "a:", OutputKind::Decimal, &FilterValues::a, 7, "Allpass coefficient."},
    {OutputField::HText, "H", "H:", OutputKind::Decimal, &FilterValues::H, 8, "Height of the peak."},
    {OutputField::DText, "d", "d:", OutputKind::Decimal, &FilterValues::d, 9, "Centre-frequency term."},
    {OutputField::B0Text, "b0", "b0:", OutputKind::Decimal, &FilterValues::b0, 10, "Coefficient b0 with six decimals."},
    {OutputField::B0Code, "b0.code", "b0:", OutputKind::Code, &FilterValues::b0, 13, CodeMeaning},
    {OutputField::B1Text, "b1", "b1:", OutputKind::Decimal, &FilterValues::b1, 11, "Coefficient b1 with six decimals."},
    {OutputField::B1Code, "b1.code", "b1:", OutputKind::Code, &FilterValues::b1, 14, CodeMeaning},
    {OutputField::B2Text, "b2", "b2:", OutputKind::Decimal, &FilterValues::b2, 12, "Coefficient b2 with six decimals."},
    {OutputField::B2Code, "b2.code", "b2:", OutputKind::Code, &FilterValues::b2, 15, CodeMeaning},
    {OutputField::A0Text, "a0", "a0:", OutputKind::Decimal, &FilterValues::a0, 16, "Coefficient a0 with six decimals."},
    {OutputField::A0Code, "a0.code", "a0:", OutputKind::Code, &FilterValues::a0, 19, CodeMeaning},
    {OutputField::A1Text, "a1", "a1:", OutputKind::Decimal, &FilterValues::a1, 17, "Coefficient a1 with six decimals."},
    {OutputField::A1Code, "a1.code", "a1:", OutputKind::Code, &FilterValues::a1, 20, CodeMeaning},
    {OutputField::A2Text, "a2", "a2:", OutputKind::Decimal, &FilterValues::a2, 18, "Coefficient a2 with six decimals."},
    {OutputField::A2Code, "a2.code", "a2:", OutputKind::Code, &FilterValues::a2, 21, CodeMeaning},
}};

constexpr const OutputDescription& Output(OutputField field) { return Outputs[static_cast<std::size_t>(field)]; }

// The code made from the same value as a decimal text, or nullptr for a design value, which has none.
constexpr const OutputDescription* CodeBeside(OutputField text) {
    const std::size_t next = static_cast<std::size_t>(text) + 1;
    return next < Outputs.size() && Outputs[next].Kind == OutputKind::Code ? &Outputs[next] : nullptr;
}

// The six coefficients in emission order (b0, b1, b2, a0, a1, a2), each with the rows of its
// decimal text and of its code, made from the table: a code follows its coefficient's decimal.
struct CoefficientOutputs {
    const OutputDescription& Text;
    const OutputDescription& Code;
};
inline constexpr std::size_t CoefficientOutputCount = 6;
inline constexpr std::array<CoefficientOutputs, CoefficientOutputCount> Coefficients = [] {
    std::array<const OutputDescription*, CoefficientOutputCount> codes{};
    std::size_t n = 0;
    for (const OutputDescription& output : Outputs) {
        if (output.Kind == OutputKind::Code) codes[n++] = &output;
    }
    const auto at = [&](std::size_t i) {
        const OutputDescription& code = *codes[i];
        return CoefficientOutputs{Outputs[static_cast<std::size_t>(code.Field) - 1], code};
    };
    return std::array<CoefficientOutputs, CoefficientOutputCount>{at(0), at(1), at(2), at(3), at(4), at(5)};
}();

namespace detail {
constexpr bool OutputsAreInOrder() {
    for (std::size_t i = 0; i < Outputs.size(); ++i) {
        if (static_cast<std::size_t>(Outputs[i].Field) != i) return false;
    }
    for (const CoefficientOutputs& c : Coefficients) {
        if (c.Text.Kind != OutputKind::Decimal || c.Text.Value != c.Code.Value || c.Text.Caption != c.Code.Caption)
            return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::OutputsAreInOrder(), "the table is indexed by OutputField, each code after its coefficient");

}  // namespace filter
