// A single-line edit field with the change notification and focus behaviour the window relies on.
//
// OnChange runs after every change of the text: each keystroke, deletion, cut, paste or
// replacement of a selection (one event per action) and each program write of a different text.
// Writing the text the field already holds changes nothing and runs nothing. A text the program
// writes is shown from its first character, so a long number never shows only its tail; what
// the user types keeps its caret. The field's whole text is selected when the focus arrives from
// the keyboard or with the activation of its window, not when it is clicked.
#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

#include "ui/Colors.h"
#include "ui/Events.h"

namespace ui {

class TEditAccessible;

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr, TColor color = clWindow);

    // The whole current text, unaltered.
    std::string Text() const;
    void SetText(std::string_view text);

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // The position in the form's tab order, or NoTabOrder; the form links the focus chain.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

    TNotifyEvent OnChange;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What assistive technology is told of the field reads it through Qt's own members.
    friend class TEditAccessible;

    // Qt's own members for what the layer has its own names for are out of the callers' reach:
    // every write goes through SetText (nothing for the same text, shown from its first
    // character) and every read through Text (UTF-8). The field stays a QLineEdit for the form,
    // the focus chain and the user's keys.
    using QLineEdit::clear;
    using QLineEdit::insert;
    using QLineEdit::isReadOnly;
    using QLineEdit::setReadOnly;
    using QLineEdit::setText;
    using QLineEdit::text;

    void ApplyColor();
    void TextChanged();

    TColor color_ = clWindow;
    int tabOrder_ = -1;
    // A click into the field of an inactive window comes before the activation it causes; that
    // activation then brings no selection.
    bool clickedWhileInactive_ = false;
};

}  // namespace ui
