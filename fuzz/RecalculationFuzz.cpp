// Fuzz target: RecalculateFilter on four arbitrary texts.
//
// The input is split at its first three '|' bytes into the gain, bandwidth, centre-frequency and
// sampling-rate texts (missing texts are empty; the rest of the input is the last text). A run must
// emit its texts in the order of OutputField, each at most 47 characters, and either complete with
// all seventeen or end with exactly one of EInvalidOp, EZeroDivide, EOverflow; any other exception
// escapes and aborts. Beyond that the texts must be those of the values left in the FilterState, a
// coefficient that is not finite must end the run with EInvalidOp right after its decimal text, and
// a second run of the same texts must give the same texts, end and state, whatever ran before. The
// faults that must come before any text (NaN sampling rate or bandwidth, infinite Fc and BW) must.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "filter/ValueText.h"

namespace {

using filter::OutputField;

enum class RunEnd { Completed, InvalidOp, ZeroDivide, Overflow };

class OrderedSink : public filter::OutputSink {
public:
    void Emit(OutputField field, std::string_view text) override {
        if (static_cast<std::size_t>(field) != texts.size()) Fail("a text out of order");
        if (text.size() > 47) Fail("a text longer than 47 characters");
        texts.emplace_back(text);
    }
    [[noreturn]] static void Fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::abort();
    }
    std::vector<std::string> texts;
};

struct Run {
    RunEnd end = RunEnd::Completed;
    std::vector<std::string> texts;
    filter::FilterValues state;
};

// Counts the reports; their text must be "<function>: <KIND> error".
int reportCount = 0;
void CountReport(std::string_view report) {
    if (report.size() < 8 || report.substr(report.size() - 6) != " error" ||
        report.find(": ") == std::string_view::npos)
        OrderedSink::Fail("a malformed report");
    ++reportCount;
}

Run RunOnce(const std::string_view (&texts)[4]) {
    OrderedSink sink;
    Run run;
    try {
        filter::RecalculateFilter(texts[0], texts[1], texts[2], texts[3], sink);
    } catch (const filter::EMathError& fault) {
        // Exactly one of the three classes, not a relative of theirs.
        const std::type_info& type = typeid(fault);
        if (type == typeid(filter::EInvalidOp))
            run.end = RunEnd::InvalidOp;
        else if (type == typeid(filter::EZeroDivide))
            run.end = RunEnd::ZeroDivide;
        else if (type == typeid(filter::EOverflow))
            run.end = RunEnd::Overflow;
        else
            OrderedSink::Fail("a math error outside the three fault classes");
        filter::InstallFpuEnvironment();
    }
    run.texts = std::move(sink.texts);
    run.state = filter::FilterState;
    if (run.end == RunEnd::Completed && run.texts.size() != filter::OutputFieldCount)
        OrderedSink::Fail("a completed run without seventeen texts");
    if (run.end != RunEnd::Completed && run.texts.size() == filter::OutputFieldCount)
        OrderedSink::Fail("a fault after the last text");
    return run;
}

bool SameBits(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

bool SameState(const filter::FilterValues& x, const filter::FilterValues& y) {
    const double xs[] = {x.GainDb, x.BW, x.Fc, x.Fs, x.Q, x.GainLin, x.a, x.H, x.d, x.b0, x.b1, x.b2, x.a0, x.a1, x.a2};
    const double ys[] = {y.GainDb, y.BW, y.Fc, y.Fs, y.Q, y.GainLin, y.a, y.H, y.d, y.b0, y.b1, y.b2, y.a0, y.a1, y.a2};
    for (std::size_t i = 0; i < std::size(xs); ++i) {
        // A NaN's payload is not part of the design; its sign is (it shows as +NAN or -NAN).
        if (std::isnan(xs[i]) && std::isnan(ys[i])) {
            if (std::signbit(xs[i]) != std::signbit(ys[i])) return false;
        } else if (!SameBits(xs[i], ys[i])) {
            return false;
        }
    }
    return true;
}

// Each emitted text is the text of the value the state holds for it.
void CheckTextsMatchState(const Run& run) {
    const filter::FilterValues& s = run.state;
    const double values[] = {s.Q,  s.GainLin, s.a,  s.H,  s.d,  s.b0, s.b0, s.b1, s.b1,
                             s.b2, s.b2,      s.a0, s.a0, s.a1, s.a1, s.a2, s.a2};
    for (std::size_t i = 0; i < run.texts.size(); ++i) {
        const bool isCode = i >= 6 && i % 2 == 0;
        const std::string expected = isCode ? filter::CoefficientCode(values[i]) : filter::DecimalText(values[i]);
        if (run.texts[i] != expected) OrderedSink::Fail("a text that is not the stored value's");
    }
    if (run.end == RunEnd::Completed) {
        if (s.a0 != 1.0 || !SameBits(s.a1, s.b1) || !SameBits(s.a2, -s.a))
            OrderedSink::Fail("a0, a1 or a2 not as designed");
        if (!(s.Fs > 0)) OrderedSink::Fail("a sampling rate that is not positive");
    }
}

// A coefficient's decimal text is the last text of a run exactly when the coefficient is not
// finite, and then the run ended with the invalid operation of its code.
void CheckCodeFaults(const Run& run) {
    const std::size_t count = run.texts.size();
    for (std::size_t i = 5; i < count; i += 2) {
        const std::string& text = run.texts[i];
        const bool special = text == "+INF" || text == "-INF" || text == "+NAN" || text == "-NAN";
        const bool last = i + 1 == count;
        if (special != last) OrderedSink::Fail("a coefficient text and its code disagree on finiteness");
        if (last && run.end != RunEnd::InvalidOp) OrderedSink::Fail("a code fault that is not EInvalidOp");
    }
}

// The faults that must strike before the first text: a NaN sampling rate at its guard, then a NaN
// bandwidth or an infinite centre frequency over an infinite bandwidth at the quotient Q.
void CheckEarlyFaults(const std::string_view (&texts)[4], const Run& run) {
    const double bw = filter::ParseNumber(texts[1]);
    const double fc = filter::ParseNumber(texts[2]);
    const double fs = filter::ParseNumber(texts[3]);
    const bool early = std::isnan(fs) || std::isnan(bw) || (std::isinf(bw) && std::isinf(fc));
    if (early && (run.end != RunEnd::InvalidOp || !run.texts.empty()))
        OrderedSink::Fail("a NaN rate or bandwidth, or infinite Fc / BW, not faulting before any text");
    if (!early && run.texts.empty() && run.end != RunEnd::Completed && std::isfinite(bw) && bw != 0 &&
        std::isfinite(fc) && std::fabs(fc / bw) < 1e300)
        OrderedSink::Fail("a fault before Q's text with a finite Q");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    filter::InstallFpuEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const filter::ScopedMathReports reports(CountReport);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view texts[4];
    for (int i = 0; i < 3; ++i) {
        const std::size_t bar = rest.find('|');
        texts[i] = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    texts[3] = rest;

    const Run first = RunOnce(texts);
    CheckTextsMatchState(first);
    CheckCodeFaults(first);
    CheckEarlyFaults(texts, first);

    // Disturb the state an earlier run would leave, then repeat: the outcome must not change.
    filter::FilterState.Q = filter::FilterState.GainLin = filter::FilterState.a = 12345.0;
    filter::FilterState.b0 = filter::FilterState.d = filter::FilterState.a2 = -0.0;
    const Run second = RunOnce(texts);
    if (second.end != first.end || second.texts != first.texts)
        OrderedSink::Fail("a second run of the same texts emits otherwise");
    if (first.end == RunEnd::Completed && !SameState(first.state, second.state))
        OrderedSink::Fail("a second run of the same texts designs otherwise");
    return 0;
}
