// Where a paint's pixels lie on its device, and the one rule by which everything drawn in whole
// pixels (the chart's lines and outlines, the edits' edges) is snapped to device pixels on a screen
// with more device pixels per pixel (a scale factor of 1.25, 1.5, 2 ...).
//
// A pixel edge goes to the nearest device pixel edge, so neighbouring pixels share their device
// edges and nothing falls between them; a band w pixels thick (a pen, a ring of an edge) is
// floor(w * scale) device pixels thick (at least one), as many as every w pixels have on the
// device, so that all bands of one width are equally thick and bands one pixel apart stay apart,
// where scaling whole pixels would make them alternate between one and two device pixels. At a
// scale of 1 this is exactly the pixels themselves.
#pragma once

#include <cstdint>

class QPainter;

namespace ui {

// One axis of the map from a paint's pixels to its device's: device = pixel * Scale + Offset.
struct DeviceAxis {
    double Scale = 1;
    double Offset = 0;
    // The device pixel edge nearest the edge before pixel p (which is where Qt clips).
    std::int64_t Edge(std::int64_t p) const;
    // Device pixels across a band of the given width in pixels.
    std::int64_t Thickness(int width) const;
};

// Both axes of a painter's current device transform (a scale and a translation).
struct DevicePixels {
    DeviceAxis X, Y;
    static DevicePixels Of(const QPainter& painter);
};

}  // namespace ui
