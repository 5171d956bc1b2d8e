// A paint box: a rectangle of the window that its owner draws in OnPaint.
//
// It takes neither input nor focus. Each paint runs OnPaint through the dispatch guard; a fault
// ends the drawing where it struck, the paint is completed, and the fault is reported after the
// paint event, never inside it.
#pragma once

#include <QWidget>

#include "ui/Canvas.h"
#include "ui/Colors.h"
#include "ui/Events.h"
#include "ui/PaintGuard.h"

class QPainter;

namespace ui {

class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Marks the box for a later repaint; several before the next paint give one paint. Does
    // nothing while the box is hidden. The next paint shows its boxes and fault even when they
    // repeat those of the paint before (see PaintGuard).
    void Invalidate() {
        paintGuard_.Invalidated();
        update();
    }

    // Whether the picture may differ from what a paint would draw now: never painted whole, or a
    // handler has run since its last paint of the whole box. A paint draws the same picture from
    // the same state, so one that is not outdated needs no repaint when the window is uncovered.
    bool PictureMayBeOutdated() const;

    // What OnPaint draws on; it keeps its pen and brush between paints, and takes the box's font
    // and a brush of the box's colour just before each OnPaint.
    TCanvas Canvas;

    TNotifyEvent OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Prepares the drawing surface for the handler and releases it again.
    void BeginDrawing(QPainter& painter);
    void EndDrawing();

    TColor color_ = clBtnFace;
    PaintGuard paintGuard_;
    bool painted_ = false;
    unsigned long long handlersAtPaint_ = 0;  // HandlersDispatched() as the last whole paint began
};

}  // namespace ui
