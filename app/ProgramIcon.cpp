// The icon drawn from packaging/biquad-designer.svg, the file the desktop installs, when the
// program is built. The images are made into pixmaps only when a window system asks for them.
#include "app/ProgramIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "app/ProgramIconPixels.h"

namespace app {

namespace {

// An X11 window asks for every size when its window is created; offscreen and Wayland windows
// never ask (a compositor takes the installed icon through the desktop entry), so start-up there
// makes no pixmap at all. The first question builds the ordinary pixmap icon, which answers all.
// A question for one of its pixmaps as it is gets that pixmap straight away.
class BuiltInIconEngine final : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QIcon& pixmaps = Pixmaps();
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const QPixmap& image : images_) {
                if (image.size() == size) return image;
            }
        }
        return pixmaps.pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Pixmaps().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Pixmaps().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const IconImage& image : ProgramIconImages) sizes.append(QSize(image.Size, image.Size));
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("biquad-designer"); }
    QIconEngine* clone() const override { return new BuiltInIconEngine(*this); }

private:
    const QIcon& Pixmaps() {
        if (pixmaps_.isNull()) {
            for (const IconImage& image : ProgramIconImages) {
                const QImage pixels(reinterpret_cast<const uchar*>(image.Pixels), image.Size, image.Size,
                                    image.Size * 4, QImage::Format_ARGB32_Premultiplied);
                images_.append(QPixmap::fromImage(pixels));
                pixmaps_.addPixmap(images_.back());
            }
        }
        return pixmaps_;
    }

    QIcon pixmaps_;
    QList<QPixmap> images_;  // the pixmaps of pixmaps_, smallest first
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new BuiltInIconEngine); }

void InstallDesktopEntryName() { QGuiApplication::setDesktopFileName(QStringLiteral("biquad-designer")); }

void InstallProgramIcon(QWidget* mainWindow) {
    if (mainWindow != nullptr) mainWindow->winId();  // creates the native window, unmapped
    QGuiApplication::setWindowIcon(ProgramIcon());
}

}  // namespace app
