// The hook behind DuringNextRun: Qt calls it from the constructor of every application object,
// and it queues the steps, which then run as the first event of the message loop.
#include "InLoop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "window/FilterWin.h"

namespace app_test {

namespace {

std::function<void()> pendingSteps;
bool stepsRan = false;

void RunPendingSteps() {
    std::function<void()> steps = std::move(pendingSteps);
    pendingSteps = nullptr;
    stepsRan = true;
    steps();
    if (window::Form1) window::Form1->close();
}

void AtApplicationStart() {
    if (!pendingSteps) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), RunPendingSteps, Qt::QueuedConnection);
}

}  // namespace

void InstallLoopHook() { qAddPreRoutine(AtApplicationStart); }

void DuringNextRun(std::function<void()> steps) {
    pendingSteps = std::move(steps);
    stepsRan = false;
}

bool StepsRan() { return stepsRan; }

}  // namespace app_test
