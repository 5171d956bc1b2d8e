// Runs test steps inside the program's own message loop: the program is started in-process as
// it starts for the user, and the steps run once its loop is going.
#pragma once

#include <functional>

namespace app_test {

// Called once from main() before any test.
void InstallLoopHook();

// Runs `steps` inside the message loop of the next application created, once that loop runs.
// The main window is closed when the steps end, whether they succeed or not.
void DuringNextRun(std::function<void()> steps);

// Whether the steps handed to DuringNextRun have run.
bool StepsRan();

}  // namespace app_test
