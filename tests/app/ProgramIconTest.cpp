// The program's icon on its windows and the desktop entry it names, seen in a real run of the
// designer: the icon the desktop installs, drawn at the sizes task bars ask for.
#include "app/ProgramIcon.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

#include "InLoop.h"
#include "app/Designer.h"
#include "window/FilterWin.h"

namespace {

// The icon's parts at 128 pixels, where one pixel is one unit of the drawing.
TEST(ProgramIcon, TheDesignerWindowCarriesTheInstalledIcon) {
    bool looked = false;
    app_test::DuringNextRun([&looked] {
        ASSERT_NE(Form1, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "biquad-designer");

        const QIcon icon = Form1->windowIcon();
        ASSERT_FALSE(icon.isNull());
        for (const int size : {16, 32, 48, 128}) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        }

        const QImage image = icon.pixmap(QSize(128, 128)).toImage();
        ASSERT_EQ(image.size(), QSize(128, 128));
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "outside the rounded screen";
        const QColor peak = image.pixelColor(64, 27);  // the top of the curve
        EXPECT_GT(peak.red(), 200);
        EXPECT_LT(peak.blue(), 100);
        const QColor screen = image.pixelColor(64, 110);  // below the 0 dB line
        EXPECT_EQ(screen.alpha(), 255);
        EXPECT_GT(screen.blue(), screen.red());
        looked = true;
    });
    char name[] = "biquad-designer";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(app::RunDesigner(1, argv), 0);
    EXPECT_TRUE(looked);
}

}  // namespace
