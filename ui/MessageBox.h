// Message boxes, all through one function so that tests can put a recorder in place of the modal
// box, and ShowFault, the display of an exception.
//
// This is the bottom of the layer's reporting: it knows no application, form or paint box. Who
// shows a fault says what the box is captioned and which window it stands over, and whoever must
// keep boxes back for a while (the paint guard, during a paint) intercepts them here.
#pragma once

#include <exception>
#include <string>
#include <string_view>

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
    QWidget* Owner = nullptr;      // the window the box stands over; none for a free-standing box
    bool ApplicationModal = true;  // no window of the program takes input while it is open
    bool Foreground = false;       // raised and activated above every other window
};

// Shows a box and returns when it has been dismissed.
using MessageBoxFunction = void (*)(const MessageBoxRequest& request);

// Installs the function that shows every box and returns the previous one; nullptr restores the
// real QMessageBox.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

// Sees every box before it is shown and returns true to keep it for later itself, in which case
// ShowMessageBox returns at once.
using MessageBoxInterceptor = bool (*)(const MessageBoxRequest& request);

// Installs the interceptor and returns the previous one; nullptr lets every box through.
MessageBoxInterceptor SetMessageBoxInterceptor(MessageBoxInterceptor interceptor);

// Shows the box through the installed function, unless the interceptor keeps it. Any mouse grab
// ends first, so the box can be used.
void ShowMessageBox(const MessageBoxRequest& request);

// The exception's message with a full stop appended (always, whatever the message ends with), in
// a box captioned `caption`, standing over `owner` and modal for the application. The owner, the
// window the user was working in, is active again afterwards.
void ShowFault(const std::exception& fault, std::string_view caption, QWidget* owner);

}  // namespace ui
