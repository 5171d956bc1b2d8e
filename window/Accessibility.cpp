// Accessible names and descriptions, taken from the captions of the form so that a screen reader
// says what a sighted user reads beside each field.
#include "window/Accessibility.h"

#include <QString>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "filter/Arithmetic.h"
#include "filter/OutputFields.h"
#include "filter/Recalculation.h"
#include "filter/Response.h"
#include "filter/ValueText.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/PaintBox.h"
#include "ui/QtText.h"

namespace window {

namespace {

// The four inputs (Edit1 to Edit4), each captioned by the label of its number. The outputs are
// described by filter::Outputs.
constexpr std::array<std::string_view, 4> InputMeanings = {
    "Gain of the peak in dB; negative for a cut.",
    "Bandwidth in Hz.",
    "Centre frequency in Hz.",
    "Sampling rate in Hz.",
};

// "Gain (dB):" names its field "Gain (dB)".
std::string NameFromCaption(std::string caption) {
    if (!caption.empty() && caption.back() == ':') caption.pop_back();
    return caption;
}

// The six-decimal text without the zeros that say nothing when spoken: "4.000000" is "4",
// "-0.250000" is "-0.25".
std::string SpokenNumber(double value) {
    std::string text = filter::DecimalText(value);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// A frequency of the plot's axis as a listener wants it: whole hertz, or whole kilohertz from 1 kHz.
std::string SpokenFrequency(double hz) {
    if (hz < 1000) return SpokenNumber(std::round(hz)) + " Hz";
    return SpokenNumber(std::round(hz / 1000)) + " kHz";
}

}  // namespace

namespace {

// Names a field after its caption and describes it. A caption labels the field beside it (a code
// field shares its coefficient's caption, and a label names one field); the captions hold no
// mnemonic, so this gives no keyboard access.
void NameField(ui::TEdit& edit, ui::TLabel& label, const std::string& caption, std::string_view suffix,
               std::string_view meaning) {
    edit.setAccessibleName(ui::ToQString(NameFromCaption(caption) + std::string(suffix)));
    edit.setAccessibleDescription(ui::ToQString(meaning));
    if (suffix.empty()) label.setBuddy(&edit);
}

// The number of the label that shows an output's caption. Each caption of the table stands on the
// form; one that does not is a fault of the program.
std::size_t CaptionOf(const filter::OutputDescription& output, const std::array<std::string, 15>& captions) {
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (captions[i] == output.Caption) return i;
    }
    throw std::logic_error("no label captions the output " + std::string(output.Name));
}

}  // namespace

void NameFieldsForAccessibility(const std::array<ui::TEdit*, 21>& edits, const std::array<ui::TLabel*, 15>& labels,
                                ui::TPaintBox& plot) {
    std::array<std::string, 15> captions;
    for (std::size_t i = 0; i < labels.size(); ++i) captions[i] = labels[i]->Caption();
    for (std::size_t i = 0; i < InputMeanings.size(); ++i)
        NameField(*edits[i], *labels[i], captions[i], "", InputMeanings[i]);
    for (const filter::OutputDescription& output : filter::Outputs) {
        const std::string_view suffix = output.Kind == filter::OutputKind::Code ? " code" : "";
        const std::size_t label = CaptionOf(output, captions);
        NameField(*edits[static_cast<std::size_t>(output.Edit - 1)], *labels[label], captions[label], suffix,
                  output.Meaning);
    }
    plot.setAccessibleName(QStringLiteral("Magnitude response"));
}

std::string PlotDescription() {
    const double fc = filter::FilterState.Fc;
    std::string level;
    try {
        const filter::ScopedMathReports quiet(nullptr);
        level = SpokenNumber(filter::ResponseDb(fc)) + " dB";
    } catch (const filter::Exception&) {
        level = "not defined";
    }
    return "Magnitude response in dB from " + SpokenFrequency(filter::PlotFrequency(filter::PlotFirstColumn)) + " to " +
           SpokenFrequency(filter::PlotFrequency(filter::PlotLastColumn)) + ". Level at the centre frequency " +
           SpokenNumber(fc) + " Hz: " + level + ".";
}

void DescribePlotForAccessibility(ui::TPaintBox& plot) {
    const QString description = ui::ToQString(PlotDescription());
    if (plot.accessibleDescription() != description) plot.setAccessibleDescription(description);
}

}  // namespace window
