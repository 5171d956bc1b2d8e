// The dispatch guard: the one place where an exception that a handler lets out ends.
//
// Qt does not let exceptions cross its event loop, so every place where the widget layer calls a
// handler (an edit's change event, a paint) runs it through Dispatch or CatchFault. A caught
// exception goes to the fault hook, and the loop carries on with the next event. The application
// object installs a hook that shows the fault with its title over the window in use, and the
// program one that first restores the arithmetic environment; without any, faults are shown with
// ShowFault in a box of no caption and no owner.
#pragma once

#include <exception>
#include <functional>

namespace ui {

// Receives every exception that a handler let out; returns when the user has seen it.
using FaultHook = void (*)(const std::exception& fault);

// Installs the hook and returns the previous one; nullptr restores the default.
FaultHook SetFaultHook(FaultHook hook);

// Runs the handler; returns what it let out, or nullptr when it completed.
std::exception_ptr CatchFault(const std::function<void()>& handler) noexcept;

// Hands a caught exception to the fault hook. Any mouse grab ends first, so the box can be used.
// An exception of no std::exception class reaches the hook as an UnknownFault.
void ReportFault(std::exception_ptr fault) noexcept;

// CatchFault and, if the handler faulted, ReportFault at once.
void Dispatch(const std::function<void()>& handler) noexcept;

// How many handlers Dispatch has started. Only a handler changes what a picture shows without
// asking for its repaint (a faulted one leaves it unasked), so a picture painted when this count
// stood as it stands now is still the one a paint would give.
unsigned long long HandlersDispatched() noexcept;

// Stands for an exception of a class that is not derived from std::exception.
class UnknownFault : public std::exception {
public:
    const char* what() const noexcept override { return "Unknown exception"; }
};

}  // namespace ui
