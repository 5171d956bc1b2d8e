// Start-up, the message loop and the two displays of failures.
#include "app/Designer.h"

#include "filter/Arithmetic.h"
#include "ui/Application.h"
#include "ui/Dispatch.h"
#include "ui/MessageBox.h"
#include "window/FilterWin.h"

namespace app {

namespace {

// The displays are the program's for as long as it runs; the ones found at start stand again
// afterwards, so running the program twice in one process (as tests do) starts alike.
class InstalledDisplays {
public:
    InstalledDisplays()
        : mathErrorHandler_(filter::SetMathErrorHandler(ShowMathError)),
          faultHook_(ui::SetFaultHook(ReportFault)) {}
    ~InstalledDisplays() {
        filter::SetMathErrorHandler(mathErrorHandler_);
        ui::SetFaultHook(faultHook_);
    }
    InstalledDisplays(const InstalledDisplays&) = delete;
    InstalledDisplays& operator=(const InstalledDisplays&) = delete;

private:
    filter::MathErrorHandler mathErrorHandler_;
    ui::FaultHook faultHook_;
};

}  // namespace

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
    ui::ShowFault(fault);
}

int RunDesigner(int argc, char** argv) {
    filter::InstallFpuEnvironment();
    ui::TApplication application(argc, argv);
    // Creating the Qt application runs library code of its own; every computation starts in the
    // program's environment.
    filter::InstallFpuEnvironment();
    const InstalledDisplays displays;
    try {
        application.Initialize();
        application.CreateForm(Form1);
        application.Run();
    } catch (const std::exception& fault) {
        ReportFault(fault);
    } catch (...) {
        ReportFault(ui::UnknownFault());
    }
    return 0;
}

}  // namespace app
