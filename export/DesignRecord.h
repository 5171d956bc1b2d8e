// A finished or faulted design as the formats write it: the four input texts, the output texts in
// the order they were emitted, the reports of the mathematical functions and the fault that ended
// the run, if any.
//
// The record is an OutputSink, so any run of RecalculateFilter (the designer window's or a batch's)
// can fill it. It keeps its storage between designs: once it has held a design of some size, the
// next one of that size needs no allocation, which keeps a long batch flat and fast.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/CodedSection.h"
#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "filter/ValueText.h"

namespace formats {

using filter::OutputField;
using filter::OutputFieldCount;

// The four texts a design was made from, exactly as given.
struct DesignInputs {
    std::string_view GainDb, BW, Fc, Fs;
    // The line they were read from when it holds exactly them with a tab between each (a batch's
    // TSV line), so that a writer may look at them in one pass; empty otherwise.
    std::string_view JoinedByTabs{};
};

class DesignRecord final : public filter::OutputSink {
public:
    // Forgets the previous design (inputs, texts, reports, fault); keeps the storage.
    void Clear();

    void Emit(OutputField field, std::string_view text) override;
    // The texts are made in the record itself, with no copy and no call.
    filter::OutputTexts* TextSlots() override { return &texts_; }
    void AddReport(std::string_view text);
    // The fault's text as the designer shows it, full stop included.
    void SetFault(std::string_view text);

    DesignInputs Inputs;

    bool Has(OutputField field) const { return texts_.Reached[Index(field)]; }
    // The text of a field that was reached; empty otherwise. Either way the view points into the
    // field's slot of TextSlotSize characters, all of which may be read (a writer copies a short
    // text in one fixed-size piece).
    std::string_view Text(OutputField field) const {
        const std::size_t i = Index(field);
        return std::string_view(texts_.Texts[i].data(), texts_.Reached[i] ? texts_.Lengths[i] : 0);
    }
    // True when every field was reached (the run may still have faulted after the last).
    bool AllReached() const {
        static_assert(sizeof(bool) == 1 && OutputFieldCount == 17);
        std::uint64_t first, second;
        std::memcpy(&first, texts_.Reached.data(), 8);
        std::memcpy(&second, texts_.Reached.data() + 8, 8);
        constexpr std::uint64_t EachTrue = 0x0101010101010101u;
        return first == EachTrue && second == EachTrue && texts_.Reached[16];
    }
    // The text of a field known to be reached.
    std::string_view ReachedText(OutputField field) const {
        const std::size_t i = Index(field);
        return std::string_view(texts_.Texts[i].data(), texts_.Lengths[i]);
    }
    static constexpr std::size_t TextSlotSize = filter::OutputTexts::SlotSize;
    // At least the length of all texts reached together, for a writer that makes room first: the
    // slots' lengths summed whether reached or not, which needs no test a field.
    std::size_t TextsLengthBound() const {
        std::size_t length = 0;
        for (const std::uint8_t l : texts_.Lengths) length += l;
        return length;
    }
    // True when the run ended with every field emitted and no fault.
    bool Completed() const;

    bool Faulted() const { return faulted_; }
    std::string_view Fault() const { return fault_; }

    std::size_t ReportCount() const { return reportEnds_.size(); }
    std::string_view Report(std::size_t i) const;

    // The values the run stored (those of the texts reached; the others zero).
    filter::FilterValues Values;
    // The section of the six codes, analysed when the run made all of them (RecordDesign).
    CodedSection Coded;

private:
    static std::size_t Index(OutputField field) { return static_cast<std::size_t>(field); }

    // The longest output text: a decimal text, which is longer than any code.
    static constexpr std::size_t TextCapacity = TextSlotSize;
    static_assert(filter::CoefficientCodeMaxLength <= TextCapacity && filter::DecimalTextMaxLength <= TextCapacity);
    filter::OutputTexts texts_;

    std::string reports_;                  // the report texts one after the other
    std::vector<std::size_t> reportEnds_;  // where each ends in reports_
    bool faulted_ = false;
    std::string fault_;
};

// Designs the section from the four texts the way the designer does, starting from an all-zero
// FilterState so that the design stands alone, and records it: texts, reports (through a report
// handler installed for the length of the run), a fault of the arithmetic (after which the
// arithmetic environment is reset), the stored values and the analysis of the coded section, or
// why there is none. Any other exception passes to the caller. With `analyseCodes` false the
// coded section is not analysed (Coded.Analysed false, no reason): for a caller that writes no
// analysis and checks none, since the analysis costs many times the design.
void RecordDesign(const DesignInputs& inputs, DesignRecord& record, bool analyseCodes = true);

// RecordDesign for one design after another into one record, with the report handler installed
// once for all of them: a guard for each design costs about as much as one of its texts. While the
// recorder lives, every report goes to its record.
class DesignRecorder {
public:
    explicit DesignRecorder(DesignRecord& record);
    void Record(const DesignInputs& inputs, bool analyseCodes = true);

private:
    DesignRecord& record_;
    filter::ScopedMathReports reports_;
};

// The text the designer shows for a fault: its message and a full stop.
std::string FaultText(const std::exception& fault);

}  // namespace formats
