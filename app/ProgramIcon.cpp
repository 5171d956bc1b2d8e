// The icon drawn from packaging/biquad-designer.svg, the file the desktop installs, so the two
// never differ. Rendering it here with QSvgRenderer needs no image-format plugin at run time.
#include "app/ProgramIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace app {

QIcon ProgramIcon() {
    QSvgRenderer renderer(QStringLiteral(":/icons/biquad-designer.svg"));
    if (!renderer.isValid()) return {};
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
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
