// A caption label: plain text that sizes itself to its caption in its font, opaque on the window's
// background colour, taking neither input nor focus.
#pragma once

#include <QLabel>
#include <string>
#include <string_view>

namespace ui {

class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

    std::string Caption() const;
    void SetCaption(std::string_view caption);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The caption is written and read through SetCaption and Caption only, so a label is always
    // sized to its caption and its text crosses the boundary as UTF-8.
    using QLabel::clear;
    using QLabel::setNum;
    using QLabel::setText;
    using QLabel::text;

    void FitToCaption();
};

}  // namespace ui
