// The block listing of the response (ResponseListing.h).
#include "cli/ResponseListing.h"

#include <optional>
#include <span>

#include "export/DesignRecord.h"
#include "filter/FilterState.h"
#include "filter/Response.h"
#include "filter/ValueText.h"

namespace cli {

// Gathers frequencies in a fixed block and turns them into rows on the output, with messages going
// to a second sink. Add fills the block and ListPending empties it, so a caller must finish with
// ListPending or a partial block stays unlisted. For each row, ListPending says the lines held for
// it, then takes the design's level and the coded one, setting reports_ before each so that Report
// knows how to treat what arrives meanwhile.
ResponseListing::ResponseListing(const formats::CodedSection& coded, BufferedOutput& output, ByteSink& err)
    : coded_(coded), output_(output), err_(err), reportsGuard_([this](std::string_view text) { Report(text); }) {}

void ResponseListing::Report(std::string_view text) {
    switch (reports_) {
        case Reports::Held: Say(text); break;
        case Reports::AtOnce: WriteLine(text); break;
        case Reports::Dropped: break;
    }
}

// ListPending resets count_, which keeps the index in range: the 512th frequency goes to index 511
// and lists the block at once.
bool ResponseListing::Add(double f) {
    if (ended_) return false;
    frequencies_[count_++] = f;
    return count_ < BlockSize || ListPending();
}

// count_ is the index the next frequency will take: with three gathered, the line is held for row
// 3 and comes out after rows 0 to 2.
void ResponseListing::Say(std::string_view text) {
    if (!ended_) held_.push_back({count_, std::string(text)});
}

// count_ does not shrink while a block is gathered, so held_ is already in row order and one
// cursor is enough.
void ResponseListing::SayHeld(std::size_t beforeRow) {
    while (said_ < held_.size() && held_[said_].row <= beforeRow) WriteLine(held_[said_++].text);
}

void ResponseListing::WriteLine(std::string_view text) {
    // Rows still buffered must reach their sink first, or the message would overtake them.
    output_.Flush();
    std::string line(text);
    line += '\n';
    err_.Write(line);
}

void ResponseListing::WriteRow(double f, double db, const double* codedDb) {
    // Room for three numbers, each followed by one tab or newline.
    char row[3 * (filter::DecimalTextMaxLength + 1)];
    char* end = row + filter::DecimalTextTo(row, f);
    *end++ = '\t';
    end += filter::DecimalTextTo(end, db);
    *end++ = '\t';
    if (codedDb != nullptr) end += filter::DecimalTextTo(end, *codedDb);
    *end++ = '\n';
    output_.Text().append(row, static_cast<std::size_t>(end - row));
    output_.Written();
}

bool ResponseListing::ListPending() {
    if (ended_) return false;
    const std::span<const double> block(frequencies_.data(), count_);
    filter::ResponseColumns design(filter::FilterState, block);
    std::optional<filter::ResponseColumns> codes;
    if (coded_.Analysed) codes.emplace(coded_.Values, block);
    for (std::size_t i = 0; i < block.size(); ++i) {
        SayHeld(i);
        double db;
        reports_ = Reports::AtOnce;
        try {
            db = design.Next();
        } catch (const filter::Exception& fault) {
            // The plot stops at the design's fault too: the listing ends here.
            reports_ = Reports::Held;
            filter::InstallFpuEnvironment();
            WriteLine(formats::FaultText(fault));
            ended_ = true;
            return false;
        }
        double codedDb = 0;
        bool codedLevel = codes.has_value();
        reports_ = Reports::Dropped;
        if (codes) {
            try {
                codedDb = codes->Next();
            } catch (const filter::Exception& fault) {
                // The coded section is the analysis beside the design: its fault costs its own
                // column at this frequency, never the design's later levels.
                reports_ = Reports::Held;
                filter::InstallFpuEnvironment();
                WriteLine("the coded section at " + filter::DecimalText(block[i]) +
                          " Hz: " + formats::FaultText(fault));
                codedFaulted_ = true;
                codedLevel = false;
                // A column object that threw is not asked again; the rest of the block gets its own.
                codes.emplace(coded_.Values, block.subspan(i + 1));
            }
        }
        reports_ = Reports::Held;
        WriteRow(block[i], db, codedLevel ? &codedDb : nullptr);
    }
    // Lines said after the last frequency carry row count_, which the loop does not reach; for an
    // empty block, all held lines come out here.
    SayHeld(block.size());
    count_ = 0;
    held_.clear();
    said_ = 0;
    return true;
}

}  // namespace cli
