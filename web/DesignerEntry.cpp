// The designer's core as the browser page calls it: a C interface of three functions over the very
// code the desktop runs (filter/ and export/), so that the page shows the window's texts.
//
// Each call returns one line of JSON in a buffer that stays valid until the next call; texts come in
// as UTF-8 bytes with their lengths, exactly as typed. A design is the JSON object that
// `biquad-cli --format=json` writes for the same four texts: the outputs reached by their TSV and
// JSON names, the reports and the fault in the order they occurred.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "export/DesignRecord.h"
#include "export/Formats.h"
#include "filter/Arithmetic.h"
#include "filter/Response.h"
#include "filter/ValueText.h"

namespace {

std::string result;

constexpr int FirstColumn = filter::PlotFirstColumn;
constexpr int LastColumn = filter::PlotLastColumn;
constexpr int ZeroDbRow = 120;

}  // namespace

extern "C" {

// Designs the section from the four texts, as the window's recalculation does, and leaves it in
// the FilterState for biquad_plot_rows.
EMSCRIPTEN_KEEPALIVE const char* biquad_design(const char* gain, std::size_t gainLength, const char* bw,
                                               std::size_t bwLength, const char* fc, std::size_t fcLength,
                                               const char* fs, std::size_t fsLength) {
    formats::DesignRecord record;
    formats::RecordDesign({std::string_view(gain, gainLength), std::string_view(bw, bwLength),
                           std::string_view(fc, fcLength), std::string_view(fs, fsLength)},
                          record);
    result.clear();
    formats::WriteDesign(formats::Format::Json, record, result);
    return result.c_str();
}

// The rows of the plot's curve for columns 26 to 440 of the paint box, computed as the window's
// paint computes them: {"rows":[y, ...],"reports":[...],"fault":null}. A fault ends the rows at the
// column before the one that faulted, as it ends the window's curve there.
EMSCRIPTEN_KEEPALIVE const char* biquad_plot_rows() {
    std::array<double, LastColumn - FirstColumn + 1> frequencies;
    for (int x = FirstColumn; x <= LastColumn; ++x) frequencies[x - FirstColumn] = filter::PlotFrequency(x);
    std::vector<std::string> reports;
    std::string rows;
    std::string fault;
    {
        // The reports of the plot's response, in the order its columns make them.
        const filter::ScopedMathReports recording([&reports](std::string_view text) { reports.emplace_back(text); });
        try {
            filter::ResponseColumns levels(filter::FilterState, frequencies);
            for (int x = FirstColumn; x <= LastColumn; ++x) {
                const double g = levels.Next();
                const filter::Checked row = filter::Checked(ZeroDbRow) - filter::Checked(12.5) * g;
                const auto y = static_cast<int>(filter::TruncateToInteger(row.Value()));
                if (!rows.empty()) rows += ',';
                rows += std::to_string(y);
            }
        } catch (const filter::Exception& e) {
            filter::InstallFpuEnvironment();
            fault = formats::FaultText(e);
        }
    }
    result = "{\"rows\":[" + rows + "],\"reports\":[";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (i > 0) result += ',';
        formats::AppendJsonString(reports[i], result);
    }
    result += "],\"fault\":";
    if (fault.empty()) {
        result += "null";
    } else {
        formats::AppendJsonString(fault, result);
    }
    result += "}";
    return result.c_str();
}

// Where the page's script hands the texts over.
EMSCRIPTEN_KEEPALIVE char* biquad_alloc(std::size_t size) { return new char[size == 0 ? 1 : size]; }
EMSCRIPTEN_KEEPALIVE void biquad_free(char* block) { delete[] block; }

}  // extern "C"
