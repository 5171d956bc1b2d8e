// The default window, pixel for pixel: what the program shows at start is the picture in
// docs/designer.png, on every machine whatever fonts it has installed, since every text is drawn
// in the built-in face and every edge and line on whole pixels.
#include "window/FilterWin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include "support/Recorders.h"

namespace {

// The window as it first shows, its first field's text selected for the keys to replace, and not
// active, as on a screen where no window manager has activated it: no caret blinks in the picture.
// (The offscreen platform activates each window it shows, so another one takes the activation.)
QImage DefaultWindow() {
    window::TForm1 form(nullptr);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget other;
    other.setGeometry(0, 0, 10, 10);
    other.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    test_support::FlushEvents();
    EXPECT_FALSE(form.isActiveWindow());
    return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(WindowPicture, TheDefaultWindowIsThePictureInTheDocs) {
    const QImage expected = QImage(QStringLiteral(BIQUAD_DESIGNER_PICTURE)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << BIQUAD_DESIGNER_PICTURE;
    const QImage shown = DefaultWindow();
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == expected.pixel(x, y)) continue;
            if (differing++ == 0) first = QPoint(x, y);
        }
    }
    if (differing != 0) {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("designer-shown.png"));
        shown.save(path);
        ADD_FAILURE() << differing << " pixels differ, the first at " << first.x() << "," << first.y()
                      << "; the window as shown is " << path.toStdString()
                      << " (look at it; where the change is meant, it is the new docs/designer.png)";
    }
}

}  // namespace
