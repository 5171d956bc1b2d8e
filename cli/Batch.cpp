// The batch reader and its loop. The loop allocates nothing per line: the lines are views into the
// reader's buffer, the record and the output text keep their storage from one design to the next.
#include "cli/Batch.h"

#include <charconv>
#include <cstring>
#include <string>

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
            const std::size_t stop = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.data()) : end_;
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

Fields SplitFields(std::string_view line) {
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
    Fields fields;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = line.find(separator, begin);
        if (fields.Count < fields.Texts.size())
            fields.Texts[fields.Count] = line.substr(begin, end == std::string_view::npos ? end : end - begin);
        ++fields.Count;
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    if (fields.Count != fields.Texts.size()) fields.Texts = {};
    return fields;
}

namespace {

// One line of the messages: "line N: TEXT".
class Messages {
public:
    explicit Messages(ByteSink& err) : err_(err) { text_.reserve(128); }

    void Say(std::size_t number, std::string_view first, std::string_view second = {},
             std::string_view third = {}) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        text_ = "line ";
        text_.append(digits, end);
        text_ += ": ";
        text_ += first;
        text_ += second;
        text_ += third;
        text_ += '\n';
        err_.Write(text_);
    }

    // Each line of `lines` (each ending in a line feed) as a message of its own.
    void SayEach(std::size_t number, std::string_view lines) {
        while (!lines.empty()) {
            const std::size_t end = lines.find('\n');
            Say(number, lines.substr(0, end));
            lines.remove_prefix(end + 1);
        }
    }

private:
    ByteSink& err_;
    std::string text_;
};

void SayUnusable(Messages& messages, std::size_t number, std::size_t count) {
    if (count == 1) {
        messages.Say(number, "1 field, expected 4 separated by tabs or commas; skipped");
    } else {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
        messages.Say(number, std::string_view(digits, static_cast<std::size_t>(end - digits)),
                     " fields, expected 4; skipped");
    }
}

}  // namespace

int RunBatch(ByteSource& source, ByteSink& out, ByteSink& err, formats::Format format, std::size_t lineLimit) {
    BatchOptions options;
    options.Format = format;
    options.LineLimit = lineLimit;
    return RunBatch(source, out, err, options);
}

int RunBatch(ByteSource& source, ByteSink& out, ByteSink& err, const BatchOptions& options) {
    const formats::Format format = options.Format;
    LineReader reader(source, options.LineLimit);
    BufferedOutput output(out);
    Messages messages(err);
    formats::DesignRecord record;
    std::string strictLines;
    int status = 0;

    formats::WriteBatchHeader(format, output.Text());
    Line line;
    while (reader.Next(line)) {
        if (line.TooLong) {
            const std::string limit = std::to_string(reader.LineLimit());
            messages.Say(line.Number, "longer than ", limit, " bytes; skipped");
            status = 1;
            continue;
        }
        if (line.Text.empty()) {
            messages.Say(line.Number, "empty, expected 4 fields; skipped");
            status = 1;
            continue;
        }
        const Fields fields = SplitFields(line.Text);
        if (fields.Count != 4) {
            SayUnusable(messages, line.Number, fields.Count);
            status = 1;
            continue;
        }
        formats::RecordDesign({fields.Texts[0], fields.Texts[1], fields.Texts[2], fields.Texts[3]}, record);
        formats::WriteBatchLine(format, record, output.Text());
        output.Written();
        for (std::size_t i = 0; i < record.ReportCount(); ++i) messages.Say(line.Number, record.Report(i));
        if (record.Faulted()) {
            messages.Say(line.Number, record.Fault());
            status = 1;
        }
        if (options.Strict) {
            strictLines.clear();
            if (!CheckStrict(record, options.ToleranceDb, strictLines)) status = 1;
            messages.SayEach(line.Number, strictLines);
        }
    }
    output.Flush();
    return status;
}

}  // namespace cli
