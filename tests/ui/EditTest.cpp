// The edit field: its text as typed, one change event per change, and the dispatch guard around
// its change handler.
#include "ui/Edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <stdexcept>

#include "support/Recorders.h"

namespace ui {
namespace {

TEST(Edit, TextIsReadAndWrittenUnaltered) {
    TEdit edit;
    edit.SetText(" 1e3 ");
    EXPECT_EQ(edit.Text(), " 1e3 ");
    const std::string longText(40000, '9');  // longer than a QLineEdit takes by default
    edit.SetText(longText);
    EXPECT_EQ(edit.Text(), longText);
}

TEST(Edit, OneChangeEventPerChangeAndNoneForTheSameText) {
    struct Case {
        const char* Name;
        void (*Act)(TEdit& edit);
        int Events;
    };
    const Case cases[] = {
        {"write of a different text", [](TEdit& e) { e.SetText("13"); }, 1},
        {"write of the same text", [](TEdit& e) { e.SetText("12"); }, 0},
        {"two typed characters", [](TEdit& e) { QTest::keyClicks(&e, "ab"); }, 2},
        {"a deletion", [](TEdit& e) { QTest::keyClick(&e, Qt::Key_Backspace); }, 1},
        {"typing over the selection",
         [](TEdit& e) {
             e.selectAll();
             QTest::keyClicks(&e, "7");
         },
         1},
        {"a paste",
         [](TEdit& e) {
             QGuiApplication::clipboard()->setText("96000");
             e.paste();
         },
         1},
        {"an undo",
         [](TEdit& e) {
             QTest::keyClicks(&e, "5");
             e.undo();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TEdit edit;
        edit.SetText("12");
        int events = 0;
        edit.OnChange = [&](TObject* sender) {
            EXPECT_EQ(sender, &edit);
            ++events;
        };
        c.Act(edit);
        EXPECT_EQ(events, c.Events);
    }
}

TEST(Edit, AFaultingChangeHandlerIsReportedAndTheFieldGoesOn) {
    const test_support::FaultRecorder faults;
    TEdit edit;
    int runs = 0;
    edit.OnChange = [&](TObject*) {
        ++runs;
        if (edit.Text().find('x') != std::string::npos) throw std::runtime_error("Bad text");
        if (edit.Text().find('y') != std::string::npos) throw 42;
    };
    QTest::keyClicks(&edit, "1x");
    EXPECT_EQ(edit.Text(), "1x") << "what was typed stays";
    EXPECT_EQ(faults.Messages(), std::vector<std::string>{"Bad text"});

    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "2y");
    EXPECT_EQ(edit.Text(), "12y");
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(faults.Messages(), (std::vector<std::string>{"Bad text", "Unknown exception"}));
}

}  // namespace
}  // namespace ui
