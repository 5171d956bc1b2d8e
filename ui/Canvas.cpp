// The paint box's canvas over QPainter.
//
// Solid lines and rectangles are filled as runs of whole device pixels with QPainter::fillRect,
// which is exact on integer rectangles, so the rasterisation here is the one the chart is laid out
// for. While they are drawn the painter's world transform undoes the device's scale and offset.
#include "ui/Canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <utility>

#include "ui/QtText.h"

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
    QPen qpen(ToQColor(pen.Color), std::max(pen.Width, 0), ToQtPenStyle(pen.Style), Qt::FlatCap, Qt::MiterJoin);
    qpen.setCosmetic(pen.Width <= 1);
    return qpen;
}

bool FontSystemAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Smallest integer >= a / b for b > 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// Every property counts as set: a painter fills the properties a font leaves unset from its
// device's default font (a widget's font, but the application's font on an image), and the text must
// look the same on every device it is drawn on.
QFont RenderedFace(const TFont& font) {
    QFont face = font.Face;
    face.setStyleStrategy(QFont::NoAntialias);
    face.setResolveMask(QFont::AllPropertiesResolved);
    return face;
}

// Device coordinates far beyond any device; a run is clipped to them before it is filled.
constexpr std::int64_t DeviceLimit = std::int64_t(1) << 30;

}  // namespace

void TCanvas::BeginPaint(QPainter* painter) {
    painter_ = painter;
    lastMeasured_.reset();
    faceOnDevice_.reset();
    inDevicePixels_ = false;
    if (painter_ == nullptr) return;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    // The device transform takes the world transform first, then the device's own scale and
    // offset; a world transform of its inverse times the world leaves device coordinates.
    const QTransform toDevice = painter_->deviceTransform();
    const DevicePixels device = DevicePixels::Of(*painter_);
    deviceX_ = device.X;
    deviceY_ = device.Y;
    pixelWorld_ = painter_->worldTransform();
    deviceWorld_ = toDevice.inverted() * pixelWorld_;
}

void TCanvas::EndPaint() {
    if (painter_ != nullptr) UsePixels();
    painter_ = nullptr;
    lastMeasured_.reset();
    faceOnDevice_.reset();
}

void TCanvas::UseDevicePixels() {
    if (inDevicePixels_) return;
    painter_->setWorldTransform(deviceWorld_);
    inDevicePixels_ = true;
    // Qt takes a rectangle drawn under a whole-pixel translation pixel for pixel, as a fill does.
    const QTransform onDevice = painter_->deviceTransform();
    gatherFills_ = onDevice.type() <= QTransform::TxTranslate && onDevice.dx() == std::round(onDevice.dx()) &&
                   onDevice.dy() == std::round(onDevice.dy());
}

void TCanvas::UsePixels() {
    if (!inDevicePixels_) return;
    DrawPendingFills();
    painter_->setWorldTransform(pixelWorld_);
    inDevicePixels_ = false;
}

void TCanvas::DrawPendingFills() {
    if (pendingFills_.empty()) return;
    // One fill alone is quicker as it is than with a brush and pen set for it.
    if (pendingFills_.size() == 1) {
        painter_->fillRect(pendingFills_.front(), ToQColor(pendingColor_));
        pendingFills_.clear();
        return;
    }
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(ToQColor(pendingColor_));
    painter_->drawRects(pendingFills_.data(), int(pendingFills_.size()));
    pendingFills_.clear();
}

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
    UsePixels();
    painter_->setPen(StrokingPen(Pen));
    painter_->drawLine(from, to);
}

// The line runs between the device pixels of its end points. It steps one device pixel at a time
// along its longer axis, n steps from the start, the end point not taken; at step i the shorter
// axis has moved round(i * m / n) pixels (m its length, halves away from the start). The steps
// that share one offset along the shorter axis form a run, so a line costs one fill per run and
// is cheap even when it reaches far outside the clip. A pen of t > 1 device pixels puts a t x t
// square at each step, its top-left corner on the step: a run grows t - 1 pixels along the longer
// axis (never onto the end point) and is t pixels across, so where lines of a polyline turn they
// still overlap.
void TCanvas::SolidLine(QPoint fromPixel, QPoint toPixel) {
    const std::int64_t fromX = deviceX_.Edge(fromPixel.x());
    const std::int64_t fromY = deviceY_.Edge(fromPixel.y());
    const std::int64_t dx = deviceX_.Edge(toPixel.x()) - fromX;
    const std::int64_t dy = deviceY_.Edge(toPixel.y()) - fromY;
    if (dx == 0 && dy == 0) return;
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

    const std::int64_t acrossX = deviceX_.Thickness(1);
    const std::int64_t acrossY = deviceY_.Thickness(1);
    const std::int64_t along = xMajor ? acrossX : acrossY;
    const std::int64_t across = xMajor ? acrossY : acrossX;
    // The end point's place along the longer axis, which a run going towards it stops short of.
    const std::int64_t endMajor = majorStep > 0 ? n : std::numeric_limits<std::int64_t>::max();
    for (std::int64_t k = 0; k <= m; ++k) {
        const std::int64_t first = firstStep(k);
        const std::int64_t last = std::min(firstStep(k + 1), n) - 1;
        if (first > last) continue;
        const std::int64_t majorA = majorStep * first;
        const std::int64_t majorB = majorStep * last;
        const std::int64_t minor = minorStep * k;
        const std::int64_t low = std::min(majorA, majorB);
        const std::int64_t high = std::min(std::max(majorA, majorB) + along, endMajor);
        if (xMajor) {
            FillDevicePixels(fromX + low, fromY + minor, high - low, across, Pen.Color);
        } else {
            FillDevicePixels(fromX + minor, fromY + low, across, high - low, Pen.Color);
        }
    }
}

void TCanvas::FillPixels(int x, int y, int width, int height, TColor color) {
    const std::int64_t left = deviceX_.Edge(x);
    const std::int64_t top = deviceY_.Edge(y);
    FillDevicePixels(left, top, deviceX_.Edge(std::int64_t(x) + width) - left,
                     deviceY_.Edge(std::int64_t(y) + height) - top, color);
}

void TCanvas::FillDevicePixels(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, TColor color) {
    const std::int64_t left = std::max(x, -DeviceLimit);
    const std::int64_t top = std::max(y, -DeviceLimit);
    const std::int64_t right = std::min(x + width, DeviceLimit);
    const std::int64_t bottom = std::min(y + height, DeviceLimit);
    if (right <= left || bottom <= top) return;
    UseDevicePixels();
    const QRect fill(int(left), int(top), int(right - left), int(bottom - top));
    if (!gatherFills_) {
        painter_->fillRect(fill, ToQColor(color));
        return;
    }
    if (color != pendingColor_) DrawPendingFills();
    pendingColor_ = color;
    pendingFills_.push_back(fill);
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
        UsePixels();
        painter_->setPen(StrokingPen(Pen));
        painter_->setBrush(Qt::NoBrush);
        painter_->drawRect(QRect(QPoint(x1, y1), QPoint(right - 1, bottom - 1)));
        return;
    }
    // Each edge is a band of w pixels around its row or column, reaching w / 2 pixels outwards
    // on the left and top and inwards on the right and bottom. On the device all four bands have
    // one thickness; the left and top ones start where their pixels start, the right and bottom
    // ones end where theirs end (a frame around a box stays inside it), and the top and bottom
    // ones reach across the left and right ones.
    const int w = std::max(Pen.Width, 1);
    const int before = w / 2;
    const std::int64_t across = deviceX_.Thickness(w);
    const std::int64_t down = deviceY_.Thickness(w);
    const std::int64_t left = deviceX_.Edge(std::int64_t(x1) - before);
    const std::int64_t rightBand = deviceX_.Edge(std::int64_t(right) - before + w) - across;
    const std::int64_t top = deviceY_.Edge(std::int64_t(y1) - before);
    const std::int64_t bottomBand = deviceY_.Edge(std::int64_t(bottom) - before + w) - down;
    const std::int64_t spanWidth = rightBand + across - left;
    const std::int64_t spanHeight = bottomBand + down - top;
    FillDevicePixels(left, top, spanWidth, down, Pen.Color);
    FillDevicePixels(left, bottomBand, spanWidth, down, Pen.Color);
    FillDevicePixels(left, top, across, spanHeight, Pen.Color);
    FillDevicePixels(rightBand, top, across, spanHeight, Pen.Color);
}

const TCanvas::FaceOnDevice& TCanvas::OnDevice() const {
    if (!faceOnDevice_ || !(faceOnDevice_->Face == Font.Face)) {
        const QFont rendered = RenderedFace(Font);
        const QFontMetrics metrics(rendered, painter_->device());
        faceOnDevice_ = FaceOnDevice{Font.Face, rendered, metrics.height(), metrics.ascent()};
    }
    return *faceOnDevice_;
}

int TCanvas::TextWidth(std::string_view text) const {
    if (!FontSystemAvailable()) return 0;
    if (painter_ == nullptr) return std::max(0, QFontMetrics(RenderedFace(Font)).horizontalAdvance(ToQString(text)));
    // Within one paint the device, and so the metrics of a face, stay the same.
    if (lastMeasured_ && lastMeasured_->Text == text && lastMeasured_->Face == Font.Face) return lastMeasured_->Width;
    const QFontMetrics metrics(OnDevice().Rendered, painter_->device());
    const int width = std::max(0, metrics.horizontalAdvance(ToQString(text)));
    lastMeasured_ = MeasuredText{std::string(text), Font.Face, width};
    return width;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    const int width = TextWidth(text);
    penPos_ = QPoint(x + width, y);
    if (painter_ == nullptr || !FontSystemAvailable()) return;
    const FaceOnDevice& face = OnDevice();
    if (Brush.Style == bsSolid) FillPixels(x, y, width, face.Height, Brush.Color);
    UsePixels();
    painter_->setFont(face.Rendered);
    painter_->setPen(QPen(ToQColor(Font.Color)));
    painter_->drawText(QPoint(x, y + face.Ascent), ToQString(text));
}

// A layer is made for one paint device, transform and font, and is only ever copied back one to
// one: the drawing runs on a layer of the device's own size and format family, with the very same
// device transform, so that every coordinate the canvas and Qt compute is the one the paint itself
// would compute. Pixels are copied under a transform that is a whole-pixel translation; an opaque
// pixel copies exactly and an untouched one leaves the device as it was.
std::optional<TCanvasLayer::Key> TCanvasLayer::KeyFor(TCanvas& canvas, QSize area) {
    QPainter* const painter = canvas.painter_;
    if (painter == nullptr || !FontSystemAvailable()) return std::nullopt;
    QPaintEngine* const engine = painter->paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return std::nullopt;
    const QPaintDevice* const target = engine->paintDevice();
    if (target == nullptr || target->devType() != QInternal::Image) return std::nullopt;
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;

    canvas.UsePixels();
    const QTransform toDevice = painter->deviceTransform();
    if (toDevice.type() > QTransform::TxScale) return std::nullopt;
    canvas.UseDevicePixels();
    const QTransform inDevicePixels = painter->deviceTransform();
    if (inDevicePixels.type() > QTransform::TxTranslate || std::abs(inDevicePixels.dx()) > 1e-6 ||
        std::abs(inDevicePixels.dy()) > 1e-6)
        return std::nullopt;

    const QPaintDevice* const device = painter->device();
    Key key;
    key.area = area;
    key.font = canvas.Font;
    key.palette = {ToQColor(clWindow).rgba(), ToQColor(clWindowText).rgba(), ToQColor(clBtnFace).rgba(),
                   ToQColor(SystemColorFlag).rgba()};
    key.device = {toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), toDevice.dx(), toDevice.dy()};
    key.pixelRatio = device->devicePixelRatio();
    key.dpiX = device->logicalDpiX();
    key.dpiY = device->logicalDpiY();
    key.deviceSize = static_cast<const QImage*>(target)->size();
    key.format = format;
    return key;
}

// Most keys are painted once (a window shown and closed, a size passed through while resizing), so
// the first paint of a key draws on the canvas and only the second makes the layer.
void TCanvasLayer::Draw(TCanvas& canvas, QSize area, const std::function<void(TCanvas&)>& draw) {
    lastDrawCopied_ = false;
    const std::optional<Key> key = KeyFor(canvas, area);
    if (!key) {
        draw(canvas);
        return;
    }
    if (key != key_) {
        key_ = key;
        state_ = State::PaintedOnce;
        pixels_ = QImage();
        draw(canvas);
        return;
    }
    if (state_ == State::PaintedOnce) {
        key_.reset();  // a drawing that faults starts over on the next paint
        state_ = Make(canvas, *key, draw) ? State::Kept : State::NotKeepable;
        key_ = key;
    }
    if (state_ == State::NotKeepable) {
        draw(canvas);
        return;
    }
    Stamp(canvas);
    lastDrawCopied_ = true;
}

bool TCanvasLayer::Make(TCanvas& canvas, const Key& key, const std::function<void(TCanvas&)>& draw) {
    pixels_ = QImage();
    QImage layer(key.deviceSize, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return false;
    layer.setDevicePixelRatio(key.pixelRatio);
    layer.setDotsPerMeterX(int(std::lround(key.dpiX / 0.0254)));
    layer.setDotsPerMeterY(int(std::lround(key.dpiY / 0.0254)));
    if (layer.logicalDpiX() != key.dpiX || layer.logicalDpiY() != key.dpiY) return false;
    layer.fill(Qt::transparent);

    TCanvas drawing;
    drawing.Pen = canvas.Pen;
    drawing.Brush = canvas.Brush;
    drawing.Font = canvas.Font;
    drawing.penPos_ = canvas.penPos_;
    std::exception_ptr fault;
    {
        QPainter painter(&layer);
        const double r = key.pixelRatio;
        const auto& m = key.device;
        painter.setWorldTransform(QTransform(m[0] / r, m[1] / r, m[2] / r, m[3] / r, m[4] / r, m[5] / r));
        const QTransform t = painter.deviceTransform();
        if (std::array<double, 6>{t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()} != m) return false;
        drawing.BeginPaint(&painter);
        try {
            draw(drawing);
        } catch (...) {
            fault = std::current_exception();
        }
        drawing.EndPaint();
    }
    pen_ = drawing.Pen;
    brush_ = drawing.Brush;
    font_ = drawing.Font;
    penPos_ = drawing.penPos_;

    // The bounding rectangle of what was drawn; a pixel drawn only in part would not copy exactly.
    const int width = layer.width();
    const int height = layer.height();
    int left = width, top = height, right = -1, bottom = -1;
    bool partial = false;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) continue;
            partial = partial || alpha != 255;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    opaque_ = true;
    for (int y = top; y <= bottom && opaque_; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = left; x <= right; ++x) {
            if (qAlpha(line[x]) != 255) {
                opaque_ = false;
                break;
            }
        }
    }
    at_ = QPoint(left, top);
    if (right >= left) {
        pixels_ = layer.copy(left, top, right - left + 1, bottom - top + 1);
        pixels_.setDevicePixelRatio(1);
        if (opaque_) pixels_ = pixels_.convertToFormat(key.format);
    }

    if (fault) {
        // What was drawn before the fault stays drawn, as it would on the canvas itself.
        Stamp(canvas);
        std::rethrow_exception(fault);
    }
    return !partial;
}

void TCanvasLayer::Stamp(TCanvas& canvas) const {
    if (!pixels_.isNull()) {
        canvas.UseDevicePixels();
        canvas.DrawPendingFills();
        QPainter& painter = *canvas.painter_;
        painter.setCompositionMode(opaque_ ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
        painter.drawImage(at_, pixels_);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    canvas.Pen = pen_;
    canvas.Brush = brush_;
    canvas.Font = font_;
    canvas.penPos_ = penPos_;
}

}  // namespace ui
