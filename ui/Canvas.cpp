// The paint box's canvas over QPainter.
//
// Solid lines and rectangles are filled as runs of whole pixels with QPainter::fillRect, which is
// exact on integer rectangles, so the rasterisation here is the one the chart is laid out for.
#include "ui/Canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ui {

namespace {

Qt::PenStyle ToQtPenStyle(TPenStyle style) {
    switch (style) {
        case psSolid: return Qt::SolidLine;
        case psDash: return Qt::DashLine;
        case psDot: return Qt::DotLine;
        case psDashDot: return Qt::DashDotLine;
        case psDashDotDot: return Qt::DashDotDotLine;
        case psClear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

// Lines and outlines that are not solid 1-pixel runs are left to Qt's stroker; a flat cap ends a
// wide line at its end point instead of beyond it.
QPen StrokingPen(const TPen& pen) {
    QPen qpen(ToQColor(pen.Color), std::max(pen.Width, 0), ToQtPenStyle(pen.Style), Qt::FlatCap,
              Qt::MiterJoin);
    qpen.setCosmetic(pen.Width <= 1);
    return qpen;
}

bool FontSystemAvailable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Smallest integer >= a / b for b > 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

QFont RenderedFace(const TFont& font) {
    QFont face = font.Face;
    face.setStyleStrategy(QFont::NoAntialias);
    return face;
}

}  // namespace

void TCanvas::BeginPaint(QPainter* painter) {
    painter_ = painter;
    if (painter_ == nullptr) return;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
}

void TCanvas::EndPaint() { painter_ = nullptr; }

void TCanvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void TCanvas::LineTo(int x, int y) {
    const QPoint from = penPos_;
    const QPoint to(x, y);
    penPos_ = to;
    if (painter_ == nullptr || Pen.Style == psClear || from == to) return;
    if (Pen.Style == psSolid && Pen.Width <= 1) {
        SolidLine(from, to);
        return;
    }
    painter_->setPen(StrokingPen(Pen));
    painter_->drawLine(from, to);
}

// The line steps one pixel at a time along its longer axis, n steps from the start, the end point
// not taken; at step i the shorter axis has moved round(i * m / n) pixels (m its length, halves
// away from the start). The steps that share one offset along the shorter axis form a run, so a
// line costs one fill per run and is cheap even when it reaches far outside the clip.
void TCanvas::SolidLine(QPoint from, QPoint to) {
    const std::int64_t dx = std::int64_t(to.x()) - from.x();
    const std::int64_t dy = std::int64_t(to.y()) - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t n = xMajor ? std::abs(dx) : std::abs(dy);
    const std::int64_t m = xMajor ? std::abs(dy) : std::abs(dx);
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;

    // First step whose offset along the shorter axis is at least k.
    auto firstStep = [&](std::int64_t k) -> std::int64_t {
        if (m == 0) return k == 0 ? 0 : n;
        return std::max<std::int64_t>(0, CeilDiv(2 * n * k - n, 2 * m));
    };

    for (std::int64_t k = 0; k <= m; ++k) {
        const std::int64_t first = firstStep(k);
        const std::int64_t last = std::min(firstStep(k + 1), n) - 1;
        if (first > last) continue;
        const std::int64_t majorA = majorStep * first;
        const std::int64_t majorB = majorStep * last;
        const std::int64_t minor = minorStep * k;
        const int low = int(std::min(majorA, majorB));
        const int length = int(std::abs(majorB - majorA) + 1);
        if (xMajor) {
            FillPixels(from.x() + low, from.y() + int(minor), length, 1, Pen.Color);
        } else {
            FillPixels(from.x() + int(minor), from.y() + low, 1, length, Pen.Color);
        }
    }
}

void TCanvas::FillPixels(int x, int y, int width, int height, TColor color) {
    painter_->fillRect(QRect(x, y, width, height), ToQColor(color));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (painter_ == nullptr) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    const int right = x2 - 1;
    const int bottom = y2 - 1;

    if (Brush.Style == bsSolid) FillPixels(x1, y1, x2 - x1, y2 - y1, Brush.Color);

    if (Pen.Style == psClear) return;
    if (Pen.Style != psSolid) {
        painter_->setPen(StrokingPen(Pen));
        painter_->setBrush(Qt::NoBrush);
        painter_->drawRect(QRect(QPoint(x1, y1), QPoint(right - 1, bottom - 1)));
        return;
    }
    // Each edge is a band of w pixels around its row or column, reaching w / 2 pixels outwards
    // on the left and top and inwards on the right and bottom.
    const int w = std::max(Pen.Width, 1);
    const int before = w / 2;
    const int left = x1 - before;
    const int top = y1 - before;
    const int spanWidth = right - x1 + w;
    const int spanHeight = bottom - y1 + w;
    FillPixels(left, top, spanWidth, w, Pen.Color);
    FillPixels(left, bottom - before, spanWidth, w, Pen.Color);
    FillPixels(left, top, w, spanHeight, Pen.Color);
    FillPixels(right - before, top, w, spanHeight, Pen.Color);
}

int TCanvas::TextWidth(std::string_view text) const {
    if (!FontSystemAvailable()) return 0;
    const QFont font = RenderedFace(Font);
    const QFontMetrics metrics =
        painter_ != nullptr ? QFontMetrics(font, painter_->device()) : QFontMetrics(font);
    return std::max(0, metrics.horizontalAdvance(Latin1(text)));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    const int width = TextWidth(text);
    penPos_ = QPoint(x + width, y);
    if (painter_ == nullptr || !FontSystemAvailable()) return;
    const QFont font = RenderedFace(Font);
    const QFontMetrics metrics(font, painter_->device());
    if (Brush.Style == bsSolid) FillPixels(x, y, width, metrics.height(), Brush.Color);
    painter_->setFont(font);
    painter_->setPen(QPen(ToQColor(Font.Color)));
    painter_->drawText(QPoint(x, y + metrics.ascent()), Latin1(text));
}

}  // namespace ui
