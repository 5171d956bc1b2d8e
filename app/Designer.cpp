// The two displays of failures, and the designer's entry.
#include "app/Designer.h"

#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "window/FilterWin.h"

namespace app {

void ShowMathError(const char* text) {
    ui::MessageBoxRequest request;
    request.Caption = ui::Application ? ui::ExecutableFileName(ui::Application->ExeName()) : "";
    request.Text = text;
    request.Owner = nullptr;
    request.ApplicationModal = true;
    request.Foreground = true;
    ui::ShowMessageBox(request);
}

void ReportFault(const std::exception& fault) {
    filter::InstallFpuEnvironment();
    ui::ShowApplicationFault(fault);
}

InstalledDisplays::InstalledDisplays()
    : mathErrorHandler_(filter::SetMathErrorHandler(ShowMathError)),
      faultHook_(ui::SetFaultHook(ReportFault)) {}

InstalledDisplays::~InstalledDisplays() {
    filter::SetMathErrorHandler(mathErrorHandler_);
    ui::SetFaultHook(faultHook_);
}

int RunDesigner(int argc, char** argv) { return RunApplication(argc, argv, Form1); }

}  // namespace app
