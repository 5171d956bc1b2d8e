// The form: a top-level window of fixed client size, built from a form description held as data.
//
// A form publishes its control references and its event handlers by name; loading the description
// creates each control with the form as owner and parent, assigns its stored properties in the
// stored order, points the published reference of the same name at it and binds its event to the
// published handler the description names. A default text is therefore in place before the
// control's change handler is connected.
#pragma once

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Colors.h"
#include "ui/Events.h"

class QFont;

namespace ui {

class TApplication;

enum class ControlClass { PaintBox, Label, Edit };

inline constexpr int NoTabOrder = -1;

// One row of a form description. An empty colour, tab order or event keeps the control's default.
struct ControlDescription {
    std::string_view Name;
    ControlClass Class;
    int Left, Top, Width, Height;
    std::string_view Text;  // the caption of a label, the text of an edit
    std::optional<TColor> Color;
    bool ReadOnly;
    int TabOrder;
    std::string_view Event;  // the published handler for OnPaint (paint box) or OnChange (edit)
};

// The window font: the built-in face at 11 pixels, characters 11 pixels high in a 13-pixel text
// height, the size every layout position is made for; the captions fit their places in it.
QFont WindowFont();

class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(TApplication* owner = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(std::string_view caption);

    // The client area has exactly this size, and the frame cannot be dragged to another.
    void SetClientSize(int width, int height);

signals:
    // The form has been closed (the close was not refused); for the main form this ends the
    // application's message loop.
    void Closed();

protected:
    template <class Control>
    void PublishControl(std::string_view name, Control*& reference) {
        published_.push_back({std::string(name), [&reference](QWidget* control) {
                                  reference = qobject_cast<Control*>(control);
                                  return reference != nullptr;
                              }});
    }
    void PublishHandler(std::string_view name, TNotifyEvent handler);

    // Creates the described controls in order. A name, class or event that does not match what
    // the form publishes is a fault of the program and throws std::logic_error.
    void LoadFormDescription(std::span<const ControlDescription> description);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The caption is the layer's own, written and read as UTF-8.
    using QWidget::setWindowTitle;
    using QWidget::windowTitle;

    QWidget* CreateControl(const ControlDescription& row);
    const TNotifyEvent& Handler(std::string_view name) const;
    void CentreOnScreen();
    QMargins FrameMargins() const;
    void CentreOnceTheFrameIsKnown();
    void FocusFirstTabStop();

    struct PublishedReference {
        std::string Name;
        std::function<bool(QWidget*)> Bind;
        bool Bound = false;
    };
    struct PublishedHandler {
        std::string Name;
        TNotifyEvent Handler;
    };

    std::vector<PublishedReference> published_;
    std::vector<PublishedHandler> handlers_;
    std::vector<QWidget*> tabOrder_;
    bool shownBefore_ = false;
    // Centred once more when first exposed: only then does a window manager's frame count.
    bool centreWhenExposed_ = false;
};

}  // namespace ui
