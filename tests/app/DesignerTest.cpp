// The whole program run in-process on the offscreen platform: start-up, the fault box after a
// faulting recalculation, the reports of the mathematical functions, a fault during start-up and
// the end of the program. All but one test record the boxes instead of showing them; the last
// shows real ones and dismisses them as a user would.
#include "app/Designer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "InLoop.h"
#include "filter/Arithmetic.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/MessageBox.h"
#include "window/FilterWin.h"

#include "support/FormEdits.h"
#include "support/Recorders.h"

namespace {

using app_test::DuringNextRun;
using app_test::StepsRan;

constexpr const char* Title = "Apptests";  // from the test executable AppTests.run
constexpr const char* FileName = "AppTests.run";

bool AnyWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) return true;
    }
    return false;
}

// Every box in place of the modal one, and whether a window of the program was on the screen
// while it was "open".
class BoxRecorder : public test_support::BoxRecorder {
public:
    BoxRecorder() {
        WindowVisible().clear();
        WhileOpen() = [](const ui::MessageBoxRequest&) { WindowVisible().push_back(AnyWindowVisible()); };
    }
    static std::vector<bool>& WindowVisible() {
        static std::vector<bool> visible;
        return visible;
    }
};

int RunDesigner() {
    char name[] = "biquad-designer";
    char* argv[] = {name, nullptr};
    return app::RunDesigner(1, argv);
}

// Lets the window repaint what the last change invalidated, as it does between a user's keystrokes.
void LetTheWindowRepaint() { test_support::FlushEvents(); }

void WaitForTheDesigner() {
    ASSERT_NE(window::Form1, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window::Form1));
    LetTheWindowRepaint();
}

void ExpectFaultBox(const ui::MessageBoxRequest& box, const std::string& text) {
    EXPECT_EQ(box.Text, text);
    EXPECT_EQ(box.Caption, Title) << "the application's title, not the window caption";
    EXPECT_EQ(box.Icon, ui::MessageIcon::Stop);
    EXPECT_EQ(box.Buttons, ui::MessageButtons::Ok);
    EXPECT_TRUE(box.ApplicationModal);
    EXPECT_FALSE(box.Foreground);
}

void ExpectReportBox(const ui::MessageBoxRequest& box, const std::string& text) {
    EXPECT_EQ(box.Text, text);
    EXPECT_EQ(box.Caption, FileName) << "the executable's file name as it stands";
    EXPECT_EQ(box.Owner, nullptr);
    EXPECT_EQ(box.Icon, ui::MessageIcon::Stop);
    EXPECT_EQ(box.Buttons, ui::MessageButtons::Ok);
    EXPECT_TRUE(box.ApplicationModal);
    EXPECT_TRUE(box.Foreground);
}

TEST(DesignerStart, OpensTheWindowWithEveryOutputFilledAndNoBox) {
    const BoxRecorder boxes;
    DuringNextRun([] {
        WaitForTheDesigner();
        EXPECT_EQ(ui::Application->MainForm(), window::Form1);
        EXPECT_EQ(ui::Application->Title(), Title);
        EXPECT_EQ(QApplication::focusWidget(), window::Form1->Edit1);
        for (const int n : test_support::EmissionOrder) {
            SCOPED_TRACE("Edit" + std::to_string(n));
            EXPECT_FALSE(test_support::EditOf(*window::Form1, n)->Text().empty());
        }
        EXPECT_EQ(window::Form1->Edit13->Text(), "100F94");
        EXPECT_EQ(window::Form1->Edit21->Text(), "0FCABB");
    });
    EXPECT_EQ(RunDesigner(), 0);
    EXPECT_TRUE(StepsRan());
    EXPECT_TRUE(BoxRecorder::Requests().empty());
    EXPECT_EQ(window::Form1, nullptr) << "the application destroyed its window at the end";
}

TEST(DesignerStart, ClosingTheWindowEndsTheProgramWithExitCode0) {
    const BoxRecorder boxes;
    bool closed = false;
    bool loopWentOn = false;
    DuringNextRun([&closed, &loopWentOn] {
        WaitForTheDesigner();
        // Another window of the program stays open: closing the main window ends the program all
        // the same, not only once the last window has gone.
        auto* other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                         [left = QPointer<QWidget>(other)] { delete left.data(); });
        // Should the loop run on, closing the other window as well ends it, and the test with it.
        QTimer::singleShot(2000, other, [other, &loopWentOn] {
            loopWentOn = true;
            other->close();
        });
        closed = window::Form1->close();
    });
    EXPECT_EQ(RunDesigner(), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(loopWentOn) << "the loop went on after the main window was closed";
    EXPECT_TRUE(BoxRecorder::Requests().empty());
}

// A form whose construction faults, as the designer's would with other default inputs.
class FaultingForm : public ui::TForm {
public:
    explicit FaultingForm(ui::TApplication* owner) : ui::TForm(owner) { throw filter::EOverflow(); }
};

TEST(DesignerStart, AFaultDuringStartUpShowsItsBoxWithNoWindowAndEnds) {
    const BoxRecorder boxes;
    bool iconWhileOpen = false;  // the box carries the program's icon, though no window was made
    BoxRecorder::WhileOpen() = [&iconWhileOpen](const ui::MessageBoxRequest&) {
        BoxRecorder::WindowVisible().push_back(AnyWindowVisible());
        iconWhileOpen = !QGuiApplication::windowIcon().isNull();
    };
    FaultingForm* form = nullptr;
    char name[] = "biquad-designer";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(app::RunApplication(1, argv, form), 0);
    EXPECT_EQ(form, nullptr);
    ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
    ExpectFaultBox(BoxRecorder::Requests()[0], "Floating point overflow.");
    EXPECT_FALSE(BoxRecorder::WindowVisible()[0]);
    EXPECT_EQ(BoxRecorder::Requests()[0].Owner, nullptr);
    EXPECT_TRUE(iconWhileOpen);
}

// The box comes once, over the window; afterwards the window is active again, the arithmetic is
// back in its start-up environment, and the next change designs normally.
TEST(DesignerFaults, AFaultingRecalculationShowsOneBoxAndTheWindowGoesOn) {
    const BoxRecorder boxes;
    DuringNextRun([] {
        WaitForTheDesigner();
        const std::uint16_t startUpControl = filter::CurrentFpuControl();
        std::fesetround(FE_UPWARD);  // whatever the fault leaves behind, it is put right

        ui::TEdit* rate = window::Form1->Edit4;
        rate->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(rate, "+NA");
        LetTheWindowRepaint();
        EXPECT_TRUE(BoxRecorder::Requests().empty());
        QTest::keyClicks(rate, "N");

        ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
        ExpectFaultBox(BoxRecorder::Requests()[0], "Invalid floating point operation.");
        EXPECT_EQ(BoxRecorder::Requests()[0].Owner, window::Form1);
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        EXPECT_EQ(filter::CurrentFpuControl(), startUpControl);
        EXPECT_EQ(rate->Text(), "+NAN");

        EXPECT_TRUE(QTest::qWaitForWindowActive(window::Form1));
        EXPECT_TRUE(window::Form1->isEnabled());
        rate->selectAll();
        QTest::keyClicks(rate, "96000");
        LetTheWindowRepaint();
        EXPECT_EQ(BoxRecorder::Requests().size(), 1u);
        EXPECT_EQ(window::Form1->Edit6->Text(), "1.584893");
        EXPECT_EQ(window::Form1->Edit21->Text(), "0FCABB");
    });
    EXPECT_EQ(RunDesigner(), 0);
    EXPECT_TRUE(StepsRan());
}

// The report of log10 of zero, and the value the computation goes on with.
TEST(DesignerReports, Log10OfZeroIsReportedAndGoesOnWithMinusInfinity) {
    const BoxRecorder boxes;
    DuringNextRun([] {
        WaitForTheDesigner();
        const filter::Extended value = filter::Log10(0.0);
        EXPECT_TRUE(value.IsInfinite() && value < 0);
        ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
        ExpectReportBox(BoxRecorder::Requests()[0], "log10: SING error");
        EXPECT_TRUE(BoxRecorder::WindowVisible()[0]);
    });
    EXPECT_EQ(RunDesigner(), 0);
    EXPECT_TRUE(StepsRan());
}

// Each fault class shows its message with a full stop. A report is no fault: the computation goes
// on, and the value it returned trips a fault later, which the user sees second. After the undo
// the window designs normally with no box more.
TEST(DesignerFaults, EachCauseShowsItsReportAndFaultInOrder) {
    struct Case {
        const char* Name;
        void (*Cause)();
        void (*Undo)();
        const char* Report;  // nullptr: the fault comes alone
        const char* Fault;
    };
    const Case cases[] = {
        {"invalid operation", [] { window::Form1->Edit4->SetText("+NAN"); },
         [] { window::Form1->Edit4->SetText("96000"); }, nullptr, "Invalid floating point operation."},
        {"overflow", [] { window::Form1->Edit2->SetText("1e-307"); },  // Q = 200 / 1e-307
         [] { window::Form1->Edit2->SetText("200"); }, nullptr, "Floating point overflow."},
        {"division by zero",
         [] {
             const ui::TNotifyEvent recalculate = window::Form1->Edit1->OnChange;
             window::Form1->Edit1->OnChange = [](ui::TObject*) { throw filter::EZeroDivide(); };
             window::Form1->Edit1->SetText("5");
             window::Form1->Edit1->OnChange = recalculate;
         },
         [] { window::Form1->Edit1->SetText("4"); }, nullptr, "Floating point division by zero."},
        // pow(10, +INF) reports and returns +INF; the code of b0 cannot convert it
        {"gain +INF in the recalculation", [] { window::Form1->Edit1->SetText("+INF"); },
         [] { window::Form1->Edit1->SetText("4"); }, "pow: OVERFLOW error", "Invalid floating point operation."},
        // b0 = b1 = b2 = 0: log10 of a zero magnitude, whose -INF level the plot cannot convert
        {"gain -400 dB in the plot",
         [] {
             window::Form1->Edit1->SetText("-400");
             LetTheWindowRepaint();
         },
         [] { window::Form1->Edit1->SetText("4"); }, "log10: SING error", "Invalid floating point operation."},
    };
    const BoxRecorder boxes;
    DuringNextRun([&cases] {
        WaitForTheDesigner();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            BoxRecorder::Requests().clear();
            c.Cause();
            const std::size_t count = c.Report ? 2 : 1;
            ASSERT_EQ(BoxRecorder::Requests().size(), count);
            if (c.Report) ExpectReportBox(BoxRecorder::Requests()[0], c.Report);
            ExpectFaultBox(BoxRecorder::Requests()[count - 1], c.Fault);
            c.Undo();
            LetTheWindowRepaint();
            EXPECT_EQ(BoxRecorder::Requests().size(), count);
            EXPECT_EQ(window::Form1->Edit21->Text(), "0FCABB");
        }
    });
    EXPECT_EQ(RunDesigner(), 0);
    EXPECT_TRUE(StepsRan());
}

// Real boxes, dismissed with their OK button as soon as they are up: the report of an infinite
// gain and then the fault it leads to, and a report on its own.
TEST(DesignerRealBoxes, TheReportAndTheFaultAppearAndAreDismissed) {
    struct SeenBox {
        std::string Title, Text;
        QMessageBox::Icon Icon;
        QMessageBox::StandardButtons Buttons;
        Qt::WindowModality Modality;
        QWidget* Parent;
        bool Active;
    };
    std::vector<SeenBox> seen;
    DuringNextRun([&seen] {
        WaitForTheDesigner();
        QTimer dismisser;
        int ticksShown = 0;  // a loaded machine may show the box a tick or two before it is active
        QObject::connect(&dismisser, &QTimer::timeout, [&seen, &ticksShown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            if (QApplication::activeWindow() != box && ++ticksShown < 50) return;
            ticksShown = 0;
            seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                            box->standardButtons(), box->windowModality(), box->parentWidget(),
                            QApplication::activeWindow() == box});
            box->button(QMessageBox::Ok)->click();
        });
        dismisser.start(20);

        window::Form1->Edit1->SetText("+INF");
        EXPECT_EQ(seen.size(), 2u);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window::Form1));
        window::Form1->Edit1->SetText("4");
        LetTheWindowRepaint();
        EXPECT_EQ(window::Form1->Edit6->Text(), "1.584893");

        // A report on its own gives the window back as well.
        (void)filter::Log10(0.0);
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window::Form1));
        dismisser.stop();
    });
    EXPECT_EQ(RunDesigner(), 0);
    EXPECT_TRUE(StepsRan());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].Title, FileName);
    EXPECT_EQ(seen[0].Text, "pow: OVERFLOW error");
    EXPECT_EQ(seen[0].Parent, nullptr);
    EXPECT_TRUE(seen[0].Active) << "brought to the front";
    EXPECT_EQ(seen[1].Title, Title);
    EXPECT_EQ(seen[1].Text, "Invalid floating point operation.");
    EXPECT_EQ(seen[2].Text, "log10: SING error");
    for (const SeenBox& box : seen) {
        SCOPED_TRACE(box.Text);
        EXPECT_EQ(box.Icon, QMessageBox::Critical);
        EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(box.Modality, Qt::ApplicationModal);
    }
}

// The user's way through a fault: select all in Fs, type +NAN, close the box with Return, type a
// new rate. The window comes back with the whole +NAN selected, so the new rate replaces it and
// designs without another box. (Here the window also repaints while the box is up, and that
// paint of the faulted design shows its own box, closed the same way.)
TEST(DesignerRealBoxes, AfterTheFaultBoxTypingReplacesTheFaultyText) {
    int boxes = 0;
    DuringNextRun([&boxes] {
        WaitForTheDesigner();
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&boxes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
            ++boxes;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // on the OK button
        });
        closer.start(20);

        ui::TEdit* rate = window::Form1->Edit4;
        QTest::mouseClick(rate, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(rate, "+NAN");
        EXPECT_GE(boxes, 1);
        const int shown = boxes;
        EXPECT_TRUE(QTest::qWaitForWindowActive(window::Form1));
        LetTheWindowRepaint();
        EXPECT_EQ(QApplication::focusWidget(), rate);
        EXPECT_EQ(rate->selectedText(), "+NAN");

        QTest::keyClicks(rate, "48000");
        LetTheWindowRepaint();
        EXPECT_EQ(rate->Text(), "48000");
        EXPECT_EQ(boxes, shown);
        EXPECT_EQ(window::Form1->Edit9->Text(), "-0.999657");  // d = -cos(2 pi 200 / 48000)
        closer.stop();
    });
    EXPECT_EQ(RunDesigner(), 0);
    EXPECT_TRUE(StepsRan());
}

}  // namespace
