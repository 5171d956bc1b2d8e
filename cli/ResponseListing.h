// The rows of a response listing, FREQUENCY<TAB>DB<TAB>CODES_DB, made a block of frequencies at a
// time: a million frequencies cost a million rows and no more, in the same memory as three.
//
// The levels of a block are taken as columns (filter::ResponseColumns), which settles several at
// once where the fast path can, and each row is formatted straight into the output; yet every
// byte, every message and its place among the rows are those of a listing made one frequency at a
// time. A column's reports and fault come at its own turn, so they are said there; what is said
// while a block is gathered (a report of the arithmetic that makes a frequency, a skipped line of
// a file) is held with the row it came before and said at that row's turn.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Streams.h"
#include "export/CodedSection.h"
#include "filter/Arithmetic.h"

namespace cli {

class ResponseListing {
public:
    // Enough rows that the columns' lanes and the output's appends are amortised, few enough that
    // the block stays in the first-level cache.
    static constexpr std::size_t BlockSize = 512;

    // Lists the design in the FilterState, with the level of `coded` beside it where the codes are
    // analysed. The design's fault ends the listing, as it ends the plot; the coded section's
    // empties its column at that frequency only. While the object lives it receives the reports
    // of the mathematical functions: those of the design's levels go to `err` at once, after the
    // rows before them; those of the coded section's are dropped (they are not the design's).
    ResponseListing(const formats::CodedSection& coded, BufferedOutput& output, ByteSink& err);
    ResponseListing(const ResponseListing&) = delete;
    ResponseListing& operator=(const ResponseListing&) = delete;

    // The next frequency; a full block is listed. False once the design has faulted: its fault was
    // said and the listing has ended, so nothing added or said after it is listed.
    bool Add(double f);

    // A line for `err` after the rows added before it.
    void Say(std::string_view text);

    // Lists the rows added and says what is held; false when the design faulted.
    bool ListPending();

    // Whether the coded section faulted at a frequency. Its row still holds the design's level,
    // with the third column empty, and a message naming the frequency came before the row.
    bool CodedFaulted() const { return codedFaulted_; }

private:
    void Report(std::string_view text);
    void SayHeld(std::size_t beforeRow);
    void WriteLine(std::string_view text);
    void WriteRow(double f, double db, const double* codedDb);

    enum class Reports { Held, AtOnce, Dropped };
    struct Held {
        std::size_t row;  // said before this row of the block
        std::string text;
    };

    const formats::CodedSection& coded_;
    BufferedOutput& output_;
    ByteSink& err_;
    std::array<double, BlockSize> frequencies_{};
    std::size_t count_ = 0;
    std::vector<Held> held_;
    std::size_t said_ = 0;  // the held lines said so far
    Reports reports_ = Reports::Held;
    bool ended_ = false;
    bool codedFaulted_ = false;
    const filter::ScopedMathReports reportsGuard_;
};

}  // namespace cli
