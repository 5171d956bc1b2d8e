// The program's entry and its outermost frame, kept apart from main() so that tests can run the
// whole program in-process.
#pragma once

#include <exception>

namespace app {

// Installs the arithmetic environment, creates the application and the designer window, runs the
// message loop until the window is closed and returns the exit code: 0, also when start-up faults
// (then the fault is shown with no window on the screen and the program ends).
int RunDesigner(int argc, char** argv);

// The report display of the mathematical functions: the text in a free-standing box captioned
// with the executable's file name, modal for the whole program and brought to the front.
// Returns when the user has dismissed it, and the computation goes on.
void ShowMathError(const char* text);

// What the widget layer's dispatch guard does with a fault: the arithmetic environment is put
// back in its start-up state, then the fault is shown with ShowFault.
void ReportFault(const std::exception& fault);

}  // namespace app
