// The commands of biquad-cli: one design, a batch, a response listing, help and version.
#include "cli/Cli.h"

#include <string>
#include <system_error>

#include "cli/Arguments.h"
#include "cli/Batch.h"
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

int Design(const Arguments& a, ByteSink& out, ByteSink& err) {
    formats::DesignRecord record;
    formats::RecordDesign(InputsOf(a), record);
    std::string text;
    formats::WriteDesign(a.format, record, text);
    out.Write(text);
    WriteMessages(err, record);
    return record.Faulted() ? 1 : 0;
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

// FREQUENCY<TAB>DB; false when the response faulted (the fault's message then went to `err`).
bool ListResponse(double f, BufferedOutput& output, ByteSink& err) {
    double db;
    try {
        db = filter::ResponseDb(f);
    } catch (const filter::Exception& fault) {
        filter::InstallFpuEnvironment();
        output.Flush();
        WriteLine(err, formats::FaultText(fault));
        return false;
    }
    std::string& text = output.Text();
    text += filter::DecimalText(f);
    text += '\t';
    text += filter::DecimalText(db);
    text += '\n';
    output.Written();
    return true;
}

int Response(const Arguments& a, ByteSink& out, ByteSink& err) {
    formats::DesignRecord record;
    formats::RecordDesign(InputsOf(a), record);  // leaves the design in the FilterState
    WriteMessages(err, record);
    if (record.Faulted()) return 1;

    BufferedOutput output(out);
    const ReportsAtOnce reportsAtOnce(output, err);
    bool completed = true;
    if (a.frequenciesGiven) {
        for (const std::string_view text : a.frequencies) {
            if (!(completed = ListResponse(filter::ParseNumber(text), output, err))) break;
        }
    } else {
        for (int x = filter::PlotFirstColumn; x <= filter::PlotLastColumn; ++x) {
            if (!(completed = ListResponse(filter::PlotFrequency(x), output, err))) break;
        }
    }
    output.Flush();
    return completed ? 0 : 1;
}

int Run(const Arguments& a, ByteSource& in, ByteSink& out, ByteSink& err) {
    switch (a.command) {
        case Command::Help: out.Write(HelpText()); return 0;
        case Command::Version: WriteLine(out, std::string("biquad-cli ") + biquad::Version); return 0;
        case Command::UsageError: WriteLine(err, "biquad-cli: " + a.error + " (see biquad-cli --help)"); return 2;
        case Command::Design: return Design(a, out, err);
        case Command::Response: return Response(a, out, err);
        case Command::Batch: return RunBatch(in, out, err, a.format);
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
