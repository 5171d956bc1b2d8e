// The caption label over QLabel.
#include "ui/Label.h"

#include <QEvent>
#include <QFontMetrics>

#include "ui/QtText.h"

namespace ui {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    // Markup in a caption shows literally, so the text FitToCaption measures is the text drawn.
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // FitToCaption allows nothing for margins or indent, so any left here would cut into the
    // caption.
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
}

std::string TLabel::Caption() const { return ToStdString(text()); }

void TLabel::SetCaption(std::string_view caption) {
    setText(ToQString(caption));
    FitToCaption();
}

void TLabel::FitToCaption() {
    const QFontMetrics metrics(font());
    // Always one line high; an empty caption gives width 0.
    resize(metrics.horizontalAdvance(text()), metrics.height());
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font, even one inherited from a parent, changes the measure without passing through
    // SetCaption.
    if (event->type() == QEvent::FontChange) FitToCaption();
}

}  // namespace ui
