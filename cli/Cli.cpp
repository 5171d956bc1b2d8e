// The commands of biquad-cli: one design, a batch, a response listing, help and version.
#include "cli/Cli.h"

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

formats::DesignInputs InputsOf(const Arguments& a) { return {a.texts[0], a.texts[1], a.texts[2], a.texts[3]}; }

// With --strict, the reasons the design fails it on `err`; false when there is one.
bool PassesStrict(const Arguments& a, const formats::DesignRecord& record, ByteSink& err) {
    if (!a.strict) return true;
    std::string lines;
    const bool passed = CheckStrict(record, a.toleranceDb, lines);
    if (!lines.empty()) err.Write(lines);
    return passed;
}

int Design(const Arguments& a, ByteSink& out, ByteSink& err) {
    formats::DesignRecord record;
    formats::RecordDesign(InputsOf(a), record);
    std::string text;
    formats::WriteDesign(a.format, record, text, a.words);
    out.Write(text);
    WriteMessages(err, record);
    const bool passed = PassesStrict(a, record, err);
    return record.Faulted() || !passed ? 1 : 0;
}

// While the response is listed, a report goes to `err` the moment it is made, after the lines
// listed before it.
BufferedOutput* listing = nullptr;
ByteSink* reports = nullptr;

void ReportAtOnce(const char* text) {
    listing->Flush();
    WriteLine(*reports, text);
}

class ReportsAtOnce {
public:
    ReportsAtOnce(BufferedOutput& output, ByteSink& err) : previous_(filter::SetMathErrorHandler(ReportAtOnce)) {
        listing = &output;
        reports = &err;
    }
    ~ReportsAtOnce() {
        filter::SetMathErrorHandler(previous_);
        listing = nullptr;
        reports = nullptr;
    }
    ReportsAtOnce(const ReportsAtOnce&) = delete;
    ReportsAtOnce& operator=(const ReportsAtOnce&) = delete;

private:
    filter::MathErrorHandler previous_;
};

// The coded section's level, its reports dropped (they are not the design's).
double CodedLevel(const formats::CodedSection& coded, double f) {
    const filter::MathErrorHandler handler = filter::SetMathErrorHandler(nullptr);
    try {
        const double db = filter::ResponseDb(coded.Values, f);
        filter::SetMathErrorHandler(handler);
        return db;
    } catch (...) {
        filter::SetMathErrorHandler(handler);
        throw;
    }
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

int Response(const Arguments& a, ByteSink& out, ByteSink& err) {
    formats::DesignRecord record;
    formats::RecordDesign(InputsOf(a), record);  // leaves the design in the FilterState
    WriteMessages(err, record);
    const bool passed = PassesStrict(a, record, err);
    if (record.Faulted()) return 1;

    BufferedOutput output(out);
    const ReportsAtOnce reportsAtOnce(output, err);
    bool completed = true;
    if (a.frequenciesGiven) {
        for (const std::string_view text : a.frequencies) {
            if (!(completed = ListResponse(filter::ParseNumber(text), record.Coded, output, err))) break;
        }
    } else {
        for (int x = filter::PlotFirstColumn; x <= filter::PlotLastColumn; ++x) {
            if (!(completed = ListResponse(filter::PlotFrequency(x), record.Coded, output, err))) break;
        }
    }
    output.Flush();
    return completed && passed ? 0 : 1;
}

int Run(const Arguments& a, ByteSource& in, ByteSink& out, ByteSink& err) {
    switch (a.command) {
        case Command::Help: out.Write(HelpText()); return 0;
        case Command::Version: WriteLine(out, std::string("biquad-cli ") + biquad::Version); return 0;
        case Command::UsageError: WriteLine(err, "biquad-cli: " + a.error + " (see biquad-cli --help)"); return 2;
        case Command::Design: return Design(a, out, err);
        case Command::Response: return Response(a, out, err);
        case Command::Batch: {
            BatchOptions options;
            options.Format = a.format;
            options.Strict = a.strict;
            options.ToleranceDb = a.toleranceDb;
            return RunBatch(in, out, err, options);
        }
    }
    return 2;
}

}  // namespace

int RunCli(const std::vector<std::string_view>& args, ByteSource& in, ByteSink& out, ByteSink& err) {
    filter::InstallFpuEnvironment();
    try {
        return Run(ParseArguments(args), in, out, err);
    } catch (const std::system_error& failure) {
        try {
            WriteLine(err, std::string("biquad-cli: ") + failure.what());
        } catch (const std::system_error&) {
            // Nowhere left to say it; the status still tells.
        }
        return 1;
    }
}

}  // namespace cli
