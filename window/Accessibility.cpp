// Accessible names and descriptions, taken from the captions of the form so that a screen reader
// says what a sighted user reads beside each field.
#include "window/Accessibility.h"

#include <QString>
#include <array>
#include <string_view>

#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "filter/Response.h"
#include "filter/ValueText.h"
#include "window/FilterWin.h"

namespace {

constexpr std::string_view CodeFormat =
    "The coefficient as the processor's 24-bit two's-complement code with 20 fraction bits, "
    "truncated toward zero, in six hexadecimal digits; \"overflow\" when it does not fit.";

// Each field with the label that captions it: the code fields share the caption of their row.
struct FieldCaption {
    ui::TEdit* TForm1::*Edit;
    ui::TLabel* TForm1::*Caption;
    std::string_view Suffix;
    std::string_view Description;
};

constexpr std::array<FieldCaption, 21> FieldCaptions = {{
    {&TForm1::Edit1, &TForm1::Label1, "", "Gain of the peak in dB; negative for a cut."},
    {&TForm1::Edit2, &TForm1::Label2, "", "Bandwidth in Hz."},
    {&TForm1::Edit3, &TForm1::Label3, "", "Centre frequency in Hz."},
    {&TForm1::Edit4, &TForm1::Label4, "", "Sampling rate in Hz."},
    {&TForm1::Edit5, &TForm1::Label5, "", "Quality factor."},
    {&TForm1::Edit6, &TForm1::Label6, "", "Linear gain."},
    {&TForm1::Edit7, &TForm1::Label7, "", "Allpass coefficient."},
    {&TForm1::Edit8, &TForm1::Label8, "", "Height of the peak."},
    {&TForm1::Edit9, &TForm1::Label9, "", "Centre-frequency term."},
    {&TForm1::Edit10, &TForm1::Label10, "", "Coefficient b0 with six decimals."},
    {&TForm1::Edit11, &TForm1::Label11, "", "Coefficient b1 with six decimals."},
    {&TForm1::Edit12, &TForm1::Label12, "", "Coefficient b2 with six decimals."},
    {&TForm1::Edit13, &TForm1::Label10, " code", CodeFormat},
    {&TForm1::Edit14, &TForm1::Label11, " code", CodeFormat},
    {&TForm1::Edit15, &TForm1::Label12, " code", CodeFormat},
    {&TForm1::Edit16, &TForm1::Label13, "", "Coefficient a0 with six decimals."},
    {&TForm1::Edit17, &TForm1::Label14, "", "Coefficient a1 with six decimals."},
    {&TForm1::Edit18, &TForm1::Label15, "", "Coefficient a2 with six decimals."},
    {&TForm1::Edit19, &TForm1::Label13, " code", CodeFormat},
    {&TForm1::Edit20, &TForm1::Label14, " code", CodeFormat},
    {&TForm1::Edit21, &TForm1::Label15, " code", CodeFormat},
}};

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

void IgnoreReport(const char*) {}

// Puts back the report handler the program had, also when the response faults.
class QuietReports {
public:
    QuietReports() : previous_(filter::SetMathErrorHandler(IgnoreReport)) {}
    ~QuietReports() { filter::SetMathErrorHandler(previous_); }
    QuietReports(const QuietReports&) = delete;
    QuietReports& operator=(const QuietReports&) = delete;

private:
    filter::MathErrorHandler previous_;
};

}  // namespace

void NameFieldsForAccessibility(TForm1& form) {
    for (const FieldCaption& field : FieldCaptions) {
        ui::TEdit* edit = form.*field.Edit;
        const std::string name = NameFromCaption((form.*field.Caption)->Caption());
        edit->setAccessibleName(QString::fromStdString(name) + FromView(field.Suffix));
        edit->setAccessibleDescription(FromView(field.Description));
    }
    form.Bode->setAccessibleName(QStringLiteral("Magnitude response"));
}

std::string PlotDescription() {
    const double fc = filter::FilterState.Fc;
    std::string level;
    try {
        const QuietReports quiet;
        level = SpokenNumber(filter::ResponseDb(fc)) + " dB";
    } catch (const filter::Exception&) {
        level = "not defined";
    }
    return "Magnitude response in dB from 9 Hz to 126 kHz. Level at the centre frequency " +
           SpokenNumber(fc) + " Hz: " + level + ".";
}

void DescribePlotForAccessibility(TForm1& form) {
    const QString description = QString::fromStdString(PlotDescription());
    if (form.Bode->accessibleDescription() != description) {
        form.Bode->setAccessibleDescription(description);
    }
}
