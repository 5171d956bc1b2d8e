// The form over a top-level QWidget, and the loading of its description.
#include "ui/Form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "ui/BuiltInFont.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/PaintBox.h"
#include "ui/QtText.h"

namespace ui {

QFont WindowFont() { return BuiltInFont(11); }

namespace {

// A form is a window with a caption bar to assistive technology, a frame, as a main window is;
// a plain top-level widget would be an anonymous filler.
QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
    if (auto* form = qobject_cast<TForm*>(object)) return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

}  // namespace

TForm::TForm(TApplication*)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint) {
    static const bool factoryInstalled = (QAccessible::installFactory(FormAccessible), true);
    (void)factoryInstalled;
    setFont(WindowFont());
}

TForm::~TForm() = default;

std::string TForm::Caption() const { return ToStdString(windowTitle()); }

void TForm::SetCaption(std::string_view caption) { setWindowTitle(ToQString(caption)); }

void TForm::SetClientSize(int width, int height) { setFixedSize(width, height); }

void TForm::PublishHandler(std::string_view name, TNotifyEvent handler) {
    handlers_.push_back({std::string(name), std::move(handler)});
}

const TNotifyEvent& TForm::Handler(std::string_view name) const {
    for (const PublishedHandler& h : handlers_) {
        if (h.Name == name) return h.Handler;
    }
    throw std::logic_error("form description names an unpublished handler: " + std::string(name));
}

namespace {

// Makes a font the application's for as long as it lives, then puts the earlier one back.
class ApplicationFontScope {
public:
    explicit ApplicationFontScope(const QFont& font) : earlier_(QApplication::font()) { QApplication::setFont(font); }
    ~ApplicationFontScope() { QApplication::setFont(earlier_); }
    ApplicationFontScope(const ApplicationFontScope&) = delete;
    ApplicationFontScope& operator=(const ApplicationFontScope&) = delete;

private:
    QFont earlier_;
};

}  // namespace

void TForm::LoadFormDescription(std::span<const ControlDescription> description) {
    // A line edit lays out its first text in the application font before it takes its own, which
    // would load a face the window never shows; under the window font no other face is loaded.
    const ApplicationFontScope windowFont(font());
    for (const ControlDescription& row : description) {
        QWidget* control = CreateControl(row);
        auto reference = std::find_if(published_.begin(), published_.end(),
                                      [&](const PublishedReference& p) { return p.Name == row.Name; });
        if (reference == published_.end() || !reference->Bind(control)) {
            throw std::logic_error("form description does not match the published control " + std::string(row.Name));
        }
        reference->Bound = true;
    }
    for (const PublishedReference& reference : published_) {
        if (!reference.Bound) {
            throw std::logic_error("published control missing from the form description: " + reference.Name);
        }
    }
    std::stable_sort(tabOrder_.begin(), tabOrder_.end(), [](QWidget* a, QWidget* b) {
        return static_cast<TEdit*>(a)->TabOrder() < static_cast<TEdit*>(b)->TabOrder();
    });
    for (std::size_t i = 1; i < tabOrder_.size(); ++i) setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
}

QWidget* TForm::CreateControl(const ControlDescription& row) {
    QWidget* control = nullptr;
    switch (row.Class) {
        case ControlClass::PaintBox: {
            auto* box = new TPaintBox(this);
            box->setGeometry(row.Left, row.Top, row.Width, row.Height);
            if (row.Color) box->SetColor(*row.Color);
            if (!row.Event.empty()) box->OnPaint = Handler(row.Event);
            control = box;
            break;
        }
        case ControlClass::Label: {
            auto* label = new TLabel(this);
            label->setGeometry(row.Left, row.Top, row.Width, row.Height);
            label->SetCaption(row.Text);
            control = label;
            break;
        }
        case ControlClass::Edit: {
            auto* edit = new TEdit(this, row.Color.value_or(clWindow));
            edit->setGeometry(row.Left, row.Top, row.Width, row.Height);
            edit->SetText(row.Text);
            edit->SetReadOnly(row.ReadOnly);
            if (row.TabOrder != NoTabOrder) {
                edit->SetTabOrder(row.TabOrder);
                tabOrder_.push_back(edit);
            } else {
                edit->setFocusPolicy(Qt::NoFocus);
            }
            // Last, so that assigning the default text above ran nothing.
            if (!row.Event.empty()) edit->OnChange = Handler(row.Event);
            control = edit;
            break;
        }
    }
    control->setObjectName(ToQString(row.Name));
    return control;
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore_ || event->spontaneous()) return;
    shownBefore_ = true;
    if (QWindow* window = windowHandle()) {
        window->installEventFilter(this);
        centreWhenExposed_ = true;
        // Should no event of the window follow the frame's news, look again now and then, for a
        // while: about five seconds. A window manager frames a window in milliseconds, but on a
        // machine under heavy load it was seen to take over two.
        auto* look = new QTimer(this);
        look->setInterval(50);
        QObject::connect(look, &QTimer::timeout, this, [this, look, left = 100]() mutable {
            CentreOnceTheFrameIsKnown();
            if (centreWhenExposed_ && --left > 0) return;
            look->stop();
            look->deleteLater();
        });
        look->start();
    }
    CentreOnScreen();
    FocusFirstTabStop();
}

// Qt keeps the window's pixels and shows them again when the window is uncovered or restored,
// without a paint; but a paint there is what shows the plot as the design now stands (after a
// faulted recalculation, which leaves the plot unpainted, the two differ). So every exposure
// repaints each paint box whose picture may be out of date, and every restoring repaints the
// window. The other controls always show their state; and a picture painted since the last
// handler is the one a paint would give (an X server exposes a new window twice, and the second
// exposure would otherwise paint the whole window again).
bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        // Until it is centred in its frame, any event of the window may be the first one after
        // the window manager told the frame's size (that news itself comes as no event).
        CentreOnceTheFrameIsKnown();
        if (event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            for (TPaintBox* box : findChildren<TPaintBox*>()) {
                if (box->PictureMayBeOutdated()) box->update();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A window manager frames the window once it is mapped, and tells its frame's size a moment later,
// sometimes after the first exposure; before, the client area was centred instead of the outer
// frame. So the first event of the window, or activation, after the frame is known centres it
// once more (the caret's blinking alone brings such events).
// Without a window manager the frame never differs from the client area and nothing moves.
void TForm::CentreOnceTheFrameIsKnown() {
    if (!centreWhenExposed_ || !isVisible()) return;
    const QMargins frame = FrameMargins();
    if (frame.isNull() || frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) return;
    centreWhenExposed_ = false;
    CentreOnScreen();
}

// The frame as the window system tells it now. The widget's own frameGeometry() keeps the frame
// it saw at the window's last move, which may have come before the window manager told the
// frame's size.
QMargins TForm::FrameMargins() const {
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) CentreOnceTheFrameIsKnown();
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)) update();
}

// The outer frame, caption bar included, in the middle of the screen. The position set is the
// frame's: where the frame is not known yet, the client area goes there, and the next call, when
// the window is exposed, moves the frame into place.
void TForm::CentreOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QMargins frame = FrameMargins();
    const QSize outer = size().grownBy(frame);
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    // The client area's place, so that no stale frame of the widget's enters it.
    setGeometry(area.x() + left + frame.left(), area.y() + top + frame.top(), width(), height());
}

// At the first activation the first tab stop takes the focus with its whole text selected, so
// typing replaces it. The window is not active yet, so the focus arrives when it becomes active.
void TForm::FocusFirstTabStop() {
    if (focusWidget() || tabOrder_.empty()) return;
    QWidget* first = tabOrder_.front();
    first->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
}

// Tab and Shift+Tab select the whole text of the edit they reach. The edits do that themselves
// when the focus comes and goes, but a window that is not active (no window manager has
// activated it yet) moves its focus without telling them, and the edit left would go on showing
// its selection.
bool TForm::focusNextPrevChild(bool next) {
    QWidget* left = focusWidget();
    if (!QWidget::focusNextPrevChild(next)) return false;
    if (auto* edit = qobject_cast<QLineEdit*>(left); edit && left != focusWidget() && !isActiveWindow()) {
        edit->deselect();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) edit->selectAll();
    return true;
}

void TForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit Closed();
}

}  // namespace ui
