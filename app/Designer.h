// The program's entry and its outermost frame, kept apart from main() so that tests can run the
// whole program in-process.
#pragma once

#include <exception>
#include <string_view>

#include "app/ProgramIcon.h"
#include "filter/Arithmetic.h"
#include "hooks/ScopedHook.h"
#include "ui/Application.h"
#include "ui/Dispatch.h"

namespace app {

// The report display of the mathematical functions: the text in a free-standing box captioned
// with the executable's file name, modal for the whole program and brought to the front.
// Returns when the user has dismissed it, and the computation goes on.
void ShowMathError(std::string_view text);

// What the widget layer's dispatch guard does with a fault: the arithmetic environment is put
// back in its start-up state, then the application shows the fault (ShowException).
void ResetAndShowFault(const std::exception& fault);

// The widget layer keeps its fault hook itself, behind a setter; this is its slot for ScopedHook.
struct FaultHookSlot {
    using Value = ui::FaultHook;
    static Value Exchange(Value hook) { return ui::SetFaultHook(hook); }
};

// The displays above are the program's for as long as it runs; the ones found at start stand
// again afterwards, so a second run in the same process starts alike.
struct InstalledDisplays {
    filter::ScopedMathReports MathReports{ShowMathError};
    hooks::ScopedHook<FaultHookSlot> Faults{ResetAndShowFault};
};

// Installs the arithmetic environment, creates the application and its main form into
// `mainForm`, runs the message loop until that form is closed and returns the exit code: 0, also
// when the construction of the form faults (the fault is then shown with no window on the screen
// and the program ends).
template <class FormClass>
int RunApplication(int argc, char** argv, FormClass*& mainForm) {
    filter::InstallFpuEnvironment();
    ui::TApplication application(argc, argv);
    InstallDesktopEntryName();
    // Creating the Qt application ran library code of its own; every computation starts in the
    // program's environment.
    filter::InstallFpuEnvironment();
    const InstalledDisplays displays;
    bool iconInstalled = false;
    try {
        application.CreateForm(mainForm);
        InstallProgramIcon(mainForm);
        iconInstalled = true;
        application.Run();
    } catch (const std::exception& fault) {
        if (!iconInstalled) InstallProgramIcon(nullptr);
        ResetAndShowFault(fault);
    } catch (...) {
        if (!iconInstalled) InstallProgramIcon(nullptr);
        ResetAndShowFault(ui::UnknownFault());
    }
    return 0;
}

// The designer: RunApplication with the designer window as Form1.
int RunDesigner(int argc, char** argv);

}  // namespace app
