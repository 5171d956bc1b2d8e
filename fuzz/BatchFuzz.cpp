// Fuzz target: the batch reader and loop of biquad-cli on an arbitrary stream.
//
// The first byte chooses the format, the size of the pieces the stream is read in and the line
// limit; the rest is the stream. The batch's output is held against a plain reading of the same
// bytes: every line that holds four fields (tab-separated, else comma-separated) within the limit
// gives exactly the line that designing those four texts on their own gives, in order, except a
// first line of four words, a header, which gives its note; every other line gives its message
// instead, and the status is 1 exactly when a line failed. Each JSON line must be valid JSON, each
// TSV line must have its 39 columns.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Batch.h"
#include "export/DesignRecord.h"
#include "export/Formats.h"
#include "filter/Arithmetic.h"
#include "tests/cli/MemoryStreams.h"
#include "tests/export/JsonValidator.h"

namespace {

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "batch fuzz: %s\n", why);
    std::abort();
}

using cli_test::MemorySink;
using cli_test::MemorySource;

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos) return parts;
        begin = end + 1;
    }
}

// The lines of the stream, read the plain way: split at every line feed, a last empty part dropped,
// one carriage return before each line feed (or at the end) taken off.
std::vector<std::string_view> PlainLines(std::string_view stream) {
    std::vector<std::string_view> lines = SplitAt(stream, '\n');
    if (lines.back().empty()) lines.pop_back();
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    filter::InstallFpuEnvironment();
    const std::uint8_t choice = data[0];
    const formats::Format format = (choice & 1) ? formats::Format::Json : formats::Format::Tsv;
    constexpr std::size_t Pieces[] = {1, 2, 3, 7, 64, 4096};
    const std::size_t piece = Pieces[(choice >> 1) % 6];
    const std::size_t lineLimit = (choice & 0x80) ? 4096 : 1 + static_cast<std::size_t>((choice >> 4) & 7) * 9;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

    MemorySource source(stream, piece);
    MemorySink out, err;
    const int status = cli::RunBatch(source, out, err, format, lineLimit);

    std::string expected;
    formats::WriteBatchHeader(format, expected);
    std::size_t messages = 0;
    std::size_t failures = 0;  // unusable lines and faults, each of which makes the status 1
    formats::DesignRecord record;
    bool first = true;
    for (const std::string_view line : PlainLines(stream)) {
        const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
        const std::vector<std::string_view> fields = SplitAt(line, separator);
        const bool firstLine = std::exchange(first, false);
        if (line.size() > lineLimit || line.empty() || fields.size() != 4) {
            ++messages;
            ++failures;
            continue;
        }
        if (firstLine && cli::IsHeaderLine(cli::SplitFields(line))) {
            ++messages;  // the note that the header was skipped
            continue;
        }
        formats::RecordDesign({fields[0], fields[1], fields[2], fields[3]}, record);
        formats::WriteBatchLine(format, record, expected);
        messages += record.ReportCount();
        if (record.Faulted()) {
            ++messages;
            ++failures;
        }
    }
    if (out.text != expected) Fail("the output differs from designing each usable line on its own");
    if (static_cast<std::size_t>(std::count(err.text.begin(), err.text.end(), '\n')) != messages)
        Fail("not one message for each unusable line, report and fault");
    if ((status == 0) != (failures == 0)) Fail("the status does not tell whether a line failed");

    std::size_t begin = 0;
    while (begin < out.text.size()) {
        const std::size_t end = out.text.find('\n', begin);
        if (end == std::string::npos) Fail("output that does not end its line");
        const std::string_view line(out.text.data() + begin, end - begin);
        if (format == formats::Format::Json && !json_check::IsValidJson(line)) Fail("a line that is not valid JSON");
        if (format == formats::Format::Tsv && std::count(line.begin(), line.end(), '\t') != 38)
            Fail("a TSV line without its 39 columns");
        if (format == formats::Format::Tsv && line.find('\r') != std::string_view::npos)
            Fail("a TSV line holding a carriage return, which readers take for a line end");
        begin = end + 1;
    }
    return 0;
}
