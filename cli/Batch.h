// The batch: designs read from a stream, one a line, each written as one line of TSV or JSON.
//
// The input is read in large blocks into one buffer of fixed size, and lines are handed out as
// views into it, so memory stays the same for any length of input. A line longer than the buffer
// allows is skipped with a message; so is a line that does not hold four fields. Each design
// starts from an all-zero state, so a faulting line affects no other.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "cli/Streams.h"
#include "cli/Strict.h"
#include "export/Formats.h"

namespace cli {

struct Line {
    std::string_view Text;   // without the line feed, and without a carriage return before it
    std::size_t Number = 0;  // from 1
    bool TooLong = false;    // longer than the limit: Text is empty and the line is skipped
};

class LineReader {
public:
    static constexpr std::size_t DefaultLineLimit = 1 << 20;
    static constexpr std::size_t BlockSize = 1 << 16;

    explicit LineReader(ByteSource& source, std::size_t lineLimit = DefaultLineLimit);

    // The next line; false at the end of the input. A last line without a line feed counts.
    // The view is valid until the next call.
    bool Next(Line& line);

    std::size_t LineLimit() const { return lineLimit_; }

private:
    bool Fill();  // reads one block after the pending bytes; false at the end of the input

    ByteSource& source_;
    std::size_t lineLimit_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;    // the first byte of the line being read
    std::size_t scanned_ = 0;  // bytes from begin_ on that hold no line feed
    std::size_t end_ = 0;      // the end of the bytes read
    bool ended_ = false;
    std::size_t number_ = 0;
};

// The four fields of a line: separated by tabs, or by commas when the line holds no tab.
struct Fields {
    std::array<std::string_view, 4> Texts;
    std::size_t Count = 0;  // how many fields the line holds; Texts is filled only when it is 4
};
Fields SplitFields(std::string_view line);

// A first line whose four fields are all words and no number texts ("GainDb,BW,Fc,Fs", as a
// spreadsheet exports it): a header, skipped with a note rather than designed as four zeros.
bool IsHeaderLine(const Fields& fields);

struct BatchOptions {
    formats::Format Format = formats::Format::Tsv;
    std::size_t LineLimit = LineReader::DefaultLineLimit;
    bool Strict = false;  // a design that fails --strict fails its line (its output still written)
    double ToleranceDb = DefaultToleranceDb;
    bool Header = true;  // the TSV header line (--no-header leaves it out)
    // What each line carries beyond the texts (--no-analysis, --no-exact). With Strict the coded
    // section is analysed all the same, for its checks, when its columns are left out.
    formats::BatchColumns Columns;
};

// One batch over any number of inputs, read in order. The output and the messages are gathered in
// blocks and written together, the output first, so that a message never comes ahead of the lines
// written before it and a million messages cost a few hundred writes, not a million.
class BatchRun {
public:
    // Writes the header line (TSV, unless options.Header is false).
    BatchRun(ByteSink& out, ByteSink& err, const BatchOptions& options);

    // Designs every line of the source. The messages begin "line N: ", after "NAME: " when a name
    // is given ("-" is shown as "standard input"): for an unusable line why it was skipped, for a
    // header line the note that it was skipped, for a faulting design its reports and its fault,
    // with --strict the reasons it fails. A failure to read ends this source with its message,
    // after every design finished before it.
    void Read(ByteSource& source, std::string_view name);

    // A message of its own ("biquad-cli: cannot open ..."), which makes the status 1.
    void Say(std::string_view message);

    // Writes what is gathered; the exit status: 0 when every line gave a completed design (that
    // passed --strict) and every input was read, else 1.
    int Finish();

private:
    void Design(const Line& line, std::string_view name);
    void Say(std::string_view name, std::size_t number, std::string_view first, std::string_view second = {},
             std::string_view third = {});
    void Written();
    void Flush();

    BatchOptions options_;
    BufferedOutput output_, messages_;
    formats::DesignRecord record_;
    formats::DesignRecorder recorder_{record_};  // after record_, which it fills
    std::string strictLines_;
    int status_ = 0;
};

// A batch over one source, its messages without a name. A failure to write passes as
// std::system_error.
int RunBatch(ByteSource& source, ByteSink& out, ByteSink& err, const BatchOptions& options);
int RunBatch(ByteSource& source, ByteSink& out, ByteSink& err, formats::Format format,
             std::size_t lineLimit = LineReader::DefaultLineLimit);

}  // namespace cli
