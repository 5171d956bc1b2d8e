// The response plot of the designer window: frame, dB grid, decade grid and magnitude curve.
#pragma once

namespace ui {
class TCanvas;
class TCanvasLayer;
}  // namespace ui

namespace window {

// Draws the whole chart from the FilterState as it is at the call. Only the frame follows the
// box's size; grid, labels and curve are laid out in fixed pixels for a box of 453 x 281. A fault
// from the response at some column (EInvalidOp for a level that is not finite, or what ResponseDb
// raises) leaves the call with everything before that column drawn.
void DrawResponsePlot(ui::TCanvas& canvas, int width, int height);

// Everything before the curve: the frame, both grids and their labels. Canvas calls and the texts
// of fixed integers only, so it can neither fault nor report.
void DrawPlotBackground(ui::TCanvas& canvas, int width, int height);

// The same picture, with the frame, the grids and their labels copied from `background` once it
// holds them for this box size and device; the curve is drawn afresh.
void DrawResponsePlot(ui::TCanvas& canvas, int width, int height, ui::TCanvasLayer& background);

}  // namespace window
