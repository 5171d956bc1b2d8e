// Fusion with the line edits' panels kept as pixels.
#include "ui/Style.h"

#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Enough for the fields of a window in all their states (plain, read-only, focused).
constexpr std::size_t KeptPanelLimit = 8;

}  // namespace

TStyle::TStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    if (element == PE_PanelLineEdit && CopyPanel(option, painter, widget)) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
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

// The panel is drawn on a layer of the device's own format, filled with the colour found beneath
// it, under the same coordinates up to a whole-pixel shift, so every pixel comes out as it would
// on the device; the copy then replaces opaque pixels with opaque pixels one to one.
bool TStyle::CopyPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // Only the fields of a form: a line edit inside a spin box or a combo box has its panel drawn
    // by its parent.
    if (frame == nullptr || qobject_cast<const QLineEdit*>(widget) == nullptr ||
        widget->parentWidget() == nullptr || !widget->parentWidget()->isWindow()) {
        return false;
    }
    QPaintEngine* const engine = painter->paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || engine->paintDevice() == nullptr ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return false;
    }
    const QImage& device = *static_cast<const QImage*>(engine->paintDevice());
    const QImage::Format format = device.format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        device.devicePixelRatio() != 1.0) {
        return false;
    }
    const QTransform transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()) || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->hasClipping()) {
        return false;
    }
    const QRect area = frame->rect.translated(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    if (area.isEmpty() || !device.rect().contains(area)) return false;

    // One opaque colour beneath the whole panel.
    const QRgb beneath = reinterpret_cast<const QRgb*>(device.constScanLine(area.top()))[area.left()];
    if (qAlpha(beneath) != 255) return false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(device.constScanLine(y)) + area.left();
        if (std::any_of(row, row + area.width(), [beneath](QRgb pixel) { return pixel != beneath; })) {
            return false;
        }
    }

    const int renderHints = static_cast<int>(painter->renderHints());
    auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const KeptPanel& k) {
        return k.Size == area.size() && k.State == static_cast<int>(frame->state) &&
               k.LineWidth == frame->lineWidth && k.MidLineWidth == frame->midLineWidth &&
               k.Features == static_cast<int>(frame->features) && k.Direction == frame->direction &&
               k.RenderHints == renderHints && k.Format == format && k.Beneath == beneath &&
               k.Palette == frame->palette;
    });
    if (kept == kept_.end()) {
        QImage pixels(area.size(), format);
        pixels.fill(beneath);
        QPainter layer(&pixels);
        layer.setRenderHints(painter->renderHints());
        layer.translate(-frame->rect.topLeft());
        QProxyStyle::drawPrimitive(PE_PanelLineEdit, frame, &layer, widget);
        layer.end();
        if (kept_.size() == KeptPanelLimit) kept_.erase(kept_.begin());
        kept_.push_back({area.size(), static_cast<int>(frame->state), frame->lineWidth, frame->midLineWidth,
                         static_cast<int>(frame->features), frame->direction, renderHints, format, beneath,
                         frame->palette, pixels});
        kept = kept_.end() - 1;
    }
    painter->drawImage(frame->rect.topLeft(), kept->Pixels);
    ++copiedPanels_;
    return true;
}

}  // namespace ui
