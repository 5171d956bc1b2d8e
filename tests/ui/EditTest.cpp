// The edit field: one API for its text (and the label's and the form's caption), its text as
// typed, one change event per change, where the caret and the view stand after a program write
// and after typing, and the dispatch guard around its change handler.
#include "ui/Edit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <stdexcept>
#include <string>

#include "ui/Form.h"
#include "ui/Label.h"

#include "support/Recorders.h"
#include "support/Typing.h"

namespace ui {
namespace {

// One way to each widget's text, the layer's own: Qt's members for the same are out of the
// callers' reach (the Qt classes themselves show that the checks can hold).
template <class Widget>
concept QtTextReachable = requires(Widget& w) {
    w.setText(QString());
    w.text();
};
template <class Widget>
concept QtReadOnlyReachable = requires(Widget& w) {
    w.setReadOnly(true);
};
template <class Widget>
concept QtClearReachable = requires(Widget& w) {
    w.clear();
};
template <class Widget>
concept QtTitleReachable = requires(Widget& w) {
    w.setWindowTitle(QString());
};

static_assert(QtTextReachable<QLineEdit> && QtReadOnlyReachable<QLineEdit> && QtClearReachable<QLineEdit>);
static_assert(!QtTextReachable<TEdit> && !QtReadOnlyReachable<TEdit> && !QtClearReachable<TEdit>);
static_assert(QtTextReachable<QLabel> && !QtTextReachable<TLabel> && !QtClearReachable<TLabel>);
static_assert(QtTitleReachable<QWidget> && !QtTitleReachable<TForm>);

TEST(Edit, TextIsReadAndWrittenUnaltered) {
    TEdit edit;
    edit.SetText(" 1e3 ");
    EXPECT_EQ(edit.Text(), " 1e3 ");
    const std::string longText(40000, '9');  // longer than a QLineEdit takes by default
    edit.SetText(longText);
    EXPECT_EQ(edit.Text(), longText);
}

// Texts cross into Qt and back as UTF-8: a written text shows its characters, a typed one reads
// back as their UTF-8 bytes.
TEST(Edit, TextsAreUtf8BothWays) {
    struct Case {
        const char* Utf8;
        const char16_t* Shown;
    };
    const Case cases[] = {
        {"6\xC2\xBD", u"6\u00BD"},  // a character Latin-1 has too
        {"\xE2\x88\x92"
         "6",
         u"\u22126"},                                               // one it has not: the typographic minus
        {"4 \xC2\xB5s \xF0\x9D\x9C\x8B", u"4 \u00B5s \U0001D70B"},  // beyond 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Utf8);
        TEdit written;
        written.SetText(c.Utf8);
        EXPECT_EQ(written.displayText(), QString::fromUtf16(c.Shown));
        EXPECT_EQ(written.Text(), c.Utf8);

        TEdit typed;
        test_support::TypeCharacters(&typed, QString::fromUtf16(c.Shown));
        EXPECT_EQ(typed.Text(), c.Utf8);
    }
}

// A text written by the program is shown from its first character, whether it is longer than the
// field or not, and whatever the caret was before; the user's typing leaves the caret where the
// typing put it.
TEST(Edit, ProgramWritesShowTheStartAndTypingKeepsTheCaret) {
    TEdit edit;
    edit.resize(80, 21);
    const std::string texts[] = {"3162277660168379332.000000", "-972000000000000000000000.000000", "1.000000"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        edit.setCursorPosition(3);
        edit.SetText(text);
        EXPECT_EQ(edit.cursorPosition(), 0);
        EXPECT_FALSE(edit.hasSelectedText());
    }

    edit.SetText("12");
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, "345");
    EXPECT_EQ(edit.Text(), "13452");
    EXPECT_EQ(edit.cursorPosition(), 4);
    edit.selectAll();
    QTest::keyClicks(&edit, "1e308");
    EXPECT_EQ(edit.cursorPosition(), 5);
}

// What the field shows of a long written text: its left part renders exactly as a field holding
// only the text's first characters.
TEST(Edit, ALongWrittenTextShowsItsFirstCharactersAtTheLeftEdge) {
    const std::string text = "-97200000000000000000000000000000000000000000000.000000";
    TEdit field;
    field.resize(80, 21);
    field.SetText("0");
    field.setCursorPosition(1);
    field.SetText(text);
    TEdit prefix;
    prefix.resize(80, 21);
    const std::string start = text.substr(0, 4);
    prefix.SetText(start);

    const QImage shown = field.grab().toImage();
    const QImage expected = prefix.grab().toImage();
    // Up to the end of the prefix's own characters, which lie right of the field's left margin.
    const int width = field.fontMetrics().horizontalAdvance(QString::fromStdString(start));
    ASSERT_GT(width, 10);
    EXPECT_EQ(shown.copy(0, 0, width, shown.height()), expected.copy(0, 0, width, shown.height()));
    EXPECT_NE(shown, expected) << "the rest of the text is shown too";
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
        {"a deletion", [](TEdit& e) { QTest::keyClick(&e, Qt::Key_Delete); }, 1},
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
