// System colours resolve against the application palette; RGB colours stand as they are.
#include "ui/Colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace ui {
namespace {

TEST(Colors, ResolveToTheColoursQtDrawsWith) {
    const QPalette palette = QApplication::palette();
    struct Case {
        const char* Name;
        TColor Color;
        QColor Expected;
    };
    const Case cases[] = {
        {"clWindow", clWindow, palette.color(QPalette::Base)},
        {"clWindowText", clWindowText, palette.color(QPalette::Text)},
        {"clBtnFace", clBtnFace, palette.color(QPalette::Window)},
        {"clOlive", clOlive, QColor(128, 128, 0)},
        {"clBlue", clBlue, QColor(0, 0, 255)},
        {"clRed", clRed, QColor(255, 0, 0)},
        {"0x00BBGGRR", RGB(1, 2, 3), QColor(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ToQColor(c.Color), c.Expected);
    }
    EXPECT_NE(ToQColor(clWindow), ToQColor(clBtnFace)) << "edits and the window differ";
}

}  // namespace
}  // namespace ui
