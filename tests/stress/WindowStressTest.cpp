// Stress run of the designer window: a long seeded stream of keystrokes, pastes, cuts, deletions,
// undos and focus changes into the real widgets, with the program's own fault and report displays
// and every box recorded and dismissed at once.
//
// 100,000 actions in all, in shards of a few thousand, each its own seed and its own CTest test,
// so the shards run side by side. Every shard prints its seed; to replay one, or to run any seed
// for longer:
//   BIQUAD_STRESS_SEED=17 [BIQUAD_STRESS_ACTIONS=50000] tests/stress/stress_tests
//
// Afterwards every output field must show what a fresh RecalculateFilter of the four final texts
// emits (for a faulting final run, the fields it reached), every field beyond a fault must hold what
// the earlier runs left there, each recalculation of the window must have ended as a fresh run of
// its texts does, every box must carry one of the program's own texts, and the window must still
// recalculate and repaint on the next keystrokes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Designer.h"
#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "ui/MessageBox.h"
#include "window/FilterWin.h"

#include "support/FormEdits.h"
#include "support/Recorders.h"

namespace {

using Texts = std::array<std::string, 4>;

constexpr std::uint32_t Shards = 40;
constexpr int ActionsPerShard = 2500;  // 100,000 actions over all shards

// A whole decimal number from the environment, or nothing when the variable is unset.
std::optional<std::uint32_t> FromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr) return std::nullopt;
    const std::string_view digits(text);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        std::cerr << name << "=\"" << text << "\" is not a whole number; ignored\n";
        return std::nullopt;
    }
    return value;
}

// The seeds of the shards, or the one seed to replay.
std::vector<std::uint32_t> StressSeeds() {
    if (const auto seed = FromEnvironment("BIQUAD_STRESS_SEED")) return {*seed};
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t seed = 1; seed <= Shards; ++seed) seeds.push_back(seed);
    return seeds;
}

int StressActions() { return static_cast<int>(FromEnvironment("BIQUAD_STRESS_ACTIONS").value_or(ActionsPerShard)); }

using test_support::EmissionOrder;
using test_support::FlushEvents;

// Texts a user might paste: numbers, the special words, the range limits and plain junk.
constexpr std::string_view PastedTexts[] = {
    "4",
    "200",
    "96000",
    "-6",
    "1000",
    "48000",
    "0",
    "-0",
    ".5",
    "5.",
    "1,5",
    " 12abc",
    "0x1A",
    "+.5E1",
    "  -12.5e-1xyz",
    "1e400",
    "-1e400",
    "1e-400",
    "+INF",
    "-INF",
    "+NAN",
    "-NAN",
    "+INFINITY",
    "INF",
    "1e21",
    "24000",
    "-400",
    "7000",
    "1e-300",
    "4.9e-324",
    "1.7976931348623158e308",
    "123456789012345678901234567890",
    "-96000",
    "x",
    "",
};

// Typed characters: mostly digits, then the rest of the number grammar and a few strangers.
constexpr std::string_view TypedCharacters = "00112233445566778899..ee+--  ,EINFAxq";

const std::set<std::string>& ProgramBoxTexts() {
    static const std::set<std::string> texts = {
        "Invalid floating point operation.",
        "Floating point division by zero.",
        "Floating point overflow.",
        "pow: OVERFLOW error",
        "log10: SING error",
        "log10: DOMAIN error",
        "log10: OVERFLOW error",
        "sqrt: DOMAIN error",
    };
    return texts;
}

bool IsFaultBox(const std::string& text) { return text.starts_with("Invalid") || text.starts_with("Floating"); }

// Records every box and dismisses it at once. Some boxes first run the pending events, as the
// nested loop of a real box does, so that paints fall inside a recalculation waiting on a report.
class BoxRecorder : public test_support::BoxRecorder {
public:
    explicit BoxRecorder(std::uint32_t seed) {
        Random().seed(seed);
        WhileOpen() = [](const ui::MessageBoxRequest&) {
            if (Random()() % 3 == 0) QCoreApplication::processEvents();
        };
    }

private:
    static std::minstd_rand& Random() {
        static std::minstd_rand random;
        return random;
    }
};

class TextsSink : public filter::OutputSink {
public:
    void Emit(filter::OutputField, std::string_view text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

struct Outcome {
    std::vector<std::string> texts;
    std::string fault;  // the message of the fault that ended the run, empty when it completed
};

// The texts a recalculation of the window read, and how it ended there.
struct WindowRun {
    Texts texts;
    std::string fault;
};

// What a recalculation of these texts emits, with no report shown.
Outcome FreshRun(const Texts& t) {
    const filter::ScopedMathReports dropped(nullptr);
    TextsSink sink;
    Outcome outcome;
    try {
        filter::RecalculateFilter(t[0], t[1], t[2], t[3], sink);
    } catch (const filter::EMathError& fault) {
        outcome.fault = fault.what();
        filter::InstallFpuEnvironment();
    }
    outcome.texts = std::move(sink.texts);
    return outcome;
}

class WindowStress : public ::testing::TestWithParam<std::uint32_t> {
protected:
    WindowStress() : boxes(GetParam()), random(GetParam()) {}

    ui::TEdit* Edit(int number) { return test_support::EditOf(form, number); }

    Texts InputTexts() { return {Edit(1)->Text(), Edit(2)->Text(), Edit(3)->Text(), Edit(4)->Text()}; }

    // Keeps the texts each recalculation reads and the fault it lets out, and counts the plot's
    // paints; both handlers still run as the window installed them.
    void Observe() {
        for (int n = 1; n <= 4; ++n) {
            const ui::TNotifyEvent original = Edit(n)->OnChange;
            Edit(n)->OnChange = [this, original](ui::TObject* sender) {
                runs.push_back({InputTexts(), ""});
                try {
                    original(sender);
                } catch (const std::exception& fault) {
                    runs.back().fault = fault.what();
                    throw;
                }
            };
        }
        const ui::TNotifyEvent paint = form.Bode->OnPaint;
        form.Bode->OnPaint = [this, paint](ui::TObject* sender) {
            ++paints;
            paint(sender);
        };
    }

    int Pick(int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); }

    QWidget* Focused() {
        QWidget* widget = QApplication::focusWidget();
        return widget != nullptr ? widget : Edit(1);
    }

    void ClickAnywhereIn(ui::TEdit* edit) {
        const QPoint at(1 + Pick(edit->width() - 2), edit->height() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
    }

    void Paste(QWidget* target) {
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(PastedTexts[static_cast<std::size_t>(Pick(std::size(PastedTexts)))]));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }

    // One user action, chosen by weight.
    void Act() {
        QWidget* target = Focused();
        const int roll = Pick(100);
        if (roll < 40) {
            const char c = TypedCharacters[static_cast<std::size_t>(Pick(TypedCharacters.size()))];
            QTest::keyClicks(target, QString(QChar::fromLatin1(c)));
        } else if (roll < 41) {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
        } else if (roll < 53) {
            QTest::keyClick(target, Qt::Key_Backspace);
        } else if (roll < 58) {
            QTest::keyClick(target, Qt::Key_Delete);
        } else if (roll < 66) {
            constexpr Qt::Key Moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
            const Qt::KeyboardModifiers shift = Pick(2) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(target, Moves[Pick(4)], shift);
        } else if (roll < 70) {
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        } else if (roll < 78) {
            Paste(target);
        } else if (roll < 81) {
            QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        } else if (roll < 84) {
            QTest::keyClick(target, Pick(2) == 0 ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
        } else if (roll < 92) {
            ClickAnywhereIn(Edit(1 + Pick(4)));
        } else if (roll < 95) {
            QTest::keyClick(target, Pick(2) == 0 ? Qt::Key_Tab : Qt::Key_Backtab);
        } else if (roll < 97) {
            ClickAnywhereIn(Edit(5 + Pick(17)));
        } else {
            QCoreApplication::processEvents();
        }
    }

    // Keeps the inputs short enough that the stream keeps producing numbers rather than junk.
    void TrimLongInputs() {
        for (int n = 1; n <= 4; ++n) {
            if (Edit(n)->Text().size() <= 40) continue;
            ClickAnywhereIn(Edit(n));
            QTest::keyClick(Edit(n), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(Edit(n), Qt::Key_Backspace);
        }
    }

    // The outputs as the constructor's run and then every recorded run left them.
    std::array<std::string, filter::OutputFieldCount> ReplayedOutputs() {
        std::array<std::string, filter::OutputFieldCount> outputs;
        const auto apply = [&outputs](const Texts& t) {
            const Outcome outcome = FreshRun(t);
            for (std::size_t i = 0; i < outcome.texts.size(); ++i) outputs[i] = outcome.texts[i];
        };
        apply({"4", "200", "200", "96000"});
        for (const WindowRun& run : runs) apply(run.texts);
        return outputs;
    }

    const app::InstalledDisplays displays;
    BoxRecorder boxes;
    std::mt19937 random;
    window::TForm1 form{nullptr};
    std::vector<WindowRun> runs;
    int paints = 0;
};

TEST_P(WindowStress, OutputsMatchAFreshRunOfTheFinalTextsAndTheWindowCarriesOn) {
    const int actions = StressActions();
    std::cout << "stress seed " << GetParam() << ", " << actions
              << " actions; replay with BIQUAD_STRESS_SEED=" << GetParam() << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << GetParam() << " (replay with BIQUAD_STRESS_SEED=" << GetParam()
                                    << ")");
    Observe();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ClickAnywhereIn(Edit(1));

    for (int step = 0; step < actions; ++step) {
        Act();
        TrimLongInputs();
        // Let the plot repaint now and then, mostly from states a burst of keystrokes left.
        if (step % 8 == 7) QCoreApplication::processEvents();
    }
    FlushEvents();

    const Texts finalTexts = InputTexts();
    SCOPED_TRACE(testing::Message() << "final texts \"" << finalTexts[0] << "\" \"" << finalTexts[1] << "\" \""
                                    << finalTexts[2] << "\" \"" << finalTexts[3] << "\"");
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().texts, finalTexts) << "the last change of an input did not recalculate";

    // The fields a fresh run of the final texts reaches show its texts.
    const Outcome fresh = FreshRun(finalTexts);
    for (std::size_t i = 0; i < fresh.texts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "Edit" << EmissionOrder[i]);
        EXPECT_EQ(Edit(EmissionOrder[i])->Text(), fresh.texts[i]);
    }
    // Every field, also those beyond a fault, holds what the runs so far left in it.
    const auto replayed = ReplayedOutputs();
    for (std::size_t i = 0; i < replayed.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "Edit" << EmissionOrder[i]);
        EXPECT_EQ(Edit(EmissionOrder[i])->Text(), replayed[i]);
    }

    // Each run of the window ended as a fresh run of its texts does, each box is one of the
    // program's own, and each faulting run showed its fault.
    int faultingRuns = 0;
    for (const WindowRun& run : runs) {
        const std::string fault = FreshRun(run.texts).fault;
        EXPECT_EQ(run.fault, fault) << "texts \"" << run.texts[0] << "\" \"" << run.texts[1] << "\" \"" << run.texts[2]
                                    << "\" \"" << run.texts[3] << "\"";
        faultingRuns += fault.empty() ? 0 : 1;
    }
    int faultBoxes = 0;
    for (const std::string& text : BoxRecorder::Texts()) {
        EXPECT_TRUE(ProgramBoxTexts().contains(text)) << "box: " << text;
        faultBoxes += IsFaultBox(text) ? 1 : 0;
    }
    EXPECT_GE(faultBoxes, faultingRuns);

    // Still responsive: typing the default design recalculates it and the plot is painted again.
    const int paintsBefore = paints;
    const Texts defaults = {"4", "200", "200", "96000"};
    for (int n = 1; n <= 4; ++n) {
        ClickAnywhereIn(Edit(n));
        QTest::keyClick(Edit(n), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Edit(n), QString::fromStdString(defaults[static_cast<std::size_t>(n - 1)]));
    }
    FlushEvents();
    EXPECT_EQ(InputTexts(), defaults);
    EXPECT_EQ(Edit(5)->Text(), "1.000000");
    EXPECT_EQ(Edit(13)->Text(), "100F94");
    EXPECT_EQ(Edit(21)->Text(), "0FCABB");
    EXPECT_GT(paints, paintsBefore);
    EXPECT_TRUE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Seeds, WindowStress, ::testing::ValuesIn(StressSeeds()), ::testing::PrintToStringParamName());

}  // namespace
