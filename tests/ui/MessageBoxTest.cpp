// ShowFault: the text with its full stop, the caption, the kind of box, and the window that was
// active before active again afterwards.
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "ui/Application.h"

#include "support/Recorders.h"

namespace ui {
namespace {

using test_support::BoxRecorder;

TEST(ShowFault, TheMessageWithAFullStopCaptionedWithTheTitle) {
    struct Case {
        const char* Message;
        const char* Shown;
    };
    constexpr Case cases[] = {
        {"Floating point division by zero", "Floating point division by zero."},
        {"Invalid floating point operation", "Invalid floating point operation."},
        {"Ends in a stop.", "Ends in a stop.."},  // appended without a look at the last character
        {"", "."},
    };
    const BoxRecorder boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        BoxRecorder::Requests().clear();
        ShowFault(std::runtime_error(c.Message));
        ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
        const MessageBoxRequest& box = BoxRecorder::Requests().front();
        EXPECT_EQ(box.Text, c.Shown);
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Icon, MessageIcon::Stop);
        EXPECT_EQ(box.Buttons, MessageButtons::Ok);
        EXPECT_TRUE(box.ApplicationModal);
    }
}

TEST(ShowFault, TheWindowActiveBeforeIsActiveAgainAfterwards) {
    QWidget window;
    window.resize(200, 100);
    QWidget box;
    box.resize(100, 50);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const BoxRecorder boxes;
    // Like a real box, the recorded one takes the activation while it is "open".
    BoxRecorder::WhileOpen() = [&box](const MessageBoxRequest&) {
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        box.hide();
    };
    ShowFault(std::runtime_error("Floating point overflow"));
    BoxRecorder::WhileOpen() = nullptr;

    ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
    EXPECT_EQ(BoxRecorder::Requests().front().Owner, &window) << "the box stands over the window";
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

}  // namespace
}  // namespace ui
