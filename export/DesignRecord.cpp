// The record of one design and the run that fills it.
#include "export/DesignRecord.h"

#include <algorithm>
#include <cassert>

#include "export/ShortCopy.h"
#include "filter/Arithmetic.h"
#include "filter/OutputFields.h"

namespace formats {

// Runs one design and keeps what comes out of it. Record clears the record, lets RecalculateFilter
// emit texts into it while the handler appends reports, stores a fault if one is thrown, then
// copies the filter state and analyses the codes. Clearing marks the fields unreached but leaves
// their old lengths and characters, so the Reached flags decide what Text returns.
void DesignRecord::Clear() {
    Inputs = {};
    Values = {};
    Coded.Analysed = false;
    Coded.Reason.clear();
    texts_.Reached.fill(false);
    reports_.clear();
    reportEnds_.clear();
    faulted_ = false;
    fault_.clear();
}

// RecalculateFilter emits decimal texts and codes, which never exceed TextCapacity; the copy is
// bounded all the same, so that no text can write past the record.
void DesignRecord::Emit(OutputField field, std::string_view text) {
    assert(text.size() <= TextCapacity);
    const std::size_t length = std::min(text.size(), TextCapacity);
    const std::size_t i = Index(field);
    char* const slot = texts_.Texts[i].data();
    // A text made directly in the slot that TextSlots hands out is already in place; only its
    // length and flag remain to be set.
    if (text.data() != slot) CopyShort(slot, text.data(), length);
    texts_.Lengths[i] = static_cast<std::uint8_t>(length);
    texts_.Reached[i] = true;
}

bool DesignRecord::Completed() const {
    return !faulted_ && std::all_of(texts_.Reached.begin(), texts_.Reached.end(), [](bool r) { return r; });
}

void DesignRecord::AddReport(std::string_view text) {
    reports_.append(text);
    reportEnds_.push_back(reports_.size());
}

std::string_view DesignRecord::Report(std::size_t i) const {
    // Reports "ab" and "cde" give the ends 2 and 5, so report 1 starts at 2 with 3 characters. i
    // must be below ReportCount().
    const std::size_t begin = i == 0 ? 0 : reportEnds_[i - 1];
    return std::string_view(reports_).substr(begin, reportEnds_[i] - begin);
}

void DesignRecord::SetFault(std::string_view text) {
    faulted_ = true;
    fault_.assign(text);
}

std::string FaultText(const std::exception& fault) {
    std::string text = fault.what();
    text += '.';
    return text;
}

namespace {

// The analysis needs all six codes; without them it says in plain words what is missing.
void AnalyseRecordedCodes(DesignRecord& record) {
    CodedSection& codes = record.Coded;
    if (record.Faulted()) {
        codes.Reason = "the design faulted before all six codes were made";
        return;
    }
    std::array<std::string_view, CoefficientCount> texts;
    for (std::size_t i = 0; i < CoefficientCount; ++i) {
        texts[i] = record.Text(filter::Coefficients[i].Code.Field);
        if (CodeNumber(texts[i])) continue;
        // Relies on Clear having emptied Reason: the first missing code starts the sentence, and
        // later ones add a comma.
        codes.Reason += codes.Reason.empty() ? "no code for " : ", ";
        codes.Reason += filter::Coefficients[i].Text.Name;
    }
    if (!codes.Reason.empty()) {
        codes.Reason += " (overflow)";
        return;
    }
    AnalyseCodes(record.Values, texts, codes);
}

}  // namespace

void RecordDesign(const DesignInputs& inputs, DesignRecord& record, bool analyseCodes) {
    DesignRecorder(record).Record(inputs, analyseCodes);
}

// The handler refers to the record, which must therefore outlive the recorder.
DesignRecorder::DesignRecorder(DesignRecord& record)
    : record_(record), reports_([&record](std::string_view text) { record.AddReport(text); }) {}

void DesignRecorder::Record(const DesignInputs& inputs, bool analyseCodes) {
    DesignRecord& record = record_;
    record.Clear();
    // These are views, so the caller's texts must live as long as Inputs is read.
    record.Inputs = inputs;
    filter::FilterState = {};
    try {
        filter::RecalculateFilter(inputs.GainDb, inputs.BW, inputs.Fc, inputs.Fs, record);
    } catch (const filter::Exception& fault) {
        filter::InstallFpuEnvironment();
        record.SetFault(FaultText(fault));
    }
    // Copied after the catch, so a faulted design keeps the values stored before its fault.
    record.Values = filter::FilterState;
    if (analyseCodes) AnalyseRecordedCodes(record);
}

}  // namespace formats
