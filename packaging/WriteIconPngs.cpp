// A build tool: writes the icon images the program carries (drawn from biquad-designer.svg when it
// is built) as the PNG files of the hicolor theme, so that menus, docks and software centres that
// take no SVG show the very pixels the window's title bar does.
//
//   write_icon_pngs OUTPUT_DIR SIZE...
// writes OUTPUT_DIR/SIZExSIZE/apps/biquad-designer.png for each SIZE, and fails on a size the
// program does not carry.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "app/ProgramIconPixels.h"

namespace {

const app::IconImage* FindImage(int size) {
    for (const app::IconImage& image : app::ProgramIconImages) {
        if (image.Size == size) return &image;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: write_icon_pngs OUTPUT_DIR SIZE...\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const app::IconImage* image = FindImage(size);
        if (image == nullptr) {
            std::fprintf(stderr, "write_icon_pngs: the program carries no %s-pixel icon\n", argv[i]);
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        const QString file = folder + QStringLiteral("/biquad-designer.png");
        const QImage pixels(reinterpret_cast<const uchar*>(image->Pixels), size, size, size * 4,
                            QImage::Format_ARGB32_Premultiplied);
        // PNG holds straight alpha: the conversion divides it out once, here.
        if (!QDir().mkpath(folder) || !pixels.convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
            std::fprintf(stderr, "write_icon_pngs: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
