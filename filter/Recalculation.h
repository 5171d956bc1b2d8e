// The one path from the four typed texts to the seventeen displayed texts.
//
// RecalculateFilter stores each value in the program-wide FilterState and hands each text to the
// sink the moment its value is stored, so a run that faults leaves exactly the values stored and
// the texts emitted before the fault.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filter/FilterState.h"

namespace filter {

// The seventeen outputs in the order they are emitted.
enum class OutputField {
    QText,
    GainLinText,
    AText,
    HText,
    DText,
    B0Text,
    B0Code,
    B1Text,
    B1Code,
    B2Text,
    B2Code,
    A0Text,
    A0Code,
    A1Text,
    A1Code,
    A2Text,
    A2Code,
};
inline constexpr std::size_t OutputFieldCount = 17;

// The texts of a run kept in fixed slots, one a field: a sink that keeps its texts so lends them
// to the run, which makes each text in its slot and marks it reached there.
struct OutputTexts {
    // The longest text: a decimal text (DecimalTextMaxLength), longer than any code.
    static constexpr std::size_t SlotSize = 47;
    std::array<std::array<char, SlotSize>, OutputFieldCount> Texts{};
    std::array<std::uint8_t, OutputFieldCount> Lengths{};
    std::array<bool, OutputFieldCount> Reached{};
};

// Receives each output text (at most 47 characters) the moment it is made. The text is only valid
// for the duration of the call.
class OutputSink {
public:
    virtual void Emit(OutputField field, std::string_view text) = 0;

    // The slots the sink keeps its texts in, or nullptr (the default). The run asks once: when the
    // sink has slots, each text is made and marked in its slot the moment its value is stored, in
    // place of a call to Emit. A batch makes seventeen texts a design, and a call for each cost
    // as much as making the texts.
    virtual OutputTexts* TextSlots() { return nullptr; }

protected:
    ~OutputSink() = default;
};

// Designs the peak section from the four texts exactly as typed. May end with EInvalidOp,
// EZeroDivide or EOverflow, which passes to the caller; what was stored and emitted before stays.
void RecalculateFilter(std::string_view gainText, std::string_view bandwidthText, std::string_view centreText,
                       std::string_view samplingRateText, OutputSink& sink);

}  // namespace filter
