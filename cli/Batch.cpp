// The batch reader and its loop. The loop allocates nothing per line: the lines are views into the
// reader's buffer, the record and the output text keep their storage from one design to the next.
#include "cli/Batch.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

namespace cli {

LineReader::LineReader(ByteSource& source, std::size_t lineLimit)
    : source_(source), lineLimit_(lineLimit), buffer_(lineLimit + 1 + BlockSize) {}

bool LineReader::Fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t n = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
    if (n == 0) ended_ = true;
    end_ += n;
    return n > 0;
}

bool LineReader::Next(Line& line) {
    bool skipping = false;  // the line outgrew the limit; its bytes are dropped up to its end
    while (true) {
        const std::size_t from = begin_ + scanned_;
        const void* feed = std::memchr(buffer_.data() + from, '\n', end_ - from);
        if (feed != nullptr || ended_) {
            const std::size_t stop =
                feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.data()) : end_;
            if (!feed && begin_ == end_ && !skipping) return false;
            std::size_t length = stop - begin_;
            if (length > 0 && buffer_[begin_ + length - 1] == '\r') --length;
            line.Number = ++number_;
            line.TooLong = skipping || length > lineLimit_;
            line.Text = line.TooLong ? std::string_view() : std::string_view(buffer_.data() + begin_, length);
            begin_ = feed ? stop + 1 : stop;
            scanned_ = 0;
            return true;
        }
        scanned_ = end_ - begin_;
        if (scanned_ > lineLimit_ + 1) {  // the line and a carriage return
            skipping = true;
            begin_ = end_ = scanned_ = 0;
        }
        Fill();
    }
}

namespace {

// The fields of a line split at one separator, in one pass over it (a line is a few dozen bytes).
Fields SplitAt(std::string_view line, char separator) {
    Fields fields;
    const char* const end = line.data() + line.size();
    const char* begin = line.data();
    while (true) {
        const char* const stop = std::find(begin, end, separator);
        if (fields.Count < fields.Texts.size())
            fields.Texts[fields.Count] = std::string_view(begin, static_cast<std::size_t>(stop - begin));
        ++fields.Count;
        if (stop == end) break;
        begin = stop + 1;
    }
    if (fields.Count != fields.Texts.size()) fields.Texts = {};
    return fields;
}

}  // namespace

Fields SplitFields(std::string_view line) {
    const Fields tabs = SplitAt(line, '\t');
    return tabs.Count > 1 ? tabs : SplitAt(line, ',');
}

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A field of a header: a word (it begins with a letter, after white space and an opening quote, as
// a spreadsheet writes it) and no number text ("INF" reads as 0, but "+INF" is a number).
bool IsWord(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t' || field[i] == '"')) ++i;
    return i < field.size() && IsLetter(field[i]) && !IsNumberText(field);
}

void AppendNumber(std::string& text, std::size_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

}  // namespace

bool IsHeaderLine(const Fields& fields) {
    if (fields.Count != 4) return false;
    for (const std::string_view field : fields.Texts) {
        if (!IsWord(field)) return false;
    }
    return true;
}

BatchRun::BatchRun(ByteSink& out, ByteSink& err, const BatchOptions& options)
    : options_(options), output_(out), messages_(err) {
    if (options.Header) formats::WriteBatchHeader(options.Format, output_.Text(), options.Columns);
}

void BatchRun::Written() {
    // The messages go out right after the output written before them, never ahead of it.
    if (output_.Full() || messages_.Full()) Flush();
}

void BatchRun::Flush() {
    output_.Flush();
    messages_.Flush();
}

void BatchRun::Say(std::string_view name, std::size_t number, std::string_view first, std::string_view second,
                   std::string_view third) {
    std::string& text = messages_.Text();
    if (!name.empty()) {
        text += name == "-" ? "standard input" : name;
        text += ": ";
    }
    text += "line ";
    AppendNumber(text, number);
    text += ": ";
    text += first;
    text += second;
    text += third;
    text += '\n';
    Written();
}

void BatchRun::Say(std::string_view message) {
    messages_.Text() += message;
    messages_.Text() += '\n';
    status_ = 1;
    Written();
}

void BatchRun::Read(ByteSource& source, std::string_view name) {
    LineReader reader(source, options_.LineLimit);
    Line line;
    while (true) {
        try {
            if (!reader.Next(line)) return;
        } catch (const std::system_error& failure) {
            // Every design finished before the failure is kept; the next input is read.
            Say(std::string("biquad-cli: ") + failure.what());
            return;
        }
        Design(line, name);
    }
}

void BatchRun::Design(const Line& line, std::string_view name) {
    if (line.TooLong) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, options_.LineLimit).ptr;
        Say(name, line.Number, "longer than ", std::string_view(digits, static_cast<std::size_t>(end - digits)),
            " bytes; skipped");
        status_ = 1;
        return;
    }
    if (line.Text.empty()) {
        Say(name, line.Number, "empty, expected 4 fields; skipped");
        status_ = 1;
        return;
    }
    const Fields fields = SplitFields(line.Text);
    if (fields.Count != 4) {
        if (fields.Count == 1) {
            Say(name, line.Number, "1 field, expected 4 separated by tabs or commas; skipped");
        } else {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, fields.Count).ptr;
            Say(name, line.Number, std::string_view(digits, static_cast<std::size_t>(end - digits)),
                " fields, expected 4; skipped");
        }
        status_ = 1;
        return;
    }
    if (line.Number == 1 && IsHeaderLine(fields)) {
        Say(name, line.Number, "a header (four words, no numbers); skipped");
        return;
    }
    // Split at tabs, the line is the four fields with a tab between each.
    const std::string_view first = fields.Texts[0];
    const bool byTabs = line.Text[first.size()] == '\t';
    recorder_.Record(
        {first, fields.Texts[1], fields.Texts[2], fields.Texts[3], byTabs ? line.Text : std::string_view()},
        options_.Columns.Analysis || options_.Strict);
    formats::WriteBatchLine(options_.Format, record_, output_.Text(), options_.Columns);
    for (std::size_t i = 0; i < record_.ReportCount(); ++i) Say(name, line.Number, record_.Report(i));
    if (record_.Faulted()) {
        Say(name, line.Number, record_.Fault());
        status_ = 1;
    }
    if (options_.Strict) {
        strictLines_.clear();
        if (!CheckStrict(record_, options_.ToleranceDb, strictLines_)) status_ = 1;
        std::string_view lines = strictLines_;
        while (!lines.empty()) {
            const std::size_t end = lines.find('\n');
            Say(name, line.Number, lines.substr(0, end));
            lines.remove_prefix(end + 1);
        }
    }
    Written();
}

int BatchRun::Finish() {
    Flush();
    return status_;
}

int RunBatch(ByteSource& source, ByteSink& out, ByteSink& err, formats::Format format, std::size_t lineLimit) {
    BatchOptions options;
    options.Format = format;
    options.LineLimit = lineLimit;
    return RunBatch(source, out, err, options);
}

int RunBatch(ByteSource& source, ByteSink& out, ByteSink& err, const BatchOptions& options) {
    BatchRun run(out, err, options);
    run.Read(source, {});
    return run.Finish();
}

}  // namespace cli
