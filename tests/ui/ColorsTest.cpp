// System colours resolve against the application palette; RGB colours stand as they are.
#include "ui/Colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace ui {
namespace {

// Checks ToQColor through a table of colours and the palette roles or fixed values they must give,
// then with a palette passed as second argument. The expected system colours are read from the
// application palette at run time, so the table holds under any desktop theme.
TEST(Colors, ResolveToTheColoursQtDrawsWith) {
    const QPalette palette = QApplication::palette();
    struct Case {
        const char* Name;
        TColor Color;
        QColor Expected;
    };
    // The names cross over: clWindow is Qt's Base role, while Qt's Window role belongs to
    // clBtnFace. The RGB row has three different components, so swapped red and blue would show.
    const Case cases[] = {
        {"clWindow", clWindow, palette.color(QPalette::Base)},
        {"clWindowText", clWindowText, palette.color(QPalette::Text)},
        {"clBtnFace", clBtnFace, palette.color(QPalette::Window)},
        {"clBtnShadow", clBtnShadow, palette.color(QPalette::Dark)},
        {"clBtnHighlight", clBtnHighlight, palette.color(QPalette::Light)},
        {"cl3DDkShadow", cl3DDkShadow, palette.color(QPalette::Shadow)},
        {"cl3DLight", cl3DLight, palette.color(QPalette::Button)},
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
    // A control's own palette, where it has one, gives its system colours.
    QPalette own = palette;
    // Only this copy changes, so the one-argument calls still see the application's Dark.
    own.setColor(QPalette::Dark, QColor(1, 2, 3));
    EXPECT_EQ(ToQColor(clBtnShadow, own), QColor(1, 2, 3));
    EXPECT_EQ(ToQColor(clBlue, own), QColor(0, 0, 255));
}

}  // namespace
}  // namespace ui
