// The designer window through its real widgets: layout, start-up outputs, one recalculation per
// change, the fields after a fault, the plot's invalidation, long outputs shown from their start,
// focus, selection and tab order.
#include "window/FilterWin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QExposeEvent>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "export/DesignRecord.h"
#include "export/Formats.h"
#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "ui/Colors.h"
#include "ui/Dispatch.h"
#include "ui/Form.h"

#include "support/FormEdits.h"
#include "support/MathReports.h"
#include "support/Recorders.h"
#include "support/RecordingSink.h"
#include "support/Typing.h"

namespace {

using test_support::EmissionOrder;
using test_support::FlushEvents;

class DesignerWindow : public ::testing::Test {
protected:
    ui::TEdit* Edit(int number) { return test_support::EditOf(form, number); }
    ui::TLabel* Label(int number) { return test_support::LabelOf(form, number); }

    void ShowAndActivate() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        FlushEvents();
    }

    // Counts runs of the inputs' change handler, which still recalculates.
    void CountRecalculations() {
        for (int n = 1; n <= 4; ++n) {
            ui::TNotifyEvent original = Edit(n)->OnChange;
            Edit(n)->OnChange = [this, original](ui::TObject* sender) {
                ++recalculations;
                original(sender);
            };
        }
    }

    // Counts paints of the plot in place of its drawing.
    void CountPaints() {
        form.Bode->OnPaint = [this](ui::TObject*) { ++paints; };
    }

    void MarkOutputsOld() {
        for (int n = 5; n <= 21; ++n) Edit(n)->SetText("old");
    }

    test_support::FaultRecorder faults;
    test_support::MathReportRecorder reports;
    window::TForm1 form{nullptr};
    int recalculations = 0;
    int paints = 0;
};

TEST_F(DesignerWindow, ReferencesNameTheControlsOfTheirName) {
    EXPECT_EQ(form.Bode, form.findChild<ui::TPaintBox*>("Bode"));
    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Edit(n), form.findChild<ui::TEdit*>(QStringLiteral("Edit%1").arg(n)));
    }
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Label(n), form.findChild<ui::TLabel*>(QStringLiteral("Label%1").arg(n)));
    }
    EXPECT_EQ(form.findChildren<QWidget*>().size(), 37);
}

TEST_F(DesignerWindow, CaptionAndFixedClientSize) {
    EXPECT_EQ(form.Caption(), "Biquad Filters (Morvane version)");
    EXPECT_EQ(form.size(), QSize(644, 399));
    EXPECT_EQ(form.minimumSize(), QSize(644, 399));
    EXPECT_EQ(form.maximumSize(), QSize(644, 399));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.resize(800, 500);
    FlushEvents();
    EXPECT_EQ(form.size(), QSize(644, 399));
}

TEST_F(DesignerWindow, OpensCentredOnTheScreen) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->geometry();
    const QRect outer = form.frameGeometry();
    EXPECT_EQ(outer.left() - screen.left(), std::max(0, (screen.width() - outer.width()) / 2));
    EXPECT_EQ(outer.top() - screen.top(), std::max(0, (screen.height() - outer.height()) / 2));
    EXPECT_LE(std::abs(outer.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(outer.center().y() - screen.center().y()), 1);
}

// The grouping of the window: a right-hand column of captions at x 492 and fields at x 548 on
// rows 28 pixels apart, and below the plot the coefficient grid; each caption 4 pixels below
// the top of its field.
TEST_F(DesignerWindow, ControlsStandInTheirGroups) {
    struct Place {
        int Edit;
        int Left, Top;
        int Label;  // 0: a code field, which has no caption of its own
        int LabelLeft;
        const char* Caption;
    };
    constexpr Place places[] = {
        {1, 548, 12, 1, 492, "Gain (dB):"}, {2, 548, 40, 2, 492, "BW:"},    {3, 548, 68, 3, 492, "fc:"},
        {4, 548, 96, 4, 492, "Fs:"},        {5, 548, 156, 5, 492, "Q:"},    {6, 548, 184, 6, 492, "Gain (lin.):"},
        {7, 548, 212, 7, 492, "a:"},        {8, 548, 240, 8, 492, "H:"},    {9, 548, 268, 9, 492, "d:"},
        {10, 48, 308, 10, 20, "b0:"},       {11, 48, 336, 11, 20, "b1:"},   {12, 48, 364, 12, 20, "b2:"},
        {13, 148, 308, 0, 0, nullptr},      {14, 148, 336, 0, 0, nullptr},  {15, 148, 364, 0, 0, nullptr},
        {16, 284, 308, 13, 256, "a0:"},     {17, 284, 336, 14, 256, "a1:"}, {18, 284, 364, 15, 256, "a2:"},
        {19, 384, 308, 0, 0, nullptr},      {20, 384, 336, 0, 0, nullptr},  {21, 384, 364, 0, 0, nullptr},
    };
    for (const Place& p : places) {
        SCOPED_TRACE("Edit" + std::to_string(p.Edit));
        EXPECT_EQ(Edit(p.Edit)->geometry(), QRect(p.Left, p.Top, 80, 21));
        if (p.Label == 0) continue;
        ui::TLabel* label = Label(p.Label);
        EXPECT_EQ(label->Caption(), p.Caption);
        EXPECT_EQ(label->pos(), QPoint(p.LabelLeft, p.Top + 4));
        // Sized to the caption in the window font.
        const QFontMetrics metrics(label->font());
        EXPECT_EQ(label->size(), QSize(metrics.horizontalAdvance(p.Caption), metrics.height()));
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(form.Bode->geometry(), QRect(12, 12, 453, 281));
    EXPECT_EQ(form.Bode->Color(), ui::clBtnFace);
    EXPECT_EQ(form.Bode->focusPolicy(), Qt::NoFocus);
}

// Inputs are editable on the edit colour and recalculate; outputs are read-only on the window's
// own colour and run nothing.
TEST_F(DesignerWindow, InputsAndOutputs) {
    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE("Edit" + std::to_string(n));
        const bool input = n <= 4;
        EXPECT_EQ(Edit(n)->ReadOnly(), !input);
        EXPECT_EQ(Edit(n)->Color(), input ? ui::clWindow : ui::clBtnFace);
        EXPECT_EQ(Edit(n)->palette().color(QPalette::Base), ui::ToQColor(input ? ui::clWindow : ui::clBtnFace));
        EXPECT_EQ(bool(Edit(n)->OnChange), input);
        EXPECT_EQ(Edit(n)->TabOrder(), n - 1);
        EXPECT_EQ(Edit(n)->focusPolicy(), Qt::StrongFocus);
    }
}

// biquad-cli's readable table names every value by the caption the window gives it, each caption
// starting a line of its own.
TEST_F(DesignerWindow, TheCommandLineTableUsesTheWindowsCaptions) {
    formats::DesignRecord record;
    formats::RecordDesign({"4", "200", "200", "96000"}, record);
    std::string table = "\n";
    formats::WriteDesign(formats::Format::Text, record, table);
    for (int n = 1; n <= 15; ++n) {
        const std::string caption = test_support::LabelOf(form, n)->Caption();
        SCOPED_TRACE(caption);
        EXPECT_NE(table.find("\n" + caption + " "), std::string::npos);
    }
}

TEST_F(DesignerWindow, WindowFontOnEveryControl) {
    const QFont windowFont = ui::WindowFont();
    EXPECT_EQ(windowFont.pixelSize(), 11);
    EXPECT_EQ(QFontMetrics(windowFont).height(), 13);
    for (QWidget* control : form.findChildren<QWidget*>()) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->font(), windowFont);
    }
}

// What the window shows before any input.
TEST_F(DesignerWindow, StartUpOutputs) {
    struct Shown {
        int Edit;
        const char* Text;
    };
    constexpr Shown shown[] = {
        {1, "4"},         {2, "200"},       {3, "200"},       {4, "96000"},     {5, "1.000000"}, {6, "1.584893"},
        {7, "-0.986995"}, {8, "0.584893"},  {9, "-0.999914"}, {10, "1.003803"}, {13, "100F94"},  {11, "-1.986825"},
        {14, "E035F8"},   {12, "0.983192"}, {15, "0FBB27"},   {16, "1.000000"}, {19, "100000"},  {17, "-1.986825"},
        {20, "E035F8"},   {18, "0.986995"}, {21, "0FCABB"},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE("Edit" + std::to_string(s.Edit));
        EXPECT_EQ(Edit(s.Edit)->Text(), s.Text);
    }
    EXPECT_TRUE(faults.Messages().empty());
    EXPECT_TRUE(reports.Reports().empty());
}

// An emptied input reads as zero: no bandwidth gives Q 0, no sampling rate designs at 1 Hz.
TEST_F(DesignerWindow, ClearingAnInput) {
    struct Case {
        int Input;
        int Output;
        const char* Shows;
    };
    constexpr Case cases[] = {
        {2, 5, "0.000000"},    // Q
        {4, 9, "-1.000000"},   // d = -cos(2 pi 200 / 1)
        {4, 11, "-2.000000"},  // b1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Edit" + std::to_string(c.Input));
        Edit(c.Input)->selectAll();
        QTest::keyClick(Edit(c.Input), Qt::Key_Backspace);
        EXPECT_EQ(Edit(c.Input)->Text(), "");
        EXPECT_EQ(Edit(c.Output)->Text(), c.Shows);
        if (c.Input == 4) {
            EXPECT_EQ(filter::FilterState.Fs, 1.0);
        }
        Edit(c.Input)->SetText(c.Input == 2 ? "200" : "96000");
    }
    EXPECT_TRUE(faults.Messages().empty());
    EXPECT_TRUE(reports.Reports().empty());
}

// Every action on an input text is one change, and so one recalculation; writing the text a field
// already holds is none.
TEST_F(DesignerWindow, OneRecalculationPerChange) {
    struct Case {
        const char* Name;
        void (*Act)(ui::TEdit* rate);
        int Recalculations;
    };
    const Case cases[] = {
        {"typing 96000 into the emptied field", [](ui::TEdit* rate) { QTest::keyClicks(rate, "96000"); }, 5},
        {"pasting 96000",
         [](ui::TEdit* rate) {
             QGuiApplication::clipboard()->setText("96000");
             QTest::keyClick(rate, Qt::Key_V, Qt::ControlModifier);
         },
         1},
        {"a program write of a different text", [](ui::TEdit* rate) { rate->SetText("96000"); }, 1},
        {"typing a minus sign first", [](ui::TEdit* rate) { QTest::keyClicks(rate, "-1"); }, 2},
    };
    CountRecalculations();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit(4)->SetText("");
        recalculations = 0;
        c.Act(Edit(4));
        EXPECT_EQ(recalculations, c.Recalculations);
    }
    // What the last keystroke left is the design of the field's whole text.
    EXPECT_EQ(Edit(4)->Text(), "-1");
    EXPECT_EQ(filter::FilterState.Fs, 1.0);

    Edit(4)->SetText("96000");
    recalculations = 0;
    Edit(4)->SetText("96000");
    EXPECT_EQ(recalculations, 0) << "a write of the same text";
    Edit(4)->selectAll();
    QTest::keyClick(Edit(4), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(recalculations, 1) << "cutting the whole text";
    EXPECT_TRUE(faults.Messages().empty());
}

TEST_F(DesignerWindow, OutputsAreWrittenInEmissionOrderThenThePlotInvalidated) {
    ShowAndActivate();
    CountPaints();
    MarkOutputsOld();
    FlushEvents();
    std::vector<int> written;
    for (int n = 5; n <= 21; ++n) {
        QObject::connect(Edit(n), &QLineEdit::textChanged, &form, [&written, this, n] {
            written.push_back(n);
            EXPECT_EQ(paints, 0) << "the plot is repainted only after the run";
        });
    }
    paints = 0;
    Edit(1)->SetText("4");  // unchanged input text: no run
    Edit(2)->SetText("150");
    EXPECT_EQ(written, std::vector<int>(EmissionOrder.begin(), EmissionOrder.end()));
    FlushEvents();
    EXPECT_EQ(paints, 1);
}

// A faulted run leaves the plot unpainted; uncovering the window (an exposure) and restoring it
// from its minimised state each paint it again, from the design as the fault left it. A plot
// painted since the last change shows the design as it stands, so an exposure leaves it be: an X
// server exposes a new window twice, and the second must not paint the plot again.
TEST_F(DesignerWindow, ExposureAndRestoringRepaintThePlotFromTheFaultedDesign) {
    ShowAndActivate();
    std::vector<double> paintedFc;
    form.Bode->OnPaint = [&paintedFc](ui::TObject*) { paintedFc.push_back(filter::FilterState.Fc); };
    const auto expose = [this] {
        QExposeEvent uncovered(QRegion(form.rect()));
        QCoreApplication::sendEvent(form.windowHandle(), &uncovered);
        FlushEvents();
    };
    form.Bode->update();
    FlushEvents();
    paintedFc.clear();
    expose();
    EXPECT_TRUE(paintedFc.empty()) << "uncovered right after its paint";
    Edit(3)->SetText("300");
    FlushEvents();
    EXPECT_EQ(paintedFc, std::vector<double>{300});
    expose();
    EXPECT_EQ(paintedFc, std::vector<double>{300}) << "uncovered after the paint of a completed run";

    paintedFc.clear();
    Edit(3)->SetText("1e21");
    FlushEvents();
    ASSERT_EQ(faults.Messages().size(), 1u);
    EXPECT_TRUE(paintedFc.empty()) << "a faulted run does not invalidate the plot";
    form.Bode->update(QRect(0, 0, 20, 20));
    FlushEvents();
    ASSERT_EQ(paintedFc, std::vector<double>{1e21}) << "a corner repainted";
    paintedFc.clear();
    expose();
    EXPECT_EQ(paintedFc, std::vector<double>{1e21}) << "the rest still showed the design before the fault";
    expose();
    EXPECT_EQ(paintedFc, std::vector<double>{1e21}) << "uncovered again, after the paint from the faulted design";

    form.showMinimized();
    FlushEvents();
    paintedFc.clear();
    form.showNormal();
    FlushEvents();
    ASSERT_FALSE(paintedFc.empty());
    for (double fc : paintedFc) EXPECT_EQ(fc, 1e21);
}

// A run that faults while producing its k-th output leaves outputs 1 ... k-1 with their new
// texts and the others as they were, and does not invalidate the plot. The fault reaches the
// dispatch guard, and the next change designs normally again.
TEST_F(DesignerWindow, FaultLeavesTheFieldsAsFarAsTheRunGot) {
    struct Case {
        int Input;
        const char* Text;
        int FaultingOutput;  // k, in emission order
        int Reports;
    };
    constexpr Case cases[] = {
        {1, "+INF", 7, 1},  // the code of b0 is the first integer conversion of +INF
        {3, "1e21", 9, 0},  // cos of 2 pi 1e21 / 96000 is NaN; the code of b1 converts it
        {4, "+NAN", 1, 0},  // the rate guard compares a NaN
    };
    ShowAndActivate();
    CountPaints();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string previous = Edit(c.Input)->Text();
        MarkOutputsOld();
        FlushEvents();
        paints = 0;
        faults.Messages().clear();
        reports.Reports().clear();

        Edit(c.Input)->SetText(c.Text);

        ASSERT_EQ(faults.Messages(), std::vector<std::string>{"Invalid floating point operation"});
        EXPECT_EQ(int(reports.Reports().size()), c.Reports);
        for (int k = 1; k <= 17; ++k) {
            SCOPED_TRACE("output " + std::to_string(k));
            const std::string shown = Edit(EmissionOrder[static_cast<std::size_t>(k - 1)])->Text();
            if (k < c.FaultingOutput) {
                EXPECT_NE(shown, "old");
            } else {
                EXPECT_EQ(shown, "old");
            }
        }
        EXPECT_EQ(Edit(c.Input)->Text(), c.Text) << "the input that faulted stays";
        FlushEvents();
        EXPECT_EQ(paints, 0);

        Edit(c.Input)->SetText(previous);
        EXPECT_EQ(faults.Messages().size(), 1u);
        EXPECT_EQ(Edit(21)->Text(), "0FCABB");
        FlushEvents();
        EXPECT_EQ(paints, 1);
    }
}

// Designs whose outputs are far wider than their fields: every output shows its first character
// at the field's left edge, however the field was scrolled before. A user copying a number must
// never read its tail as the value.
TEST_F(DesignerWindow, LongOutputsShowTheirFirstCharacter) {
    struct Case {
        int Input;
        const char* Text;
        int LongOutput;  // one of the outputs that no longer fits
    };
    constexpr Case cases[] = {
        {1, "1e3", 12},    // b2, about -9.72e47, with its minus sign
        {1, "1e308", 12},  // b0 is +INF, b2 still a long finite number
        {2, "4e-17", 5},   // Q 5000000000000000000.000000
    };
    ShowAndActivate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        for (int n = 5; n <= 21; ++n) {
            Edit(n)->SetText(std::string(60, '7'));  // scrolled to its end, as a typed text is
            Edit(n)->end(false);
        }
        FlushEvents();
        Edit(c.Input)->selectAll();
        QTest::keyClicks(Edit(c.Input), c.Text);
        FlushEvents();
        ui::TEdit* wide = Edit(c.LongOutput);
        ASSERT_GT(wide->fontMetrics().horizontalAdvance(wide->displayText()), wide->width());
        for (int n = 5; n <= 21; ++n) {
            SCOPED_TRACE("Edit" + std::to_string(n));
            if (Edit(n)->Text() == std::string(60, '7')) continue;  // not reached by a faulting run
            EXPECT_EQ(Edit(n)->cursorPosition(), 0) << Edit(n)->Text();
        }
        EXPECT_EQ(Edit(c.Input)->cursorPosition(), int(std::strlen(c.Text))) << "the typing's caret stays at its end";
        for (int n = 1; n <= 4; ++n)
            Edit(n)->SetText(std::array{"4", "200", "200", "96000"}[static_cast<std::size_t>(n - 1)]);
    }
}

TEST_F(DesignerWindow, FirstActivationFocusesTheGainWithItsTextSelected) {
    ShowAndActivate();
    EXPECT_EQ(QApplication::focusWidget(), form.Edit1);
    EXPECT_EQ(form.Edit1->selectedText(), "4");
    QTest::keyClicks(QApplication::focusWidget(), "6");
    EXPECT_EQ(form.Edit1->Text(), "6");
    EXPECT_EQ(form.Edit6->Text(), "1.995262");
}

TEST_F(DesignerWindow, TabRunsThroughTheEditsAndWraps) {
    ShowAndActivate();
    std::vector<std::string> forward;
    for (int i = 0; i < 22; ++i) {
        forward.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    std::vector<std::string> expected;
    for (int n = 1; n <= 21; ++n) expected.push_back("Edit" + std::to_string(n));
    expected.push_back("Edit1");
    EXPECT_EQ(forward, expected);

    form.Edit1->setFocus(Qt::TabFocusReason);
    std::vector<std::string> backward;
    for (int i = 0; i < 22; ++i) {
        backward.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    std::vector<std::string> expectedBackward{"Edit1"};
    for (int n = 21; n >= 1; --n) expectedBackward.push_back("Edit" + std::to_string(n));
    EXPECT_EQ(backward, expectedBackward);
}

TEST_F(DesignerWindow, KeyboardFocusSelectsTheWholeTextAClickDoesNot) {
    ShowAndActivate();
    form.Edit2->setSelection(1, 1);
    QTest::keyClick(form.Edit1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.Edit2);
    EXPECT_EQ(form.Edit2->selectedText(), "200");
    QTest::keyClick(form.Edit2, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form.Edit1->selectedText(), "4");

    QTest::mouseClick(form.Edit3, Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_EQ(QApplication::focusWidget(), form.Edit3);
    EXPECT_FALSE(form.Edit3->hasSelectedText());
    QTest::mouseClick(form.Edit5, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(QApplication::focusWidget(), form.Edit5) << "an output takes the focus";
    EXPECT_FALSE(form.Edit5->hasSelectedText());
}

// Coming back to the window (after a fault box, or from another window) selects the whole text of
// the field that has the focus, so the next keystroke replaces it; a click that activates the
// window does not select.
TEST_F(DesignerWindow, ReactivationSelectsTheFocusedFieldsWholeText) {
    ShowAndActivate();
    QTest::mouseClick(form.Edit4, Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_EQ(QApplication::focusWidget(), form.Edit4);
    QTest::keyClick(form.Edit4, Qt::Key_End);
    ASSERT_FALSE(form.Edit4->hasSelectedText());

    QWidget other;
    other.resize(100, 50);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.Edit4);
    EXPECT_EQ(form.Edit4->selectedText(), "96000");
    QTest::keyClicks(form.Edit4, "48000");
    EXPECT_EQ(form.Edit4->Text(), "48000");

    // A click into the window while another is active comes before the activation it brings.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::mouseClick(form.Edit3, Qt::LeftButton, {}, QPoint(40, 10));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.Edit3);
    EXPECT_FALSE(form.Edit3->hasSelectedText());
}

// Without a window manager the window can take keys before it was ever activated. Tab still
// selects the whole text of the field it reaches.
TEST_F(DesignerWindow, TabSelectsTheWholeTextInAWindowThatIsNotActive) {
    QWidget other;
    other.resize(100, 50);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(form.isActiveWindow());
    ASSERT_EQ(form.focusWidget(), form.Edit1);

    QTest::keyClick(form.Edit1, Qt::Key_Tab);
    ASSERT_EQ(form.focusWidget(), form.Edit2);
    EXPECT_EQ(form.Edit2->selectedText(), "200");
    EXPECT_FALSE(form.Edit1->hasSelectedText()) << "one field shows a selection";
    QTest::keyClicks(form.Edit2, "9");
    EXPECT_EQ(form.Edit2->Text(), "9");
    QTest::keyClick(form.Edit2, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(form.focusWidget(), form.Edit1);
    EXPECT_EQ(form.Edit1->selectedText(), "4");
}

// Outputs can be selected and copied, but nothing typed into them changes them or runs anything.
// A typed text reaches the recalculation as the UTF-8 of what was typed, character for character:
// a typographic minus is no sign and a fraction sign no digit, so they end the number where they
// stand. The outputs and the plot then show that design.
TEST_F(DesignerWindow, NonAsciiTypedGainIsReadAsTyped) {
    struct Case {
        const char16_t* Typed;
        const char* Utf8;
        const char* GainLin;
        int PeakRow;  // of the curve at 200 Hz (x = 160): y = 120 - 12.5 dB
    };
    const Case cases[] = {
        {u"\u22126",
         "\xE2\x88\x92"
         "6",
         "1.000000", 120},                          // no number: 0 dB, a flat curve
        {u"6\u00BD", "6\xC2\xBD", "1.995262", 45},  // 6 dB
        {u"\u00B5", "\xC2\xB5", "1.000000", 120},
    };
    ShowAndActivate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Utf8);
        Edit(1)->setFocus(Qt::TabFocusReason);
        Edit(1)->selectAll();
        test_support::TypeCharacters(Edit(1), QString::fromUtf16(c.Typed));
        FlushEvents();
        EXPECT_EQ(Edit(1)->displayText(), QString::fromUtf16(c.Typed));
        EXPECT_EQ(Edit(1)->Text(), c.Utf8);
        EXPECT_EQ(Edit(6)->Text(), c.GainLin);
        const test_support::RunResult fresh = test_support::Recalculate(c.Utf8, "200", "200", "96000");
        ASSERT_EQ(fresh.emitted.size(), EmissionOrder.size());
        for (std::size_t i = 0; i < fresh.emitted.size(); ++i)
            EXPECT_EQ(Edit(EmissionOrder[i])->Text(), fresh.emitted[i].second) << "Edit" << EmissionOrder[i];
        const QImage plot = form.Bode->grab().toImage();
        EXPECT_EQ(plot.pixel(160, c.PeakRow), ui::ToQColor(ui::clRed).rgb());
    }
    EXPECT_TRUE(faults.Messages().empty());
}

TEST_F(DesignerWindow, ReadOnlyOutputsIgnoreKeystrokes) {
    ShowAndActivate();
    CountRecalculations();
    QGuiApplication::clipboard()->setText("123");
    for (int n = 5; n <= 21; ++n) {
        SCOPED_TRACE("Edit" + std::to_string(n));
        ui::TEdit* output = Edit(n);
        const std::string before = output->Text();
        output->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), output);
        QTest::keyClicks(output, "7x-");
        QTest::keyClick(output, Qt::Key_Backspace);
        QTest::keyClick(output, Qt::Key_Delete);
        QTest::keyClick(output, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(output, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(output->Text(), before);
        EXPECT_EQ(recalculations, 0);
        output->selectAll();
        QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), before);
    }
}

}  // namespace
