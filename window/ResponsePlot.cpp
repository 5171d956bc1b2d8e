// The response plot, drawn in one fixed order: frame, dB grid, decade grid, curve.
//
// Every pen and brush property the chart relies on is set before it is used, so a paint never
// depends on what the canvas kept from the paint before, and repainting the same design gives the
// same picture. Everything before the curve depends only on the box's size, the font and the
// palette, and can neither fault nor report, so the window keeps its pixels between paints; only
// the curve asks the design for anything.
#include "window/ResponsePlot.h"

#include <QSize>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "filter/Arithmetic.h"
#include "filter/Response.h"
#include "filter/ValueText.h"
#include "ui/Canvas.h"
#include "ui/Colors.h"

namespace window {

namespace {

constexpr int TenHzX = filter::PlotTenHzColumn;
constexpr int CurveFirstX = filter::PlotFirstColumn;
constexpr int CurveLastX = filter::PlotLastColumn;

void DrawFrame(ui::TCanvas& canvas, int width, int height) {
    canvas.Brush.Color = ui::clWindow;
    canvas.Brush.Style = ui::bsSolid;
    canvas.Pen.Color = ui::clOlive;
    canvas.Pen.Style = ui::psSolid;
    canvas.Pen.Width = 2;
    canvas.Rectangle(1, 1, width, height);
}

// Lines every 2 dB from -10 to +8 dB; the 0 dB line is blue. Each label ends 4 pixels left of the
// curve's first column and sits 6 pixels above its line.
void DrawLevelGrid(ui::TCanvas& canvas) {
    for (int i = 0; i <= 9; ++i) {
        canvas.Pen.Color = i == 5 ? ui::clBlue : ui::clWindowText;
        const int y = 245 - 25 * i;
        canvas.MoveTo(CurveFirstX, y);
        canvas.LineTo(CurveLastX, y);
        const std::string label = filter::IntegerText(2 * i - 10);
        const int w = canvas.TextWidth(label);
        canvas.TextOut(22 - w, 239 - 25 * i, label);
    }
}

// Lines at 10 Hz, 100 Hz, 1 kHz, 10 kHz and 100 kHz, each labelled centred under it.
void DrawDecadeGrid(ui::TCanvas& canvas) {
    std::int32_t decade = 10;
    for (int i = 0; i <= 4; ++i, decade *= 10) {
        const int x = TenHzX + 100 * i;
        canvas.MoveTo(x, 6);
        canvas.LineTo(x, 260);
        const std::string label = filter::IntegerText(decade);
        const int w = canvas.TextWidth(label);
        canvas.TextOut(TenHzX - w / 2 + 100 * i, 263, label);
    }
}

// 100 pixels per decade from 10 Hz at x = 30, 12.5 pixels per dB upwards from 0 dB at y = 120.
// The first point is a move, so the curve never joins the position the last label left behind.
// The levels come from ResponseColumns: ResponseDb(f) column by column, several columns at once.
void DrawCurve(ui::TCanvas& canvas) {
    std::array<double, CurveLastX - CurveFirstX + 1> frequencies;
    for (int x = CurveFirstX; x <= CurveLastX; ++x)
        frequencies[static_cast<std::size_t>(x - CurveFirstX)] = filter::PlotFrequency(x);
    filter::ResponseColumns levels(filter::FilterState, frequencies);
    for (int x = CurveFirstX; x <= CurveLastX; ++x) {
        const auto y = static_cast<int>(filter::PlotRow(levels.Next()));
        if (x == CurveFirstX) {
            canvas.MoveTo(x, y);
        } else {
            canvas.LineTo(x, y);
        }
    }
}

}  // namespace

void DrawPlotBackground(ui::TCanvas& canvas, int width, int height) {
    DrawFrame(canvas, width, height);
    canvas.Pen.Width = 1;
    canvas.Pen.Color = ui::clWindowText;
    DrawLevelGrid(canvas);
    canvas.Pen.Color = ui::clWindowText;
    DrawDecadeGrid(canvas);
}

void DrawResponsePlot(ui::TCanvas& canvas, int width, int height) {
    DrawPlotBackground(canvas, width, height);
    canvas.Pen.Color = ui::clRed;
    DrawCurve(canvas);
}

void DrawResponsePlot(ui::TCanvas& canvas, int width, int height, ui::TCanvasLayer& background) {
    background.Draw(canvas, QSize(width, height),
                    [&](ui::TCanvas& layer) { DrawPlotBackground(layer, width, height); });
    canvas.Pen.Color = ui::clRed;
    DrawCurve(canvas);
}

}  // namespace window
