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

void TPaintBox::paintEvent(QPaintEvent*) {
    std::exception_ptr fault;
    {
        QPainter painter(this);
        BeginDrawing(painter);
        fault = CatchFault([this] {
            if (OnPaint) OnPaint(this);
        });
        EndDrawing();
    }  // the painter ends here, so what was drawn before a fault stays drawn
    ReportFaultLater(fault);
}

void TPaintBox::BeginDrawing(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font());
    painter.setBrush(ToQColor(color_));
    painter.fillRect(rect(), ToQColor(color_));
    painter_ = &painter;
    Canvas.BeginPaint(&painter);
    Canvas.Font.Face = font();
    Canvas.Brush.Color = color_;
}

void TPaintBox::EndDrawing() {
    Canvas.EndPaint();
    painter_ = nullptr;
}

}  // namespace ui
