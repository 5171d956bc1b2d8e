// The edit field over QLineEdit.
#include "ui/Edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <limits>

#include "ui/Dispatch.h"
#include "ui/QtText.h"

namespace ui {

// The field as assistive technology sees it: its whole text, its caret and selection, and, for an
// input, editing. Qt's own interface of a line edit reports its text attributes as empty runs at
// each offset; a screen reader that joins the runs to find the text it speaks then ends the text
// one character early (Orca read "20" for 200 and nothing for 4). A field has one look for all its
// text, so it reports one run over the whole text. It also calls a read-only field read-only
// only, not editable as well.
class TEditAccessible final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit TEditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !Field()->isReadOnly()) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value) return Field()->text();
        return QAccessibleWidget::text(which);
    }

    void setText(QAccessible::Text which, const QString& text) override {
        if (which != QAccessible::Value) {
            QAccessibleWidget::setText(which, text);
        } else if (!Field()->isReadOnly()) {
            Field()->setText(text);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Field()->isReadOnly();
        state.readOnly = Field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // The text interface.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
        *startOffset = Field()->selectionStart();
        *endOffset = Field()->selectionEnd();
    }
    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) Field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) Field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        const QString whole = Field()->text();
        startOffset = std::clamp(startOffset, 0, int(whole.size()));
        endOffset = std::clamp(endOffset, startOffset, int(whole.size()));
        return whole.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Field()->text().size()); }
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override {
        return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        Field()->setCursorPosition(endIndex);
        Field()->setCursorPosition(startIndex);
    }
    // One run from the first character to the end, whatever the offset asked for within it.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *startOffset = *endOffset = -1;
        } else {
            *startOffset = 0;
            *endOffset = count;
        }
        return QString();
    }

    // The editable-text interface, offered by the inputs only: each edit goes through the field's
    // text as typing does, so it runs the change event.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (Field()->isReadOnly()) return;
        QString whole = Field()->text();
        startOffset = std::clamp(startOffset, 0, int(whole.size()));
        endOffset = std::clamp(endOffset, startOffset, int(whole.size()));
        Field()->setText(whole.replace(startOffset, endOffset - startOffset, text));
    }

private:
    // Qt's own members of the line edit, which TEdit keeps from its callers.
    QLineEdit* Field() const { return static_cast<QLineEdit*>(static_cast<TEdit*>(widget())); }
    TEdit* Edit() const { return static_cast<TEdit*>(widget()); }
};

// The caret's rectangle is the one place Qt tells where the text stands in the field; the
// character's place follows from it by the widths of the text between.
QRect TEditAccessible::characterRect(int offset) const {
    const QString whole = Field()->text();
    if (offset < 0 || offset >= whole.size()) return QRect();
    const QFontMetrics metrics(Field()->font());
    const QRect caret = Edit()->cursorRect();
    const int caretX = caret.x() + caret.width() / 2;
    const int x = caretX + metrics.horizontalAdvance(whole.left(offset)) -
                  metrics.horizontalAdvance(whole.left(Field()->cursorPosition()));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(whole.mid(offset, 1)), metrics.height());
    return QRect(Field()->mapToGlobal(local.topLeft()), local.size());
}

namespace {

QAccessibleInterface* EditAccessible(const QString&, QObject* object) {
    if (auto* edit = qobject_cast<TEdit*>(object)) return new TEditAccessible(edit);
    return nullptr;
}

}  // namespace

TEdit::TEdit(QWidget* parent, TColor color) : QLineEdit(parent), color_(color) {
    static const bool factoryInstalled = (QAccessible::installFactory(EditAccessible), true);
    (void)factoryInstalled;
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
