// Message boxes, all through one function so that tests can put a recorder in place of the modal
// box, and ShowFault, the application's display of an exception.
#pragma once

#include <exception>
#include <string>

class QWidget;

namespace ui {

// Every box of this program is a stop box with one OK button; the kinds are spelled out anyway so
// a recorder can check them.
enum class MessageIcon { Stop };
enum class MessageButtons { Ok };

struct MessageBoxRequest {
    std::string Caption;
    std::string Text;
    MessageIcon Icon = MessageIcon::Stop;
    MessageButtons Buttons = MessageButtons::Ok;
    QWidget* Owner = nullptr;     // the window the box stands over; none for a free-standing box
    bool ApplicationModal = true;  // no window of the program takes input while it is open
    bool Foreground = false;       // raised and activated above every other window
};

// Shows a box and returns when it has been dismissed.
using MessageBoxFunction = void (*)(const MessageBoxRequest& request);

// Installs the function that shows every box and returns the previous one; nullptr restores the
// real QMessageBox.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

// Shows the box through the installed function. Asked for while a paint box paints, the box is
// held back and shown right after the paint (PaintGuard.h), so the call returns at once.
void ShowMessageBox(const MessageBoxRequest& request);

// The exception's message with a full stop appended (always, whatever the message ends with), in
// a box captioned with the application's title and modal for the application. The window that was
// active before is active again afterwards.
void ShowFault(const std::exception& fault);

}  // namespace ui
