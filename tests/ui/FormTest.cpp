// Loading a form description: published names and classes must match, default texts are in
// place before the change handlers are connected, and the tab order is the stored one.
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <stdexcept>
#include <vector>

#include "ui/Colors.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/PaintBox.h"

namespace ui {
namespace {

// Static description tables are fed to one small form class, whose constructor publishes its
// members and handlers and then loads the table. The refusal cases expect that constructor to
// throw. The other tests build the form from this table and check the properties it took, then the
// keyboard focus. Its tab orders run against the order of its rows: B has 0, A has 1 and C has 2,
// so creation order cannot pass for tab order.
constexpr ControlDescription Good[] = {
    {"Box", ControlClass::PaintBox, 0, 0, 50, 50, "", clBtnFace, false, NoTabOrder, "Paint"},
    {"Caption", ControlClass::Label, 60, 4, 20, 13, "A:", {}, false, NoTabOrder, ""},
    {"A", ControlClass::Edit, 100, 0, 80, 21, "1", {}, false, 1, "Changed"},
    {"B", ControlClass::Edit, 100, 30, 80, 21, "2", {}, false, 0, "Changed"},
    {"C", ControlClass::Edit, 100, 60, 80, 21, "", clBtnFace, true, 2, ""},
};
constexpr ControlDescription UnpublishedControl[] = {
    {"Other", ControlClass::Edit, 0, 0, 80, 21, "", {}, false, 0, ""},
};
// Box is published through a TPaintBox pointer, so an Edit entry under that name contradicts the
// member's type.
constexpr ControlDescription WrongClass[] = {
    {"Box", ControlClass::Edit, 0, 0, 80, 21, "", {}, false, 0, ""},
};
constexpr ControlDescription UnpublishedHandler[] = {
    {"A", ControlClass::Edit, 0, 0, 80, 21, "", {}, false, 0, "Missing"},
};

// The control pointers start null and are filled in by the load through the references given to
// PublishControl. Publishing therefore has to come before LoadFormDescription, which matches the
// table's names against what is published.
class TestForm : public TForm {
public:
    TPaintBox* Box = nullptr;
    TLabel* Caption = nullptr;
    TEdit* A = nullptr;
    TEdit* B = nullptr;
    TEdit* C = nullptr;
    int Changes = 0;

    explicit TestForm(std::span<const ControlDescription> description, bool publishAll = true) {
        PublishControl("Box", Box);
        PublishControl("A", A);
        if (publishAll) {
            PublishControl("Caption", Caption);
            PublishControl("B", B);
            PublishControl("C", C);
        }
        PublishHandler("Paint", [](TObject*) {});
        // A and B name this same handler, so Changes is the sum over both fields.
        PublishHandler("Changed", [this](TObject*) { ++Changes; });
        LoadFormDescription(description);
    }
};

TEST(FormDescription, ADescriptionThatDoesNotMatchThePublishedFormIsRefused) {
    struct Case {
        const char* Name;
        std::span<const ControlDescription> Description;
        bool PublishAll;
    };
    // With PublishAll false just Box and A are published. The last case publishes all five
    // controls, but first(3) keeps the rows of Box, Caption and A, so B and C have no entry.
    const Case cases[] = {
        {"a control nobody publishes", UnpublishedControl, false},
        {"a control of another class", WrongClass, false},
        {"a handler nobody publishes", UnpublishedHandler, false},
        {"a published control left out", std::span(Good).first(3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The load runs inside the constructor, so declaring the form is the whole statement under
        // test.
        EXPECT_THROW(TestForm form(c.Description, c.PublishAll), std::logic_error);
    }
}

TEST(FormDescription, ControlsTakeTheirStoredPropertiesWithoutRunningHandlers) {
    TestForm form(Good);
    // The lines below dereference these pointers, so a null one has to end the test here.
    ASSERT_TRUE(form.Box && form.Caption && form.A && form.B && form.C);
    EXPECT_EQ(form.Changes, 0) << "default texts are set before the handlers are bound";
    EXPECT_EQ(form.A->Text(), "1");
    EXPECT_EQ(form.B->Text(), "2");
    EXPECT_EQ(form.A->geometry(), QRect(100, 0, 80, 21));
    EXPECT_EQ(form.Caption->pos(), QPoint(60, 4));
    EXPECT_EQ(form.Caption->Caption(), "A:");
    EXPECT_TRUE(form.C->ReadOnly());
    EXPECT_EQ(form.C->Color(), clBtnFace);
    // Shown in every state of the window, also while a message box has it disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(form.C->palette().color(group, QPalette::Base), ToQColor(clBtnFace));
        EXPECT_EQ(form.A->palette().color(group, QPalette::Base), ToQColor(clWindow));
    }
    // An empty handler name in the table leaves the event unset.
    EXPECT_FALSE(form.C->OnChange);
    EXPECT_TRUE(form.Box->OnPaint);
    for (QWidget* control : {(QWidget*)form.Box, (QWidget*)form.Caption, (QWidget*)form.A}) {
        EXPECT_EQ(control->parentWidget(), &form);
    }

    form.A->SetText("5");
    form.B->SetText("5");
    form.C->SetText("5");
    // Three texts change but C has no handler, so A and B account for the two calls.
    EXPECT_EQ(form.Changes, 2);
}

// The tab order is the stored one, not the order of creation, and it wraps at both ends.
TEST(FormDescription, TabFollowsTheStoredTabOrder) {
    TestForm form(Good);
    form.SetClientSize(200, 100);
    form.show();
    form.activateWindow();
    // Focus is only given within an active window, so the checks below have to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.B) << "the first tab stop at the first activation";
    EXPECT_EQ(form.B->selectedText(), "2");
    std::vector<QWidget*> visited;
    // From B at 0 the four tabs reach A at 1, C at 2, B again by wrapping, and A. Box and Caption
    // have NoTabOrder and are passed over.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, (std::vector<QWidget*>{form.A, form.C, form.B, form.A}));
    // The loop ended on A, so one step back gives B and the next wraps from the first stop to C,
    // the last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.B);
    EXPECT_EQ(form.B->selectedText(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.C);
}

}  // namespace
}  // namespace ui
