// The response plot: the designer window's paint box rendered into an image at 1x and checked
// pixel by pixel (frame, grids, labels, the curve of known designs, clipping), the thickness of
// its lines at fractional scale factors, and the paints of a design whose level is not finite,
// with what they show the user and when.
#include "window/ResponsePlot.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "ui/Canvas.h"
#include "ui/Colors.h"
#include "ui/Dispatch.h"
#include "ui/Form.h"
#include "ui/MessageBox.h"
#include "ui/PaintBox.h"
#include "window/FilterWin.h"

#include "support/Recorders.h"

namespace {

constexpr int BoxWidth = 453;
constexpr int BoxHeight = 281;

struct DiscardingSink : filter::OutputSink {
    void Emit(filter::OutputField, std::string_view) override {}
};

using test_support::FlushEvents;
using test_support::ShownRecorder;

std::vector<std::string>& Shown() { return ShownRecorder::Log(); }

// A report goes to a message box of its own, as the application shows it.
void ReportInABox(std::string_view text) {
    ui::MessageBoxRequest request;
    request.Text = std::string(text);
    ui::ShowMessageBox(request);
}

// Recorders in place of the boxes and the fault display; the reports go to boxes.
class Recorders {
    ShownRecorder shown_;
    filter::ScopedMathReports reports_{ReportInABox};
};

// What a paint of a design with b0 = b1 = b2 = 0 shows: the log10 report, then the fault.
std::vector<std::string> SingReportThenInvalidOp() {
    return {"box log10: SING error", "fault Invalid floating point operation"};
}

// The fault of such a paint is the invalid operation itself, not another class with its text.
void ExpectOnlyInvalidOpFaults() {
    for (const std::type_index& type : ShownRecorder::FaultTypes())
        EXPECT_EQ(type, std::type_index(typeid(filter::EInvalidOp)));
}

struct Plot {
    QImage image;
    QPoint penPos;                         // where the canvas was left
    std::vector<std::string> duringPaint;  // what was shown before the paint had completed
    std::vector<std::string> shown;        // what was shown once events had run
};

// One paint of the box into an image at 1x, then the events that follow it.
Plot Render(ui::TPaintBox& box) {
    Plot plot{QImage(box.size(), QImage::Format_RGB32), {}, {}, {}};
    plot.image.fill(Qt::magenta);
    Shown().clear();
    box.render(&plot.image);
    plot.duringPaint = Shown();
    plot.penPos = box.Canvas.PenPos();
    FlushEvents();
    plot.shown = Shown();
    return plot;
}

// A paint box of its own size in the window font, with the plot as its paint handler: drawn from
// scratch, or with its background kept in a layer as the window keeps it.
class StandaloneBox {
public:
    StandaloneBox(int width, int height, ui::TCanvasLayer* background = nullptr) {
        box.resize(width, height);
        box.setFont(ui::WindowFont());
        box.OnPaint = [this, background](ui::TObject*) {
            if (background != nullptr) {
                window::DrawResponsePlot(box.Canvas, box.width(), box.height(), *background);
            } else {
                window::DrawResponsePlot(box.Canvas, box.width(), box.height());
            }
        };
    }
    ui::TPaintBox box;
};

QRgb Rgb(ui::TColor color) { return ui::ToQColor(color).rgb(); }

std::string Hex(QRgb rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb & 0xFFFFFFu));
    return text;
}

// The pixel's colour against the expected one, both as text so a failure reads at a glance.
void ExpectPixel(const QImage& image, int x, int y, ui::TColor expected) {
    EXPECT_EQ(Hex(image.pixel(x, y)), Hex(Rgb(expected))) << "at (" << x << ", " << y << ")";
}

bool IsRed(const QImage& image, int x, int y) { return image.pixel(x, y) == Rgb(ui::clRed); }

std::vector<QPoint> PixelsOf(const QImage& image, ui::TColor color) {
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == Rgb(color)) points.emplace_back(x, y);
    return points;
}

// The designer window's own plot; designs are made straight through the recalculation and the
// plot invalidated, as the window does after each completed run.
class ResponsePlot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Rgb(ui::clWindow), Rgb(ui::clWindowText));
        ASSERT_NE(Rgb(ui::clWindow), Rgb(ui::clBtnFace));
        ASSERT_EQ(form.Bode->size(), QSize(BoxWidth, BoxHeight));
        Design("4");
    }

    void Design(const char* gain, const char* bw = "200", const char* fc = "200", const char* fs = "96000") {
        DiscardingSink sink;
        filter::RecalculateFilter(gain, bw, fc, fs, sink);
        form.Bode->Invalidate();
    }

    Plot Paint() { return Render(*form.Bode); }

    Recorders recorders;
    window::TForm1 form{nullptr};
};

constexpr int DecadeX[] = {30, 130, 230, 330, 430};

bool IsDecadeColumn(int x) { return std::find(std::begin(DecadeX), std::end(DecadeX), x) != std::end(DecadeX); }

// The frame, the grid and the labels, the parts every paint draws before its curve.
void ExpectFrameAndGrid(const QImage& image) {
    struct Pixel {
        int x, y;
        ui::TColor color;
    };
    // The 2-pixel olive outline on all four sides and the clWindow area just inside it.
    constexpr Pixel frame[] = {
        {0, 140, ui::clOlive},   {1, 140, ui::clOlive},    {2, 140, ui::clWindow},  {452, 140, ui::clOlive},
        {451, 140, ui::clOlive}, {450, 140, ui::clWindow}, {226, 0, ui::clOlive},   {226, 1, ui::clOlive},
        {226, 2, ui::clWindow},  {226, 280, ui::clOlive},  {226, 279, ui::clOlive}, {226, 278, ui::clWindow},
        {0, 0, ui::clOlive},     {452, 0, ui::clOlive},    {0, 280, ui::clOlive},   {452, 280, ui::clOlive},
        {2, 2, ui::clWindow},    {450, 278, ui::clWindow},
    };
    for (const Pixel& p : frame) {
        SCOPED_TRACE("frame");
        ExpectPixel(image, p.x, p.y, p.color);
    }
    // dB lines: from x = 26 up to, not including, x = 440; blue only at 0 dB.
    for (int i = 0; i <= 9; ++i) {
        SCOPED_TRACE("dB line " + std::to_string(2 * i - 10));
        const int y = 245 - 25 * i;
        const ui::TColor line = i == 5 ? ui::clBlue : ui::clWindowText;
        ExpectPixel(image, 25, y, ui::clWindow);
        ExpectPixel(image, 26, y, line);
        ExpectPixel(image, 27, y, line);
        ExpectPixel(image, 300, y, line);
        ExpectPixel(image, 439, y, line);
        ExpectPixel(image, 440, y, ui::clWindow);
    }
    // Decade lines: from y = 6 up to, not including, y = 260, drawn over the dB lines.
    for (const int x : DecadeX) {
        SCOPED_TRACE("decade line at x = " + std::to_string(x));
        ExpectPixel(image, x, 5, ui::clWindow);
        ExpectPixel(image, x, 6, ui::clWindowText);
        ExpectPixel(image, x, 200, ui::clWindowText);
        ExpectPixel(image, x, 120, ui::clWindowText);
        ExpectPixel(image, x, 259, ui::clWindowText);
        ExpectPixel(image, x, 260, ui::clWindow);
        ExpectPixel(image, x + 1, 200, ui::clWindow);
    }
}

TEST_F(ResponsePlot, DrawsTheFrameAndBothGridsWithTheirColours) {
    const Plot plot = Paint();
    EXPECT_TRUE(plot.shown.empty());
    ExpectFrameAndGrid(plot.image);
}

TEST_F(ResponsePlot, OnlyTheZeroDbLineIsBlue) {
    const Plot plot = Paint();
    std::set<int> blueColumns;
    for (const QPoint& p : PixelsOf(plot.image, ui::clBlue)) {
        EXPECT_EQ(p.y(), 120) << "blue at x = " << p.x();
        blueColumns.insert(p.x());
    }
    // Every column of the line except where a decade line crosses it.
    std::set<int> expected;
    for (int x = 26; x < 440; ++x)
        if (!IsDecadeColumn(x)) expected.insert(x);
    EXPECT_EQ(blueColumns, expected);
}

TEST_F(ResponsePlot, DefaultDesignPassesThroughItsKnownPoints) {
    const Plot plot = Paint();
    ASSERT_TRUE(plot.shown.empty());
    struct Point {
        int x, y;
    };
    constexpr Point points[] = {{26, 119}, {30, 119}, {130, 99}, {160, 70}, {230, 116}, {330, 119}, {428, 106}};
    for (const Point& p : points) {
        SCOPED_TRACE("x = " + std::to_string(p.x));
        EXPECT_TRUE(IsRed(plot.image, p.x, p.y));
    }
    // The last point, (440, 119), ends the last line and is itself left out.
    EXPECT_EQ(plot.penPos, QPoint(440, 119));
    EXPECT_TRUE(IsRed(plot.image, 439, 119));
    EXPECT_FALSE(IsRed(plot.image, 440, 119));
}

TEST_F(ResponsePlot, CurveRidesOnePixelAboveTheZeroDbLineWhereTheLevelIsJustAboveIt) {
    const Plot plot = Paint();
    std::set<int> onRow119;
    int top = BoxHeight;
    int bottom = -1;
    std::set<int> atTop;
    for (const QPoint& p : PixelsOf(plot.image, ui::clRed)) {
        if (p.y() == 119) onRow119.insert(p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    for (int x = 0; x < BoxWidth; ++x)
        if (IsRed(plot.image, x, top)) atTop.insert(x);

    std::set<int> expected;
    for (int x = 26; x <= 64; ++x) expected.insert(x);
    for (int x = 256; x <= 427; ++x) expected.insert(x);
    for (int x = 430; x <= 439; ++x) expected.insert(x);  // 440 is the end point, left out
    EXPECT_EQ(onRow119, expected);
    EXPECT_EQ(onRow119.size() + 1, 222u);

    EXPECT_EQ(top, 70);
    EXPECT_EQ(atTop, (std::set<int>{157, 158, 159, 160, 161, 162, 163}));
    // Nothing reaches the 0 dB line, and the curve is not joined to the last label's position.
    EXPECT_EQ(bottom, 119);
}

TEST_F(ResponsePlot, FlatDesignsLieOnTheZeroDbLine) {
    struct Case {
        const char* gain;
        const char* bw;
    };
    constexpr Case cases[] = {{"0", "200"}, {"4", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("gain ") + c.gain + ", bandwidth " + c.bw);
        Design(c.gain, c.bw);
        const Plot plot = Paint();
        ASSERT_TRUE(plot.shown.empty());
        const std::vector<QPoint> red = PixelsOf(plot.image, ui::clRed);
        EXPECT_EQ(red.size(), 414u);
        for (const QPoint& p : red) EXPECT_EQ(p.y(), 120) << "red at x = " << p.x();
        EXPECT_TRUE(PixelsOf(plot.image, ui::clBlue).empty());
        EXPECT_EQ(plot.penPos, QPoint(440, 120));
    }
}

// The red pixels 8-connected to the start, within the given rows.
std::set<std::pair<int, int>> RedComponent(const QImage& image, QPoint start, int rowLow, int rowHigh) {
    std::set<std::pair<int, int>> seen;
    std::vector<QPoint> pending{start};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (p.x() < 0 || p.x() >= image.width() || p.y() < rowLow || p.y() > rowHigh) continue;
        if (!IsRed(image, p.x(), p.y()) || !seen.insert({p.x(), p.y()}).second) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) pending.emplace_back(p.x() + dx, p.y() + dy);
    }
    return seen;
}

// A boost beyond +9.6 dB goes out at the top, a cut beyond -12.8 dB out at the bottom; the points
// out there are clipped, but the lines to and from them cross the visible rows.
TEST_F(ResponsePlot, CurveLeavingTheBoxIsClippedButStillDrawnAcrossIt) {
    struct Case {
        const char* gain;
        int edgeRow;
    };
    constexpr Case cases[] = {{"20", 0}, {"-20", 280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("gain ") + c.gain);
        Design(c.gain);
        const Plot plot = Paint();
        ASSERT_TRUE(plot.shown.empty());
        ExpectPixel(plot.image, 160, c.edgeRow, ui::clOlive);  // the peak itself lies outside

        // The curve meets the edge row on the way out before the peak and on the way back after
        // it; from each meeting an unbroken line of red runs 20 rows into the box.
        int out = -1;
        int back = -1;
        for (int x = 26; x < 440; ++x) {
            if (!IsRed(plot.image, x, c.edgeRow)) continue;
            if (x < 160)
                out = x;
            else if (back < 0)
                back = x;
        }
        ASSERT_GE(out, 26);
        ASSERT_GE(back, 160);
        const int low = c.edgeRow == 0 ? 0 : c.edgeRow - 20;
        const int high = c.edgeRow == 0 ? 20 : c.edgeRow;
        const int inner = c.edgeRow == 0 ? high : low;
        for (const int x : {out, back}) {
            SCOPED_TRACE("meeting at x = " + std::to_string(x));
            const auto component = RedComponent(plot.image, QPoint(x, c.edgeRow), low, high);
            EXPECT_TRUE(
                std::any_of(component.begin(), component.end(), [&](const auto& p) { return p.second == inner; }));
        }
    }
}

// Each label's cell is where its text is drawn alone by the canvas; nothing else is drawn in the
// margins.
TEST_F(ResponsePlot, LabelsSitInOpaqueCellsAtTheirPlaces) {
    const Plot plot = Paint();
    ui::TCanvas measure;
    measure.Font.Face = ui::WindowFont();

    struct Label {
        std::string text;
        int x, y;
    };
    std::vector<Label> labels;
    const char* const levels[] = {"-10", "-8", "-6", "-4", "-2", "0", "2", "4", "6", "8"};
    for (int i = 0; i <= 9; ++i) labels.push_back({levels[i], 22 - measure.TextWidth(levels[i]), 239 - 25 * i});
    const char* const decades[] = {"10", "100", "1000", "10000", "100000"};
    for (int i = 0; i <= 4; ++i) labels.push_back({decades[i], DecadeX[i] - measure.TextWidth(decades[i]) / 2, 263});

    QImage alone(BoxWidth, BoxHeight, QImage::Format_RGB32);
    alone.fill(ui::ToQColor(ui::clWindow));
    {
        QPainter painter(&alone);
        ui::TCanvas canvas;
        canvas.BeginPaint(&painter);
        canvas.Font.Face = ui::WindowFont();
        canvas.Brush.Color = ui::clWindow;
        for (const Label& label : labels) canvas.TextOut(label.x, label.y, label.text);
        canvas.EndPaint();
    }

    std::vector<QRect> cells;
    for (const Label& label : labels) {
        SCOPED_TRACE("label " + label.text);
        const QRect cell(label.x, label.y, measure.TextWidth(label.text), 13);
        ASSERT_GT(cell.width(), 0);
        cells.push_back(cell);
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QRgb pixel = plot.image.pixel(x, y);
                EXPECT_EQ(Hex(pixel), Hex(alone.pixel(x, y))) << "at (" << x << ", " << y << ")";
                if (pixel == Rgb(ui::clWindowText))
                    ++ink;
                else
                    EXPECT_EQ(Hex(pixel), Hex(Rgb(ui::clWindow)));
            }
        EXPECT_GT(ink, 0);
    }

    // Left margin (x 2 to 25) and bottom margin (y 260 to 278): label cells or clWindow only.
    auto inCell = [&](int x, int y) {
        return std::any_of(cells.begin(), cells.end(), [&](const QRect& r) { return r.contains(x, y); });
    };
    int stray = 0;
    for (int y = 2; y <= 278; ++y)
        for (int x = 2; x <= 450; ++x) {
            if (!(x <= 25 || y >= 260) || inCell(x, y)) continue;
            if (plot.image.pixel(x, y) != Rgb(ui::clWindow)) ++stray;
        }
    EXPECT_EQ(stray, 0);
}

// One paint of the box into an image of `scale` device pixels per pixel of the box, as on a screen
// with that scale factor; the image's pixels are device pixels. The box's top-left corner lies
// `offset` pixels into it, and the image reaches `margin` pixels beyond the box.
QImage RenderAtScale(ui::TPaintBox& box, double scale, QPoint offset = {}, int margin = 0) {
    QImage image(int(std::ceil((box.width() + margin) * scale)), int(std::ceil((box.height() + margin) * scale)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    box.render(&image, offset);
    image.setDevicePixelRatio(1);
    return image;
}

struct Span {
    int first, length;
};

// The runs of a colour along one device column (or row) of the image, in order.
std::vector<Span> RunsOf(const QImage& image, ui::TColor color, int index, bool column) {
    std::vector<Span> runs;
    const int n = column ? image.height() : image.width();
    for (int i = 0; i < n; ++i) {
        const QRgb pixel = column ? image.pixel(index, i) : image.pixel(i, index);
        if (pixel != Rgb(color)) continue;
        if (!runs.empty() && runs.back().first + runs.back().length == i) {
            ++runs.back().length;
        } else {
            runs.push_back({i, 1});
        }
    }
    return runs;
}

std::vector<int> Lengths(const std::vector<Span>& runs) {
    std::vector<int> lengths;
    for (const Span& run : runs) lengths.push_back(run.length);
    return lengths;
}

// The device pixel inside the box's pixel p.
int DeviceIndex(int p, double scale) { return int(std::floor((p + 0.5) * scale)); }

constexpr double FractionalScales[] = {1.25, 1.5, 2.5};

// At a fractional scale every grid line of one kind is equally thick, and so is each side of
// the frame: a pen of w pixels is floor(w * scale) device pixels, as many as every one of its
// pixels has on the device, so neighbouring lines stay apart as they are at 1x.
TEST_F(ResponsePlot, GridAndFrameHaveEvenLinesAtFractionalScales) {
    for (const double scale : FractionalScales) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const QImage image = RenderAtScale(*form.Bode, scale);
        const int line = int(std::floor(scale));
        const int frame = int(std::floor(2 * scale));

        // Down a column clear of the decade lines: the nine black dB lines and the blue one.
        const int column = DeviceIndex(300, scale);
        EXPECT_EQ(Lengths(RunsOf(image, ui::clWindowText, column, true)), std::vector<int>(9, line));
        EXPECT_EQ(Lengths(RunsOf(image, ui::clBlue, column, true)), std::vector<int>{line});
        // Across a row clear of the dB lines and the labels: the five decade lines.
        EXPECT_EQ(Lengths(RunsOf(image, ui::clWindowText, DeviceIndex(207, scale), false)), std::vector<int>(5, line));

        // The frame's four sides, each on the box's edge.
        const std::vector<Span> across = RunsOf(image, ui::clOlive, DeviceIndex(140, scale), false);
        const std::vector<Span> down = RunsOf(image, ui::clOlive, DeviceIndex(226, scale), true);
        ASSERT_EQ(across.size(), 2u);
        ASSERT_EQ(down.size(), 2u);
        EXPECT_EQ(across[0].first, 0);
        EXPECT_EQ(across[1].first + across[1].length, std::lround(BoxWidth * scale));
        EXPECT_EQ(down[0].first, 0);
        EXPECT_EQ(down[1].first + down[1].length, std::lround(BoxHeight * scale));
        EXPECT_EQ(std::vector<int>({across[0].length, across[1].length, down[0].length, down[1].length}),
                  std::vector<int>(4, frame));
    }
}

// At a fractional scale the curve is one unbroken line: each device column holds one run of red
// touching the runs of its neighbours, never thinner than the pen, and exactly the pen's
// thickness where the curve runs level.
TEST_F(ResponsePlot, CurveIsAnUnbrokenLineOfEvenWidthAtFractionalScales) {
    for (const double scale : FractionalScales) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const QImage image = RenderAtScale(*form.Bode, scale);
        const int line = int(std::floor(scale));
        std::vector<Span> columns;
        for (int x = DeviceIndex(26, scale); x < image.width(); ++x) {
            const std::vector<Span> runs = RunsOf(image, ui::clRed, x, true);
            if (runs.empty()) break;
            ASSERT_EQ(runs.size(), 1u) << "at device column " << x;
            columns.push_back(runs.front());
        }
        EXPECT_GE(columns.size(), std::size_t(std::floor(413 * scale)));
        int level = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            SCOPED_TRACE("device column " + std::to_string(DeviceIndex(26, scale) + int(i)));
            const Span run = columns[i];
            EXPECT_GE(run.length, line);
            if (i == 0 || i + 1 == columns.size()) continue;
            const Span before = columns[i - 1];
            const Span after = columns[i + 1];
            EXPECT_LE(after.first, run.first + run.length) << "a gap to the next column";
            EXPECT_LE(run.first, after.first + after.length) << "a gap to the next column";
            if (before.first == run.first && after.first == run.first && before.length == run.length &&
                after.length == run.length) {
                ++level;
                EXPECT_EQ(run.length, line);
            }
        }
        // The level stretches: along y = 119, and the top at y = 70 (Default design points).
        EXPECT_GT(level, 200);
    }
}

// With b0, b1 and b2 all 0 the level at the first column is -infinity: log10 reports, the
// conversion to a row faults, and everything but the curve stays drawn. The report and then the
// fault reach the user after the paint, never during it.
TEST_F(ResponsePlot, NonFiniteLevelEndsThePaintBeforeTheCurve) {
    const Plot normal = Paint();
    Design("-400");
    const Plot plot = Paint();
    EXPECT_TRUE(plot.duringPaint.empty());
    EXPECT_EQ(plot.shown, SingReportThenInvalidOp());
    ExpectOnlyInvalidOpFaults();
    ExpectFrameAndGrid(plot.image);
    EXPECT_TRUE(PixelsOf(plot.image, ui::clRed).empty());
    int differing = 0;
    for (int y = 0; y < BoxHeight; ++y)
        for (int x = 0; x < BoxWidth; ++x)
            if (!IsRed(normal.image, x, y) && normal.image.pixel(x, y) != plot.image.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

// Dismissing the boxes uncovers the plot and paints it again. That paint ends the same way, but
// does not show the same boxes again; the next change of the design does.
TEST_F(ResponsePlot, RepeatedFaultingPaintShowsItsBoxesOncePerChange) {
    Design("-400");
    const Plot first = Paint();
    ASSERT_EQ(first.shown.size(), 2u);
    const Plot repeated = Paint();
    EXPECT_TRUE(repeated.shown.empty());
    EXPECT_EQ(repeated.image, first.image);
    Design("-400");
    EXPECT_EQ(Paint().shown, first.shown);
    Design("4");
    EXPECT_TRUE(Paint().shown.empty());
    Design("-400");
    EXPECT_EQ(Paint().shown, first.shown);
}

// The canvas keeps its pen, brush and position from paint to paint; the plot sets everything it
// relies on, so neither a previous paint nor odd leftovers change the picture.
TEST_F(ResponsePlot, RepaintingGivesTheSameImage) {
    const Plot fresh = Paint();
    for (int paint = 0; paint < 2; ++paint) {
        SCOPED_TRACE(paint);
        form.Bode->Canvas.Pen = {ui::RGB(0, 255, 0), ui::psDash, 7};
        form.Bode->Canvas.Brush = {ui::RGB(0, 255, 0), ui::bsClear};
        form.Bode->Canvas.MoveTo(300, 200);
        EXPECT_EQ(Paint().image, fresh.image);
    }
    EXPECT_EQ(Paint().image, fresh.image);
}

// The window keeps the frame, grids and labels between paints. Whatever the box's size, scale
// factor or place on the device (whole or fractional device pixels from its edge), and however
// often it has been painted before, a paint with the kept background gives exactly the pixels of
// one drawn from scratch.
TEST_F(ResponsePlot, KeptBackgroundGivesThePixelsOfAPaintFromScratch) {
    struct Case {
        int width, height;
        double scale;
        QPoint offset;
    };
    // One layer through them all, so each change of size, scale or place must be noticed.
    constexpr Case cases[] = {
        {BoxWidth, BoxHeight, 1, {0, 0}},
        {BoxWidth, BoxHeight, 1.25, {0, 0}},
        {BoxWidth, BoxHeight, 1.5, {0, 0}},
        {BoxWidth, BoxHeight, 1, {0, 0}},
        {520, 320, 1, {0, 0}},
        {520, 320, 1.5, {0, 0}},
        {BoxWidth, BoxHeight, 1.5, {0, 0}},
        {BoxWidth, BoxHeight, 1.25, {13, 7}},
        {BoxWidth, BoxHeight, 1.25, {12, 12}},
        {BoxWidth, BoxHeight, 2.5, {3, 1}},
        {300, 200, 1, {0, 0}},
        {BoxWidth, BoxHeight, 1, {5, 9}},
    };
    ui::TCanvasLayer background;
    StandaloneBox kept(BoxWidth, BoxHeight, &background);
    StandaloneBox fresh(BoxWidth, BoxHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at scale " +
                     std::to_string(c.scale) + ", offset " + std::to_string(c.offset.x()) + ", " +
                     std::to_string(c.offset.y()));
        kept.box.resize(c.width, c.height);
        fresh.box.resize(c.width, c.height);
        const QImage expected = RenderAtScale(fresh.box, c.scale, c.offset, 16);
        // The first paint draws it, the second makes the layer, the third copies the kept one.
        for (int paint = 0; paint < 3; ++paint) {
            SCOPED_TRACE("paint " + std::to_string(paint));
            EXPECT_EQ(RenderAtScale(kept.box, c.scale, c.offset, 16), expected);
            EXPECT_EQ(background.LastDrawCopied(), paint > 0);
            EXPECT_EQ(kept.box.Canvas.PenPos(), fresh.box.Canvas.PenPos());
        }
    }
}

// A design whose paint reports and faults paints and shows exactly the same with the kept
// background: before it is made, in the paint that makes it and after.
TEST_F(ResponsePlot, KeptBackgroundKeepsWhatAFaultingPaintDrawsAndShows) {
    Design("-400");
    StandaloneBox fresh(BoxWidth, BoxHeight);
    const Plot expected = Render(fresh.box);
    ASSERT_EQ(expected.shown, SingReportThenInvalidOp());
    ui::TCanvasLayer background;
    StandaloneBox kept(BoxWidth, BoxHeight, &background);
    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE("paint " + std::to_string(paint));
        kept.box.Invalidate();  // so the repeated paints show their boxes again
        const Plot plot = Render(kept.box);
        EXPECT_EQ(background.LastDrawCopied(), paint > 0);
        EXPECT_EQ(plot.image, expected.image);
        EXPECT_EQ(plot.penPos, expected.penPos);
        EXPECT_TRUE(plot.duringPaint.empty());
        EXPECT_EQ(plot.shown, expected.shown);
    }
    ExpectOnlyInvalidOpFaults();
}

// Only the frame follows the box; grid, labels and curve keep their pixels.
TEST_F(ResponsePlot, OtherBoxSizesMoveOnlyTheFrame) {
    const Plot standard = Paint();
    StandaloneBox other(520, 320);
    const Plot larger = Render(other.box);
    ExpectPixel(larger.image, 519, 150, ui::clOlive);
    ExpectPixel(larger.image, 518, 150, ui::clOlive);
    ExpectPixel(larger.image, 517, 150, ui::clWindow);
    ExpectPixel(larger.image, 260, 319, ui::clOlive);
    ExpectPixel(larger.image, 260, 317, ui::clWindow);
    ExpectPixel(larger.image, 452, 150, ui::clWindow);
    ExpectPixel(larger.image, 226, 280, ui::clWindow);
    EXPECT_EQ(larger.image.copy(0, 0, 451, 279), standard.image.copy(0, 0, 451, 279));
}

// The shown window through its own paint events: typing a gain of -400 shows the report and the
// fault once; typing a new gain brings the curve back with nothing more shown.
TEST_F(ResponsePlot, TypedFaultingGainShowsOnceAndTheWindowCarriesOn) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    FlushEvents();
    Shown().clear();

    form.Edit1->setFocus();
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, "-400");
    for (int i = 0; i < 3; ++i) FlushEvents();
    EXPECT_EQ(Shown(), SingReportThenInvalidOp());
    ExpectOnlyInvalidOpFaults();
    form.Bode->update();  // uncovered again, without a change of the design
    FlushEvents();
    EXPECT_EQ(Shown().size(), 2u);

    Shown().clear();
    form.Edit1->selectAll();
    QTest::keyClicks(form.Edit1, "4");
    FlushEvents();
    EXPECT_TRUE(Shown().empty());
    const QImage image = form.Bode->grab().toImage();
    ASSERT_EQ(image.size(), QSize(BoxWidth, BoxHeight));
    EXPECT_TRUE(IsRed(image, 160, 70));
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
