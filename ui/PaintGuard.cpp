// Holding back a paint's boxes and fault, and showing them right after the paint event.
#include "ui/PaintGuard.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <deque>
#include <typeinfo>
#include <utility>

#include "ui/Dispatch.h"
#include "ui/MessageBox.h"

namespace ui {

namespace {

// What one paint asked to show.
struct HeldBack {
    std::vector<MessageBoxRequest> boxes;
    std::exception_ptr fault;
};

// The innermost paint in progress.
HeldBack* paintInProgress = nullptr;

// Boxes and faults of completed paints waiting for their queued call, oldest first.
struct Pending {
    bool isFault;
    MessageBoxRequest box;
    std::exception_ptr fault;
};
std::deque<Pending> pending;
bool showingPending = false;

std::string FaultOutcome(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "unknown";
    }
}

// The outcome of a paint in a form that two paints can be compared by.
std::vector<std::string> Outcome(const HeldBack& held) {
    std::vector<std::string> outcome;
    for (const MessageBoxRequest& box : held.boxes) outcome.push_back("box " + box.Caption + "\n" + box.Text);
    if (held.fault) outcome.push_back("fault " + FaultOutcome(held.fault));
    return outcome;
}

// Drains the queue one item at a time, so that a box that another paint holds back while one of
// these boxes is open waits its turn instead of opening out of order.
void ShowPending() noexcept {
    if (showingPending) return;
    showingPending = true;
    while (!pending.empty()) {
        Pending next = std::move(pending.front());
        pending.pop_front();
        if (next.isFault) {
            ReportFault(next.fault);
            continue;
        }
        try {
            ShowMessageBox(next.box);
        } catch (...) {
            // A box that cannot be shown cannot be reported either; the others still are.
        }
    }
    showingPending = false;
}

// The interceptor of every box asked for while a paint runs: kept for after the paint.
bool HoldBackDuringPaint(const MessageBoxRequest& request) {
    if (paintInProgress == nullptr) return false;
    paintInProgress->boxes.push_back(request);
    return true;
}

}  // namespace

void PaintGuard::Run(const std::function<std::exception_ptr()>& paint) noexcept {
    HeldBack held;
    HeldBack* const outer = paintInProgress;
    paintInProgress = &held;
    const MessageBoxInterceptor outerInterceptor = SetMessageBoxInterceptor(HoldBackDuringPaint);
    try {
        held.fault = paint();
    } catch (...) {
        held.fault = std::current_exception();
    }
    SetMessageBoxInterceptor(outerInterceptor);
    paintInProgress = outer;

    std::vector<std::string> outcome = Outcome(held);
    const bool repetition = !invalidated_ && outcome == lastOutcome_;
    lastOutcome_ = std::move(outcome);
    invalidated_ = false;
    if (repetition || (held.boxes.empty() && !held.fault)) return;

    try {
        for (MessageBoxRequest& box : held.boxes) pending.push_back({false, std::move(box), nullptr});
        if (held.fault) pending.push_back({true, {}, held.fault});
        if (QCoreApplication::instance() == nullptr) {
            ShowPending();
            return;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), ShowPending, Qt::QueuedConnection);
    } catch (...) {
        // Out of memory while queueing: the paint itself has completed, which is what matters.
    }
}

}  // namespace ui
