// The snapping of pixels to device pixels.
#include "ui/DevicePixels.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace ui {

std::int64_t DeviceAxis::Edge(std::int64_t p) const {
    return std::int64_t(std::floor(double(p) * Scale + Offset + 0.5));
}

// The small allowance keeps a scale that is a whole number but not exactly stored in the device
// transform from losing a device pixel.
std::int64_t DeviceAxis::Thickness(int width) const {
    return std::max<std::int64_t>(1, std::int64_t(std::floor(std::max(width, 1) * Scale + 1e-9)));
}

DevicePixels DevicePixels::Of(const QPainter& painter) {
    const QTransform toDevice = painter.deviceTransform();
    return {{toDevice.m11(), toDevice.dx()}, {toDevice.m22(), toDevice.dy()}};
}

}  // namespace ui
