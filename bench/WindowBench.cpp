// Benchmarks of the designer window on the offscreen platform.
//
// Plot paint: the default design into an image at 1x as the window paints it, with the frame, grids
// and labels kept in a layer between paints; the same paint from scratch; and that paint with the
// curve left out (frame, grids and labels: the plot's own DrawPlotBackground), which shows what
// the 415 curve points cost. Before they are timed, the grid-only paint is checked pixel for pixel
// against the real paint of a design whose curve ends at its first column, and the kept paint
// against the paint from scratch.
//
// Keystroke: one program write of the gain text through its edit, processed until the seventeen
// fields are written and the plot is repainted on the window's backing store.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "bench/Summary.h"
#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"
#include "ui/Application.h"
#include "ui/Canvas.h"
#include "ui/Colors.h"
#include "window/FilterWin.h"
#include "window/ResponsePlot.h"

namespace {

constexpr int BoxWidth = 453;
constexpr int BoxHeight = 281;

class DiscardingSink final : public filter::OutputSink {
public:
    void Emit(filter::OutputField, std::string_view) override {}
};

void Design(const char* gain) {
    DiscardingSink sink;
    filter::RecalculateFilter(gain, "200", "200", "96000", sink);
}

// One paint as the paint box prepares it: the box's font and a brush of its colour.
template <class Draw>
void PaintInto(QImage& image, ui::TCanvas& canvas, Draw draw) {
    QPainter painter(&image);
    canvas.BeginPaint(&painter);
    canvas.Font.Face = window::Form1->Bode->font();
    canvas.Brush.Color = ui::clBtnFace;
    draw();
    canvas.EndPaint();
}

void BM_PlotPaint(benchmark::State& state) {
    Design("4");
    QImage image(BoxWidth, BoxHeight, QImage::Format_RGB32);
    ui::TCanvas canvas;
    ui::TCanvasLayer background;
    const auto paint = [&] {
        PaintInto(image, canvas, [&] { window::DrawResponsePlot(canvas, BoxWidth, BoxHeight, background); });
    };
    paint();  // drawn, then the layer made, as by the window's first two paints
    paint();
    for (auto _ : state) {
        paint();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!background.LastDrawCopied()) state.SkipWithError("the background was not kept");
}
BENCHMARK(BM_PlotPaint);

void BM_PlotPaintFromScratch(benchmark::State& state) {
    Design("4");
    QImage image(BoxWidth, BoxHeight, QImage::Format_RGB32);
    ui::TCanvas canvas;
    for (auto _ : state) {
        PaintInto(image, canvas, [&] { window::DrawResponsePlot(canvas, BoxWidth, BoxHeight); });
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlotPaintFromScratch);

void BM_PlotPaintGridOnly(benchmark::State& state) {
    Design("4");
    QImage image(BoxWidth, BoxHeight, QImage::Format_RGB32);
    ui::TCanvas canvas;
    for (auto _ : state) {
        PaintInto(image, canvas, [&] { window::DrawPlotBackground(canvas, BoxWidth, BoxHeight); });
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlotPaintGridOnly);

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

void BM_Keystroke(benchmark::State& state) {
    PaintCounter counter;
    window::Form1->Bode->installEventFilter(&counter);
    bool five = window::Form1->Edit1->Text() == "5";
    for (auto _ : state) {
        const int before = counter.paints;
        five = !five;
        window::Form1->Edit1->SetText(five ? "5" : "4");
        while (counter.paints == before) QCoreApplication::processEvents();
    }
    window::Form1->Bode->removeEventFilter(&counter);
    if (window::Form1->Edit6->Text() != (five ? "1.778279" : "1.584893")) state.SkipWithError("fields not updated");
}
BENCHMARK(BM_Keystroke);

// The real paint of a design whose level is not finite ends at the curve's first column, having
// drawn exactly what the grid-only paint draws.
bool GridOnlyMatchesThePlot() {
    QImage plot(BoxWidth, BoxHeight, QImage::Format_RGB32);
    QImage grid(BoxWidth, BoxHeight, QImage::Format_RGB32);
    plot.fill(Qt::black);
    grid.fill(Qt::black);
    ui::TCanvas canvas;
    Design("-400");
    PaintInto(plot, canvas, [&] {
        try {
            window::DrawResponsePlot(canvas, BoxWidth, BoxHeight);
        } catch (const filter::EInvalidOp&) {
        }
    });
    PaintInto(grid, canvas, [&] { window::DrawPlotBackground(canvas, BoxWidth, BoxHeight); });
    Design("4");
    if (plot != grid) {
        std::fprintf(stderr, "the grid-only paint differs from the plot's frame, grid and labels\n");
        return false;
    }
    return true;
}

// A paint with the background kept, the second of them, gives the pixels of one from scratch.
bool KeptBackgroundMatchesThePlot() {
    QImage scratch(BoxWidth, BoxHeight, QImage::Format_RGB32);
    QImage kept(BoxWidth, BoxHeight, QImage::Format_RGB32);
    ui::TCanvas canvas;
    ui::TCanvasLayer background;
    PaintInto(scratch, canvas, [&] { window::DrawResponsePlot(canvas, BoxWidth, BoxHeight); });
    for (int paint = 0; paint < 2; ++paint)
        PaintInto(kept, canvas, [&] { window::DrawResponsePlot(canvas, BoxWidth, BoxHeight, background); });
    if (kept != scratch || !background.LastDrawCopied()) {
        std::fprintf(stderr, "the paint with the background kept differs from the one from scratch\n");
        return false;
    }
    return true;
}

// Shows the window and lets it paint once, as the program does before the first keystroke.
void ShowDesigner() {
    window::Form1->show();
    PaintCounter counter;
    window::Form1->Bode->installEventFilter(&counter);
    while (counter.paints == 0) QCoreApplication::processEvents();
    window::Form1->Bode->removeEventFilter(&counter);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    filter::InstallFpuEnvironment();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    ui::TApplication application(qtArgc, qtArgv);
    filter::InstallFpuEnvironment();
    application.CreateForm(window::Form1);
    ShowDesigner();
    if (!GridOnlyMatchesThePlot() || !KeptBackgroundMatchesThePlot()) return 1;

    // The paint from scratch, with the share of its grid and text, and of the paint as the window
    // does it (background kept).
    bench::ShowShare("plot paint, scratch (grid share)", "BM_PlotPaintFromScratch", "BM_PlotPaintGridOnly");
    bench::ShowShare("plot paint, scratch (kept share)", "BM_PlotPaintFromScratch", "BM_PlotPaint");
    // The goal holds at scale 1, which the offscreen platform has unless the environment scales it.
    char keystroke[64];
    std::snprintf(keystroke, sizeof keystroke, "keystroke to updated screen, scale %g",
                  window::Form1->devicePixelRatioF());
    bench::CompareWithGoal(keystroke, "BM_Keystroke", 0.25e6);
    return bench::RunWithSummary(argc, argv);
}
