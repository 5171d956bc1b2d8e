// The paint guard through a real paint box: boxes asked for and faults raised during a paint reach
// the user after it, in order; a faulting paint that merely repeats shows nothing; what was drawn
// before a fault stays.
#include "ui/PaintGuard.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ui/Colors.h"
#include "ui/Dispatch.h"
#include "ui/MessageBox.h"
#include "ui/PaintBox.h"

#include "support/Recorders.h"

namespace ui {
namespace {

using test_support::FlushEvents;
using test_support::ShownRecorder;

void AskForBox(const std::string& text) {
    MessageBoxRequest request;
    request.Text = text;
    ShowMessageBox(request);
}

class PaintGuardTest : public ::testing::Test {
protected:
    // Boxes and faults in the order they reached the user, each marked when it came during a paint.
    PaintGuardTest() {
        box.resize(20, 20);
        ShownRecorder::Mark() = [this] { return painting ? std::string(" (during paint)") : ""; };
    }

    // Paints: a red square, then the boxes asked for, then the fault if one is given.
    void PaintAsking(std::vector<std::string> boxes, std::string fault = "") {
        box.OnPaint = [this, boxes, fault](TObject*) {
            const Painting during(painting);
            box.Canvas.Pen = {clRed, psClear, 1};
            box.Canvas.Brush = {clRed, bsSolid};
            box.Canvas.Rectangle(2, 2, 10, 10);
            for (const std::string& text : boxes) AskForBox(text);
            if (!fault.empty()) throw std::runtime_error(fault);
            box.Canvas.Brush.Color = clBlue;
            box.Canvas.Rectangle(10, 10, 18, 18);
        };
    }

    // One paint and the events after it; returns what the paint showed once they had run.
    std::vector<std::string> Paint() {
        ShownRecorder::Log().clear();
        image = QImage(box.size(), QImage::Format_RGB32);
        box.render(&image);
        duringPaint = ShownRecorder::Log();
        FlushEvents();
        return ShownRecorder::Log();
    }

    // Marks the handler running, also when it ends with a fault.
    struct Painting {
        explicit Painting(bool& flag) : flag(flag) { flag = true; }
        ~Painting() { flag = false; }
        bool& flag;
    };

    ShownRecorder shown;
    bool painting = false;
    TPaintBox box;
    QImage image;
    std::vector<std::string> duringPaint;
};

TEST_F(PaintGuardTest, BoxesFollowThePaintInTheirOrderAheadOfItsFault) {
    PaintAsking({"log10: SING error", "second report"}, "Invalid floating point operation");
    const auto shown = Paint();
    EXPECT_TRUE(duringPaint.empty());
    EXPECT_EQ(shown, (std::vector<std::string>{"box log10: SING error", "box second report",
                                               "fault Invalid floating point operation"}));
    // The fault ended the paint: the square before it stays, the one after it is not drawn.
    EXPECT_EQ(image.pixel(5, 5), ToQColor(clRed).rgb());
    EXPECT_EQ(image.pixel(14, 14), ToQColor(clBtnFace).rgb());
}

TEST_F(PaintGuardTest, BoxesOfAPaintThatDoesNotFaultFollowItToo) {
    PaintAsking({"report"});
    EXPECT_EQ(Paint(), std::vector<std::string>{"box report"});
    EXPECT_TRUE(duringPaint.empty());
    EXPECT_EQ(image.pixel(14, 14), ToQColor(clBlue).rgb());
}

TEST_F(PaintGuardTest, BoxesOutsideAPaintAreShownAtOnce) {
    AskForBox("now");
    EXPECT_EQ(ShownRecorder::Log(), std::vector<std::string>{"box now"});
}

// A sequence of paints with what each one shows: a paint repeating the previous paint's boxes and
// fault shows nothing unless the box was invalidated in between.
TEST_F(PaintGuardTest, RepeatingPaintShowsNothingUntilTheBoxIsInvalidated) {
    struct Step {
        bool invalidate;
        std::vector<std::string> boxes;
        const char* fault;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> both = {"box r", "fault F"};
    const Step steps[] = {
        {false, {"r"}, "F", both},                  // first of its kind
        {false, {"r"}, "F", {}},                    // repeated, as when a dismissed box uncovers the plot
        {false, {"r"}, "F", {}},                    // and again
        {true, {"r"}, "F", both},                   // the picture changed, so the same fault shows again
        {false, {"r"}, "G", {"box r", "fault G"}},  // a different outcome shows
        {false, {}, "", {}},                        // a clean paint
        {false, {"r"}, "F", both},                  // after it the first outcome is new again
        {false, {"r", "r"}, "F", {"box r", "box r", "fault F"}},
    };
    int number = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("paint " + std::to_string(++number));
        if (step.invalidate) box.Invalidate();
        PaintAsking(step.boxes, step.fault);
        EXPECT_EQ(Paint(), step.shown);
    }
}

// While the first paint's report box is open another paint runs (the box uncovered the plot) and
// asks for a box of its own: one box at a time, it opens only once the report box has closed and
// the first paint's fault has been shown.
TEST_F(PaintGuardTest, BoxesOfAPaintDuringAnOpenBoxWaitTheirTurn) {
    PaintAsking({"first report"}, "first fault");
    ShownRecorder::WhileNextBoxOpen() = [this] {
        box.Invalidate();
        PaintAsking({"second report"});
        QImage other(box.size(), QImage::Format_RGB32);
        box.render(&other);
        FlushEvents();
    };
    EXPECT_EQ(Paint(), (std::vector<std::string>{"box first report", "closed first report", "fault first fault",
                                                 "box second report"}));
}

// A box shown while a widget holds the mouse could not be clicked: the grab has ended by the time
// each box a paint held back and each fault reach the user, the fault of a paint that asked for no
// box as much as a handler's.
TEST_F(PaintGuardTest, MouseGrabEndsBeforeEachBoxAndFaultIsShown) {
    QWidget holder;
    holder.resize(10, 10);
    holder.show();
    ShownRecorder::Mark() = [] { return QWidget::mouseGrabber() != nullptr ? std::string(" (mouse grabbed)") : ""; };
    struct Case {
        const char* name;
        std::function<std::vector<std::string>()> run;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a paint's fault",
         [this] {
             PaintAsking({}, "paint fault");
             return Paint();
         },
         {"fault paint fault"}},
        {"a paint's box and fault",
         [this] {
             PaintAsking({"report"}, "paint fault");
             return Paint();
         },
         {"box report", "fault paint fault"}},
        {"a handler's fault",
         [] {
             ShownRecorder::Log().clear();
             Dispatch([] { throw std::runtime_error("handler fault"); });
             return ShownRecorder::Log();
         },
         {"fault handler fault"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.Invalidate();
        holder.grabMouse();
        ASSERT_EQ(QWidget::mouseGrabber(), &holder);
        EXPECT_EQ(c.run(), c.shown);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

}  // namespace
}  // namespace ui
