// The dispatch guard and the fault hook it reports to.
#include "ui/Dispatch.h"

#include <QWidget>

#include "ui/MessageBox.h"

namespace ui {

namespace {

void ShowFaultByDefault(const std::exception& fault) { ShowFault(fault, {}, nullptr); }

FaultHook installedHook = ShowFaultByDefault;

unsigned long long handlersDispatched = 0;

}  // namespace

FaultHook SetFaultHook(FaultHook hook) {
    const FaultHook previous = installedHook;
    installedHook = hook ? hook : ShowFaultByDefault;
    return previous;
}

std::exception_ptr CatchFault(const std::function<void()>& handler) noexcept {
    try {
        handler();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

void ReportFault(std::exception_ptr fault) noexcept {
    if (!fault) return;
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    // The hook opens a box; if even that fails there is nobody left to tell, and the loop must
    // still go on.
    try {
        try {
            std::rethrow_exception(fault);
        } catch (const std::exception& e) {
            installedHook(e);
        } catch (...) {
            installedHook(UnknownFault());
        }
    } catch (...) {
    }
}

void Dispatch(const std::function<void()>& handler) noexcept {
    ++handlersDispatched;
    ReportFault(CatchFault(handler));
}

unsigned long long HandlersDispatched() noexcept { return handlersDispatched; }

}  // namespace ui
