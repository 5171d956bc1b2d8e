// The paint box over a plain QWidget.
#include "ui/PaintBox.h"

#include <QPainter>

#include "ui/Dispatch.h"

namespace ui {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void TPaintBox::SetColor(TColor color) {
    color_ = color;
    update();
}

// The boxes and the fault of the paint come after the paint event, through the paint guard.
void TPaintBox::paintEvent(QPaintEvent*) {
    paintGuard_.Run([this] {
        QPainter painter(this);
        BeginDrawing(painter);
        std::exception_ptr fault = CatchFault([this] {
            if (OnPaint) OnPaint(this);
        });
        EndDrawing();
        return fault;
    });  // the painter has ended by then, so what was drawn before a fault stays drawn
}

void TPaintBox::BeginDrawing(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font());
    painter.setBrush(ToQColor(color_));
    painter.fillRect(rect(), ToQColor(color_));
    Canvas.BeginPaint(&painter);
    Canvas.Font.Face = font();
    Canvas.Brush.Color = color_;
}

void TPaintBox::EndDrawing() {
    Canvas.EndPaint();
}

}  // namespace ui
