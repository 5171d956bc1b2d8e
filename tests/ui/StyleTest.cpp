// The window style: every edit field has the classic sunken 3-D edge, two rings of the palette's
// edge shades inside its rectangle, whatever its colour, state or the screen's scale, with the
// rings on whole device pixels and equally thick.
#include "ui/Style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <optional>

#include "ui/Colors.h"
#include "ui/Edit.h"

namespace ui {
namespace {

// Shades that tell the four rings' sides apart and differ from every face.
const QColor Shadow(128, 0, 0);
const QColor Highlight(0, 160, 0);
const QColor DarkShadow(0, 0, 90);
const QColor Light(200, 200, 0);
const QColor Beyond(1, 2, 3);  // what the image holds where nothing is drawn

void UseEdgeShades(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Dark, Shadow);
    palette.setColor(QPalette::Light, Highlight);
    palette.setColor(QPalette::Shadow, DarkShadow);
    palette.setColor(QPalette::Button, Light);
    widget.setPalette(palette);
}

// The colour the sunken edge gives device pixel (x, y) of a field of width x height device pixels
// whose rings are t device pixels thick; an invalid colour inside the rings, where the face is.
// Each ring's top-right and bottom-left corners belong to its bottom and right sides.
QColor EdgeAt(int x, int y, int width, int height, int t) {
    for (int ring = 0; ring < 2; ++ring) {
        const int low = ring * t, right = width - ring * t, bottom = height - ring * t;
        if (x < low || y < low || x >= right || y >= bottom) continue;
        const bool farSide = x >= right - t || y >= bottom - t;
        if (!farSide && x >= low + t && y >= low + t) continue;
        if (ring == 0) return farSide ? Highlight : Shadow;
        return farSide ? Light : DarkShadow;
    }
    return QColor();
}

// A field at (left, top) of a window it shares with nothing else, both drawn at the scale.
QImage RenderedField(double scale, int left, int top, const char* text, std::optional<TColor> color) {
    QWidget window;
    window.resize(left + 80 + 5, top + 21 + 5);
    window.setAutoFillBackground(false);
    auto* edit = new TEdit(&window);
    edit->setGeometry(left, top, 80, 21);
    if (color) edit->SetColor(*color);
    edit->SetReadOnly(color.has_value());
    edit->SetText(text);
    UseEdgeShades(*edit);
    QImage image(int(std::ceil(window.width() * scale)), int(std::ceil(window.height() * scale)), QImage::Format_RGB32);
    image.fill(Beyond);
    image.setDevicePixelRatio(scale);
    edit->render(&image, QPoint(left, top));
    image.setDevicePixelRatio(1);
    return image;
}

// The device pixel edge of pixel edge p: the nearest one, halves upwards.
int DeviceEdge(int p, double scale) { return int(std::floor(p * scale + 0.5)); }

TEST(Style, EditsHaveTheSunkenEdgeOnDevicePixelsAtEveryScale) {
    struct Case {
        double Scale;
        int Left, Top;
    };
    constexpr Case cases[] = {{1, 0, 0},   {1, 3, 5},   {1.25, 0, 0}, {1.25, 3, 5},
                              {1.5, 0, 0}, {1.5, 3, 5}, {2, 0, 0},    {2, 3, 5}};
    for (const Case& c : cases) {
        for (const std::optional<TColor> color : {std::optional<TColor>{}, std::optional<TColor>{clBtnFace}}) {
            SCOPED_TRACE(testing::Message() << "scale " << c.Scale << " at " << c.Left << "," << c.Top
                                            << (color ? " read-only" : " input"));
            const QImage image = RenderedField(c.Scale, c.Left, c.Top, "-0.986995", color);
            const int left = DeviceEdge(c.Left, c.Scale), top = DeviceEdge(c.Top, c.Scale);
            const int width = DeviceEdge(c.Left + 80, c.Scale) - left;
            const int height = DeviceEdge(c.Top + 21, c.Scale) - top;
            const int t = std::max(1, int(std::floor(c.Scale)));
            const QColor face = ToQColor(color.value_or(clWindow));
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    const int fx = x - left, fy = y - top;
                    if (fx < 0 || fy < 0 || fx >= width || fy >= height) {
                        ASSERT_EQ(pixel, Beyond) << "outside the field at " << x << "," << y;
                        continue;
                    }
                    const QColor edge = EdgeAt(fx, fy, width, height, t);
                    if (edge.isValid()) {
                        ASSERT_EQ(pixel, edge) << "edge at " << fx << "," << fy;
                    } else if (fx == 2 * t || fy == 2 * t || fx == width - 2 * t - 1 || fy == height - 2 * t - 1) {
                        // The face next to the edge: the text keeps clear of it.
                        ASSERT_EQ(pixel, face) << "face at " << fx << "," << fy;
                    }
                }
            }
        }
    }
}

// Focus, a read-only or a disabled field: the same edge, and no other frame over it.
TEST(Style, EveryStateOfAFieldHasTheSameEdge) {
    QWidget owner;
    UseEdgeShades(owner);
    const TEdit* field = new TEdit(&owner);
    const QStyle::State states[] = {
        QStyle::State_Enabled,
        QStyle::State_Enabled | QStyle::State_HasFocus,
        QStyle::State_Enabled | QStyle::State_ReadOnly,
        QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus,
        QStyle::State_None,
    };
    for (const QStyle::State state : states) {
        SCOPED_TRACE(int(state));
        QStyleOptionFrame option;
        option.initFrom(&owner);
        option.state = state;
        option.rect = QRect(0, 0, 80, 21);
        option.lineWidth = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        EXPECT_EQ(option.lineWidth, 2);
        QImage image(80, 21, QImage::Format_RGB32);
        image.fill(Beyond);
        QPainter painter(&image);
        QApplication::style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &owner);
        painter.end();
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 80; ++x) {
                const QColor edge = EdgeAt(x, y, 80, 21, 1);
                ASSERT_EQ(image.pixelColor(x, y), edge.isValid() ? edge : option.palette.color(QPalette::Base))
                    << x << "," << y;
            }
        }
    }
}

// A field's text is laid out inside the edge's two pixels.
TEST(Style, TheTextStandsInsideTheEdge) {
    TEdit edit;
    edit.resize(80, 21);
    EXPECT_EQ(edit.contentsRect(), QRect(0, 0, 80, 21));
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QRect inside = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    EXPECT_EQ(inside, QRect(2, 2, 76, 17));
}

}  // namespace
}  // namespace ui
