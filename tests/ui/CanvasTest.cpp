// The canvas's drawing calls checked pixel by pixel on an image: lines without their end point in
// every direction, at 1x and at a fractional scale, rectangles and their outlines, opaque text
// cells and the current position.
#include "ui/Canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/Colors.h"
#include "ui/Form.h"

namespace ui {
namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr TColor Background = RGB(200, 200, 200);
constexpr TColor Ink = RGB(10, 20, 30);
constexpr TColor Fill = RGB(250, 240, 0);

// An image in the background colour with a canvas bound to it for the life of the object.
class Surface {
public:
    // At a scale, the image has that many device pixels per pixel of the canvas, and its pixels are
    // the device pixels.
    explicit Surface(int width = 40, int height = 40, double scale = 1) : image_(width, height, QImage::Format_RGB32) {
        image_.fill(ToQColor(Background));
        image_.setDevicePixelRatio(scale);
        painter_.begin(&image_);
        canvas.BeginPaint(&painter_);
        canvas.Font.Face = WindowFont();
    }

    const QImage& Image() {
        if (painter_.isActive()) {
            canvas.EndPaint();
            painter_.end();
            image_.setDevicePixelRatio(1);
        }
        return image_;
    }

    Pixels PixelsOf(TColor color) {
        Pixels pixels;
        const QImage& image = Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == ToQColor(color).rgb()) pixels.insert({x, y});
        return pixels;
    }

    TCanvas canvas;

private:
    QImage image_;
    QPainter painter_;
};

bool EightConnected(const Pixels& pixels, std::pair<int, int> from) {
    Pixels reached{from};
    std::vector<std::pair<int, int>> pending{from};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair<int, int> next{x + dx, y + dy};
                if (pixels.count(next) && reached.insert(next).second) pending.push_back(next);
            }
    }
    return reached.size() == pixels.size();
}

// A line of n steps along its longer axis covers n pixels: the start and an unbroken run towards
// the end, the end itself left out, whichever way it goes.
TEST(Canvas, LineLeavesOutItsEndPointInEveryDirection) {
    struct Line {
        int x1, y1, x2, y2;
    };
    constexpr Line lines[] = {
        {5, 5, 30, 5},  {30, 6, 5, 6},    {7, 3, 7, 35},    {8, 35, 8, 3},  {2, 2, 30, 9},
        {30, 9, 2, 2},  {2, 30, 9, 2},    {9, 2, 2, 30},    {3, 3, 20, 20}, {20, 20, 3, 3},
        {3, 20, 20, 3}, {10, 10, 11, 30}, {10, 30, 11, 10},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(std::to_string(l.x1) + "," + std::to_string(l.y1) + " to " + std::to_string(l.x2) + "," +
                     std::to_string(l.y2));
        Surface surface;
        surface.canvas.Pen = {Ink, psSolid, 1};
        surface.canvas.MoveTo(l.x1, l.y1);
        surface.canvas.LineTo(l.x2, l.y2);
        EXPECT_EQ(surface.canvas.PenPos(), QPoint(l.x2, l.y2));
        const Pixels drawn = surface.PixelsOf(Ink);
        const int steps = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
        EXPECT_EQ(drawn.size(), std::size_t(steps));
        EXPECT_TRUE(drawn.count({l.x1, l.y1}));
        EXPECT_FALSE(drawn.count({l.x2, l.y2}));
        EXPECT_TRUE(EightConnected(drawn, {l.x1, l.y1}));
        for (const auto& [x, y] : drawn) {
            EXPECT_GE(x, std::min(l.x1, l.x2));
            EXPECT_LE(x, std::max(l.x1, l.x2));
            EXPECT_GE(y, std::min(l.y1, l.y2));
            EXPECT_LE(y, std::max(l.y1, l.y2));
        }
    }
}

// At 2.5 device pixels per pixel a line is two device pixels thick whichever way it goes: it
// starts on its start point's device pixel, leaves out its end point's, and stays unbroken.
TEST(Canvas, LinesAtAFractionalScaleAreEvenAndLeaveOutTheirEndPoint) {
    constexpr double scale = 2.5;
    auto device = [](int p) { return int(std::floor(p * scale + 0.5)); };
    struct Line {
        int x1, y1, x2, y2;
    };
    constexpr Line lines[] = {{5, 5, 30, 5}, {30, 6, 5, 6}, {7, 3, 7, 35}, {8, 35, 8, 3}, {2, 2, 30, 9}, {9, 2, 2, 30}};
    for (const Line& l : lines) {
        SCOPED_TRACE(std::to_string(l.x1) + "," + std::to_string(l.y1) + " to " + std::to_string(l.x2) + "," +
                     std::to_string(l.y2));
        Surface surface(100, 100, scale);
        surface.canvas.Pen = {Ink, psSolid, 1};
        surface.canvas.MoveTo(l.x1, l.y1);
        surface.canvas.LineTo(l.x2, l.y2);
        const Pixels drawn = surface.PixelsOf(Ink);
        const std::pair<int, int> start{device(l.x1), device(l.y1)};
        EXPECT_TRUE(drawn.count(start));
        EXPECT_FALSE(drawn.count({device(l.x2), device(l.y2)}));
        EXPECT_TRUE(EightConnected(drawn, start));
        if (l.y1 == l.y2) {
            for (int x = std::min(start.first, device(l.x2)) + 2; x < std::max(start.first, device(l.x2)); ++x) {
                EXPECT_TRUE(drawn.count({x, start.second}) && drawn.count({x, start.second + 1}) &&
                            !drawn.count({x, start.second + 2}) && !drawn.count({x, start.second - 1}))
                    << "two pixels thick at x = " << x;
            }
        }
        if (l.x1 == l.x2) {
            for (int y = std::min(start.second, device(l.y2)) + 2; y < std::max(start.second, device(l.y2)); ++y) {
                EXPECT_TRUE(drawn.count({start.first, y}) && drawn.count({start.first + 1, y}) &&
                            !drawn.count({start.first + 2, y}) && !drawn.count({start.first - 1, y}))
                    << "two pixels thick at y = " << y;
            }
        }
    }
}

// Where a step of a line lies exactly half way between two pixels across it, the line takes the
// one away from its start, whichever way it runs; the pixels are listed by hand.
TEST(Canvas, LineTakesThePixelAwayFromItsStartAtAHalf) {
    struct Line {
        int x1, y1, x2, y2;
        Pixels pixels;
    };
    const Line lines[] = {
        {2, 2, 6, 3, {{2, 2}, {3, 2}, {4, 3}, {5, 3}}},  // step 2 of 4 is half a pixel down
        {6, 3, 2, 2, {{6, 3}, {5, 3}, {4, 2}, {3, 2}}},
        {2, 2, 3, 6, {{2, 2}, {2, 3}, {3, 4}, {3, 5}}},
        {3, 6, 2, 2, {{3, 6}, {3, 5}, {2, 4}, {2, 3}}},
        {10, 10, 12, 11, {{10, 10}, {11, 11}}},
        {12, 11, 10, 10, {{12, 11}, {11, 10}}},
        {20, 5, 26, 8, {{20, 5}, {21, 6}, {22, 6}, {23, 7}, {24, 7}, {25, 8}}},  // three halves
        {26, 8, 20, 5, {{26, 8}, {25, 7}, {24, 7}, {23, 6}, {22, 6}, {21, 5}}},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(std::to_string(l.x1) + "," + std::to_string(l.y1) + " to " + std::to_string(l.x2) + "," +
                     std::to_string(l.y2));
        Surface surface;
        surface.canvas.Pen = {Ink, psSolid, 1};
        surface.canvas.MoveTo(l.x1, l.y1);
        surface.canvas.LineTo(l.x2, l.y2);
        EXPECT_EQ(surface.PixelsOf(Ink), l.pixels);
    }
}

// At 1.25 and 1.5 device pixels per pixel a pixel edge that falls half way between two device
// edges goes to the higher one (2 x 1.25 = 2.5 to 3, 1 x 1.5 to 2; the device ends are worked out
// by hand below), a 1-pixel line is one device pixel thick, and between its device ends it takes
// the device pixel away from its start at a half. The expected pixels come step by step from the
// rounding itself: step i of n moves round(i m / n) across, a half upwards.
TEST(Canvas, LineAtAFractionalScaleSnapsHalvesUpAndTakesHalvesAwayFromItsStart) {
    struct Line {
        double scale;
        int x1, y1, x2, y2;      // in pixels
        int dx1, dy1, dx2, dy2;  // in device pixels
    };
    constexpr Line lines[] = {
        {1.5, 1, 1, 5, 3, 2, 2, 8, 5},  // 6 steps, 3 across: halves at the odd steps
        {1.5, 5, 3, 1, 1, 8, 5, 2, 2},    {1.5, 1, 5, 7, 3, 2, 8, 11, 5},
        {1.25, 2, 2, 6, 10, 3, 3, 8, 13},  // 10 steps, 5 across
        {1.25, 6, 10, 2, 2, 8, 13, 3, 3}, {1.25, 2, 6, 10, 2, 3, 8, 13, 3},
        {1.25, 10, 2, 2, 6, 13, 3, 3, 8},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(std::to_string(l.x1) + "," + std::to_string(l.y1) + " to " + std::to_string(l.x2) + "," +
                     std::to_string(l.y2) + " at " + std::to_string(l.scale));
        Pixels expected;
        const int dx = l.dx2 - l.dx1, dy = l.dy2 - l.dy1;
        const int n = std::max(std::abs(dx), std::abs(dy));
        const int m = std::min(std::abs(dx), std::abs(dy));
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        for (int i = 0; i < n; ++i) {
            const int across = (2 * i * m + n) / (2 * n);
            if (std::abs(dx) >= std::abs(dy))
                expected.insert({l.dx1 + sx * i, l.dy1 + sy * across});
            else
                expected.insert({l.dx1 + sx * across, l.dy1 + sy * i});
        }
        Surface surface(40, 40, l.scale);
        surface.canvas.Pen = {Ink, psSolid, 1};
        surface.canvas.MoveTo(l.x1, l.y1);
        surface.canvas.LineTo(l.x2, l.y2);
        EXPECT_EQ(surface.PixelsOf(Ink), expected);
    }
}

// A 2-pixel outline at 1.25 is floor(2.5) = 2 device pixels on every side, though its bands
// start at different fractions of a device pixel; it stays inside the rectangle's own device
// pixels (x 3 to 38, y 3 to 30 for pixels 2 to 30 and 2 to 24).
TEST(Canvas, RectangleOutlineAtAFractionalScaleIsEven) {
    Surface surface(60, 60, 1.25);
    surface.canvas.Pen = {Ink, psSolid, 2};
    surface.canvas.Brush = {Fill, bsSolid};
    surface.canvas.Rectangle(3, 3, 31, 25);
    const QImage& image = surface.Image();
    auto at = [&](int x, int y) { return image.pixel(x, y); };
    const QRgb ink = ToQColor(Ink).rgb();
    const QRgb fill = ToQColor(Fill).rgb();
    const QRgb background = ToQColor(Background).rgb();
    EXPECT_EQ(std::vector<QRgb>({at(2, 20), at(3, 20), at(4, 20), at(5, 20)}),
              std::vector<QRgb>({background, ink, ink, fill}));
    EXPECT_EQ(std::vector<QRgb>({at(36, 20), at(37, 20), at(38, 20), at(39, 20)}),
              std::vector<QRgb>({fill, ink, ink, background}));
    EXPECT_EQ(std::vector<QRgb>({at(20, 2), at(20, 3), at(20, 4), at(20, 5)}),
              std::vector<QRgb>({background, ink, ink, fill}));
    EXPECT_EQ(std::vector<QRgb>({at(20, 28), at(20, 29), at(20, 30), at(20, 31)}),
              std::vector<QRgb>({fill, ink, ink, background}));
}

// Joined lines that go steeply up and down meet without gaps; only the last point is missing.
TEST(Canvas, PolylineIsUnbrokenUpAndDown) {
    Surface surface;
    surface.canvas.Pen = {Ink, psSolid, 1};
    constexpr int points[][2] = {{2, 30}, {3, 4}, {4, 36}, {5, 20}, {20, 21}, {21, 2}};
    surface.canvas.MoveTo(points[0][0], points[0][1]);
    for (const auto& p : points) surface.canvas.LineTo(p[0], p[1]);
    const Pixels drawn = surface.PixelsOf(Ink);
    EXPECT_TRUE(EightConnected(drawn, {2, 30}));
    for (const auto& p : points) {
        const bool last = &p == &points[std::size(points) - 1];
        EXPECT_EQ(drawn.count({p[0], p[1]}), last ? 0u : 1u) << p[0] << "," << p[1];
    }
}

TEST(Canvas, MovesAndEmptyLinesDrawNothing) {
    Surface surface;
    surface.canvas.Pen = {Ink, psSolid, 1};
    surface.canvas.MoveTo(10, 10);
    surface.canvas.LineTo(10, 10);
    surface.canvas.MoveTo(20, 20);
    EXPECT_EQ(surface.canvas.PenPos(), QPoint(20, 20));
    surface.canvas.Pen.Style = psClear;
    surface.canvas.LineTo(30, 30);
    EXPECT_EQ(surface.canvas.PenPos(), QPoint(30, 30));
    EXPECT_TRUE(surface.PixelsOf(Ink).empty());
}

// A line to a point far outside still draws the part that crosses the image.
TEST(Canvas, LineToAFarPointIsClippedNotDropped) {
    Surface surface;
    surface.canvas.Pen = {Ink, psSolid, 1};
    surface.canvas.MoveTo(5, 5);
    surface.canvas.LineTo(5, 100000);
    surface.canvas.MoveTo(20, -100000);
    surface.canvas.LineTo(21, 30);
    const Pixels drawn = surface.PixelsOf(Ink);
    for (int y = 5; y < 40; ++y) EXPECT_TRUE(drawn.count({5, y})) << y;
    for (int y = 0; y < 30; ++y) EXPECT_TRUE(drawn.count({20, y}) || drawn.count({21, y})) << y;
}

// Corners (x1, y1) and (x2, y2) cover x1..x2-1 and y1..y2-1; a w-pixel outline is a band of w
// pixels around each edge, w / 2 of them outside on the left and top.
TEST(Canvas, RectangleOutlineAndInterior) {
    struct Case {
        int width;
        QRect outer;  // everything the rectangle covers
        QRect inner;  // the brush's part
    };
    const Case cases[] = {
        {1, QRect(QPoint(10, 10), QPoint(29, 24)), QRect(QPoint(11, 11), QPoint(28, 23))},
        {2, QRect(QPoint(9, 9), QPoint(29, 24)), QRect(QPoint(11, 11), QPoint(27, 22))},
        {3, QRect(QPoint(9, 9), QPoint(30, 25)), QRect(QPoint(12, 12), QPoint(27, 22))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pen width " + std::to_string(c.width));
        Surface surface;
        surface.canvas.Pen = {Ink, psSolid, c.width};
        surface.canvas.Brush = {Fill, bsSolid};
        surface.canvas.Rectangle(10, 10, 30, 25);
        const QImage& image = surface.Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const TColor expected = c.inner.contains(x, y) ? Fill : c.outer.contains(x, y) ? Ink : Background;
                ASSERT_EQ(image.pixel(x, y), ToQColor(expected).rgb()) << x << "," << y;
            }
    }
}

TEST(Canvas, ClearBrushAndClearPenLeaveTheirPartAlone) {
    Surface outlineOnly;
    outlineOnly.canvas.Pen = {Ink, psSolid, 1};
    outlineOnly.canvas.Brush = {Fill, bsClear};
    outlineOnly.canvas.Rectangle(10, 10, 30, 25);
    EXPECT_TRUE(outlineOnly.PixelsOf(Fill).empty());
    EXPECT_EQ(outlineOnly.PixelsOf(Ink).size(), std::size_t(2 * 20 + 2 * 13));

    Surface fillOnly;
    fillOnly.canvas.Pen = {Ink, psClear, 1};
    fillOnly.canvas.Brush = {Fill, bsSolid};
    fillOnly.canvas.Rectangle(30, 25, 10, 10);  // corners in either order
    EXPECT_TRUE(fillOnly.PixelsOf(Ink).empty());
    EXPECT_EQ(fillOnly.PixelsOf(Fill).size(), std::size_t(20 * 15));
}

// The cell is TextWidth wide and a text height (13 pixels for the window font) high, filled with
// the brush colour; the characters inside it are in the font colour; the position moves on.
TEST(Canvas, TextOutDrawsAnOpaqueCellAndMovesToItsEnd) {
    const std::string texts[] = {"-10", "100000", "8"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Surface surface(80, 40);
        surface.canvas.Brush = {Fill, bsSolid};
        surface.canvas.Font.Color = Ink;
        const int width = surface.canvas.TextWidth(text);
        ASSERT_GT(width, 0);
        surface.canvas.TextOut(7, 9, text);
        EXPECT_EQ(surface.canvas.PenPos(), QPoint(7 + width, 9));
        const QRect cell(7, 9, width, 13);
        const QImage& image = surface.Image();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (!cell.contains(x, y)) {
                    ASSERT_EQ(pixel, ToQColor(Background).rgb()) << x << "," << y;
                } else if (pixel == ToQColor(Ink).rgb()) {
                    ++ink;
                } else {
                    ASSERT_EQ(pixel, ToQColor(Fill).rgb()) << x << "," << y;
                }
            }
        EXPECT_GT(ink, 0);
    }
}

// Texts are UTF-8: an accented letter is one character, as wide as its plain letter in the window
// font, and drawn in a cell of that width (read byte by byte it would be two characters).
TEST(Canvas, TextsAreMeasuredAndDrawnAsUtf8) {
    struct Case {
        const char* Accented;
        const char* Plain;
    };
    constexpr Case cases[] = {{"\xC3\xA9", "e"},
                              {"-10 \xC3\x9C", "-10 U"},
                              {"\xC3\xB1"
                               "100",
                               "n100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Plain);
        Surface surface(80, 40);
        surface.canvas.Brush = {Fill, bsSolid};
        surface.canvas.Font.Color = Ink;
        const int width = surface.canvas.TextWidth(c.Plain);
        EXPECT_EQ(surface.canvas.TextWidth(c.Accented), width);
        surface.canvas.TextOut(7, 9, c.Accented);
        EXPECT_EQ(surface.canvas.PenPos(), QPoint(7 + width, 9));
        int maxFillX = 0;
        for (const auto& [x, y] : surface.PixelsOf(Fill)) maxFillX = std::max(maxFillX, x);
        EXPECT_EQ(maxFillX, 7 + width - 1) << "the cell ends where the text does";
    }
}

// A text is measured in the canvas font as it stands at each call, also when the same text was
// measured just before in another face.
TEST(Canvas, TextIsMeasuredInTheFontOfTheMoment) {
    Surface surface(160, 60);
    const int small = surface.canvas.TextWidth("100000");
    QFont large = WindowFont();
    large.setPixelSize(22);
    surface.canvas.Font.Face = large;
    const int wide = surface.canvas.TextWidth("100000");
    EXPECT_GT(wide, small + small / 2);
    surface.canvas.TextOut(7, 9, "100000");
    EXPECT_EQ(surface.canvas.PenPos(), QPoint(7 + wide, 9));
    surface.canvas.Font.Face = WindowFont();
    EXPECT_EQ(surface.canvas.TextWidth("100000"), small);
    surface.canvas.TextOut(7, 40, "100000");
    EXPECT_EQ(surface.canvas.PenPos(), QPoint(7 + small, 40));
}

TEST(Canvas, TextWithAClearBrushKeepsTheBackground) {
    Surface surface(80, 40);
    surface.canvas.Brush = {Fill, bsClear};
    surface.canvas.Font.Color = Ink;
    surface.canvas.TextOut(7, 9, "100");
    EXPECT_TRUE(surface.PixelsOf(Fill).empty());
    EXPECT_FALSE(surface.PixelsOf(Ink).empty());
    EXPECT_EQ(surface.canvas.TextWidth(""), 0);
}

// Once its paint has ended the canvas draws nothing, even where the painter it was bound to is
// still active, but positions still move and text is measured as while it was bound.
TEST(Canvas, UnboundCanvasDrawsNothing) {
    Surface surface(40, 40);
    TCanvas& canvas = surface.canvas;
    const int width = canvas.TextWidth("100");
    ASSERT_GT(width, 0);
    canvas.EndPaint();
    canvas.Pen = {Ink, psSolid, 1};
    canvas.Brush = {Fill, bsSolid};
    canvas.Font.Color = Ink;
    canvas.MoveTo(1, 2);
    canvas.LineTo(30, 4);
    EXPECT_EQ(canvas.PenPos(), QPoint(30, 4));
    canvas.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(canvas.TextWidth("100"), width);
    canvas.TextOut(5, 6, "100");
    EXPECT_EQ(canvas.PenPos(), QPoint(5 + width, 6));
    EXPECT_TRUE(surface.PixelsOf(Ink).empty());
    EXPECT_TRUE(surface.PixelsOf(Fill).empty());
}

}  // namespace
}  // namespace ui
