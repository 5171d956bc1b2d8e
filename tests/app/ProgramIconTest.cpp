// The program's icon on its windows and the desktop entry it names, seen in a real run of the
// designer: the icon the desktop installs, drawn at the sizes task bars ask for.
#include "app/ProgramIcon.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include "InLoop.h"
#include "app/Designer.h"
#include "app/ProgramIconPixels.h"
#include "window/FilterWin.h"

namespace {

// The pixels of one built-in image as an image of their own.
QImage BuiltInImage(const app::IconImage& builtIn) {
    return QImage(reinterpret_cast<const uchar*>(builtIn.Pixels), builtIn.Size, builtIn.Size, builtIn.Size * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

// How many pixels of two images of one size differ.
int DifferingPixels(const QImage& a, const QImage& b) {
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) differing += first.pixel(x, y) != second.pixel(x, y);
    }
    return differing;
}

// The built-in images are the installed SVG file as it stands, drawn afresh here pixel for pixel.
TEST(ProgramIcon, BuiltInImagesAreTheInstalledSvg) {
    QSvgRenderer renderer(QStringLiteral(INSTALLED_ICON_PATH));
    ASSERT_TRUE(renderer.isValid());
    ASSERT_FALSE(app::ProgramIconImages.empty());
    for (const app::IconImage& builtIn : app::ProgramIconImages) {
        SCOPED_TRACE(builtIn.Size);
        QImage drawn(builtIn.Size, builtIn.Size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        EXPECT_EQ(DifferingPixels(BuiltInImage(builtIn), drawn), 0);
    }
}

// The window's icon hands out the built-in pixels at each size; its parts are checked at 128
// pixels, where one pixel is one unit of the drawing.
TEST(ProgramIcon, TheDesignerWindowCarriesTheInstalledIcon) {
    bool looked = false;
    app_test::DuringNextRun([&looked] {
        ASSERT_NE(window::Form1, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window::Form1));
        EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "biquad-designer");

        const QIcon icon = window::Form1->windowIcon();
        ASSERT_FALSE(icon.isNull());
        for (const int size : {16, 32, 48, 128}) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        }

        for (const app::IconImage& builtIn : app::ProgramIconImages) {
            SCOPED_TRACE(builtIn.Size);
            const QImage shown = icon.pixmap(QSize(builtIn.Size, builtIn.Size)).toImage();
            ASSERT_EQ(shown.size(), QSize(builtIn.Size, builtIn.Size));
            EXPECT_EQ(DifferingPixels(shown, BuiltInImage(builtIn)), 0);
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
