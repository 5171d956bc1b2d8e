// The paint guard: what happens to message boxes and faults that arise while a paint box paints.
//
// Opening a modal box inside a Qt paint event is not safe (the nested event loop would run with
// the widget's painter active and the backing store locked), so a paint never shows a box itself.
// While a paint runs the guard intercepts every box (SetMessageBoxInterceptor): the boxes asked
// for during a paint (the reports of the mathematical functions) are held back;
// a fault ends the paint, and what was drawn stays. Once the paint event has completed, a queued
// call shows the held-back boxes in the order they were asked for and then hands the fault to the
// fault hook.
//
// A box closing uncovers the window, and the uncovered part is painted again. A paint that faults
// on every run would then show its boxes again, and again after those were dismissed: the user
// would be trapped. So a paint whose boxes and fault repeat exactly those of the same box's
// previous paint shows nothing, unless the box was invalidated in between. An invalidation is the
// owner saying the picture has changed (the window invalidates the plot after every completed
// recalculation), so boxes are shown once per change and never merely because a box went away;
// and the owner's next change, such as typing a new gain, brings everything back to normal.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class PaintGuard {
public:
    // The picture is to change: the next paint shows its boxes even when they repeat the last.
    void Invalidated() { invalidated_ = true; }

    // Runs one paint, which returns the fault that ended it, or nullptr. Boxes asked for while it
    // runs are held back; afterwards they and the fault are shown, or dropped as a repetition.
    void Run(const std::function<std::exception_ptr()>& paint) noexcept;

private:
    std::vector<std::string> lastOutcome_;  // what the previous paint showed or would have shown
    bool invalidated_ = false;
};

}  // namespace ui
