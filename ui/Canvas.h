// The drawing surface of a paint box: pen, brush, font and the few drawing calls a chart needs.
//
// A TCanvas belongs to its paint box and keeps its pen, brush, font and current position from one
// paint to the next; the paint box binds a QPainter to it for the length of each paint. Everything
// is drawn without antialiasing, and lines and rectangles are rasterised here rather than by Qt, so
// that a chart is pixel-exact at 1x and a line's end point is always the one left out: Qt's own
// cosmetic stroker orders a line's end points before it drops the last pixel, so a line drawn
// right-to-left or upwards would lose its start instead, and a polyline would get gaps.
//
// Coordinates are the paint box's pixels; on a screen with more device pixels per pixel (a scale
// factor of 1.25, 1.5, 2 ...) lines and outlines are rasterised in device pixels by the rule of
// ui/DevicePixels.h, which the edits' edges follow too: each point goes
// to the device pixel where its pixel starts, and a pen of width w is floor(w * scale) device
// pixels wide (at least one), as many as every w pixels have on the device, so lines one pixel
// apart stay apart. Every line of one pen is then equally thick and a polyline stays unbroken,
// where scaling whole pixels would make them alternate between one and two device pixels. At a
// scale of 1 this is exactly the rasterisation in pixels.
//
// A TCanvasLayer keeps a part of a paint that never changes (a chart's frame and grid) as device
// pixels, and copies it onto later paints instead of drawing it again.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QTransform>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Colors.h"
#include "ui/DevicePixels.h"

class QPainter;

namespace ui {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;  // in pixels; 0 draws like 1
    bool operator==(const TPen&) const = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TBrush&) const = default;
};

// The paint box hands its own font to the canvas before each paint. Text is always rendered
// without antialiasing, whatever the face asks for.
struct TFont {
    QFont Face;
    TColor Color = clWindowText;
    bool operator==(const TFont&) const = default;
};

class TCanvas {
public:
    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Binds the painter the drawing calls go to (nullptr unbinds). Drawing while unbound does
    // nothing except move the current position.
    void BeginPaint(QPainter* painter);
    void EndPaint();

    // The current position, where the next LineTo starts. Only tests read it, but it is the state
    // every drawing call below defines, not a hook into the canvas's workings.
    QPoint PenPos() const { return penPos_; }

    // Sets the current position; draws nothing.
    void MoveTo(int x, int y);

    // Draws with the pen from the current position to (x, y), the end point itself excluded, and
    // makes (x, y) the current position.
    void LineTo(int x, int y);

    // Interior x1..x2-1, y1..y2-1 filled with the brush, then the outline along those edges drawn
    // with the pen, each edge Pen.Width pixels wide (a 2-pixel outline takes one pixel more on the
    // inside of the right and bottom edges and on the outside of the left and top edges).
    void Rectangle(int x1, int y1, int x2, int y2);

    // Width of the text in pixels in the canvas font; 0 when it cannot be measured (no font
    // system available).
    int TextWidth(std::string_view text) const;

    // Draws the text with the top-left corner of its cell at (x, y), in the font colour, on a cell
    // filled with the brush colour (transparent with bsClear); the current position becomes
    // (x + TextWidth(text), y).
    void TextOut(int x, int y, std::string_view text);

private:
    friend class TCanvasLayer;

    // The painter draws in device pixels, or in the paint box's pixels (for text and Qt's
    // stroker).
    void UseDevicePixels();
    void UsePixels();

    // The pixels x .. x+width-1, y .. y+height-1 of the paint box, filled on the device.
    void FillPixels(int x, int y, int width, int height, TColor color);
    // Device pixels, in device coordinates.
    void FillDevicePixels(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, TColor color);
    void SolidLine(QPoint from, QPoint to);

    // The last text measured in this paint: a chart measures a label to place it, and TextOut
    // measures it again for the position it leaves.
    struct MeasuredText {
        std::string Text;
        QFont Face;  // the canvas font's face, which the rendered face is made from
        int Width = 0;
    };

    // The face text is drawn in (RenderedFace of the canvas font) and its metrics on the paint's
    // device, made once in a paint for each canvas font; one face object also keeps Qt's engine
    // for it at hand from text to text.
    struct FaceOnDevice {
        QFont Face;  // the canvas font's face
        QFont Rendered;
        int Height = 0;
        int Ascent = 0;
    };
    const FaceOnDevice& OnDevice() const;

    QPainter* painter_ = nullptr;
    mutable std::optional<MeasuredText> lastMeasured_;
    mutable std::optional<FaceOnDevice> faceOnDevice_;
    QPoint penPos_{0, 0};
    DeviceAxis deviceX_, deviceY_;
    QTransform pixelWorld_;   // the painter's own world transform
    QTransform deviceWorld_;  // the one under which coordinates are device pixels
    bool inDevicePixels_ = false;

    // Fills in device pixels wait here while they come in one colour (the runs of a curve, the
    // bands of a frame) and go to the painter together, which spares each its own set-up; they go
    // before anything else is drawn. Only where device pixels lie on whole pixels of the painter's
    // device; elsewhere each fill goes at once, with Qt's own rounding.
    void DrawPendingFills();
    bool gatherFills_ = false;
    TColor pendingColor_ = clBlack;
    std::vector<QRect> pendingFills_;
};

// A part of a paint that comes out the same on every paint: drawn into device pixels of its own on
// the second paint with the same device, scale, font and palette, then copied onto each later one,
// where it costs one copy in place of its drawing calls.
//
// What it draws must depend only on those and on the area it is laid out for: it must set every
// pen and brush property it relies on, start its lines with a move, and neither fault nor ask
// for a message box, since a kept layer does neither again. Its pixels are kept only when a copy
// gives exactly the pixels that drawing them would (every pixel opaque or untouched, a device
// whose pixels the copy can address one to one); otherwise each paint draws it afresh.
class TCanvasLayer {
public:
    // Draws on the canvas what `draw` draws when given the canvas, from the layer once it is made
    // for this area and device; the canvas is left with the pen, brush, font and position `draw`
    // leaves.
    void Draw(TCanvas& canvas, QSize area, const std::function<void(TCanvas&)>& draw);

    // Whether the last Draw copied its pixels from a layer (made for it or kept from before)
    // rather than drawing them on the canvas. Only tests and the bench read it, to show that the
    // kept pixels they compare were really used.
    bool LastDrawCopied() const { return lastDrawCopied_; }

private:
    // Everything the pixels of a layer depend on besides the drawing itself.
    struct Key {
        QSize area;
        TFont font;
        std::array<QRgb, 4> palette{};   // the system colours as they resolve now
        std::array<double, 6> device{};  // the paint's device transform
        double pixelRatio = 1;
        int dpiX = 0, dpiY = 0;  // what text is measured against
        QSize deviceSize;        // the device's pixels
        QImage::Format format = QImage::Format_Invalid;
        bool operator==(const Key&) const = default;
    };

    // The key of a paint on the canvas, or nothing when its device cannot take a kept layer.
    static std::optional<Key> KeyFor(TCanvas& canvas, QSize area);
    // Draws into a fresh layer for the key; false when its pixels cannot be kept. A fault of the
    // drawing is passed on with what it drew copied onto the canvas.
    bool Make(TCanvas& canvas, const Key& key, const std::function<void(TCanvas&)>& draw);
    // Copies the kept pixels onto the canvas and leaves it as the drawing did.
    void Stamp(TCanvas& canvas) const;

    enum class State { PaintedOnce, Kept, NotKeepable };

    std::optional<Key> key_;  // of the last paint
    State state_ = State::PaintedOnce;
    QImage pixels_;        // the drawn pixels' bounding rectangle on the device
    QPoint at_;            // where that rectangle lies on the device
    bool opaque_ = false;  // every pixel of the rectangle drawn
    TPen pen_;             // what the drawing left the canvas with
    TBrush brush_;
    TFont font_;
    QPoint penPos_;
    bool lastDrawCopied_ = false;
};

}  // namespace ui
