// The paint box over a plain QWidget.
#include "ui/PaintBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "ui/Dispatch.h"

namespace ui {

namespace {

// What a paint box shows is a picture, so assistive technology is told it is an image (a plain
// widget would be an anonymous client area); its name and description are the owner's to give.
QAccessibleInterface* PaintBoxAccessible(const QString&, QObject* object) {
    if (auto* box = qobject_cast<TPaintBox*>(object)) {
        return new QAccessibleWidget(box, QAccessible::Graphic);
    }
    return nullptr;
}

}  // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    static const bool factoryInstalled = (QAccessible::installFactory(PaintBoxAccessible), true);
    (void)factoryInstalled;
}

void TPaintBox::SetColor(TColor color) {
    color_ = color;
    update();
}

bool TPaintBox::PictureMayBeOutdated() const { return !painted_ || handlersAtPaint_ != HandlersDispatched(); }

// The boxes and the fault of the paint come after the paint event, through the paint guard.
void TPaintBox::paintEvent(QPaintEvent* event) {
    // Only a paint of the whole box makes all of its picture the one of now.
    if (QRegion(rect()).subtracted(event->region()).isEmpty()) {
        painted_ = true;
        handlersAtPaint_ = HandlersDispatched();
    }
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

void TPaintBox::EndDrawing() { Canvas.EndPaint(); }

}  // namespace ui
