// The commands of biquad-cli: one design, a batch, a response listing, help and version.
#include "cli/Cli.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/ResponseListing.h"
#include "cli/Strict.h"
#include "export/DesignRecord.h"
#include "export/Formats.h"
#include "filter/Arithmetic.h"
#include "filter/Response.h"
#include "filter/ValueText.h"
#include "version/Version.h"

namespace cli {

namespace {

void WriteLine(ByteSink& sink, std::string_view text) {
    std::string line(text);
    line += '\n';
    sink.Write(line);
}

// The reports and the fault of a design, in the order they occurred.
void WriteMessages(ByteSink& err, const formats::DesignRecord& record) {
    for (std::size_t i = 0; i < record.ReportCount(); ++i) WriteLine(err, record.Report(i));
    if (record.Faulted()) WriteLine(err, record.Fault());
}

formats::DesignInputs InputsOf(const Arguments& a) { return {a.Texts[0], a.Texts[1], a.Texts[2], a.Texts[3]}; }

// With --strict, the reasons the design fails it on `err`; false when there is one.
bool PassesStrict(const Arguments& a, const formats::DesignRecord& record, ByteSink& err) {
    if (!a.Strict) return true;
    std::string lines;
    const bool passed = CheckStrict(record, a.ToleranceDb, lines);
    if (!lines.empty()) err.Write(lines);
    return passed;
}

int Design(const Arguments& a, ByteSink& out, ByteSink& err) {
    formats::DesignRecord record;
    formats::RecordDesign(InputsOf(a), record);
    std::string text;
    formats::WriteDesign(a.Format, record, text, a.Words);
    out.Write(text);
    WriteMessages(err, record);
    const bool passed = PassesStrict(a, record, err);
    return record.Faulted() || !passed ? 1 : 0;
}

// --points: n frequencies evenly spaced on a log scale from the plot's lowest frequency to Fs/2,
// both ends exactly; each between them is 10^y for y evenly spaced between their logarithms, formed
// in the program's own arithmetic so that the list is the same everywhere.
double PointFrequency(std::uint32_t i, std::uint32_t n, double low, double high, double logLow, double logHigh) {
    if (i == 0) return low;
    if (i + 1 == n) return high;
    const double t = static_cast<double>(i) / static_cast<double>(n - 1);
    return filter::StoredPow10(filter::Store(filter::Checked(logLow) + (filter::Checked(logHigh) - logLow) * t));
}

bool ListPoints(std::uint32_t n, const formats::DesignRecord& record, ResponseListing& listing) {
    const double low = filter::PlotFrequency(filter::PlotFirstColumn);
    const double high = record.Values.Fs / 2;
    const double logLow = filter::Store(filter::Log10(low));
    const double logHigh = filter::Store(filter::Log10(high));
    for (std::uint32_t i = 0; i < n; ++i) {
        double f;
        try {
            f = PointFrequency(i, n, low, high, logLow, logHigh);
        } catch (const filter::Exception&) {
            // Made ahead of their rows, the frequencies before it are listed first.
            if (listing.ListPending()) throw;
            return false;
        }
        if (!listing.Add(f)) return false;
    }
    return listing.ListPending();
}

// --freq-file: one frequency a line; an empty line is skipped with a message (status 1), a read
// error ends the list with its message after the lines listed before it.
bool ListFrequencyFile(std::string_view name, ByteSource& in, ResponseListing& listing) {
    std::optional<FileSource> file;
    if (name != "-") file.emplace(std::string(name));
    ByteSource& source = file ? static_cast<ByteSource&>(*file) : in;
    const std::string shown = name == "-" ? "standard input" : std::string(name);
    LineReader reader(source, 4096);
    Line line;
    bool completed = true;
    while (true) {
        try {
            if (!reader.Next(line)) break;
        } catch (const std::system_error&) {
            // The lines read before the error are listed before its message.
            if (listing.ListPending()) throw;
            return false;
        }
        if (line.TooLong || line.Text.empty()) {
            listing.Say(
                shown + ": line " + std::to_string(line.Number) +
                (line.TooLong ? ": longer than 4096 bytes; skipped" : ": empty, expected a frequency; skipped"));
            completed = false;
            continue;
        }
        if (!listing.Add(filter::ParseNumber(line.Text))) return false;
    }
    return listing.ListPending() && completed;
}

// The frequencies of the command line, or the plot's; false when the design faulted at one.
bool ListFrequencies(const Arguments& a, ByteSource& in, const formats::DesignRecord& record,
                     ResponseListing& listing) {
    if (a.FrequenciesGiven) {
        for (const std::string_view text : a.Frequencies) {
            if (!listing.Add(filter::ParseNumber(text))) return false;
        }
        return listing.ListPending();
    }
    if (a.FrequencyFile) return ListFrequencyFile(*a.FrequencyFile, in, listing);
    if (a.Points > 0) return ListPoints(a.Points, record, listing);
    for (int x = filter::PlotFirstColumn; x <= filter::PlotLastColumn; ++x) {
        if (!listing.Add(filter::PlotFrequency(x))) return false;
    }
    return listing.ListPending();
}

int Response(const Arguments& a, ByteSource& in, ByteSink& out, ByteSink& err) {
    formats::DesignRecord record;
    formats::RecordDesign(InputsOf(a), record);  // leaves the design in the FilterState
    WriteMessages(err, record);
    const bool passed = PassesStrict(a, record, err);
    if (record.Faulted()) return 1;

    BufferedOutput output(out);
    // While the response is listed, a report goes to `err` after the lines listed before it.
    ResponseListing listing(record.Coded, output, err);
    bool completed = true;
    try {
        completed = ListFrequencies(a, in, record, listing);
    } catch (const std::system_error& failure) {
        // What was listed before a file could not be read stays listed.
        if (failure.code() == std::errc::broken_pipe) throw;
        output.Flush();
        WriteLine(err, std::string("biquad-cli: ") + failure.what());
        completed = false;
    }
    output.Flush();
    return completed && !listing.CodedFaulted() && passed ? 0 : 1;
}

int Batch(const Arguments& a, ByteSource& in, ByteSink& out, ByteSink& err) {
    BatchOptions options;
    options.Format = a.Format;
    options.Strict = a.Strict;
    options.ToleranceDb = a.ToleranceDb;
    options.Header = a.Header;
    options.Columns.Analysis = a.Analysis;
    options.Columns.Exact = a.Exact;
    BatchRun run(out, err, options);
    if (a.Files.empty()) run.Read(in, {});
    for (const std::string_view name : a.Files) {
        if (name == "-") {
            run.Read(in, name);
            continue;
        }
        std::optional<FileSource> file;
        try {
            file.emplace(std::string(name));
        } catch (const std::system_error& failure) {
            run.Say(std::string("biquad-cli: ") + failure.what());
            continue;
        }
        run.Read(*file, name);
    }
    return run.Finish();
}

constexpr std::string_view VersionLines =
    "Copyright (C) 2026 The biquad-designer developers\n"
    "License: MIT <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

int Run(const Arguments& a, ByteSource& in, ByteSink& out, ByteSink& err) {
    switch (a.Command) {
        case Command::Help: out.Write(HelpText()); return 0;
        case Command::Version:
            out.Write(std::string("biquad-cli ") + biquad::Version + "\n" + std::string(VersionLines));
            return 0;
        case Command::UsageError: WriteLine(err, "biquad-cli: " + a.Error + " (see biquad-cli --help)"); return 2;
        case Command::Design: return Design(a, out, err);
        case Command::Response: return Response(a, in, out, err);
        case Command::Batch: return Batch(a, in, out, err);
    }
    return 2;
}

// The output of a design, a batch or a response goes to the file of -o when one is named ("-" is
// standard output), replaced only once all of it is written.
int RunWithOutput(const Arguments& a, ByteSource& in, ByteSink& out, ByteSink& err) {
    const bool designs = a.Command == Command::Design || a.Command == Command::Batch || a.Command == Command::Response;
    if (!designs || !a.Output || *a.Output == "-") return Run(a, in, out, err);
    ReplacingFile file{std::string(*a.Output)};
    const int status = Run(a, in, file, err);
    file.Commit();
    return status;
}

// The one line that tells of a failure that reached the edge; nothing when even that cannot be
// written (the status still tells).
int Failed(ByteSink& err, std::string_view what) {
    try {
        WriteLine(err, "biquad-cli: " + std::string(what));
    } catch (...) {
    }
    return 1;
}

}  // namespace

int RunCli(const std::vector<std::string_view>& args, ByteSource& in, ByteSink& out, ByteSink& err) {
    filter::InstallFpuEnvironment();
    try {
        return RunWithOutput(ParseArguments(args), in, out, err);
    } catch (const std::system_error& failure) {
        // A reader that went away (SIGPIPE ignored, so the write failed with EPIPE) wants no more
        // output and no message: the quiet way of a Unix filter. The status still says it.
        if (failure.code() == std::errc::broken_pipe) return 1;
        return Failed(err, failure.what());
    } catch (const std::exception& failure) {
        // Anything else (memory, a fault outside a design) ends the run the same way, never with
        // std::terminate.
        return Failed(err, failure.what());
    } catch (...) {
        return Failed(err, "an exception of no known class");
    }
}

}  // namespace cli
