// The commands of biquad-cli: one design, a batch, a response listing, help and version.
#include "cli/Cli.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "cli/Arguments.h"
#include "cli/Batch.h"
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

// The coded section's level, its reports dropped (they are not the design's).
double CodedLevel(const formats::CodedSection& coded, double f) {
    const filter::ScopedMathReports dropped(nullptr);
    return filter::ResponseDb(coded.Values, f);
}

// FREQUENCY<TAB>DB<TAB>CODES_DB, the last empty when the codes have no analysis; false when the
// response faulted (the fault's message then went to `err`).
bool ListResponse(double f, const formats::CodedSection& coded, BufferedOutput& output, ByteSink& err) {
    double db, codedDb = 0;
    const char* of = "";
    try {
        db = filter::ResponseDb(f);
        of = "the coded section: ";
        if (coded.Analysed) codedDb = CodedLevel(coded, f);
    } catch (const filter::Exception& fault) {
        filter::InstallFpuEnvironment();
        output.Flush();
        WriteLine(err, of + formats::FaultText(fault));
        return false;
    }
    std::string& text = output.Text();
    text += filter::DecimalText(f);
    text += '\t';
    text += filter::DecimalText(db);
    text += '\t';
    if (coded.Analysed) text += filter::DecimalText(codedDb);
    text += '\n';
    output.Written();
    return true;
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

bool ListPoints(std::uint32_t n, const formats::DesignRecord& record, BufferedOutput& output, ByteSink& err) {
    const double low = filter::PlotFrequency(filter::PlotFirstColumn);
    const double high = record.Values.Fs / 2;
    const double logLow = filter::Store(filter::Log10(low));
    const double logHigh = filter::Store(filter::Log10(high));
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!ListResponse(PointFrequency(i, n, low, high, logLow, logHigh), record.Coded, output, err)) return false;
    }
    return true;
}

// --freq-file: one frequency a line; an empty line is skipped with a message (status 1), a read
// error ends the list with its message after the lines listed before it.
bool ListFrequencyFile(std::string_view name, ByteSource& in, const formats::DesignRecord& record,
                       BufferedOutput& output, ByteSink& err) {
    std::optional<FileSource> file;
    if (name != "-") file.emplace(std::string(name));
    ByteSource& source = file ? static_cast<ByteSource&>(*file) : in;
    const std::string shown = name == "-" ? "standard input" : std::string(name);
    LineReader reader(source, 4096);
    Line line;
    bool completed = true;
    while (reader.Next(line)) {
        if (line.TooLong || line.Text.empty()) {
            output.Flush();
            WriteLine(err, shown + ": line " + std::to_string(line.Number) +
                               (line.TooLong ? ": longer than 4096 bytes; skipped" : ": empty, expected a frequency; skipped"));
            completed = false;
            continue;
        }
        if (!ListResponse(filter::ParseNumber(line.Text), record.Coded, output, err)) return false;
    }
    return completed;
}

int Response(const Arguments& a, ByteSource& in, ByteSink& out, ByteSink& err) {
    formats::DesignRecord record;
    formats::RecordDesign(InputsOf(a), record);  // leaves the design in the FilterState
    WriteMessages(err, record);
    const bool passed = PassesStrict(a, record, err);
    if (record.Faulted()) return 1;

    BufferedOutput output(out);
    // While the response is listed, a report goes to `err` the moment it is made, after the lines
    // listed before it.
    const filter::ScopedMathReports reportsAtOnce([&](std::string_view text) {
        output.Flush();
        WriteLine(err, text);
    });
    bool completed = true;
    try {
        if (a.FrequenciesGiven) {
            for (const std::string_view text : a.Frequencies) {
                if (!(completed = ListResponse(filter::ParseNumber(text), record.Coded, output, err))) break;
            }
        } else if (a.FrequencyFile) {
            completed = ListFrequencyFile(*a.FrequencyFile, in, record, output, err);
        } else if (a.Points > 0) {
            completed = ListPoints(a.Points, record, output, err);
        } else {
            for (int x = filter::PlotFirstColumn; x <= filter::PlotLastColumn; ++x) {
                if (!(completed = ListResponse(filter::PlotFrequency(x), record.Coded, output, err))) break;
            }
        }
    } catch (const std::system_error& failure) {
        // What was listed before a file could not be read stays listed.
        if (failure.code() == std::errc::broken_pipe) throw;
        output.Flush();
        WriteLine(err, std::string("biquad-cli: ") + failure.what());
        completed = false;
    }
    output.Flush();
    return completed && passed ? 0 : 1;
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
