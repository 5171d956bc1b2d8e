// ShowFault: the text with its full stop, the caption, the kind of box, and the window that was
// active before active again afterwards.
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "ui/Application.h"

namespace ui {
namespace {

// Takes the place of the modal box; like a real box it takes the activation while it is "open".
class BoxRecorder {
public:
    BoxRecorder() : previous_(SetMessageBoxFunction(Record)) { Requests().clear(); }
    ~BoxRecorder() { SetMessageBoxFunction(previous_); }

    static std::vector<MessageBoxRequest>& Requests() {
        static std::vector<MessageBoxRequest> requests;
        return requests;
    }
    static inline QWidget* Box = nullptr;

private:
    static void Record(const MessageBoxRequest& request) {
        Requests().push_back(request);
        if (Box) {
            Box->show();
            Box->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Box));
            Box->hide();
        }
    }
    MessageBoxFunction previous_;
};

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
    BoxRecorder::Box = &box;
    ShowFault(std::runtime_error("Floating point overflow"));
    BoxRecorder::Box = nullptr;

    ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
    EXPECT_EQ(BoxRecorder::Requests().front().Owner, &window) << "the box stands over the window";
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

}  // namespace
}  // namespace ui
