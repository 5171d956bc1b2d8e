// The real message box over QMessageBox, the replaceable function that shows it, and ShowFault.
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <utility>

#include "ui/QtText.h"

namespace ui {

namespace {

// The window the user was working in. Activation arrives asynchronously: just after another box
// has closed, no window is active yet, though the box's owner or the program's one visible
// window is about to be.
QWidget* WindowInUse(const MessageBoxRequest& request) {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (request.Owner) return request.Owner;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && window->windowType() == Qt::Window) return window;
    }
    return nullptr;
}

void ShowQMessageBox(const MessageBoxRequest& request) {
    // Without a window manager nothing would take the activation back from a closed box, and the
    // window would sit there taking no keys.
    const QPointer<QWidget> previouslyActive = WindowInUse(request);
    QMessageBox box(QMessageBox::Critical, ToQString(request.Caption), ToQString(request.Text), QMessageBox::Ok,
                    request.Owner);
    box.setWindowModality(request.ApplicationModal ? Qt::ApplicationModal : Qt::NonModal);
    box.setDefaultButton(QMessageBox::Ok);
    // The box takes the keyboard as it opens, so one Return closes it. A window manager would
    // activate it; without one, nothing else does, and the keys go on to the window beneath.
    box.show();
    if (request.Foreground) box.raise();
    box.activateWindow();
    box.button(QMessageBox::Ok)->setFocus(Qt::ActiveWindowFocusReason);
    box.exec();
    if (previouslyActive && previouslyActive->isVisible()) previouslyActive->activateWindow();
}

MessageBoxFunction installedFunction = ShowQMessageBox;
MessageBoxInterceptor installedInterceptor = nullptr;

}  // namespace

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    const MessageBoxFunction previous = installedFunction;
    installedFunction = function ? function : ShowQMessageBox;
    return previous;
}

MessageBoxInterceptor SetMessageBoxInterceptor(MessageBoxInterceptor interceptor) {
    return std::exchange(installedInterceptor, interceptor);
}

void ShowMessageBox(const MessageBoxRequest& request) {
    if (installedInterceptor && installedInterceptor(request)) return;
    // A widget holding the mouse would take the clicks meant for the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    installedFunction(request);
}

void ShowFault(const std::exception& fault, std::string_view caption, QWidget* owner) {
    const QPointer<QWidget> windowInUse = owner;
    MessageBoxRequest request;
    request.Caption = std::string(caption);
    request.Text = std::string(fault.what()) + ".";
    request.Owner = owner;
    request.ApplicationModal = true;
    ShowMessageBox(request);
    if (windowInUse) windowInUse->activateWindow();
}

}  // namespace ui
