// The peak-section design. Each step stores its value before its texts are made, and each text goes
// to the sink before the next value is computed, so a fault leaves the earlier work in place.
//
// The section is 1 + (H/2)(1 - A(z)) with the second-order allpass
//     A(z) = (-a + d(1 - a) z^-1 + z^-2) / (1 + d(1 - a) z^-1 - a z^-2),
// where d = -cos(2 pi Fc / Fs) places the centre and a, formed from tan(pi BW / Fs), sets the width.
#include "filter/Recalculation.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "filter/Arithmetic.h"
#include "filter/Memo.h"
#include "filter/StoredFunctions.h"
#include "filter/ValueText.h"

namespace filter {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;
constexpr double DbFactor = 0.05;

static_assert(OutputTexts::SlotSize == DecimalTextMaxLength && CoefficientCodeMaxLength <= DecimalTextMaxLength);

// Where the texts go: into the sink's slots when it lends them, else each through Emit, made in a
// buffer on the stack and handed over as a view (none needs to outlive the call).
class Emission {
public:
    explicit Emission(OutputSink& sink) : sink_(sink), slots_(sink.TextSlots()) {}

    // `write(char*)` makes the text there and returns its length, at most DecimalTextMaxLength.
    template <typename Write>
    void Text(OutputField field, Write write) {
        if (slots_ != nullptr) {
            const auto i = static_cast<std::size_t>(field);
            slots_->Lengths[i] = static_cast<std::uint8_t>(write(slots_->Texts[i].data()));
            slots_->Reached[i] = true;
            return;
        }
        char buffer[DecimalTextMaxLength];
        sink_.Emit(field, std::string_view(buffer, write(buffer)));
    }

    void Decimal(OutputField field, double value) {
        Text(field, [value](char* out) { return DecimalTextTo(out, value); });
    }

    void Coefficient(OutputField textField, OutputField codeField, double value) {
        Decimal(textField, value);
        Text(codeField, [value](char* out) { return CoefficientCodeTo(out, value); });
    }

    // The texts of a coefficient with the bits of one made before in this run (a1 is b1): the same
    // texts, copied from their slots (made again for a sink without slots).
    void CoefficientAgain(OutputField textField, OutputField codeField, OutputField earlierText,
                          OutputField earlierCode, double value) {
        if (slots_ == nullptr) return Coefficient(textField, codeField, value);
        Copy(textField, earlierText);
        Copy(codeField, earlierCode);
    }

    // The decimal text of a finite value whose negation's text was made for `earlier` (a2 is -a):
    // that text with its sign taken off or put on, but none put on a text that rounds to zero,
    // which shows no sign either way. Made as any other for a sink without slots.
    void NegatedDecimal(OutputField field, OutputField earlier, double value) {
        if (slots_ == nullptr || !std::isfinite(value)) return Decimal(field, value);
        const char* const from = slots_->Texts[Index(earlier)].data();
        const std::size_t length = slots_->Lengths[Index(earlier)];
        char* const to = slots_->Texts[Index(field)].data();
        // A finite text is at most 47 characters with its sign, 46 without.
        constexpr std::size_t Unsigned = OutputTexts::SlotSize - 1;
        std::size_t negated = length;
        if (from[0] == '-') {
            std::memcpy(to, from + 1, Unsigned);
            negated = length - 1;
        } else if (std::string_view(from, length) == ZeroText) {
            std::memcpy(to, from, OutputTexts::SlotSize);
        } else {
            to[0] = '-';
            std::memcpy(to + 1, from, Unsigned);
            negated = length + 1;
        }
        slots_->Lengths[Index(field)] = static_cast<std::uint8_t>(negated);
        slots_->Reached[Index(field)] = true;
    }

private:
    static constexpr std::string_view ZeroText = "0.000000";
    static std::size_t Index(OutputField field) { return static_cast<std::size_t>(field); }

    void Copy(OutputField to, OutputField from) {
        slots_->Texts[Index(to)] = slots_->Texts[Index(from)];
        slots_->Lengths[Index(to)] = slots_->Lengths[Index(from)];
        slots_->Reached[Index(to)] = true;
    }

    OutputSink& sink_;
    OutputTexts* const slots_;
};

// The texts of the values that follow from the gain alone (GainLin, H) come back as often as the
// gain does, so they are remembered too (Memo.h: a text is a pure function of the value's bits). A
// text that does not fit the memo's entry is made each time.
struct ShortText {
    static constexpr std::size_t Capacity = 16;
    std::array<char, Capacity> Chars{};
    static constexpr std::uint8_t Unkept = Capacity + 1;
    std::uint8_t Length = 0;  // Unkept when the text is longer than the entry holds, or was not made
};

template <typename Write>
ShortText ShortTextWith(Write write) {
    char text[DecimalTextMaxLength];
    ShortText shortText;
    const std::size_t length = write(text);
    if (length > ShortText::Capacity) {
        shortText.Length = ShortText::Unkept;
        return shortText;
    }
    std::memcpy(shortText.Chars.data(), text, length);
    shortText.Length = static_cast<std::uint8_t>(length);
    return shortText;
}

ShortText ShortTextOf(double value) {
    return ShortTextWith([value](char* out) { return DecimalTextTo(out, value); });
}

void EmitShort(Emission& emission, OutputField field, const ShortText& text) {
    emission.Text(field, [&text](char* out) {
        std::memcpy(out, text.Chars.data(), ShortText::Capacity);  // the room holds at least 47
        return std::size_t{text.Length};
    });
}

// The texts of a0, which is 1 in every design, made once.
struct ConstantTexts {
    ShortText Decimal, Code;
};
const ConstantTexts& TextsOfOne() {
    static const ConstantTexts texts{ShortTextOf(1.0),
                                     ShortTextWith([](char* out) { return CoefficientCodeTo(out, 1.0); })};
    return texts;
}

// What follows from the gain alone: the linear gain and the texts of it and of H = GainLin - 1.
// A batch's gains come back again and again (mostly whole and half dB, a few thousand values in a
// million lines), so they are remembered together, under the one argument y = GainDb / 20: one
// look-up a design in place of three. 1024 entries of 64 bytes keep nine gains in ten of a
// realistic batch; a miss costs the function and the two texts. The bandwidth's tan and the
// centre's cos take tens of thousands of arguments in a batch, too many for a memo, and are
// computed each time.
struct GainValues {
    double GainLin = 0;
    ShortText GainLinText, HText;
};
constexpr unsigned GainMemoBits = 10;

// 10^y reports only from |y| = 308.25 on (beyond the double range, where the store faults anyway),
// so a call below 300 is never one that reports, and nothing after it can fault: GainLin is a
// positive double, and GainLin - 1 a double too.
constexpr double QuietPow10Limit = 300;

bool QuietGain(double y) { return y > -QuietPow10Limit && y < QuietPow10Limit; }

GainValues GainValuesOf(double y) {
    GainValues values;
    values.GainLin = StoredPow10(y);
    values.GainLinText = ShortTextOf(values.GainLin);
    values.HText = ShortTextOf(Store(Checked(values.GainLin) - 1));
    return values;
}

// The same for a gain beyond the quiet range, which is not remembered: 10^y may report, and a
// report must come on every call. Its texts are made as any other value's.
GainValues UnkeptGainValuesOf(double y) {
    GainValues values;
    values.GainLin = StoredPow10(y);
    values.GainLinText.Length = values.HText.Length = ShortText::Unkept;
    return values;
}

// A text remembered, or made when it was not.
void EmitKept(Emission& emission, OutputField field, const ShortText& text, double value) {
    if (text.Length == ShortText::Unkept)
        emission.Decimal(field, value);
    else
        EmitShort(emission, field, text);
}

}  // namespace

void RecalculateFilter(std::string_view gainText, std::string_view bandwidthText, std::string_view centreText,
                       std::string_view samplingRateText, OutputSink& sink) {
    FilterValues& s = FilterState;
    Emission emit(sink);

    s.GainDb = ParseNumber(gainText);
    s.BW = ParseNumber(bandwidthText);
    s.Fc = ParseNumber(centreText);
    s.Fs = ParseNumber(samplingRateText);

    // A rate that is not positive (zero, negative, unreadable) designs at 1 Hz; a NaN faults here.
    if (!(Checked(s.Fs) > 0.0)) s.Fs = 1.0;

    if (Checked(s.BW) == 0.0)
        s.Q = 0.0;
    else
        s.Q = Store(Checked(s.Fc) / s.BW);
    emit.Decimal(OutputField::QText, s.Q);

    const double y = Store(Checked(s.GainDb) * DbFactor);
    static Memo<GainValues, GainMemoBits> gainMemo;
    const GainValues gain = QuietGain(y) ? gainMemo(y, GainValuesOf) : UnkeptGainValuesOf(y);
    s.GainLin = gain.GainLin;
    EmitKept(emit, OutputField::GainLinText, gain.GainLinText, s.GainLin);

    // For a cut the linear gain takes the place of 1, which keeps the cut as wide as the boost.
    const double x = Store(Checked(Pi) * s.BW / s.Fs);
    const Checked t = Tan(x);
    double num;
    Checked den = 0;
    if (Checked(s.GainLin) < 1.0) {
        num = Store(t - s.GainLin);
        den = t + s.GainLin;
    } else {
        num = Store(t - 1);
        den = t + 1;
    }
    s.a = Store(num / den);
    emit.Decimal(OutputField::AText, s.a);

    s.H = Store(Checked(s.GainLin) - 1);
    EmitKept(emit, OutputField::HText, gain.HText, s.H);

    const double xc = Store(Checked(TwoPi) * s.Fc / s.Fs);
    s.d = -StoredCos(xc);  // Store(-Checked(Cos(xc))): the sign inverts exactly
    emit.Decimal(OutputField::DText, s.d);

    s.b0 = Store((1 + Checked(s.a)) * s.H * 0.5 + 1);
    emit.Coefficient(OutputField::B0Text, OutputField::B0Code, s.b0);

    s.b1 = Store((1 - Checked(s.a)) * s.d);
    emit.Coefficient(OutputField::B1Text, OutputField::B1Code, s.b1);

    s.b2 = Store(-Checked(s.a) - (1 + Checked(s.a)) * s.H * 0.5);
    emit.Coefficient(OutputField::B2Text, OutputField::B2Code, s.b2);

    s.a0 = 1.0;
    EmitShort(emit, OutputField::A0Text, TextsOfOne().Decimal);
    EmitShort(emit, OutputField::A0Code, TextsOfOne().Code);

    s.a1 = s.b1;
    emit.CoefficientAgain(OutputField::A1Text, OutputField::A1Code, OutputField::B1Text, OutputField::B1Code, s.a1);

    s.a2 = -s.a;
    emit.NegatedDecimal(OutputField::A2Text, OutputField::AText, s.a2);
    emit.Text(OutputField::A2Code, [value = s.a2](char* out) { return CoefficientCodeTo(out, value); });
}

}  // namespace filter
