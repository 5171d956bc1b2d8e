// The two displays of failures, and the designer's entry.
#include "app/Designer.h"

#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "window/FilterWin.h"

namespace app {

void ShowMathError(std::string_view text) {
    ui::MessageBoxRequest request;
    // With no application object there is no executable name to ask for, so the caption stays
    // empty.
    request.Caption = ui::Application ? ui::ExecutableFileName(ui::Application->ExeName()) : "";
    request.Text = std::string(text);
    request.Owner = nullptr;
    request.ApplicationModal = true;
    request.Foreground = true;
    ui::ShowMessageBox(request);
}

void ResetAndShowFault(const std::exception& fault) {
    // Comes first, so that the display does not run in the floating-point state the fault left
    // behind.
    filter::InstallFpuEnvironment();
    ui::ShowApplicationFault(fault);
}

// Form1 binds by reference: its pointer type selects the form class, and the created form is
// stored in it.
int RunDesigner(int argc, char** argv) { return RunApplication(argc, argv, window::Form1); }

}  // namespace app
