// The edit field over QLineEdit.
#include "ui/Edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPalette>
#include <limits>

#include "ui/Dispatch.h"
#include "ui/QtText.h"

namespace ui {

TEdit::TEdit(QWidget* parent, TColor color) : QLineEdit(parent), color_(color) {
    setMaxLength(std::numeric_limits<int>::max());
    ApplyColor();
    // textChanged comes for user edits and for program writes of a different text alike; Qt
    // itself sends nothing for a write of the same text.
    connect(this, &QLineEdit::textChanged, this, &TEdit::TextChanged);
}

std::string TEdit::Text() const { return ToStdString(text()); }

void TEdit::SetText(std::string_view text) {
    const QString newText = ToQString(text);
    if (newText == QLineEdit::text()) return;
    setText(newText);
    // setText leaves the caret at the end, and the view follows the caret.
    setCursorPosition(0);
}

void TEdit::SetColor(TColor color) {
    color_ = color;
    ApplyColor();
}

void TEdit::ApplyColor() {
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(color_));
    setPalette(p);
}

void TEdit::TextChanged() {
    if (!OnChange) return;
    const TNotifyEvent handler = OnChange;  // the handler may replace OnChange while it runs
    Dispatch([this, &handler] { handler(this); });
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Qt keeps a partial selection on Tab and the old caret on activation; the whole text is what
    // the next keystroke replaces.
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason: selectAll(); break;
        case Qt::ActiveWindowFocusReason:
            if (!clickedWhileInactive_) selectAll();
            break;
        default: break;
    }
    clickedWhileInactive_ = false;
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    clickedWhileInactive_ = !isActiveWindow();
    QLineEdit::mousePressEvent(event);
}

void TEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // System colours follow the theme.
    if (event->type() == QEvent::ApplicationPaletteChange) ApplyColor();
}

}  // namespace ui
