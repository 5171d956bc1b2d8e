// Accessible names and descriptions, taken from the captions of the form so that a screen reader
// says what a sighted user reads beside each field.
#include "window/Accessibility.h"

#include <QString>
#include <array>
#include <cmath>
#include <string_view>

#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "filter/Response.h"
#include "filter/ValueText.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/PaintBox.h"
#include "ui/QtText.h"

namespace window {

namespace {

constexpr std::string_view CodeFormat =
    "The coefficient as the processor's 24-bit two's-complement code with 20 fraction bits, "
    "truncated toward zero, in six hexadecimal digits; \"overflow\" when it does not fit.";

// Each field (Edit1 to Edit21, in order) with the number of the label that captions it: the code
// fields share the caption of their row.
struct FieldCaption {
    int Caption;
    std::string_view Suffix;
    std::string_view Description;
};

constexpr std::array<FieldCaption, 21> FieldCaptions = {{
    {1, "", "Gain of the peak in dB; negative for a cut."},
    {2, "", "Bandwidth in Hz."},
    {3, "", "Centre frequency in Hz."},
    {4, "", "Sampling rate in Hz."},
    {5, "", "Quality factor."},
    {6, "", "Linear gain."},
    {7, "", "Allpass coefficient."},
    {8, "", "Height of the peak."},
    {9, "", "Centre-frequency term."},
    {10, "", "Coefficient b0 with six decimals."},
    {11, "", "Coefficient b1 with six decimals."},
    {12, "", "Coefficient b2 with six decimals."},
    {10, " code", CodeFormat},
    {11, " code", CodeFormat},
    {12, " code", CodeFormat},
    {13, "", "Coefficient a0 with six decimals."},
    {14, "", "Coefficient a1 with six decimals."},
    {15, "", "Coefficient a2 with six decimals."},
    {13, " code", CodeFormat},
    {14, " code", CodeFormat},
    {15, " code", CodeFormat},
}};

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

void NameFieldsForAccessibility(const std::array<ui::TEdit*, 21>& edits,
                                const std::array<ui::TLabel*, 15>& labels, ui::TPaintBox& plot) {
    for (std::size_t i = 0; i < FieldCaptions.size(); ++i) {
        const FieldCaption& field = FieldCaptions[i];
        ui::TEdit* edit = edits[i];
        const std::string name =
            NameFromCaption(labels[static_cast<std::size_t>(field.Caption - 1)]->Caption());
        edit->setAccessibleName(ui::ToQString(name + std::string(field.Suffix)));
        edit->setAccessibleDescription(ui::ToQString(field.Description));
        // A caption labels the field beside it (the code fields share their row's caption, and a
        // label names one field). The captions hold no mnemonic, so this gives no keyboard access.
        if (field.Suffix.empty()) labels[static_cast<std::size_t>(field.Caption - 1)]->setBuddy(edit);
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
    return "Magnitude response in dB from " + SpokenFrequency(filter::PlotFrequency(filter::PlotFirstColumn)) +
           " to " + SpokenFrequency(filter::PlotFrequency(filter::PlotLastColumn)) +
           ". Level at the centre frequency " + SpokenNumber(fc) + " Hz: " + level + ".";
}

void DescribePlotForAccessibility(ui::TPaintBox& plot) {
    const QString description = ui::ToQString(PlotDescription());
    if (plot.accessibleDescription() != description) plot.setAccessibleDescription(description);
}

}  // namespace window
