// The real message box over QMessageBox, the replaceable function that shows it, and ShowFault.
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/PaintGuard.h"

namespace ui {

namespace {

// The window the user was working in. Activation arrives asynchronously: just after another box
// has closed, no window is active yet, though the main form is about to be.
QWidget* WindowInUse() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    TForm* main = Application ? Application->MainForm() : nullptr;
    return main && main->isVisible() ? main : nullptr;
}

void ShowQMessageBox(const MessageBoxRequest& request) {
    // Without a window manager nothing would take the activation back from a closed box, and the
    // window would sit there taking no keys.
    const QPointer<QWidget> previouslyActive = WindowInUse();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(request.Caption),
                    QString::fromStdString(request.Text), QMessageBox::Ok, request.Owner);
    box.setWindowModality(request.ApplicationModal ? Qt::ApplicationModal : Qt::NonModal);
    if (request.Foreground) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
    if (previouslyActive && previouslyActive->isVisible()) previouslyActive->activateWindow();
}

MessageBoxFunction installedFunction = ShowQMessageBox;

}  // namespace

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    const MessageBoxFunction previous = installedFunction;
    installedFunction = function ? function : ShowQMessageBox;
    return previous;
}

void ShowMessageBox(const MessageBoxRequest& request) {
    if (HoldBackDuringPaint(request)) return;
    installedFunction(request);
}

void ShowFault(const std::exception& fault) {
    const QPointer<QWidget> previouslyActive = WindowInUse();
    MessageBoxRequest request;
    request.Caption = Application ? Application->Title() : std::string();
    request.Text = std::string(fault.what()) + ".";
    request.Owner = previouslyActive;
    request.ApplicationModal = true;
    ShowMessageBox(request);
    if (previouslyActive) previouslyActive->activateWindow();
}

}  // namespace ui
