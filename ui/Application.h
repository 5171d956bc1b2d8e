// The application object: the Qt application underneath, the title the message boxes carry, the
// forms it creates and owns, and the message loop.
//
// One instance per program, reachable through `Application` while it lives, like the forms'
// global references.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Dispatch.h"

class QApplication;
class QWidget;

namespace ui {

class TBuiltInFont;
class TForm;

// The executable's file name: the last component of its path, extension and case as they stand.
std::string ExecutableFileName(std::string_view path);

// The application title formed from the executable's path: the file name cut at its first full
// stop, every character after the first in lower case ("ABC.EXE" gives "Abc").
std::string TitleFromExecutablePath(std::string_view path);

// Shows a fault through the application (its title over the window in use), or as a plain fault
// box when there is none: the dispatch guard's fault hook while the application lives.
void ShowApplicationFault(const std::exception& fault);

class TApplication {
public:
    // Creates the Qt application (argc must outlive this object) with the built-in face as its
    // font, so that message boxes write in the window font too, and fixes the title.
    TApplication(int& argc, char** argv);
    // Destroys the forms, newest first, and then the Qt application.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const { return title_; }
    // The full path of the running executable.
    const std::string& ExeName() const { return exeName_; }

    // Creates a form owned by the application; the first one becomes the main form. `reference`
    // names the form from the moment its storage exists, so code run by the construction finds
    // it; when the construction throws it is empty again and the exception goes on. The reference
    // must outlive the application, which empties it again when it destroys the form.
    template <class FormClass>
    void CreateForm(FormClass*& reference);

    // The first form created, or nullptr.
    TForm* MainForm() const;

    // Shows the main form and runs the message loop until the main form is closed.
    void Run();

    // Shows an exception that reached the application: ShowFault captioned with the title, over
    // the window the user was working in. The application installs it as the dispatch guard's
    // fault hook for its lifetime.
    void ShowException(const std::exception& fault) const;

private:
    // The active window, or else the main form while it is visible: just after a box has closed
    // no window is active yet, though the main form is about to be.
    QWidget* WindowInUse() const;

    void Adopt(TForm* form, std::function<void()> forget);

    struct OwnedForm {
        std::unique_ptr<TForm> Form;
        std::function<void()> Forget;
    };

    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<TBuiltInFont> builtInFont_;
    std::string exeName_;
    std::string title_;
    std::vector<OwnedForm> forms_;
    FaultHook previousFaultHook_ = nullptr;
};

// The application while it exists, else nullptr.
extern TApplication* Application;

template <class FormClass>
void TApplication::CreateForm(FormClass*& reference) {
    void* storage = ::operator new(sizeof(FormClass));
    reference = static_cast<FormClass*>(storage);
    try {
        ::new (storage) FormClass(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    Adopt(reference, [&reference] { reference = nullptr; });
}

}  // namespace ui
