// The sender and event types every control of the widget layer uses.
//
// Handlers take the object that raised the event and return nothing, so one member function of a
// form can serve several controls (the four inputs share one change handler).
#pragma once

#include <functional>

class QObject;

namespace ui {

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace ui
