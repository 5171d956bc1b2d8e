// Canvas layers: a kept drawing copied onto later paints gives exactly the pixels and the canvas
// state of drawing it, is drawn again whenever what its pixels depend on changes, passes a fault
// on with what was drawn before it, and is not used where a copy could not be exact.
#include "ui/Canvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSize>
#include <functional>
#include <stdexcept>
#include <string>

#include "ui/Colors.h"
#include "ui/Form.h"

namespace ui {
namespace {

constexpr TColor Ink = RGB(10, 20, 30);
constexpr TColor Fill = RGB(250, 240, 0);

// What a layer may hold: it sets every pen and brush property it uses, and counts its runs.
struct Drawing {
    int runs = 0;
    void operator()(TCanvas& canvas) {
        ++runs;
        canvas.Brush = {clWindow, bsSolid};
        canvas.Pen = {Ink, psSolid, 2};
        canvas.Rectangle(1, 1, 30, 20);
        canvas.Pen.Width = 1;
        canvas.MoveTo(3, 17);
        canvas.LineTo(27, 4);
        canvas.Brush.Color = Fill;
        canvas.TextOut(4, 5, "-10");
    }
};

// The device a paint goes to.
struct Device {
    QSize size{40, 30};
    double scale = 1;
    QImage::Format format = QImage::Format_RGB32;
};

// One paint on a fresh image, through the layer or (without one) straight on the canvas, which
// starts the way a paint box leaves it between paints.
QImage Paint(TCanvas& canvas, const Device& device, const std::function<void(TCanvas&)>& draw, TCanvasLayer* layer,
             QSize area = {30, 20}) {
    QImage image(device.size * device.scale, device.format);
    image.setDevicePixelRatio(device.scale);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        canvas.BeginPaint(&painter);
        canvas.Brush.Color = clBtnFace;
        if (layer != nullptr) {
            layer->Draw(canvas, area, draw);
        } else {
            draw(canvas);
        }
        canvas.EndPaint();
    }
    image.setDevicePixelRatio(1);
    return image;
}

class CanvasLayer : public ::testing::Test {
protected:
    void SetUp() override {
        kept.Font.Face = WindowFont();
        fresh.Font.Face = WindowFont();
    }
    void TearDown() override { QApplication::setPalette(palette_); }

    // Paints through the layer and from scratch, and checks that both come out the same.
    void ExpectSamePaint(const Device& device, QSize area = {30, 20}) {
        Drawing once;
        const QImage expected = Paint(fresh, device, std::ref(once), nullptr, area);
        EXPECT_EQ(Paint(kept, device, std::ref(drawing), &layer, area), expected);
        EXPECT_EQ(kept.Pen, fresh.Pen);
        EXPECT_EQ(kept.Brush, fresh.Brush);
        EXPECT_EQ(kept.PenPos(), fresh.PenPos());
    }

    TCanvas kept, fresh;
    TCanvasLayer layer;
    Drawing drawing;
    const QPalette palette_ = QApplication::palette();
};

TEST_F(CanvasLayer, KeepsItsPixelsUntilWhatTheyDependOnChanges) {
    QPalette otherBase = QApplication::palette();
    otherBase.setColor(QPalette::Base, QColor(1, 2, 3));
    QFont otherFont = WindowFont();
    otherFont.setPixelSize(14);
    struct Step {
        const char* change;
        std::function<void(Device&, QSize&, TCanvas&)> apply;
        bool redrawn;
    };
    const Step steps[] = {
        {"first paint", [](Device&, QSize&, TCanvas&) {}, true},
        {"nothing", [](Device&, QSize&, TCanvas&) {}, false},
        {"the area",
         [](Device&, QSize& area, TCanvas&) {
             area = {32, 20};
         },
         true},
        {"the scale", [](Device& d, QSize&, TCanvas&) { d.scale = 1.5; }, true},
        {"the device's size",
         [](Device& d, QSize&, TCanvas&) {
             d.size = {50, 30};
         },
         true},
        {"the device's format", [](Device& d, QSize&, TCanvas&) { d.format = QImage::Format_ARGB32_Premultiplied; },
         true},
        {"the font", [&](Device&, QSize&, TCanvas& c) { c.Font.Face = otherFont; }, true},
        {"the palette", [&](Device&, QSize&, TCanvas&) { QApplication::setPalette(otherBase); }, true},
        {"the pen and position before it",
         [](Device&, QSize&, TCanvas& c) {
             c.Pen = {Fill, psDash, 5};
             c.MoveTo(9, 9);
         },
         false},
    };
    Device device;
    QSize area{30, 20};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("after a change of ") + step.change);
        step.apply(device, area, kept);
        step.apply(device, area, fresh);
        // Anew, the first paint draws on the canvas and the second draws the layer; then it is
        // copied without drawing.
        for (int paint = 0; paint < 3; ++paint) {
            SCOPED_TRACE("paint " + std::to_string(paint));
            const int before = drawing.runs;
            ExpectSamePaint(device, area);
            const bool anew = step.redrawn && paint < 2;
            EXPECT_EQ(layer.LastDrawCopied(), !(step.redrawn && paint == 0));
            EXPECT_EQ(drawing.runs - before, anew ? 1 : 0);
        }
    }
}

// A drawing that faults anyway leaves what it drew before the fault and the canvas as the fault
// left it, passes the fault on, and is drawn again on the next paint: on the canvas the first
// time, into a layer the second, and so on.
TEST_F(CanvasLayer, FaultWhileDrawingLeavesWhatWasDrawnAndIsNotKept) {
    int runs = 0;
    const auto faulting = [&runs](TCanvas& canvas) {
        ++runs;
        canvas.Brush = {Fill, bsSolid};
        canvas.Pen = {Ink, psSolid, 1};
        canvas.Rectangle(2, 2, 20, 12);
        canvas.MoveTo(5, 25);
        throw std::runtime_error("fault");
    };
    for (int paint = 1; paint <= 4; ++paint) {
        SCOPED_TRACE(paint);
        Device device;
        QImage image(device.size, device.format);
        image.fill(Qt::magenta);
        QImage reference = image;
        {
            QPainter painter(&reference);
            fresh.BeginPaint(&painter);
            EXPECT_THROW(faulting(fresh), std::runtime_error);
            fresh.EndPaint();
        }
        {
            QPainter painter(&image);
            kept.BeginPaint(&painter);
            EXPECT_THROW(layer.Draw(kept, {30, 20}, faulting), std::runtime_error);
            kept.EndPaint();
        }
        EXPECT_EQ(image, reference);
        EXPECT_EQ(kept.PenPos(), QPoint(5, 25));
        EXPECT_EQ(kept.Brush, fresh.Brush);
        EXPECT_EQ(runs, 2 * paint);  // each paint through the layer drew it again
    }
}

// A device whose pixels a copy could not reproduce exactly is drawn on, every time.
TEST_F(CanvasLayer, DeviceOfAnotherPixelFormatIsDrawnOn) {
    const Device device{{40, 30}, 1, QImage::Format_RGB16};
    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE(paint);
        const int before = drawing.runs;
        ExpectSamePaint(device);
        EXPECT_FALSE(layer.LastDrawCopied());
        EXPECT_EQ(drawing.runs - before, 1);
    }
}

}  // namespace
}  // namespace ui
