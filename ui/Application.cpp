// The application object over QApplication, and the rules that name the program.
#include "ui/Application.h"

#include <QApplication>
#include <QString>

#include "ui/BuiltInFont.h"
#include "ui/Dispatch.h"
#include "ui/Form.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/Style.h"

namespace ui {

// Startup, ownership and shutdown all meet in one object. Its constructor brings up Qt, the style
// and the font, derives the title, then publishes itself and hooks in fault display. Forms arrive
// through Adopt in creation order, and the first one drives Run. The destructor undoes all this in
// reverse, with the fault hook still in place while forms are destroyed.
TApplication* Application = nullptr;

void ShowApplicationFault(const std::exception& fault) {
    if (Application) {
        Application->ShowException(fault);
    } else {
        ShowFault(fault, {}, nullptr);
    }
}

std::string ExecutableFileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "/opt/FILTER.v2.EXE" gives "FILTER.v2.EXE", then "FILTER", then "Filter". Without a full stop
// the whole name stays; a name starting with one gives an empty title. Only ASCII capitals are
// lowered.
std::string TitleFromExecutablePath(std::string_view path) {
    std::string title = ExecutableFileName(path);
    title = title.substr(0, title.find('.'));
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = char(title[i] - 'A' + 'a');
    }
    return title;
}

TApplication::TApplication(int& argc, char** argv) : qt_(std::make_unique<QApplication>(argc, argv)) {
    // Fusion looks the same on every desktop; the style gives the edits their sunken edge.
    QApplication::setStyle(new TStyle);
    // Registering a font needs the Qt application, and the family must be registered before
    // WindowFont is set.
    builtInFont_ = std::make_unique<TBuiltInFont>();
    QApplication::setFont(WindowFont());
    exeName_ = ToStdString(QCoreApplication::applicationFilePath());
    if (exeName_.empty() && argc > 0 && argv[0]) exeName_ = argv[0];
    title_ = TitleFromExecutablePath(exeName_);
    Application = this;
    previousFaultHook_ = SetFaultHook(ShowApplicationFault);
}

TApplication::~TApplication() {
    while (!forms_.empty()) {
        // The entry leaves the list first, so MainForm never returns a form being destroyed;
        // Forget runs last, so the form's destructor still finds its reference set.
        OwnedForm owned = std::move(forms_.back());
        forms_.pop_back();
        owned.Form.reset();
        owned.Forget();
    }
    SetFaultHook(previousFaultHook_);
    if (Application == this) Application = nullptr;
    // The font is unregistered while the Qt application still exists.
    builtInFont_.reset();
    qt_.reset();
}

void TApplication::Adopt(TForm* form, std::function<void()> forget) {
    forms_.push_back(OwnedForm{std::unique_ptr<TForm>(form), std::move(forget)});
}

TForm* TApplication::MainForm() const { return forms_.empty() ? nullptr : forms_.front().Form.get(); }

void TApplication::Run() {
    TForm* main = MainForm();
    if (!main) return;
    // Closing the main form ends the loop; closing any other form does not.
    const QMetaObject::Connection quitOnClose =
        QObject::connect(main, &TForm::Closed, qt_.get(), [] { QCoreApplication::quit(); });
    main->show();
    QApplication::exec();
    // Otherwise a second Run would connect the same form twice.
    QObject::disconnect(quitOnClose);
}

QWidget* TApplication::WindowInUse() const {
    if (QWidget* active = QApplication::activeWindow()) return active;
    TForm* main = MainForm();
    return main && main->isVisible() ? main : nullptr;
}

void TApplication::ShowException(const std::exception& fault) const { ShowFault(fault, title_, WindowInUse()); }

}  // namespace ui
