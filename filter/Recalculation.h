// The one path from the four typed texts to the seventeen displayed texts.
//
// RecalculateFilter stores each value in the program-wide FilterState and hands each text to the
// sink the moment its value is stored, so a run that faults leaves exactly the values stored and
// the texts emitted before the fault.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "filter/FilterState.h"

namespace filter {

// The seventeen outputs in the order they are emitted.
enum class OutputField {
    QText, GainLinText, AText, HText, DText,
    B0Text, B0Code, B1Text, B1Code, B2Text, B2Code,
    A0Text, A0Code, A1Text, A1Code, A2Text, A2Code,
};
inline constexpr std::size_t OutputFieldCount = 17;

// Receives each output text (at most 47 characters) the moment it is made. The text is only valid
// for the duration of the call.
class OutputSink {
public:
    virtual void Emit(OutputField field, std::string_view text) = 0;

    // Room the sink keeps for the text of `field`, at least 47 characters, so that the text can be
    // made where it is kept and handed to Emit without a copy; nullptr (the default) when it has none.
    virtual char* TextRoom(OutputField) { return nullptr; }

protected:
    ~OutputSink() = default;
};

// Designs the peak section from the four texts exactly as typed. May end with EInvalidOp,
// EZeroDivide or EOverflow, which passes to the caller; what was stored and emitted before stays.
void RecalculateFilter(std::string_view gainText, std::string_view bandwidthText,
                       std::string_view centreText, std::string_view samplingRateText,
                       OutputSink& sink);

}  // namespace filter
