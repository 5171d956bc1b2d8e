// ShowFault: the text with its full stop, the caption and owner it is given, the kind of box; the
// application's display of a fault, with its title over the window in use, active again
// afterwards; and the interceptor that keeps boxes back.
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/Dispatch.h"

#include "support/Recorders.h"

namespace ui {
namespace {

using test_support::BoxRecorder;

TEST(ShowFault, TheMessageWithAFullStopWithTheCaptionAndOwnerGiven) {
    QWidget owner;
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
        ShowFault(std::runtime_error(c.Message), "Caption", &owner);
        ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
        const MessageBoxRequest& box = BoxRecorder::Requests().front();
        EXPECT_EQ(box.Text, c.Shown);
        EXPECT_EQ(box.Caption, "Caption");
        EXPECT_EQ(box.Owner, &owner);
        EXPECT_EQ(box.Icon, MessageIcon::Stop);
        EXPECT_EQ(box.Buttons, MessageButtons::Ok);
        EXPECT_TRUE(box.ApplicationModal);
    }
}

TEST(ApplicationShowsFaults, WithItsTitleOverTheWindowActiveBeforeActiveAgainAfterwards) {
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
    Application->ShowException(std::runtime_error("Floating point overflow"));
    BoxRecorder::WhileOpen() = nullptr;

    ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
    EXPECT_EQ(BoxRecorder::Requests().front().Caption, Application->Title());
    EXPECT_EQ(BoxRecorder::Requests().front().Owner, &window) << "the box stands over the window";
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

TEST(ApplicationShowsFaults, WhatAHandlerLetsOutWithNoHookOfTheProgram) {
    const BoxRecorder boxes;
    Dispatch([] { throw std::runtime_error("Floating point overflow"); });
    ASSERT_EQ(BoxRecorder::Requests().size(), 1u);
    EXPECT_EQ(BoxRecorder::Requests().front().Text, "Floating point overflow.");
    EXPECT_EQ(BoxRecorder::Requests().front().Caption, Application->Title());
}

// Keeps the boxes whose text starts with "keep", and lets the others through.
std::vector<std::string> kept;
bool KeepSome(const MessageBoxRequest& request) {
    if (!request.Text.starts_with("keep")) return false;
    kept.push_back(request.Text);
    return true;
}

TEST(MessageBoxInterceptor, KeepsWhatItTakesAndLetsTheRestThrough) {
    const BoxRecorder boxes;
    kept.clear();
    const MessageBoxInterceptor before = SetMessageBoxInterceptor(KeepSome);
    for (const char* text : {"keep 1", "show 1", "keep 2"}) ShowMessageBox({.Caption = "", .Text = text});
    EXPECT_EQ(SetMessageBoxInterceptor(before), &KeepSome);
    ShowMessageBox({.Caption = "", .Text = "keep 3"});  // none installed: shown

    EXPECT_EQ(kept, (std::vector<std::string>{"keep 1", "keep 2"}));
    EXPECT_EQ(BoxRecorder::Texts(), (std::vector<std::string>{"show 1", "keep 3"}));
}

}  // namespace
}  // namespace ui
