// A build tool: draws the installed SVG icon at the sizes the windows carry and writes them as a
// C++ source of pixel arrays, so that the program shows the icon without parsing or rasterising
// SVG, or loading the SVG module, at start-up.
//
//   render_program_icon ICON.svg OUTPUT.cpp
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <string>

namespace {

// The sizes an X11 window manager takes from a window (_NET_WM_ICON); Wayland compositors take the
// installed icon through the desktop entry instead. A 256-pixel image would weigh as much as all
// of these together, for a size no title bar or task bar shows.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128};

QImage Render(QSvgRenderer& renderer, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_program_icon ICON.svg OUTPUT.cpp\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_program_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string out =
        "// Made by render_program_icon from packaging/biquad-designer.svg at build time.\n"
        "#include \"app/ProgramIconPixels.h\"\n\n"
        "namespace app {\n\nnamespace {\n\n";
    char word[16];
    for (const int size : IconSizes) {
        const QImage image = Render(renderer, size);
        out += "constexpr std::uint32_t Pixels" + std::to_string(size) + "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            out += "\n   ";
            for (int x = 0; x < size; ++x) {
                std::snprintf(word, sizeof word, " 0x%08x,", row[x]);
                out += word;
            }
        }
        out += "\n};\n\n";
    }
    out += "constexpr IconImage Images[] = {";
    for (const int size : IconSizes) {
        out += "\n    {" + std::to_string(size) + ", Pixels" + std::to_string(size) + "},";
    }
    out +=
        "\n};\n\n}  // namespace\n\nconst std::span<const IconImage> ProgramIconImages(Images);\n\n"
        "}  // namespace app\n";

    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "render_program_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
