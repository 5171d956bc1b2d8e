// Fusion with the edit fields' sunken edge.
#include "ui/Style.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTransform>

#include "ui/Colors.h"
#include "ui/DevicePixels.h"

namespace ui {

namespace {

// The two rings of the edge, in pixels.
constexpr int EdgeWidth = 2;

// Device pixels x .. x+width-1, y .. y+height-1.
void FillDevice(QPainter& painter, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                const QColor& color) {
    if (width > 0 && height > 0) painter.fillRect(QRect(int(x), int(y), int(width), int(height)), color);
}

// One ring of one device band on each side of the device rectangle [left, right) x [top, bottom):
// the top row and the left column in the first colour, each short of its far corner, and the
// bottom row and the right column, corners included, in the second.
void FillRing(QPainter& painter, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
              std::int64_t across, std::int64_t down, const QColor& topLeft, const QColor& bottomRight) {
    FillDevice(painter, left, top, right - across - left, down, topLeft);
    FillDevice(painter, left, top, across, bottom - down - top, topLeft);
    FillDevice(painter, left, bottom - down, right - left, down, bottomRight);
    FillDevice(painter, right - across, top, across, bottom - top, bottomRight);
}

// The field's face in its base colour with the sunken edge around it, drawn in device pixels.
void DrawSunkenPanel(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const DevicePixels device = DevicePixels::Of(painter);
    std::int64_t left = device.X.Edge(rect.left());
    std::int64_t top = device.Y.Edge(rect.top());
    std::int64_t right = device.X.Edge(std::int64_t(rect.left()) + rect.width());
    std::int64_t bottom = device.Y.Edge(std::int64_t(rect.top()) + rect.height());
    const std::int64_t across = device.X.Thickness(1);
    const std::int64_t down = device.Y.Thickness(1);

    painter.save();
    // Coordinates in device pixels: the world transform undoes the device's scale and offset.
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::Antialiasing, false);
    FillDevice(painter, left, top, right - left, bottom - top, palette.color(QPalette::Base));
    FillRing(painter, left, top, right, bottom, across, down, ToQColor(clBtnShadow, palette),
             ToQColor(clBtnHighlight, palette));
    left += across, top += down, right -= across, bottom -= down;
    FillRing(painter, left, top, right, bottom, across, down, ToQColor(cl3DDkShadow, palette),
             ToQColor(cl3DLight, palette));
    painter.restore();
}

}  // namespace

TStyle::TStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    // A line edit without a frame (inside a spin box or a combo box) is its parent's to draw.
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if ((element == PE_PanelLineEdit || element == PE_FrameLineEdit) && frame != nullptr && frame->lineWidth > 0) {
        DrawSunkenPanel(*painter, frame->rect, frame->palette);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// The field's text stands inside the edge.
int TStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget) != nullptr) return EdgeWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon TStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const {
    // An option may ask for another look (a state, a size); those are made afresh.
    if (option != nullptr) return QProxyStyle::standardIcon(standardIcon, option, widget);
    auto kept = standardIcons_.find(standardIcon);
    if (kept == standardIcons_.end()) {
        kept = standardIcons_.emplace(standardIcon, QProxyStyle::standardIcon(standardIcon, nullptr, widget)).first;
    }
    return kept->second;
}

}  // namespace ui
