// The names the program takes from its executable, and the creation of forms through the
// application.
#include "ui/Application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <stdexcept>

#include "ui/Form.h"

namespace ui {
namespace {

TEST(ApplicationNames, TitleAndFileNameFromTheExecutablePath) {
    struct Case {
        const char* Path;
        const char* FileName;
        const char* Title;
    };
    // The title is the file name up to its first full stop, with the first character kept as it is
    // and the rest in lower case: "./MyApp.Bin" loses ".Bin" and becomes "Myapp", while
    // "my.filter.tool.exe" stays "my". A name that starts with a full stop leaves an empty title.
    constexpr Case cases[] = {
        {"ABC.EXE", "ABC.EXE", "Abc"},
        {"my.filter.tool.exe", "my.filter.tool.exe", "my"},
        {"/usr/local/bin/biquad-designer", "biquad-designer", "biquad-designer"},
        {"/opt/Tools/FILTER", "FILTER", "Filter"},
        {"./MyApp.Bin", "MyApp.Bin", "Myapp"},
        {"/home/u/v1.2/Prog", "Prog", "Prog"},  // a full stop in a folder cuts nothing
        {"/home/u/.Hidden", ".Hidden", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(ExecutableFileName(c.Path), c.FileName);
        EXPECT_EQ(TitleFromExecutablePath(c.Path), c.Title);
    }
}

TEST(ApplicationNames, TheRunningApplicationIsNamedAfterItsExecutable) {
    ASSERT_NE(Application, nullptr);
    EXPECT_EQ(Application->ExeName(), QCoreApplication::applicationFilePath().toStdString());
    // Tied to the name of the test executable; renaming that target breaks this expectation.
    EXPECT_EQ(Application->Title(), "ui_tests");
}

// A form that checks, while it is being constructed, that the reference already names it.
class ProbeForm : public TForm {
public:
    // These are static because the constructor is handed only its owner, so the test has to set
    // the switches and read the result outside the object.
    static inline ProbeForm** Reference = nullptr;
    static inline bool Throw = false;
    static inline bool NamedWhileConstructed = false;

    explicit ProbeForm(TApplication* owner) : TForm(owner) {
        // Noted before the throw, so the test can still read it when construction fails and the
        // object is gone.
        NamedWhileConstructed = Reference && *Reference == this;
        if (Throw) throw std::runtime_error("construction fails");
    }
};

ProbeForm* ProbeForm1 = nullptr;

TEST(ApplicationForms, FormsAreNamedFromAllocationAndEmptyAgainWhenConstructionFails) {
    ProbeForm::Reference = &ProbeForm1;

    ProbeForm::Throw = true;
    ProbeForm::NamedWhileConstructed = false;
    // The failing case comes first: once a form has been created successfully, the check for an
    // empty MainForm could no longer hold.
    EXPECT_THROW(Application->CreateForm(ProbeForm1), std::runtime_error);
    EXPECT_TRUE(ProbeForm::NamedWhileConstructed);
    EXPECT_EQ(ProbeForm1, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr) << "a failed form is no main form";

    ProbeForm::Throw = false;
    // Cleared again, or the true left by the failed attempt would satisfy the check below.
    ProbeForm::NamedWhileConstructed = false;
    Application->CreateForm(ProbeForm1);
    EXPECT_TRUE(ProbeForm::NamedWhileConstructed);
    ASSERT_NE(ProbeForm1, nullptr);
    EXPECT_EQ(Application->MainForm(), ProbeForm1);
    EXPECT_FALSE(ProbeForm1->isVisible()) << "shown only when the loop runs";
}

}  // namespace
}  // namespace ui
