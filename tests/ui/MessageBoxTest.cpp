// ShowFault: the text with its full stop, the caption and owner it is given, the kind of box; the
// application's display of a fault, with its title over the window in use, active again
// afterwards; and the interceptor that keeps boxes back.
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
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

#if defined(__SANITIZE_ADDRESS__)
#define BIQUAD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BIQUAD_ASAN 1
#endif
#endif
#ifdef BIQUAD_ASAN
// The sanitizer's allocator keeps the count; its header does not come with every compiler.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
std::size_t HeapInUse() { return mallinfo2().uordblks; }
#endif

// Real fault boxes, each closed with its OK button once it has been painted on the screen.
void ShowRealFaultBoxes(QWidget& owner, int count) {
    for (int i = 0; i < count; ++i) {
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                box->repaint();
                box->button(QMessageBox::Ok)->click();
            }
        });
        ShowFault(std::runtime_error("Floating point overflow"), "Caption", &owner);
    }
}

// Opening and closing a box leaves nothing behind: the heap in use after many boxes is what it was
// after the first few, which fill Qt's caches once. (On X each box window once left its icon's
// pixmaps in Qt's pixmap cache, 2 KB a box; the X library still keeps a few bytes a request for a
// while, which the bound allows for. Desktop.MessageBoxesLeaveNothingOnTheHeap runs this on X.)
TEST(RealFaultBox, LeavesNothingOnTheHeap) {
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    ShowRealFaultBoxes(owner, 40);
    test_support::FlushEvents();
    const std::size_t before = HeapInUse();
    constexpr int Count = 400;
    ShowRealFaultBoxes(owner, Count);
    test_support::FlushEvents();
    const std::size_t after = HeapInUse();
    const double perBox = (double(after) - double(before)) / Count;
    std::printf("heap in use after 40 boxes %zu bytes, after %d more %zu: %.1f bytes a box\n", before, Count, after,
                perBox);
    EXPECT_LT(perBox, 256.0);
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
