// The real message box over QMessageBox, the replaceable function that shows it, and ShowFault.
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/Application.h"
#include "ui/PaintGuard.h"

namespace ui {

namespace {

void ShowQMessageBox(const MessageBoxRequest& request) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(request.Caption),
                    QString::fromStdString(request.Text), QMessageBox::Ok, request.Owner);
    box.setWindowModality(request.ApplicationModal ? Qt::ApplicationModal : Qt::NonModal);
    if (request.Foreground) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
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
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    MessageBoxRequest request;
    request.Caption = Application ? Application->Title() : std::string();
    request.Text = std::string(fault.what()) + ".";
    request.Owner = previouslyActive;
    request.ApplicationModal = true;
    ShowMessageBox(request);
    if (previouslyActive) previouslyActive->activateWindow();
}

}  // namespace ui
