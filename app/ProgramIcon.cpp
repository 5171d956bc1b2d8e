// The icon drawn from packaging/biquad-designer.svg, the file the desktop installs, so the two
// never differ. Rendering it here with QSvgRenderer needs no image-format plugin at run time.
#include "app/ProgramIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace app {

// The sizes an X11 window manager takes from a window (_NET_WM_ICON); Wayland compositors take the
// installed icon through the desktop entry instead. Rendering them costs well under a millisecond
// at start-up; a 256-pixel one would cost as much again, for a size no title bar or task bar shows.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128};

QIcon ProgramIcon() {
    QSvgRenderer renderer(QStringLiteral(":/icons/biquad-designer.svg"));
    if (!renderer.isValid()) return {};
    QIcon icon;
    for (const int size : IconSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void InstallProgramIdentity() {
    QGuiApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("biquad-designer"));
}

}  // namespace app
